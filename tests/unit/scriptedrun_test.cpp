// Scripted runs without a window: the start-up keys go through the key table
// as typed keys do, key W asks for a picture, the picture names and the frame
// a fixed-step run ends after.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <set>
#include <string>
#include <vector>

#include "base/Settings.h"
#include "input/Keyboard.h"
#include "input/ScriptedRun.h"
#include "render/frame/FrameLoop.h"

namespace {

std::vector<std::string> titles;
std::vector<std::string> calls;

void noCall() {}
void recordShadowTextures() { calls.push_back("createShadowTextures"); }
void noList(GLenum) {}
void noLevel(float) {}
void recordLightPass(int) { calls.push_back("beginLightPass"); }
void noStep(bool) {}
void recordTitle(const String& text, int) { titles.push_back(text.data); }
void recordQuit(int code) { calls.push_back("quit " + std::to_string(code)); }
bool noShaders() { return false; }

class ScriptedKeys : public testing::Test {
protected:
    void SetUp() override {
        saved = keyActions;
        keyActions = {noCall,   recordShadowTextures, noCall, noList,      noCall,
                      noLevel,  recordLightPass,      noStep, recordTitle, recordQuit,
                      noShaders};
        titles.clear();
        calls.clear();
        sceneSettings.lightCount = 2;
        sceneSettings.paused = 0;
        scriptedProgress.windowShotRequested = 0;
    }
    void TearDown() override { keyActions = saved; }
    KeyActions saved{};
};

TEST_F(ScriptedKeys, EachCharacterIsTypedInOrderThroughTheKeyTable) {
    typeKeys("3p1n\x1b");
    // Unknown keys do nothing; Esc still quits, as typed.
    EXPECT_EQ(titles,
              (std::vector<std::string>{"3 Light Source(s).", "Pause!!", "1 Light Source(s)."}));
    EXPECT_EQ(calls, (std::vector<std::string>{"beginLightPass", "beginLightPass", "quit 0"}));
    EXPECT_EQ(sceneSettings.lightCount, 1);
    EXPECT_EQ(sceneSettings.paused, 1);
}

TEST_F(ScriptedKeys, KeyWAsksForAPictureOfTheNextFrameInBothCases) {
    for (unsigned char key : {'W', 'w'}) {
        scriptedProgress.windowShotRequested = 0;
        keyboard(key, 0, 0);
        EXPECT_EQ(scriptedProgress.windowShotRequested, 1) << key;
    }
    // The title tells the name once the frame is saved, not at the key.
    EXPECT_TRUE(titles.empty());
}

std::set<std::string> takenNames;
bool taken(const char* path) { return takenNames.count(path) != 0; }

TEST(ShotNames, TheFirstFreeNumberInFourDigits) {
    takenNames = {};
    EXPECT_STREQ(nextShotName(taken).data, "tarnwick-0001.png");
    // A gap is filled before the numbers after it.
    takenNames = {"tarnwick-0001.png", "tarnwick-0003.png"};
    EXPECT_STREQ(nextShotName(taken).data, "tarnwick-0002.png");
    takenNames = {};
    for (int i = 1; i <= 9998; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "tarnwick-%04d.png", i);
        takenNames.insert(name);
    }
    EXPECT_STREQ(nextShotName(taken).data, "tarnwick-9999.png");
    takenNames.insert("tarnwick-9999.png");
    EXPECT_EQ(nextShotName(taken).length, 0);
}

TEST(ScriptedRunFrames, BenchCountsOrSixtyForAPicture) {
    struct Case {
        const char* keys;
        int bench;
        int fixed;
        bool scripted;
        int last;
    };
    // clang-format off
    const Case cases[] = {
        {"", 0, 0, false, kShotFrames},  // a plain run counts nothing
        {"1", 0, 0, true, kShotFrames},  // start-up keys alone: interactive, counted
        {"", 30, 1, true, 30},
        {"", 0, 1, true, kShotFrames},   // -shot alone
    };
    // clang-format on
    for (const Case& c : cases) {
        startup.startKeys = c.keys;
        startup.benchFrames = c.bench;
        frameLoop.fixedFrameStep = c.fixed;
        EXPECT_EQ(scriptedRun(), c.scripted) << c.keys << " " << c.bench;
        EXPECT_EQ(lastScriptedFrame(), c.last);
    }
    startup.startKeys = "";
    startup.benchFrames = 0;
    frameLoop.fixedFrameStep = 0;
}

// Relative names land in the folder the user started from: the one the
// launcher passes, else the working folder; absolute ones stay.
TEST(UserPaths, RelativeNamesInTheStartFolder) {
    const char* saved = std::getenv("TARNWICK_START_DIR");
    std::string before = saved ? saved : "";
    setenv("TARNWICK_START_DIR", "/home/someone/", 1);
    EXPECT_STREQ(userPath("a.png").data, "/home/someone/a.png");
    EXPECT_STREQ(userPath("pics/a.png").data, "/home/someone/pics/a.png");
    EXPECT_STREQ(userPath("/tmp/a.png").data, "/tmp/a.png");
    setenv("TARNWICK_START_DIR", "/", 1);
    EXPECT_STREQ(userPath("a.png").data, "/a.png");
    unsetenv("TARNWICK_START_DIR");
    char* here = getcwd(nullptr, 0);
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(std::string(userPath("a.png").data), std::string(here) + "/a.png");
    std::free(here);
    if (saved) setenv("TARNWICK_START_DIR", before.c_str(), 1);
}

}  // namespace
