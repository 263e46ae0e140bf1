// The command line: arguments in order and the value queries of options.
#include "core/CommandLine.h"

#include "base/Settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Owns the argument texts, since CommandLine takes a char** like main's.
struct Argv {
    // The pointers below refer to these strings, so the texts must not be changed or resized after
    // construction, and a copied Argv would still point into the original.
    std::vector<std::string> texts;
    std::vector<char*> pointers;

    // The argument is moved into the member first and the addresses are taken from the member, not
    // from the parameter that is about to go away.
    explicit Argv(std::vector<std::string> args) : texts(std::move(args)) {
        for (std::string& t : texts) pointers.push_back(&t[0]);
        // main's argv ends with a null pointer as well. argc() counts the texts, so it leaves this
        // entry out.
        pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(texts.size()); }
    char** argv() { return pointers.data(); }
};

std::vector<std::string> remaining(const CommandLine& line) {
    std::vector<std::string> out;
    // Copies by length, so the comparison covers the exact extent of each argument and does not
    // rely on a terminator.
    for (int i = 0; i < line.count; ++i) out.emplace_back(line.args[i].data, line.args[i].length);
    return out;
}

// What the program's options yield, read in the program's order.
struct Options {
    // The defaults match the fallbacks that readOptions passes, so a table row has to state only
    // what its arguments change.
    int width = kDefaultWindowSize;
    int height = kDefaultWindowSize;
    int nearest = 0;
    int linear = 0;
    int mipmapped = 0;
    double mouseSpeed = kDefaultMouseSpeed;
    int fps = 0;
    int single = 0;
    int vertexFresnel = 1;
    double alphaBias = kDefaultAlphaBias;
    std::string title = kDefaultTitle;
};

// The order of the calls is part of the behaviour. Each query removes what it matches, so an
// earlier one can take an argument that a later one would also have accepted. The last number of
// each call is the shortest abbreviation accepted, counting the dash: "-w" is enough for a minimum
// of 2, while "-ms" is needed for 3.
Options readOptions(CommandLine& line) {
    Options o;
    // A value is read as a number as far as it goes: "-12px" gives -12, and "abc" gives 0, not the
    // default.
    o.width = line.takeInt("-width", kDefaultWindowSize, 2);
    o.height = line.takeInt("-height", kDefaultWindowSize, 2);
    o.nearest = line.takeFlag("-N", 2);
    o.linear = line.takeFlag("-L", 2);
    // The minimum of 3 keeps "-L" from counting as a short "-LL". In the other direction "-LL" is
    // longer than "-L", so the query above leaves it alone.
    o.mipmapped = line.takeFlag("-LL", 3);
    o.mouseSpeed = line.takeReal("-mspeed", kDefaultMouseSpeed, 3);
    // Flags are counted, not just detected, and abbreviations count too: "-FPS -F" yields 2.
    o.fps = line.takeFlag("-FPS", 2);
    o.single = line.takeFlag("-SINGLE", 2);
    // Four characters are required, so "-vf 3" is left in place while "-vfr 3" is taken.
    o.vertexFresnel = line.takeInt("-vfresnel", 1, 4);
    // With a minimum of -1 even a lone "-" matches. For "- - 1" the first dash takes the second as
    // its value, which reads as 0, and the "1" stays behind.
    o.alphaBias = line.takeReal("-abias", kDefaultAlphaBias, -1);
    // Read last, so it can pick up what the others left. In "-t -width" the width query finds its
    // name in the last position without a value and leaves it, and it then becomes the title.
    String title = line.takeString("-title", kDefaultTitle, 2);
    o.title.assign(title.data, title.length);
    return o;
}

struct Case {
    std::vector<std::string> args;
    std::function<void(Options&)> change;  // from the defaults to the expected options
    std::vector<std::string> left;         // what stays for GLUT
};

}  // namespace

TEST(CommandLine, HoldsAllArgumentsInOrder) {
    Argv a({"prog", "-x", "", "two words"});
    CommandLine line(a.argc(), a.argv());
    EXPECT_EQ(4, line.count);
    EXPECT_EQ((std::vector<std::string>{"prog", "-x", "", "two words"}), remaining(line));
    // Building the line leaves the caller's argv as it was.
    EXPECT_EQ(std::string("-x"), a.argv()[1]);
}

TEST(CommandLine, ProgramOptionsInReadingOrder) {
    // For rows where no option is recognised, or where its value is absent, so the defaults must
    // come back.
    const auto keep = [](Options&) {};
    const std::vector<Case> cases = {
        {{"prog"}, keep, {"prog"}},
        {{"prog", "-width", "640", "-width", "800"},
         [](Options& o) { o.width = 640; },
         {"prog", "-width", "800"}},
        {{"prog", "-height"}, keep, {"prog", "-height"}},
        {{"prog", "-w", "320", "-h", "200"},
         [](Options& o) {
             // "-w" and "-h" are the shortest forms accepted, two characters with the dash.
             o.width = 320;
             o.height = 200;
         },
         {"prog"}},
        {{"prog", "-wid", "1", "-heigh", "2"},
         [](Options& o) {
             // Lengths between the minimum and the full name match as well.
             o.width = 1;
             o.height = 2;
         },
         {"prog"}},
        {{"prog", "-N", "-L"},
         [](Options& o) {
             o.nearest = 1;
             o.linear = 1;
         },
         {"prog"}},
        {{"prog", "-N", "-LL"},
         [](Options& o) {
             o.nearest = 1;
             // linear stays at 0 here, which shows that "-LL" was not counted as "-L".
             o.mipmapped = 1;
         },
         {"prog"}},
        {{"prog", "-N", "-N", "-N"}, [](Options& o) { o.nearest = 3; }, {"prog"}},
        {{"prog", "-FPS", "-F"}, [](Options& o) { o.fps = 2; }, {"prog"}},
        {{"prog", "-F", "x", "-FP"}, [](Options& o) { o.fps = 2; }, {"prog", "x"}},
        {{"prog", "-S", "-SINGLE"}, [](Options& o) { o.single = 2; }, {"prog"}},
        {{"prog", "-m", "100"}, keep, {"prog", "-m", "100"}},
        {{"prog", "-ms", "100"}, [](Options& o) { o.mouseSpeed = 100.0; }, {"prog"}},
        {{"prog", "-mspeed", " 12.5xyz"}, [](Options& o) { o.mouseSpeed = 12.5; }, {"prog"}},
        {{"prog", "-", "0.25"}, [](Options& o) { o.alphaBias = 0.25; }, {"prog"}},
        {{"prog", "-ab", "1e-2"}, [](Options& o) { o.alphaBias = 0.01; }, {"prog"}},
        {{"prog", "-", "-", "1"}, [](Options& o) { o.alphaBias = 0.0; }, {"prog", "1"}},
        {{"prog", "-vf", "3"}, keep, {"prog", "-vf", "3"}},
        {{"prog", "-vfr", "3"}, [](Options& o) { o.vertexFresnel = 3; }, {"prog"}},
        {{"prog", "-vfresnel", "0"}, [](Options& o) { o.vertexFresnel = 0; }, {"prog"}},
        {{"prog", "-width", "abc"}, [](Options& o) { o.width = 0; }, {"prog"}},
        {{"prog", "-width", "-12px"}, [](Options& o) { o.width = -12; }, {"prog"}},
        // The value is taken whatever it looks like, so -N is gone before it is read.
        {{"prog", "-width", "-N"}, [](Options& o) { o.width = 0; }, {"prog"}},
        {{"prog", "-title", "My Demo"}, [](Options& o) { o.title = "My Demo"; }, {"prog"}},
        {{"prog", "-t", "-width"}, [](Options& o) { o.title = "-width"; }, {"prog"}},
        {{"prog", "-title"}, keep, {"prog", "-title"}},
        // Attached values, wrong case and over-long names are not options.
        {{"prog", "-width640", "-n", "-W", "9", "-LLL", "-FPSX"},
         keep,
         {"prog", "-width640", "-n", "-W", "9", "-LLL", "-FPSX"}},
        // Unrecognised arguments stay, in order, for GLUT.
        {{"prog", "-geometry", "100x100", "-w", "64", "-iconic"},
         [](Options& o) { o.width = 64; },
         {"prog", "-geometry", "100x100", "-iconic"}},
        // The scan includes the program name.
        {{"-S", "x"}, [](Options& o) { o.single = 1; }, {"x"}},
        {{"-w", "300"}, [](Options& o) { o.width = 300; }, {}},
    };
    for (const Case& c : cases) {
        std::string joined;
        // The brackets keep the argument boundaries visible in a failure message, for instance
        // when a value contains a space.
        for (const std::string& s : c.args) joined += "[" + s + "]";
        SCOPED_TRACE(joined);
        Argv a(c.args);
        CommandLine line(a.argc(), a.argv());
        Options got = readOptions(line);
        Options want;
        // Starts from the defaults, so an option that a row does not mention is checked for
        // staying untouched.
        c.change(want);
        EXPECT_EQ(want.width, got.width);
        EXPECT_EQ(want.height, got.height);
        EXPECT_EQ(want.nearest, got.nearest);
        EXPECT_EQ(want.linear, got.linear);
        EXPECT_EQ(want.mipmapped, got.mipmapped);
        EXPECT_DOUBLE_EQ(want.mouseSpeed, got.mouseSpeed);
        EXPECT_EQ(want.fps, got.fps);
        EXPECT_EQ(want.single, got.single);
        EXPECT_EQ(want.vertexFresnel, got.vertexFresnel);
        EXPECT_DOUBLE_EQ(want.alphaBias, got.alphaBias);
        EXPECT_EQ(want.title, got.title);
        // Checks removal as well as values: an option must vanish together with its value, and the
        // rest must keep its order.
        EXPECT_EQ(c.left, remaining(line));
        EXPECT_EQ(static_cast<int>(c.left.size()), line.count);
    }
}

TEST(CommandLine, ValueQueriesTakeTheFirstUsableOccurrence) {
    Argv a({"prog", "-a", "-opt", "1", "-opt", "2", "-opt"});
    CommandLine line(a.argc(), a.argv());
    EXPECT_EQ(1, line.takeInt("-opt", 7, 2));
    // One query takes one occurrence, the name and its value, and leaves the later ones for
    // further queries.
    EXPECT_EQ((std::vector<std::string>{"prog", "-a", "-opt", "2", "-opt"}), remaining(line));
    EXPECT_DOUBLE_EQ(2.0, line.takeReal("-opt", 7.0, 2));
    EXPECT_EQ((std::vector<std::string>{"prog", "-a", "-opt"}), remaining(line));
    // Only a match in the last position is left: no value, so the default.
    EXPECT_EQ("dflt", std::string(line.takeString("-opt", "dflt", 2).data));
    // A query that falls back to its default removes nothing.
    EXPECT_EQ(3, line.count);
    // A flag needs no value, so the name in the last position, useless to the value queries, is
    // now taken.
    EXPECT_EQ(1, line.takeFlag("-opt", 2));
    EXPECT_EQ(0, line.takeFlag("-opt", 2));
    EXPECT_EQ((std::vector<std::string>{"prog", "-a"}), remaining(line));
}

TEST(CommandLine, StringValueIsACopy) {
    Argv a({"prog", "-title", "Demo"});
    CommandLine line(a.argc(), a.argv());
    String title = line.takeString("-title", "x", 2);
    EXPECT_EQ(4, title.length);
    EXPECT_TRUE(title == "Demo");
    // Taking the option out of the line does not alter the text in the caller's array.
    EXPECT_EQ(std::string("Demo"), a.argv()[2]);
}

TEST(CommandLine, EmptyLineAnswersDefaults) {
    // With a count of 0 the null array must not be read, neither here nor by the queries below.
    CommandLine line(0, nullptr);
    EXPECT_EQ(0, line.count);
    EXPECT_EQ(0, line.takeFlag("-N", 2));
    EXPECT_EQ(5, line.takeInt("-width", 5, 2));
    EXPECT_DOUBLE_EQ(0.5, line.takeReal("-abias", 0.5, -1));
    EXPECT_EQ(0, line.count);
}
