// The frame's step list for each technique and the settings that add or
// drop steps, the titles of keys x and X, and the handout's file names and
// sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Settings.h"
#include "image/ContactSheet.h"
#include "input/Handout.h"
#include "input/Keyboard.h"
#include "render/frame/FrameLoop.h"
#include "render/frame/FrameSteps.h"
#include "render/frame/Technique.h"
#include "render/maps/IndexMaps.h"
#include "render/thumbnails/MapThumbnails.h"

namespace {

// Ending of a light step's title while techniqueInForce is {false, false}; with {false, true} the
// tests expect "(Depth Test Cuts the Shadow)" in its place.
const char* const kIndexed = "(Index Test Cuts the Shadow)";

// The settings that shape the step list are globals, so the fixture puts them back to a known
// start. Some tests call SetUp again inside their loops; a setting added to the step list must
// therefore be reset here too, or one case leaks into the next.
class FrameSteps : public testing::Test {
protected:
    void SetUp() override {
        sceneSettings = SceneSettings();
        effects = EffectSwitches();
        shadowing = ShadowSettings();
        shadowing.shadowsOn = 1;  // as the start-up switches them on where they work
        mapView = MapView();
        frameLoop = FrameLoopState();
        frameStepping = FrameStepping();
        techniqueInForce = {false, false};
        // Dirty maps put the map steps at the head of the list; cases that want none clear this or
        // switch off what needs the maps.
        mapTargets.shadowMapsDirty = 1;
    }
    // Stepping is global state and would otherwise carry over into tests that do not use this
    // fixture.
    void TearDown() override { frameStepping = FrameStepping(); }

    // The titles in drawing order, copied into strings so that a whole list is compared at once
    // and a failure prints it. withMaps asks for the map steps even when the maps are clean.
    static std::vector<std::string> names(bool withMaps = false) {
        FrameStepList list = frameSteps(withMaps);
        std::vector<std::string> out;
        for (int i = 0; i < list.count; ++i) out.push_back(frameStepName(list.steps[i]).data);
        return out;
    }
};

// view is the title's prefix with its comma and blank: ("Scene, ", 2, kIndexed) gives "Scene,
// Light 0 (Index Test Cuts the Shadow)" and the same for Light 1. No lights give an empty list,
// which join passes over.
std::vector<std::string> lightSteps(const std::string& view, int lights, const char* test) {
    std::vector<std::string> out;
    for (int i = 0; i < lights; ++i)
        out.push_back(view + "Light " + std::to_string(i) + " " + test);
    return out;
}

// Appends the parts in the order given, so an expected list can mix literal titles with the result
// of lightSteps.
std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The lists are compared whole, so the order counts as well: maps, mirror image, floor, scene.
// With the default two lights the first list has 2 + 5 + 1 + 5 = 13 steps, the 13 that the key
// test's titles show.
TEST_F(FrameSteps, EachTechniqueHasItsSteps) {
    const std::vector<std::string> maps = {"Index Map of Light 0", "Index Map of Light 1"};
    const std::string floor = "Floor, Ambient, Fresnel-Weighted Over the Mirror Image";
    EXPECT_EQ(names(),
              join({maps,
                    {"Mirror Image, Ambient", "Mirror Image, Lamps"},
                    lightSteps("Mirror Image, ", 2, kIndexed),
                    {"Mirror Image, Light Volumes", floor, "Scene, Ambient", "Scene, Lamps"},
                    lightSteps("Scene, ", 2, kIndexed),
                    {"Scene, Light Volumes"}}));

    // The depth technique changes the map titles and the test named in the light steps; the number
    // and order of steps stay the same.
    techniqueInForce = {false, true};
    EXPECT_EQ(names(),
              join({{"Depth Map of Light 0", "Depth Map of Light 1"},
                    {"Mirror Image, Ambient", "Mirror Image, Lamps"},
                    lightSteps("Mirror Image, ", 2, "(Depth Test Cuts the Shadow)"),
                    {"Mirror Image, Light Volumes", floor, "Scene, Ambient", "Scene, Lamps"},
                    lightSteps("Scene, ", 2, "(Depth Test Cuts the Shadow)"),
                    {"Scene, Light Volumes"}}));

    // Every light in the program of one pass: no light steps.
    techniqueInForce = {true, false};
    EXPECT_EQ(names(), join({maps,
                             {"Mirror Image, Ambient and Every Light in One Pass",
                              "Mirror Image, Lamps", "Mirror Image, Light Volumes",
                              "Floor, Ambient and Every Light in One Pass, Fresnel-Weighted",
                              "Scene, Ambient and Every Light in One Pass", "Scene, Lamps",
                              "Scene, Light Volumes"}}));
}

TEST_F(FrameSteps, SettingsAddAndDropSteps) {
    // set is a plain function pointer, which the lambdas convert to because they capture nothing;
    // they can change globals but no locals of the test.
    struct Case {
        const char* what;
        void (*set)();
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"clean maps, no reflection, parallel lights, 3 lights",
         [] {
             mapTargets.shadowMapsDirty = 0;
             effects.reflectionOn = 0;
             // Without spot lights neither the lamps nor the light volumes get a step, even with
             // three lights.
             sceneSettings.spotLight = 0;
             sceneSettings.lightCount = 3;
         },
         join({{"Floor, Ambient", "Scene, Ambient"}, lightSteps("Scene, ", 3, kIndexed)})},
        {"no lights, spot lights: no lamps, no volumes",
         [] {
             effects.reflectionOn = 0;
             // The maps are still dirty from SetUp, yet no map step is expected, as there is no
             // light to draw one for.
             sceneSettings.lightCount = 0;
         },
         {"Floor, Ambient", "Scene, Ambient"}},
        {"shadows off, volumes off, seen from light 1, overlays",
         [] {
             // Shadows off also drops the map steps although the maps are dirty, and the light
             // steps name no test.
             shadowing.shadowsOn = 0;
             effects.reflectionOn = 0;
             effects.atmosphereOn = 0;
             effects.showFps = 1;
             mapView.showIndexMaps = 1;
             // A half-faded help text still needs its step. The overlays are expected last, in the
             // order map view, help, frame rate, whatever order they are switched on in.
             frameLoop.helpOpacity = 0.5f;
         },
         {"Floor, Ambient", "Scene, Ambient", "Scene, Lamps", "Scene, Light 0 (No Shadows)",
          "Scene, Light 1 (No Shadows)", "Map View", "Help", "Frame Rate"}},
        {"seen from light 1",
         [] {
             mapTargets.shadowMapsDirty = 0;
             effects.reflectionOn = 0;
             // The light that the scene is seen from is drawn without a shadow test; light 0 keeps
             // its own.
             sceneSettings.viewLight = 1;
         },
         {"Floor, Ambient", "Scene, Ambient", "Scene, Lamps",
          "Scene, Light 0 (Index Test Cuts the Shadow)", "Scene, Light 1 (Seen From It: No Test)",
          "Scene, Light Volumes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the fixture's settings: the third expects two lights, but the
        // second has left lightCount at 0.
        SetUp();
        c.set();
        EXPECT_EQ(names(), c.expected);
    }
    // Stepping draws the maps every frame, dirty or not.
    SetUp();
    mapTargets.shadowMapsDirty = 0;
    EXPECT_EQ(names(true).front(), "Index Map of Light 0");
}

// Each bit of a step's parts marks work done along with it, and the bits are counted over the
// whole list. With no lights and no reflection just the floor and scene ambient steps are listed,
// yet bits 0 and 1 must still appear once, so they cannot hang on a map step.
TEST_F(FrameSteps, WhatOpensIsClosedOncePerFrame) {
    for (bool reflection : {true, false})
        for (int lights : {0, 1, 4})
            for (Technique t : {Technique{false, false}, Technique{true, false}}) {
                SetUp();
                effects.reflectionOn = reflection;
                sceneSettings.lightCount = lights;
                techniqueInForce = t;
                FrameStepList list = frameSteps(false);
                int counts[9] = {};
                for (int i = 0; i < list.count; ++i)
                    for (int bit = 0; bit < 9; ++bit)
                        if (list.steps[i].parts & (1u << bit)) ++counts[bit];
                SCOPED_TRACE(std::to_string(reflection) + " " + std::to_string(lights) +
                             (t.shaderPasses ? " shader" : " fixed"));
                EXPECT_EQ(counts[0], 1);  // maps
                EXPECT_EQ(counts[1], 1);
                EXPECT_EQ(counts[2], 1);  // eye
                EXPECT_EQ(counts[3], reflection ? 1 : 0);
                EXPECT_EQ(counts[4], reflection ? 1 : 0);
                // The light bits count once per view, not per light: with the reflection on, four
                // lights still give 2, one for the mirror image and one for the scene.
                int views = reflection ? 2 : 1;
                EXPECT_EQ(counts[5], t.shaderPasses ? 0 : views);  // lights
                EXPECT_EQ(counts[6], t.shaderPasses ? 0 : views);
            }
}

TEST_F(FrameSteps, KeysStepForwardAndBackAndReturnToTheLiveFrame) {
    // The key callbacks are global, so the set is kept and put back at the end. The checks in
    // between are EXPECTs, which do not leave the test early.
    KeyActions saved = keyActions;
    struct Press {
        unsigned char key;
        std::string title;
        int paused;
    };
    // The steps and the live frame form a ring: x from the live frame goes to step 1 and X to step
    // 13, while X from step 1 and x from step 13 return to the live frame. The animation is paused
    // on a step and runs again on return.
    const std::vector<Press> presses = {
        {'x', "Step 1 of 13: Index Map of Light 0.", 1},
        {'x', "Step 2 of 13: Index Map of Light 1.", 1},
        {'X', "Step 1 of 13: Index Map of Light 0.", 1},
        {'X', "Live Frame.", 0},
        {'X', "Step 13 of 13: Scene, Light Volumes.", 1},
        {'X', "Step 12 of 13: Scene, Light 1 (Index Test Cuts the Shadow).", 1},
        {'x', "Step 13 of 13: Scene, Light Volumes.", 1},
        {'x', "Live Frame.", 0},
    };
    // Static, so that the lambda can write to it without a capture.
    static std::string shown;
    keyActions.setTitleMessage = [](const String& text, int) { shown = text.data; };
    for (const Press& p : presses) {
        // Emptied before each press, so a key that sets no title fails instead of passing on the
        // previous one.
        shown.clear();
        keyboard(p.key, 0, 0);
        EXPECT_EQ(shown, p.title) << p.key;
        EXPECT_EQ(sceneSettings.paused, p.paused) << p.key;
    }
    // Paused before: paused after.
    sceneSettings.paused = 1;
    // One step out and back must restore the earlier pause; code that simply set paused to 0 would
    // pass the table above and fail here.
    keyboard('x', 0, 0);
    keyboard('X', 0, 0);
    EXPECT_EQ(shown, "Live Frame.");
    EXPECT_EQ(sceneSettings.paused, 1);
    keyActions = saved;
}

// Two digits keep the files sorted in step order past step 9. Letters become lower case, a run of
// blanks and punctuation such as ", " or " (" becomes one dash, and a closing bracket leaves no
// dash at the end.
TEST(Handout, FileNamesFollowTheSteps) {
    EXPECT_EQ(std::string(stepFileName(1, "Index Map of Light 0").data),
              "01-index-map-of-light-0.png");
    EXPECT_EQ(std::string(stepFileName(12, "Scene, Light 1 (Index Test Cuts the Shadow)").data),
              "12-scene-light-1-index-test-cuts-the-shadow.png");
    EXPECT_EQ(std::string(stepFileName(8, "Floor, Ambient, Fresnel-Weighted").data),
              "08-floor-ambient-fresnel-weighted.png");
}

TEST(Handout, CaptionsWrapAtBlanksAndLongWordsAreCut) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(wrapCaption("3. Mirror Image, Ambient", 26), Lines({"3. Mirror Image, Ambient"}));
    // The first line has 25 characters; " Test" would make it 30, over the limit of 26, so the
    // line breaks there and the blank is dropped.
    EXPECT_EQ(wrapCaption("12. Scene, Light 1 (Index Test Cuts the Shadow)", 26),
              Lines({"12. Scene, Light 1 (Index", "Test Cuts the Shadow)"}));
    // Eight letters are cut into 3, 3 and 2; "gh ij" would need 5, so "ij" gets its own line.
    EXPECT_EQ(wrapCaption("abcdefgh ij", 3), Lines({"abc", "def", "gh", "ij"}));
    EXPECT_EQ(wrapCaption("", 10), Lines());
}

TEST(Handout, TheSheetHoldsEveryPictureAtHalfSizeWithItsCaption) {
    const int w = 8, h = 6;
    std::vector<SheetPicture> pictures(5);
    // Each picture is one flat grey, 0 to 200 in steps of 50, so halving cannot change its value
    // and the grey tells which picture landed in a cell.
    for (int i = 0; i < 5; ++i) {
        pictures[i].bottomUpRgb.assign(w * h * 3, static_cast<unsigned char>(50 * i));
        pictures[i].caption = "A";
    }
    ContactSheet sheet = makeContactSheet(pictures, w, h);
    // Four cells in the first row, one in the second.
    EXPECT_EQ(sheet.width, kSheetMargin + 4 * (w / 2 + kSheetMargin));
    // An ASSERT, because the lookups below would read outside a buffer of the wrong size.
    ASSERT_EQ(sheet.bottomUpRgb.size(), size_t(sheet.width) * sheet.height * 3);
    // Takes y from the top, while the rows are stored bottom first: topY 0 reads row height - 1.
    // The red byte stands for the grey.
    auto grey = [&](int x, int topY) {
        return sheet.bottomUpRgb[(size_t(sheet.height - 1 - topY) * sheet.width + x) * 3];
    };
    // Solves height = margin + 2 * (cellH + margin) for the two rows of cells; cellH covers
    // picture and caption.
    const int cellH = (sheet.height - kSheetMargin) / 2 - kSheetMargin;
    for (int i = 0; i < 5; ++i) {
        int x = kSheetMargin + (i % 4) * (w / 2 + kSheetMargin);
        int top = kSheetMargin + (i / 4) * (cellH + kSheetMargin);
        EXPECT_EQ(grey(x, top), 50 * i) << i;
        EXPECT_EQ(grey(x + w / 2 - 1, top + h / 2 - 1), 50 * i) << i;
        // The caption's A: its apex is the glyph's top row, middle column.
        EXPECT_EQ(grey(x + 2, top + h / 2 + 3), kSheetInk) << i;
        // Beside the apex the A is blank, so a filled block in place of the glyph would fail here.
        EXPECT_EQ(grey(x, top + h / 2 + 3), kSheetGround) << i;
    }
}

}  // namespace
