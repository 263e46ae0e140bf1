// The start-up options read into the settings: defaults, mistyped values
// and their lines, and the repeatable runs' options.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Settings.h"
#include "app/Startup.h"
#include "app/Usage.h"
#include "core/CommandLine.h"
#include "input/ScriptedRun.h"
#include "render/frame/FrameLoop.h"
#include "render/thumbnails/MapThumbnails.h"

namespace {

// "tarnwick" and the arguments as main receives them; the texts live as
// long as this does.
struct ProgramArgs {
    std::vector<std::string> texts;
    std::vector<char*> argv;

    explicit ProgramArgs(const std::vector<std::string>& args) : texts{"tarnwick"} {
        texts.insert(texts.end(), args.begin(), args.end());
        for (std::string& t : texts) argv.push_back(&t[0]);
        argv.push_back(nullptr);
    }
    int count() const { return static_cast<int>(texts.size()); }
    std::string joined() const {
        std::string all;
        for (size_t i = 1; i < texts.size(); ++i) all += "[" + texts[i] + "]";
        return all;
    }
};

const char* const kThreeLines =
    "At least 4 bits alpha plane and\n"
    "texture env combine extension\n"
    "is required for shadow and gloss mapping.";

TEST(StartupWarning, ShallowDisplayGetsTheFourthLine) {
    struct Case {
        int alphaBits;
        int colorBufferBits;
        bool recommends32;
    };
    // clang-format off
    const Case cases[] = {
        {0, 16, true}, {3, 24, true}, {0, 31, true},
        {4, 16, false},  // enough alpha: only the combiner was missing
        {0, 32, false},  // deep colour without alpha: no advice to change it
        {8, 32, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.alphaBits) + " alpha, " + std::to_string(c.colorBufferBits));
        String text = effectsWarningText(c.alphaBits, c.colorBufferBits);
        std::string expected = kThreeLines;
        if (c.recommends32) expected += "\n32 bits display setting is recommended.";
        EXPECT_EQ(expected, std::string(text.data, text.length));
    }
}

// The named start values are the documented ones; everything below uses the names.
TEST(StartupOptions, DefaultsAreTheDocumentedValues) {
    EXPECT_EQ(kDefaultWindowSize, 480);
    EXPECT_EQ(kDefaultMouseSpeed, 160.0f);
    EXPECT_EQ(kDefaultAlphaBias, -0.5f);
    EXPECT_EQ(kDefaultLightCount, 2);
    EXPECT_EQ(kDefaultObjectCount, 4);
    EXPECT_STREQ(kDefaultTitle, "Tarnwick -- 'H' Toggle Help Information");
    EXPECT_EQ(kDefaultDepthBias, 2.0f);
}

// Each case starts from the settings as the program loads them.
void resetOptionSettings() {
    startup.windowWidth = kDefaultWindowSize;
    startup.windowHeight = kDefaultWindowSize;
    startup.textureFilter = kUnsetFilter;
    startup.mouseSpeed = kDefaultMouseSpeed;
    effects.showFps = 0;
    startup.bufferMode = GLUT_DOUBLE;
    startup.vertexFresnel = 1;
    shadowing.alphaBias = kDefaultAlphaBias;
}

struct Settings {
    int width, height, filter;
    float mouse;
    int fps, buffer, fresnel;
    float bias;
};

TEST(StartupOptions, ReadIntoTheRenderSettings) {
    const int size = kDefaultWindowSize;
    const float speed = kDefaultMouseSpeed, bias = kDefaultAlphaBias;
    const Settings defaults = {size, size, GL_LINEAR_MIPMAP_LINEAR, speed, 0, GLUT_DOUBLE, 1, bias};
    struct Case {
        std::vector<std::string> args;
        Settings expected;
        int left;  // arguments that stay for GLUT, the program name included
    };
    // clang-format off
    const Case cases[] = {
        {{}, defaults, 1},
        {{"-N"}, {size, size, GL_NEAREST, speed, 0, GLUT_DOUBLE, 1, bias}, 1},
        {{"-L", "-N"}, {size, size, GL_LINEAR, speed, 0, GLUT_DOUBLE, 1, bias}, 1},
        {{"-LL", "-N", "-L"}, defaults, 1},
        {{"-w", "320", "-h", "200", "-FPS", "-F", "-S"},
         {320, 200, GL_LINEAR_MIPMAP_LINEAR, speed, 2, GLUT_SINGLE, 1, bias}, 1},
        // Stored as single precision.
        {{"-ms", "0.1", "-", "0.3", "-vfr", "0"},
         {size, size, GL_LINEAR_MIPMAP_LINEAR, 0.1f, 0, GLUT_DOUBLE, 0, 0.3f}, 1},
        // The width swallows -N before the filter is read (and, no number, is the default).
        {{"-width", "-N"}, defaults, 1},
        // readTitle takes the title; here it stays, as unknown arguments do.
        {{"-t", "x", "-geometry", "9x9"}, defaults, 5},
        // Numbers a float cannot hold, or no number at all, give the defaults.
        {{"-ms", "1e39", "-abias", "-inf"}, defaults, 1},
        {{"-ms", "nan", "-abias", "nan"}, defaults, 1},
        {{"-ms", "-1e38", "-abias", "1e30"},
         {size, size, GL_LINEAR_MIPMAP_LINEAR, -1e38f, 0, GLUT_DOUBLE, 1, 1e30f}, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        ProgramArgs args(c.args);
        SCOPED_TRACE(args.joined());
        CommandLine commandLine(args.count(), args.argv.data());
        resetOptionSettings();
        readOptions(commandLine);
        EXPECT_EQ(c.expected.width, startup.windowWidth);
        EXPECT_EQ(c.expected.height, startup.windowHeight);
        EXPECT_EQ(c.expected.filter, startup.textureFilter);
        EXPECT_EQ(c.expected.mouse, startup.mouseSpeed);
        EXPECT_EQ(c.expected.fps, effects.showFps);
        EXPECT_EQ(c.expected.buffer, startup.bufferMode);
        EXPECT_EQ(c.expected.fresnel, startup.vertexFresnel);
        EXPECT_EQ(c.expected.bias, shadowing.alphaBias);
        EXPECT_EQ(c.left, commandLine.count);
    }
}

// Each number option, mistyped or out of range: one line naming it, the
// value and the default, and the default in the setting. Good values at the
// ends of the ranges, and far-out biases the keys could reach, are taken.
TEST(StartupOptions, MistypedValuesGiveTheDefaultAndOneLine) {
    const int size = kDefaultWindowSize;
    const float speed = kDefaultMouseSpeed, bias = kDefaultAlphaBias;
    const int filter = GL_LINEAR_MIPMAP_LINEAR;
    const Settings defaults = {size, size, filter, speed, 0, GLUT_DOUBLE, 1, bias};
    struct Case {
        std::vector<std::string> args;
        Settings expected;
        const char* lines;
    };
    const Case cases[] = {
        {{"-w", "abc"},
         defaults,
         "-width: \"abc\" is not a whole number; the default is used: 480.\n"},
        {{"-w", "100000", "-h", "100000"},
         defaults,
         "-width: \"100000\" is out of range (1 to 32767); the default is used: 480.\n"
         "-height: \"100000\" is out of range (1 to 32767); the default is used: 480.\n"},
        {{"-h", "0"},
         defaults,
         "-height: \"0\" is out of range (1 to 32767); the default is used: 480.\n"},
        {{"-w", "1", "-h", "32767"}, {1, 32767, filter, speed, 0, GLUT_DOUBLE, 1, bias}, ""},
        {{"-ms", "1,5"}, defaults, "-mspeed: \"1,5\" is not a number; the default is used: 160.\n"},
        {{"-ms", "1e39"},
         defaults,
         "-mspeed: \"1e39\" is out of range (-3.40282e+38 to 3.40282e+38); the default is used: "
         "160.\n"},
        {{"-abias", "x"}, defaults, "-abias: \"x\" is not a number; the default is used: -0.5.\n"},
        {{"-", "nan"},
         defaults,
         "-abias: \"nan\" is not a finite number; the default is used: -0.5.\n"},
        {{"-abias", "-12.5"}, {size, size, filter, speed, 0, GLUT_DOUBLE, 1, -12.5f}, ""},
        {{"-abias", "1e30"}, {size, size, filter, speed, 0, GLUT_DOUBLE, 1, 1e30f}, ""},
        // Every whole number is a choice (non-zero: the corners); only text is not.
        {{"-vfr", "3"}, {size, size, filter, speed, 0, GLUT_DOUBLE, 3, bias}, ""},
        {{"-vfr", "-1"}, {size, size, filter, speed, 0, GLUT_DOUBLE, -1, bias}, ""},
        {{"-vfr", "2147483647"}, {size, size, filter, speed, 0, GLUT_DOUBLE, 2147483647, bias}, ""},
        {{"-vfr", "on"},
         defaults,
         "-vfresnel: \"on\" is not a whole number; the default is used: 1.\n"},
        {{"-vfr", "1.5"},
         defaults,
         "-vfresnel: \"1.5\" is not a whole number; the default is used: 1.\n"},
        {{"-vfr", "2147483648"},
         defaults,
         "-vfresnel: \"2147483648\" is out of range (-2147483648 to 2147483647); the default "
         "is used: 1.\n"},
        {{"-vfr", "0"}, {size, size, filter, speed, 0, GLUT_DOUBLE, 0, bias}, ""},
        // The defaults that are no number are named.
        {{"-seed", "12x"},
         defaults,
         "-seed: \"12x\" is not a whole number; the default is used: the start time.\n"},
    };
    for (const Case& c : cases) {
        ProgramArgs args(c.args);
        SCOPED_TRACE(args.joined());
        CommandLine commandLine(args.count(), args.argv.data());
        resetOptionSettings();
        testing::internal::CaptureStdout();
        readOptions(commandLine);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.lines);
        EXPECT_EQ(c.expected.width, startup.windowWidth);
        EXPECT_EQ(c.expected.height, startup.windowHeight);
        EXPECT_EQ(c.expected.mouse, startup.mouseSpeed);
        EXPECT_EQ(c.expected.fresnel, startup.vertexFresnel);
        EXPECT_EQ(c.expected.bias, shadowing.alphaBias);
        EXPECT_EQ(1, commandLine.count);
    }
}

// -vsync and -maps are read after the options above and keep clear of their
// abbreviations: -m stays nobody's, -ma is the map view, -vs the sync.
TEST(StartupOptions, SyncAndMapOptionsKeepClearOfTheOthers) {
    struct Case {
        std::vector<std::string> args;
        int swap, maps, left;
        float mouse;
    };
    const Case cases[] = {
        {{}, kDriverSwapInterval, 0, 1, kDefaultMouseSpeed},
        {{"-vsync", "0", "-maps"}, 0, 1, 1, kDefaultMouseSpeed},
        {{"-vs", "1", "-ma"}, 1, 1, 1, kDefaultMouseSpeed},
        {{"-m", "-ms", "9"}, kDriverSwapInterval, 0, 2, 9.0f},
        {{"-v", "1"}, kDriverSwapInterval, 0, 3, kDefaultMouseSpeed},
        // Any whole number still means on; no number keeps the driver's setting.
        {{"-vs", "2"}, 2, 0, 1, kDefaultMouseSpeed},
        {{"-vs", "on"}, kDriverSwapInterval, 0, 1, kDefaultMouseSpeed},
    };
    for (const Case& c : cases) {
        ProgramArgs args(c.args);
        SCOPED_TRACE(args.joined());
        CommandLine commandLine(args.count(), args.argv.data());
        resetOptionSettings();
        startup.swapInterval = kDriverSwapInterval;
        mapView.showIndexMaps = 0;
        readOptions(commandLine);
        EXPECT_EQ(c.swap, startup.swapInterval);
        EXPECT_EQ(c.maps, mapView.showIndexMaps);
        EXPECT_EQ(c.mouse, startup.mouseSpeed);
        EXPECT_EQ(c.left, commandLine.count);
    }
}

// -glsl down to -gls; -gl stays GLUT's (-gldebug), and the flag is consumed.
TEST(StartupOptions, GlslOptionSwitchesTheShaderPassesOn) {
    const struct {
        std::vector<std::string> args;
        int on, left;
    } cases[] = {
        {{}, 0, 1},      {{"-glsl"}, 1, 1},    {{"-gls"}, 1, 1},
        {{"-gl"}, 0, 2}, {{"-gldebug"}, 0, 2}, {{"-glsl", "-maps"}, 1, 1},
    };
    for (const auto& c : cases) {
        ProgramArgs args(c.args);
        SCOPED_TRACE(args.joined());
        CommandLine commandLine(args.count(), args.argv.data());
        resetOptionSettings();
        shadowing.shaderPassesOn = 0;
        readOptions(commandLine);
        EXPECT_EQ(c.on, shadowing.shaderPassesOn);
        EXPECT_EQ(c.left, commandLine.count);
    }
    shadowing.shaderPassesOn = 0;
}

// The options for repeatable runs, read after the others: -se and -sh keep
// -seed and -shot apart, -S stays -SINGLE, a bad seed keeps the clock's.
TEST(StartupOptions, RepeatableRunOptions) {
    struct Case {
        std::vector<std::string> args;
        unsigned seed;
        std::string keys;
        int bench;
        std::string shot, csv;
        int fixed, left, buffer;
    };
    const unsigned clock = 1766660000u;
    const int dbl = GLUT_DOUBLE;
    // clang-format off
    const Case cases[] = {
        {{}, clock, "", 0, "", "", 0, 1, dbl},
        {{"-seed", "7", "-keys", "1S", "-bench", "300", "-shot", "a.png", "-csv", "t.csv"},
         7, "1S", 300, "a.png", "t.csv", 1, 1, dbl},
        {{"-se", "4294967295", "-k", "p4e", "-b", "5", "-sh", "b.png", "-c", "u.csv"},
         4294967295u, "p4e", 5, "b.png", "u.csv", 1, 1, dbl},
        // Either of -bench and -shot fixes the step; keys alone do not.
        {{"-keys", " "}, clock, " ", 0, "", "", 0, 1, dbl},
        {{"-shot", "c.png"}, clock, "", 0, "c.png", "", 1, 1, dbl},
        // Out of range or not a number: the clock's seed stays.
        {{"-seed", "4294967296"}, clock, "", 0, "", "", 0, 1, dbl},
        {{"-seed", "-1"}, clock, "", 0, "", "", 0, 1, dbl},
        {{"-seed", "12x"}, clock, "", 0, "", "", 0, 1, dbl},
        {{"-seed", "0x10"}, clock, "", 0, "", "", 0, 1, dbl},
        {{"-seed", "1e3"}, clock, "", 0, "", "", 0, 1, dbl},
        {{"-seed", "0004"}, 4u, "", 0, "", "", 0, 1, dbl},
        {{"-seed", "0"}, 0u, "", 0, "", "", 0, 1, dbl},
        // -s is nobody's: GLUT gets it; -S is still single buffering.
        {{"-s", "9", "-S"}, clock, "", 0, "", "", 0, 3, GLUT_SINGLE},
    };
    // clang-format on
    for (const Case& c : cases) {
        ProgramArgs args(c.args);
        SCOPED_TRACE(args.joined());
        CommandLine commandLine(args.count(), args.argv.data());
        resetOptionSettings();
        startup.sceneSeed = clock;
        startup.startKeys = "";
        startup.benchFrames = 0;
        startup.shotFile = "";
        startup.benchCsvFile = "";
        readOptions(commandLine);
        EXPECT_EQ(c.seed, startup.sceneSeed);
        EXPECT_EQ(c.keys, std::string(startup.startKeys.data));
        EXPECT_EQ(c.bench, startup.benchFrames);
        // Files are named in the folder the user started from.
        EXPECT_EQ(c.shot.empty() ? "" : userPath(c.shot.c_str()).data,
                  std::string(startup.shotFile.data));
        EXPECT_EQ(c.csv.empty() ? "" : userPath(c.csv.c_str()).data,
                  std::string(startup.benchCsvFile.data));
        EXPECT_EQ(c.fixed, frameLoop.fixedFrameStep);
        EXPECT_EQ(c.left, commandLine.count);
        EXPECT_EQ(c.buffer, startup.bufferMode);
    }
    frameLoop.fixedFrameStep = 0;
}

// The title is read first, as main reads it: its value is taken whatever it
// looks like, also one of the program's own options, which then stays unread.
TEST(StartupOptions, TitleTakesAnyValue) {
    const struct {
        std::vector<std::string> args;
        const char* title;
        int help, maps, left;
        unsigned seed;
    } cases[] = {
        {{"-title", "-seed", "5"}, "-seed", 0, 0, 2, 1u},
        {{"-t", "-maps"}, "-maps", 0, 0, 1, 1u},
        {{"-title", "-help"}, "-help", 0, 0, 1, 1u},
        {{"-title", "--help", "-ma"}, "--help", 0, 1, 1, 1u},
        {{"-seed", "5", "-title", "-w"}, "-w", 0, 0, 1, 5u},
        // No value: the default title, and -title stays for GLUT.
        {{"-maps", "-title"}, kDefaultTitle, 0, 1, 2, 1u},
        {{"-help", "-title", "x"}, "x", 1, 0, 1, 1u},
    };
    for (const auto& c : cases) {
        ProgramArgs args(c.args);
        SCOPED_TRACE(args.joined());
        CommandLine commandLine(args.count(), args.argv.data());
        resetOptionSettings();
        startup.sceneSeed = 1u;
        mapView.showIndexMaps = 0;
        readTitle(commandLine);
        EXPECT_EQ(c.help, takeHelpRequest(commandLine));
        readOptions(commandLine);
        EXPECT_STREQ(c.title, startup.windowTitle.data);
        EXPECT_EQ(c.maps, mapView.showIndexMaps);
        EXPECT_EQ(c.seed, startup.sceneSeed);
        EXPECT_EQ(c.left, commandLine.count);
    }
    mapView.showIndexMaps = 0;
}

// A run nobody watches cannot honour these values: one line on standard
// error each, and readOptions counts them so that the start-up ends.
TEST(StartupOptions, UnattendedValuesThatCannotBeHonouredAreRefused) {
    const struct {
        std::vector<std::string> args;
        const char* lines;
        int refusals, unattendedRun;
    } cases[] = {
        {{"-bench", "0"},
         "-bench: \"0\" is out of range (1 to 2147483647); the run does not start.\n",
         1,
         1},
        {{"-b", "-3"},
         "-bench: \"-3\" is out of range (1 to 2147483647); the run does not start.\n",
         1,
         1},
        {{"-bench", "5x"}, "-bench: \"5x\" is not a whole number; the run does not start.\n", 1, 1},
        {{"-shot", ""}, "-shot: can't write \"\" (no file name); the run does not start.\n", 1, 1},
        {{"-shot", "/"}, "-shot: can't write \"/\" (a folder); the run does not start.\n", 1, 1},
        {{"-bench", "5", "-csv", "/no-such-folder/t.csv"},
         "-csv: can't write \"/no-such-folder/t.csv\" (No such file or directory); the run does "
         "not start.\n",
         1,
         1},
        {{"-csv", "t.csv"},
         "-csv: the frame times come from -bench N; the run does not start.\n",
         1,
         1},
        {{"-shot", "a.png", "-keys", "1\x1b"},
         "-keys: Esc ends the run after the first frame, before frame 60 is done; the run does not "
         "start.\n",
         1,
         1},
        {{"-bench", "9", "-keys", "\x1b"},
         "-keys: Esc ends the run after the first frame, before frame 9 is done; the run does not "
         "start.\n",
         1,
         1},
        // Esc in an interactive run quits as typed; a good benchmark runs.
        {{"-keys", "1\x1b"}, "", 0, 0},
        {{"-bench", "9", "-keys", "1S"}, "", 0, 1},
        // A value that is an option: named, and -shot swallowed still makes
        // a run nobody watches.
        {{"-t", "-shot"},
         "-title: \"-shot\" is an option (was the value left out?); the run does not start.\n",
         1,
         1},
        {{"-k", "-sh"},
         "-keys: \"-sh\" is an option (was the value left out?); the run does not start.\n",
         1,
         1},
        {{"-shot", "-csv"},
         "-shot: \"-csv\" is an option (was the value left out?); the run does not start.\n",
         1,
         1},
        {{"-k", "-glsl"}, "-keys: \"-glsl\" is an option (was the value left out?).\n", 0, 0},
        {{"-bench", "3", "-shot", "same.out", "-csv", "./same.out"},
         "-shot and -csv name the same file (\"same.out\" and \"./same.out\"); the run does not "
         "start.\n",
         1,
         1},
    };
    for (const auto& c : cases) {
        ProgramArgs args(c.args);
        SCOPED_TRACE(args.joined());
        CommandLine commandLine(args.count(), args.argv.data());
        resetOptionSettings();
        startup.shotFile = "";
        startup.benchCsvFile = "";
        testing::internal::CaptureStderr();
        readTitle(commandLine);
        int refusals = readOptions(commandLine);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.lines);
        EXPECT_EQ(c.refusals, refusals);
        EXPECT_EQ(c.unattendedRun, startup.unattended);
    }
    startup.shotFile = "";
    startup.benchCsvFile = "";
    startup.benchFrames = 0;
    startup.windowTitle = kDefaultTitle;
    frameLoop.fixedFrameStep = 0;
}

// -depth from "-de" on: "-d" stays GLUT's (-display is one).
TEST(StartupOptions, DepthOptionChoosesTheDepthMaps) {
    const struct {
        std::vector<std::string> args;
        int depth, left;
    } cases[] = {
        {{}, 0, 1},     {{"-depth"}, 1, 1},         {{"-de", "-maps"}, 1, 1},
        {{"-d"}, 0, 2}, {{"-display", ":1"}, 0, 3}, {{"-depths"}, 0, 2},
    };
    for (const auto& c : cases) {
        ProgramArgs args(c.args);
        SCOPED_TRACE(args.joined());
        CommandLine commandLine(args.count(), args.argv.data());
        resetOptionSettings();
        shadowing.depthShadowsOn = 0;
        readOptions(commandLine);
        EXPECT_EQ(c.depth, shadowing.depthShadowsOn);
        EXPECT_EQ(c.left, commandLine.count);
    }
    shadowing.depthShadowsOn = 0;
}

}  // namespace
