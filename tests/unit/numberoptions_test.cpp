// The check every number option goes through: what counts as a number, the
// range ends, and the console line with the default.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/NumberOptions.h"
#include "core/CommandLine.h"

namespace {

// Rows as the options use them: a window side, a 32-bit seed, a frame
// count, a real without bounds, and one whose default is no number.
const NumberOption kSide = {"-width", 2, 480, 1, 32767, kWhole};
const NumberOption kSeed = {"-seed", 5, 0, 0, 4294967295.0, kWhole, "the clock"};
const NumberOption kFrames = {"-bench", 6, 0, 1, INT_MAX, kWhole, "off"};
const NumberOption kBias = {"-abias", -1, -0.5, -3.4e38, 3.4e38, kReal};

TEST(NumberOptions, WellFormedNumbersInRangeAreTakenAsAtoiAndAtofReadThem) {
    struct Case {
        const NumberOption* option;
        const char* text;
        double value;
    };
    const Case cases[] = {
        {&kSide, "1", 1},
        {&kSide, "32767", 32767},
        {&kSide, "320", 320},
        {&kSide, "  320", 320},
        {&kSide, "+320", 320},
        {&kSide, "0320", 320},
        {&kSide, "320 ", 320},
        {&kSeed, "0", 0},
        {&kSeed, "4294967295", 4294967295.0},
        {&kFrames, "1", 1},
        {&kFrames, "2147483647", INT_MAX},
        {&kBias, "-0.5", -0.5},
        {&kBias, "-7.5", -7.5},
        {&kBias, "1e30", 1e30},
        {&kBias, "3", 3},
        {&kBias, ".25", 0.25},
        {&kBias, "-3.4e38", -3.4e38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option->name) + " [" + c.text + "]");
        double value = -1234.0;
        String problem = numberProblem(*c.option, c.text, value);
        EXPECT_EQ(std::string(problem.data), "");
        EXPECT_EQ(value, c.value);
    }
}

TEST(NumberOptions, MalformedOrOutOfRangeNamesTheReason) {
    struct Case {
        const NumberOption* option;
        const char* text;
        const char* problem;
    };
    const char* const notWhole = "is not a whole number";
    const char* const sideRange = "is out of range (1 to 32767)";
    const Case cases[] = {
        // atoi would have read a number from each of these.
        {&kSide, "abc", notWhole},
        {&kSide, "12abc", notWhole},
        {&kSide, "1e3", notWhole},
        {&kSide, "12.0", notWhole},
        {&kSide, "0x10", notWhole},
        {&kSide, "", notWhole},
        // An option's name: the value was left out (-w -N).
        {&kSide, "-", "is an option (was the value left out?)"},
        {&kSide, "-N", "is an option (was the value left out?)"},
        {&kFrames, "-shot", "is an option (was the value left out?)"},
        {&kSide, "-x", notWhole},
        {&kSide, "1 2", notWhole},
        {&kSide, "0", sideRange},
        {&kSide, "-5", sideRange},
        {&kSide, "32768", sideRange},
        {&kSide, "100000", sideRange},
        {&kSide, "99999999999999999999", sideRange},
        {&kSeed, "-1", "is out of range (0 to 4294967295)"},
        {&kSeed, "4294967296", "is out of range (0 to 4294967295)"},
        {&kFrames, "0", "is out of range (1 to 2147483647)"},
        {&kFrames, "-30", "is out of range (1 to 2147483647)"},
        // atof would have read 1 and 0.
        {&kBias, "1,5", "is not a number"},
        {&kBias, "x", "is not a number"},
        {&kBias, "", "is not a number"},
        {&kBias, "nan", "is not a finite number"},
        {&kBias, "-inf", "is not a finite number"},
        {&kBias, "1e39", "is out of range (-3.4e+38 to 3.4e+38)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option->name) + " [" + c.text + "]");
        double value = 0.0;
        String problem = numberProblem(*c.option, c.text, value);
        EXPECT_EQ(std::string(problem.data), c.problem);
    }
}

// The line names the option by its full name, the value as given and the
// default taken; nothing is printed for a good value or an absent option.
TEST(NumberOptions, TakeNumberPrintsOneLineAndGivesTheDefault) {
    struct Case {
        std::vector<std::string> args;
        const NumberOption* option;
        double value;
        const char* line;  // "" for none
        int left;          // arguments left, the program name included
    };
    const Case cases[] = {
        {{"-w", "abc"},
         &kSide,
         480,
         "-width: \"abc\" is not a whole number; the default is used: 480.\n",
         1},
        {{"-wid", "0"},
         &kSide,
         480,
         "-width: \"0\" is out of range (1 to 32767); the default is used: 480.\n",
         1},
        {{"-seed", "-1"},
         &kSeed,
         0,
         "-seed: \"-1\" is out of range (0 to 4294967295); the default is used: the clock.\n",
         1},
        {{"-bench", "x"},
         &kFrames,
         0,
         "-bench: \"x\" is not a whole number; the default is used: off.\n",
         1},
        {{"-", "1,5"},
         &kBias,
         -0.5,
         "-abias: \"1,5\" is not a number; the default is used: -0.5.\n",
         1},
        {{"-w", "640"}, &kSide, 640, "", 1},
        {{}, &kSide, 480, "", 1},
        // No value after it: not taken, so nothing to complain about.
        {{"-w"}, &kSide, 480, "", 2},
        // The first usable occurrence decides; the second stays for GLUT.
        {{"-w", "x", "-w", "640"},
         &kSide,
         480,
         "-width: \"x\" is not a whole number; the default is used: 480.\n",
         3},
    };
    for (const Case& c : cases) {
        std::vector<std::string> texts = {"tarnwick"};
        texts.insert(texts.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& t : texts) argv.push_back(&t[0]);
        argv.push_back(nullptr);
        CommandLine commandLine(static_cast<int>(texts.size()), argv.data());
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + " ...");
        testing::internal::CaptureStdout();
        double value = takeNumber(commandLine, *c.option);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(commandLine.count, c.left);
    }
}

}  // namespace
