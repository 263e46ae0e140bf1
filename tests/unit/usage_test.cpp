// The usage text against what the program reads: abbreviations that stay
// clear of each other and that the option reader takes, every key of the
// key table, and how -help is recognised.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "app/Usage.h"
#include "base/Settings.h"
#include "core/CommandLine.h"
#include "input/Keyboard.h"
#include "render/thumbnails/MapThumbnails.h"

namespace {

// "tarnwick" and the arguments; the texts live as long as this does.
struct Args {
    std::vector<std::string> texts;
    std::vector<char*> argv;
    explicit Args(const std::vector<std::string>& args) : texts{"tarnwick"} {
        texts.insert(texts.end(), args.begin(), args.end());
        for (std::string& t : texts) argv.push_back(&t[0]);
        argv.push_back(nullptr);
    }
    int count() const { return static_cast<int>(texts.size()); }
};

int shortest(const UsageOption& option) { return option.minLength < 1 ? 1 : option.minLength; }

bool spellsOption(const std::string& spelling, const UsageOption& option) {
    return String(spelling.c_str()).abbreviates(option.name, option.minLength) != 0;
}

// Another row than self that this spelling would run.
const UsageOption* otherOptionSpelt(const std::string& spelling, const UsageOption& self) {
    for (int i = 0; i < usageOptionCount; ++i)
        if (&usageOptions[i] != &self && spellsOption(spelling, usageOptions[i]))
            return &usageOptions[i];
    return nullptr;
}

// Every spelling from the shortest to the full name runs this option and no
// other, so that no abbreviation is ambiguous.
TEST(UsageText, AbbreviationsStayClearOfEachOther) {
    for (int i = 0; i < usageOptionCount; ++i) {
        const UsageOption& option = usageOptions[i];
        std::string name = option.name;
        for (size_t n = shortest(option); n <= name.size(); ++n) {
            std::string spelling = name.substr(0, n);
            const UsageOption* other = otherOptionSpelt(spelling, option);
            EXPECT_EQ(other, nullptr) << spelling << " is also " << (other ? other->name : "");
            EXPECT_TRUE(spellsOption(spelling, option)) << spelling;
        }
    }
}

// Read by the window creation and by main.
const std::set<std::string> kReadElsewhere = {"-title", "-help"};

// The shortest spelling the text shows is taken by the reader, with its
// value; one letter less is not, unless it is another option's spelling.
TEST(UsageText, TheReaderTakesTheAbbreviationsShown) {
    for (int i = 0; i < usageOptionCount; ++i) {
        const UsageOption& option = usageOptions[i];
        if (kReadElsewhere.count(option.name)) continue;
        std::string name = option.name;
        std::string least = name.substr(0, shortest(option));
        std::string less = name.substr(0, shortest(option) - 1);
        std::vector<std::string> tries = {least};
        if (less.size() >= 2 && !otherOptionSpelt(less, option)) tries.push_back(less);
        for (const std::string& spelling : tries) {
            std::vector<std::string> words = {spelling};
            if (option.value[0]) words.push_back("1");
            Args args(words);
            CommandLine commandLine(args.count(), args.argv.data());
            testing::internal::CaptureStdout();
            readOptions(commandLine);
            testing::internal::GetCapturedStdout();
            int expected = spelling == least ? 1 : args.count();
            EXPECT_EQ(commandLine.count, expected) << spelling << " of " << name;
        }
    }
    startup.windowWidth = startup.windowHeight = kDefaultWindowSize;
    mapView.showIndexMaps = 0;
}

TEST(UsageText, NamesEveryOptionItsAbbreviationAndTheImages) {
    String text = usageText();
    std::string all(text.data, text.length);
    for (int i = 0; i < usageOptionCount; ++i) {
        const UsageOption& option = usageOptions[i];
        std::string name = option.name;
        EXPECT_NE(all.find("  " + name + " "), std::string::npos) << name;
        EXPECT_NE(all.find("(" + name.substr(0, shortest(option)) + ")"), std::string::npos)
            << name;
        if (!option.defaultText[0]) continue;
        EXPECT_NE(all.find(std::string("default: ") + option.defaultText), std::string::npos)
            << name;
    }
    for (const char* image : {"spot,", "spot2", "object", "floor.ppm", "floor.pgm", "help (.ppm"})
        EXPECT_NE(all.find(image), std::string::npos) << image;
    EXPECT_NE(all.find("--help"), std::string::npos);
}

// Each key with a command is on exactly one line, and no line names a key
// without one.
TEST(UsageText, EveryKeyOfTheKeyTableOnce) {
    std::multiset<int> listed;
    for (int i = 0; i < usageKeyCount; ++i)
        for (const char* key = usageKeys[i].keys; *key; ++key)
            listed.insert(static_cast<unsigned char>(*key));
    for (int key = 1; key < 256; ++key) {
        bool command = findKeyCommand(static_cast<unsigned char>(key)) != nullptr;
        EXPECT_EQ(listed.count(key), command ? 1u : 0u) << "key " << key;
    }
}

TEST(UsageText, HelpIsAskedForByItsOwnSpellingsOnly) {
    struct Case {
        std::vector<std::string> args;
        bool help;
        int left;
    };
    const Case cases[] = {
        {{"-help"}, true, 1},
        {{"--help"}, true, 1},
        {{"-hel"}, true, 1},
        {{"-w", "320", "-help", "-S"}, true, 4},
        // The height's spellings, and what is no spelling of either.
        {{"-he", "300"}, false, 3},
        {{"-h"}, false, 2},
        {{"--h"}, false, 2},
        {{"-helpme"}, false, 2},
        {{"--hel"}, false, 2},
        {{}, false, 1},
    };
    for (const Case& c : cases) {
        Args args(c.args);
        CommandLine commandLine(args.count(), args.argv.data());
        EXPECT_EQ(takeHelpRequest(commandLine) != 0, c.help) << args.texts.back();
        EXPECT_EQ(commandLine.count, c.left) << args.texts.back();
    }
}

}  // namespace
