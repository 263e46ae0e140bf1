// The words no option took: a line for each one GLUT does not take either.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LeftoverWords.h"
#include "core/CommandLine.h"

namespace {

struct Case {
    std::vector<std::string> words;  // after the program name
    const char* lines;
    int unknown, missing, unattended;
};

TEST(LeftoverWords, EachWordGlutDoesNotTakeIsNamed) {
    // clang-format off
    const Case cases[] = {
        {{}, "", 0, 0, 0},
        // GLUT's own, with their values: nothing to say.
        {{"-geometry", "+40+30", "-display", ":1", "-iconic", "-direct", "-indirect", "-gldebug",
          "-sync"}, "", 0, 0, 0},
        // Every word its line, the value of a mistyped option too.
        {{"-bnech", "100"},
         "Unknown option \"-bnech\" (tarnwick -help lists the options).\n"
         "Unknown word \"100\" (tarnwick -help lists the options).\n", 2, 0, 0},
        {{"-shto", "x.png"},
         "Unknown option \"-shto\" (tarnwick -help lists the options).\n"
         "Unknown word \"x.png\" (tarnwick -help lists the options).\n", 2, 0, 0},
        {{"aa", "bb", "cc"},
         "Unknown word \"aa\" (tarnwick -help lists the options).\n"
         "Unknown word \"bb\" (tarnwick -help lists the options).\n"
         "Unknown word \"cc\" (tarnwick -help lists the options).\n", 3, 0, 0},
        {{"-foo", "-bar"},
         "Unknown option \"-foo\" (tarnwick -help lists the options).\n"
         "Unknown option \"-bar\" (tarnwick -help lists the options).\n", 2, 0, 0},
        // Shorter than their shortest forms: the settings stay, the words are named.
        {{"-m", "100"},
         "Unknown option \"-m\" (tarnwick -help lists the options).\n"
         "Unknown word \"100\" (tarnwick -help lists the options).\n", 2, 0, 0},
        {{"-vf", "3"},
         "Unknown option \"-vf\" (tarnwick -help lists the options).\n"
         "Unknown word \"3\" (tarnwick -help lists the options).\n", 2, 0, 0},
        {{"-geometry"}, "", 0, 0, 0},
        // The last word an option without its value.
        {{"-w"}, "-width: no value after \"-w\".\n", 0, 1, 0},
        {{"-seed"}, "-seed: no value after \"-seed\".\n", 0, 1, 0},
        {{"-sh"}, "-shot: no value after \"-sh\".\n", 0, 1, 1},
        {{"-keys"}, "-keys: no value after \"-keys\".\n", 0, 1, 1},
        {{"-bench"}, "-bench: no value after \"-bench\".\n", 0, 1, 1},
        // A second occurrence: the first one was taken.
        {{"-width", "800"}, "-width: given again (\"-width 800\"); the first one counts.\n",
         0, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<std::string> texts = {"tarnwick"};
        texts.insert(texts.end(), c.words.begin(), c.words.end());
        std::vector<char*> argv;
        for (std::string& t : texts) argv.push_back(&t[0]);
        CommandLine commandLine(static_cast<int>(argv.size()), argv.data());
        std::string joined;
        for (const std::string& w : c.words) joined += "[" + w + "]";
        SCOPED_TRACE(joined);
        testing::internal::CaptureStderr();
        LeftoverWords found = reportLeftoverWords(commandLine);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.lines);
        EXPECT_EQ(c.unknown, found.unknown);
        EXPECT_EQ(c.missing, found.missingValues);
        EXPECT_EQ(c.unattended, found.unattended);
    }
}

}  // namespace
