// Every key command: the settings it changes, its title message and the
// rebuilds it asks for, with the GL calls replaced by a recorder.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <map>
#include <string>
#include <vector>

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "glcaps/GlQueries.h"
#include "input/Keyboard.h"
#include "render/thumbnails/MapThumbnails.h"
#include "render/frame/Technique.h"
#include "render/maps/IndexMaps.h"

namespace {

using Calls = std::vector<std::string>;

// Tests compare this whole list, so an extra, missing or reordered call fails. A title is recorded
// here by its count and in titles by its text, which lets its place among the other calls be
// checked apart from its wording.
Calls calls;                      // what the commands called, in order
std::vector<std::string> titles;  // every title message shown

void recordConfigureLights() { calls.push_back("configureLights"); }
void recordCreateShadowTextures() { calls.push_back("createShadowTextures"); }
void recordResetTexGenPlanes() { calls.push_back("resetTexGenPlanes"); }
// Any mode other than GL_COMPILE is written as "?", which cannot equal kTextList, so a command
// that compiled the list in another mode would fail its comparison.
void recordCompileTextList(GLenum mode) {
    calls.push_back(mode == GL_COMPILE ? "compileTextList(GL_COMPILE)" : "compileTextList(?)");
}
void recordApplyAlphaBias() { calls.push_back("applyAlphaBias"); }
// std::to_string writes six decimals, so level 4 becomes "applyAnisotropy(4.000000)". Expected
// strings must be built the same way to match.
void recordApplyAnisotropy(float level) {
    calls.push_back("applyAnisotropy(" + std::to_string(level) + ")");
}
// lightCount at the call shows whether the lights went off before it changed.
void recordBeginLightPass(int light) {
    calls.push_back("beginLightPass(" + std::to_string(light) + ") with " +
                    std::to_string(sceneSettings.lightCount));
}
// The paused value is read at the moment of the call, which shows that the space key sets paused
// before it takes its step.
void recordAdvanceAnimation(bool fixedStep) {
    calls.push_back(std::string("advanceAnimation(") + (fixedStep ? "true" : "false") +
                    ") paused " + std::to_string(sceneSettings.paused));
}
// The text is copied into a std::string, so the entry does not depend on how long the String
// lives. The count goes into calls, where kTitle expects 3.
void recordTitle(const String& text, int count) {
    titles.push_back(text.data);
    calls.push_back("title for " + std::to_string(count));
}
// Recording in place of quitting keeps the test process running when Esc is pressed.
void recordQuit(int code) { calls.push_back("quit(" + std::to_string(code) + ")"); }
bool shadersBuild = true;  // what the fake shader preparation reports
// The returned value decides whether J reports shader passes or says that it can't enable them.
// The call is recorded in both cases.
bool recordPrepareShaderPasses() {
    calls.push_back("prepareShaderPasses");
    return shadersBuild;
}

// Must stay letter for letter what recordCompileTextList writes for GL_COMPILE, as the calls are
// compared as text.
const std::string kTextList = "compileTextList(GL_COMPILE)";
const std::string kTitle = "title for 3";

// Every setting a key may touch, by name.
std::map<std::string, double> settings() {
    // Ints, flags and floats are all widened to double, which keeps their values exactly, so one
    // map can hold them. A setting that is not listed here can change without a test noticing, so
    // a new key's setting belongs in this list.
    return {
        {"lightCount", sceneSettings.lightCount},
        {"objectCount", sceneSettings.objectCount},
        {"spotLight", sceneSettings.spotLight},
        {"shadowsOn", shadowing.shadowsOn},
        {"glossOn", effects.glossOn},
        {"shadowMapFilter", effects.shadowMapFilter},
        {"reflectionOn", effects.reflectionOn},
        {"maskingReflectionOn", effects.maskingReflectionOn},
        {"fresnelOn", effects.fresnelOn},
        {"atmosphereOn", effects.atmosphereOn},
        {"viewLight", sceneSettings.viewLight},
        {"paused", sceneSettings.paused},
        {"helpTarget", sceneSettings.helpTarget},
        {"shadowMapsDirty", mapTargets.shadowMapsDirty},
        {"showFps", effects.showFps},
        {"alphaBias", shadowing.alphaBias},
        {"anisotropyLevel", caps.anisotropyLevel},
        {"mapView.showIndexMaps", mapView.showIndexMaps},
        {"shaderPassesOn", shadowing.shaderPassesOn},
        {"depthShadowsOn", shadowing.depthShadowsOn},
        {"depthBias", shadowing.depthBias},
    };
}

// The settings that differ between two snapshots, with their new values.
std::map<std::string, double> changes(const std::map<std::string, double>& before,
                                      const std::map<std::string, double>& after) {
    // Both snapshots must come from settings(): at() throws if a name is absent from before.
    // Writing the value a setting already has is not a change, so key 2 with two lights on yields
    // an empty map.
    std::map<std::string, double> changed;
    for (const auto& [name, value] : after)
        if (before.at(name) != value) changed[name] = value;
    return changed;
}

// The program's own actions, as they stand before any test swaps them.
const KeyActions kProgramActions = keyActions;

// Whether two action tables point at the same functions, naming the first that differs.
testing::AssertionResult sameActions(const KeyActions& expected, const KeyActions& actual) {
    // The table is compared entry by entry so that a failure can name the action. A member added
    // to KeyActions needs a row here too, or its restoration goes unchecked.
    const struct {
        const char* name;
        bool same;
    } entries[] = {
        {"configureLights", expected.configureLights == actual.configureLights},
        {"createShadowTextures", expected.createShadowTextures == actual.createShadowTextures},
        {"resetTexGenPlanes", expected.resetTexGenPlanes == actual.resetTexGenPlanes},
        {"compileTextList", expected.compileTextList == actual.compileTextList},
        {"applyAlphaBias", expected.applyAlphaBias == actual.applyAlphaBias},
        {"applyAnisotropy", expected.applyAnisotropy == actual.applyAnisotropy},
        {"beginLightPass", expected.beginLightPass == actual.beginLightPass},
        {"advanceAnimation", expected.advanceAnimation == actual.advanceAnimation},
        {"setTitleMessage", expected.setTitleMessage == actual.setTitleMessage},
        {"quit", expected.quit == actual.quit},
        {"prepareShaderPasses", expected.prepareShaderPasses == actual.prepareShaderPasses},
    };
    for (const auto& entry : entries)
        if (!entry.same) return testing::AssertionFailure() << entry.name << " is not restored";
    return testing::AssertionSuccess();
}

// SetUp swaps the recorders into keyActions and gives the globals known values, and a test then
// sends keys through press() and looks at calls, titles and settings(). TearDown puts the old
// table back and compares it with the copy taken before the tests ran.
class Keyboard : public testing::Test {
protected:
    void SetUp() override {
        // Swapped once per test: a second swap would save the recorders and
        // leave them in place for every later test.
        saved = keyActions;
        // The initialiser goes by position, so this order must match the members of KeyActions.
        // Several actions share a signature, such as configureLights and applyAlphaBias, and
        // swapping two of those would still compile but record the wrong names.
        keyActions = {recordConfigureLights,
                      recordCreateShadowTextures,
                      recordResetTexGenPlanes,
                      recordCompileTextList,
                      recordApplyAlphaBias,
                      recordApplyAnisotropy,
                      recordBeginLightPass,
                      recordAdvanceAnimation,
                      recordTitle,
                      recordQuit,
                      recordPrepareShaderPasses};
        resetState();
    }
    void TearDown() override {
        // The check uses kProgramActions and not saved, because saved would agree with itself even
        // if it had held recorders.
        keyActions = saved;
        EXPECT_TRUE(sameActions(kProgramActions, keyActions));
    }

    // The recorders emptied and every setting a key may touch at its start value.
    void resetState() {
        // Also called between the rows of a table, so that each row starts from the same values.
        // It does not cover rendererQuirks or the window size: a test that changes those must
        // restore them.
        calls.clear();
        titles.clear();
        sceneSettings.lightCount = 2;
        sceneSettings.objectCount = 4;
        sceneSettings.spotLight = 1;
        shadowing.shadowsOn = 1;
        // Lets J succeed by default. The test without support turns it off.
        shadersBuild = true;
        shadowing.shaderPassesOn = 0;
        effects.glossOn = 1;
        effects.shadowMapFilter = GL_LINEAR;
        effects.reflectionOn = effects.maskingReflectionOn = effects.fresnelOn =
            effects.atmosphereOn = 1;
        // -1 is the eye view, and 0 to 3 select a light.
        sceneSettings.viewLight = -1;
        sceneSettings.paused = 0;
        sceneSettings.helpTarget = 0.0f;
        mapTargets.shadowMapsDirty = 0;
        effects.showFps = 0;
        mapView.showIndexMaps = 0;
        // The bias keys move in steps of 0.5, so from here one press of a gives 0.0 and one press
        // of A gives -1.0. Multiples of 0.5 are exact in a float, which allows exact comparison.
        shadowing.alphaBias = -0.5f;
        // Support is on by default, since S and G refuse to switch on without it.
        caps.shadowMappingSupported = caps.glossMappingSupported = true;
        // A null name here is how missing anisotropy support is expressed, and u and U then show
        // just a message.
        caps.anisotropyFilterName = "GL_EXT_texture_filter_anisotropic";
        caps.maxAnisotropy = 8.0f;
        caps.anisotropyLevel = 2.0f;
        shadowing.depthShadowsOn = 0;
        shadowing.depthBias = kDefaultDepthBias;
        caps.depthShadowSupported = true;
        // Kept in step with depthShadowsOn, which is cleared above. Otherwise a row that switched
        // depth maps on would leave them in force for the alpha bias rows.
        techniqueInForce = {false, false};
    }

    // Presses key and returns the title it showed, "" for none.
    std::string press(unsigned char key) {
        // The number of titles before the key tells a new message from an old one. Without it, a
        // silent key pressed after a talking one would seem to repeat the last title. A key may
        // show at most one title.
        size_t shown = titles.size();
        // The last two arguments are fixed because no expectation in these tests depends on them.
        keyboard(key, 17, 23);
        EXPECT_LE(titles.size(), shown + 1) << "key " << key;
        return titles.size() > shown ? titles.back() : "";
    }

    // Holds the table found in SetUp until TearDown puts it back.
    KeyActions saved{};
};

// Eight toggles, two letter cases and two start values make 32 presses. The calls are the same in
// both directions, but their order differs by key: S recreates the shadow textures before its
// title, L shows its title before it sets up the lights, and J prepares the shaders first because
// the result decides its title.
TEST_F(Keyboard, EveryToggleNamesTheNewStateInBothCases) {
    const struct {
        const char* keys;
        // Points at the live global, so the test can set the start value directly and read back
        // what the key did.
        int* flag;
        const char* disable;
        const char* enable;
        Calls afterwards;
    } toggles[] = {
        {"Dd",
         &effects.maskingReflectionOn,
         "Disable Masking Reflection.",
         "Enable Masking Reflection.",
         {kTitle, kTextList}},
        {"Ff",
         &effects.fresnelOn,
         "Disable Fresnel Effect.",
         "Enable Fresnel Effect.",
         {kTitle, kTextList}},
        {"Gg",
         &effects.glossOn,
         "Disable Gloss Mapping.",
         "Enable Gloss Mapping.",
         {kTitle, kTextList}},
        {"Rr",
         &effects.reflectionOn,
         "Disable Reflection.",
         "Enable Reflection.",
         {kTitle, kTextList}},
        {"Ss",
         &shadowing.shadowsOn,
         "Disable Shadow Mapping.",
         "Enable Shadow Mapping.",
         {"createShadowTextures", kTitle, kTextList}},
        {"Vv",
         &effects.atmosphereOn,
         "Disable Atmospheric Effect.",
         "Enable Atmospheric Effect.",
         {kTitle, kTextList}},
        {"Ll",
         &sceneSettings.spotLight,
         "Parallel Light Source.",
         "Spot Light Source.",
         {kTitle, "configureLights", "resetTexGenPlanes", kTextList}},
        {"Jj",
         &shadowing.shaderPassesOn,
         "Fixed-Function Passes.",
         "Shader Passes.",
         {"prepareShaderPasses", kTitle, kTextList}},
    };
    for (const auto& t : toggles) {
        for (const char* key = t.keys; *key; ++key) {
            // Starting from 1 and then from 0 leaves the flag at 1 when a key is done, so the next
            // key meets the earlier ones switched on.
            for (int start : {1, 0}) {
                SCOPED_TRACE(std::string("key ") + *key + " from " + std::to_string(start));
                *t.flag = start;
                calls.clear();
                // Taken after the start value is written, so that the test's own write does not
                // count as a change.
                auto before = settings();
                EXPECT_EQ(press(*key), start ? t.disable : t.enable);
                EXPECT_EQ(*t.flag, start ? 0 : 1);
                // Together with the check of the flag above, one change means that the key touched
                // no other listed setting.
                EXPECT_EQ(changes(before, settings()).size(), 1u);
                EXPECT_EQ(calls, t.afterwards);
            }
        }
    }
}

// A row may change nothing and still rebuild: 2 with two lights on switches them off, shows its
// title and sets them up again. Any non-zero showFps counts as on, so 5 goes to 0, and O
// recompiles the text list just when it switches on. The space row leaves shadowMapsDirty alone,
// while P marks it in both directions.
TEST_F(Keyboard, EveryOtherRowChangesItsSettingWithItsMessage) {
    struct Case {
        unsigned char key;
        // Applied on top of resetState(), so an empty map means the defaults. The row for 8 starts
        // from 1 object because the default of 4 would hide its change.
        std::map<std::string, double> start;    // set before the key
        // Compared as a whole: an empty map asserts that nothing changes, and a side effect left
        // out of the row fails it.
        std::map<std::string, double> changed;  // every setting that changes, new values
        const char* title;                      // "" leaves the title alone
        Calls calls;
    };
    // The count is still the 2 from resetState(), also for keys that set another number, so the
    // lights of the old count are switched off before lightCount changes.
    const std::string lightsOff = "beginLightPass(-1) with 2";
    // clang-format off
    const Case cases[] = {
        {27, {}, {}, "", {"quit(0)"}},
        {' ', {}, {{"paused", 1}}, "", {"advanceAnimation(true) paused 1"}},
        {' ', {{"paused", 1}}, {}, "", {"advanceAnimation(true) paused 1"}},
        {'0', {}, {{"lightCount", 0}}, "Ambient Only.",
         {lightsOff, kTitle, "configureLights", kTextList}},
        {'1', {}, {{"lightCount", 1}}, "1 Light Source(s).",
         {lightsOff, kTitle, "configureLights", kTextList}},
        {'2', {}, {}, "2 Light Source(s).", {lightsOff, kTitle, "configureLights", kTextList}},
        {'3', {}, {{"lightCount", 3}}, "3 Light Source(s).",
         {lightsOff, kTitle, "configureLights", kTextList}},
        {'4', {}, {{"lightCount", 4}}, "4 Light Source(s).",
         {lightsOff, kTitle, "configureLights", kTextList}},
        {'5', {}, {{"objectCount", 1}}, "", {"configureLights", kTextList}},
        {'6', {}, {{"objectCount", 2}}, "", {"configureLights", kTextList}},
        {'7', {}, {{"objectCount", 3}}, "", {"configureLights", kTextList}},
        {'8', {{"objectCount", 1}}, {{"objectCount", 4}}, "", {"configureLights", kTextList}},
        {'a', {}, {{"alphaBias", 0.0}}, "Alpha Bias: 0.0", {kTitle, "applyAlphaBias"}},
        {'A', {}, {{"alphaBias", -1.0}}, "Alpha Bias: -1.0", {kTitle, "applyAlphaBias"}},
        // Depth shadow maps: K switches, and a/A move their bias.
        {'K', {}, {{"depthShadowsOn", 1}}, "Depth Shadow Maps.", {"createShadowTextures", kTitle}},
        {'k', {}, {{"depthShadowsOn", 1}}, "Depth Shadow Maps.", {"createShadowTextures", kTitle}},
        {'k', {{"depthShadowsOn", 1}}, {{"depthShadowsOn", 0}}, "Index Shadow Maps.",
         {"createShadowTextures", kTitle}},
        {'a', {{"depthShadowsOn", 1}}, {{"depthBias", 2.5}, {"shadowMapsDirty", 1}},
         "Depth Bias: 2.5", {kTitle, "applyAlphaBias"}},
        {'A', {{"depthShadowsOn", 1}}, {{"depthBias", 1.5}, {"shadowMapsDirty", 1}},
         "Depth Bias: 1.5", {kTitle, "applyAlphaBias"}},
        {'A', {{"depthShadowsOn", 1}, {"depthBias", -0.5}},
         {{"depthBias", -1.0}, {"shadowMapsDirty", 1}}, "Depth Bias: -1.0",
         {kTitle, "applyAlphaBias"}},
        {'H', {}, {{"helpTarget", 1}}, "", {}},
        {'h', {{"helpTarget", 1}}, {{"helpTarget", 0}}, "", {}},
        {'h', {{"helpTarget", 0.5}}, {{"helpTarget", 0}}, "", {}},
        {'O', {}, {{"showFps", 1}}, "", {kTextList}},
        {'o', {}, {{"showFps", 1}}, "", {kTextList}},
        {'o', {{"showFps", 1}}, {{"showFps", 0}}, "", {}},
        {'O', {{"showFps", 5}}, {{"showFps", 0}}, "", {}},
        {'M', {}, {{"mapView.showIndexMaps", 1}, {"shadowMapsDirty", 1}}, "Show Index Maps.", {kTitle}},
        {'m', {}, {{"mapView.showIndexMaps", 1}, {"shadowMapsDirty", 1}}, "Show Index Maps.", {kTitle}},
        {'m', {{"mapView.showIndexMaps", 1}}, {{"mapView.showIndexMaps", 0}, {"shadowMapsDirty", 1}},
         "Hide Index Maps.", {kTitle}},
        {'M', {{"mapView.showIndexMaps", 1}}, {{"mapView.showIndexMaps", 0}, {"shadowMapsDirty", 1}},
         "Hide Index Maps.", {kTitle}},
        {'P', {}, {{"paused", 1}, {"shadowMapsDirty", 1}}, "Pause!!", {kTitle}},
        {'p', {}, {{"paused", 1}, {"shadowMapsDirty", 1}}, "Pause!!", {kTitle}},
        {'p', {{"paused", 1}}, {{"paused", 0}, {"shadowMapsDirty", 1}}, "", {}},
        {'P', {{"paused", 1}}, {{"paused", 0}, {"shadowMapsDirty", 1}}, "", {}},
        {'T', {}, {{"shadowMapFilter", GL_NEAREST}}, "Shadow Map Filter: Nearest Point",
         {kTitle, "createShadowTextures"}},
        {'t', {{"shadowMapFilter", GL_NEAREST}}, {{"shadowMapFilter", GL_LINEAR}},
         "Shadow Map Filter: Bi-linear", {kTitle, "createShadowTextures"}},
        {'t', {}, {{"shadowMapFilter", GL_NEAREST}}, "Shadow Map Filter: Nearest Point",
         {kTitle, "createShadowTextures"}},
    };
    // clang-format on
    auto set = [](const std::string& name, double value) {
        // The names must be spelled as in settings(). Just those used in a start column need a
        // branch, and any other name fails the row. FAIL() leaves this lambda alone, so the row
        // still goes on to press its key.
        if (name == "paused") sceneSettings.paused = int(value);
        else if (name == "helpTarget") sceneSettings.helpTarget = float(value);
        else if (name == "showFps") effects.showFps = int(value);
        else if (name == "objectCount") sceneSettings.objectCount = int(value);
        else if (name == "shadowMapFilter") effects.shadowMapFilter = int(value);
        else if (name == "mapView.showIndexMaps") mapView.showIndexMaps = int(value);
        else if (name == "depthShadowsOn") {
            // K's switch, and the depth maps the chooser draws with it.
            shadowing.depthShadowsOn = int(value);
            // With depth maps in force, a and A move depthBias and leave alphaBias as it is. From
            // the default, a gives 2.5 and A gives 1.5, so the step is 0.5 here as well.
            techniqueInForce.depthMaps = shadowing.depthShadowsOn != 0;
        } else if (name == "depthBias") shadowing.depthBias = float(value);
        else FAIL() << "no setter for " << name;
    };
    for (const Case& c : cases) {
        // Drops what the row before changed and recorded, so rows can be added or moved freely.
        resetState();
        // The number is added because a key such as Esc, 27, has no printable character.
        SCOPED_TRACE(std::string("key ") + char(c.key) + " (" + std::to_string(c.key) + ")");
        // The start values go in before the snapshot, so changes() reports the effect of the key
        // alone.
        for (const auto& [name, value] : c.start) set(name, value);
        auto before = settings();
        EXPECT_EQ(press(c.key), c.title);
        EXPECT_EQ(changes(before, settings()), c.changed);
        EXPECT_EQ(calls, c.calls);
    }
}

// A refused key leaves every listed setting as it was and skips the work of a real switch: S and K
// do not recreate the shadow textures. J still calls prepareShaderPasses, since that call is what
// reports the failure.
TEST_F(Keyboard, WithoutSupportOnlyTheCantEnableMessage) {
    caps.shadowMappingSupported = caps.glossMappingSupported = false;
    caps.anisotropyFilterName = nullptr;
    // S and G must start from off, so that a press is an attempt to switch on. Shader passes and
    // depth maps are already off from resetState().
    shadowing.shadowsOn = effects.glossOn = 0;
    shadersBuild = false;
    caps.depthShadowSupported = false;
    const struct {
        unsigned char key;
        const char* title;
        Calls calls;
    } cases[] = {
        {'J', "Can't Enable Shader Passes.", {"prepareShaderPasses", kTitle, kTextList}},
        {'j', "Can't Enable Shader Passes.", {"prepareShaderPasses", kTitle, kTextList}},
        {'K', "Can't Enable Depth Shadow Maps.", {kTitle}},
        {'k', "Can't Enable Depth Shadow Maps.", {kTitle}},
        {'S', "Can't Enable Shadow Mapping.", {kTitle, kTextList}},
        {'s', "Can't Enable Shadow Mapping.", {kTitle, kTextList}},
        {'G', "Can't Enable Gloss Mapping.", {kTitle, kTextList}},
        {'g', "Can't Enable Gloss Mapping.", {kTitle, kTextList}},
        {'u', "Can't Enable Enable Anisotropic Filtering. (Max Anisotropy: 1).", {kTitle}},
        {'U', "Can't Enable Enable Anisotropic Filtering. (Max Anisotropy: 1).", {kTitle}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("key ") + char(c.key));
        // Clearing the calls is enough between rows, because no row may change a setting.
        calls.clear();
        auto before = settings();
        EXPECT_EQ(press(c.key), c.title);
        EXPECT_TRUE(changes(before, settings()).empty());
        EXPECT_EQ(calls, c.calls);
    }
}

// e steps forward and E backward through the eye view, -1, and the active lights. With two lights,
// e visits 0, 1 and -1, and E visits 1, 0 and -1. Without lights the view stays at -1, but each
// press still shows its title.
TEST_F(Keyboard, LightViewsCycleThroughTheActiveLights) {
    const struct {
        int lights, view;
        const char* keys;
        std::vector<std::string> titles;
        // The view after the last key. With one light and view 3, e runs past the end and returns
        // to -1, while E steps down to 2 although that light is off too.
        int endView;
    } cases[] = {
        {2, -1, "eee", {"Light 0 View.", "Light 1 View.", "Eye View."}, -1},
        {2, -1, "EEE", {"Light 1 View.", "Light 0 View.", "Eye View."}, -1},
        {0, -1, "eE", {"Eye View.", "Eye View."}, -1},
        {4, 2, "ee", {"Light 3 View.", "Eye View."}, -1},
        // A view left on a light that a digit switched off still cycles
        // within the four lights.
        {1, 3, "e", {"Eye View."}, -1},
        {1, 3, "E", {"Light 2 View."}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " with " + std::to_string(c.lights) + " lights");
        sceneSettings.lightCount = c.lights;
        sceneSettings.viewLight = c.view;
        titles.clear();
        calls.clear();
        for (const char* key = c.keys; *key; ++key) {
            press(*key);
            // Checked after each press, not just at the end, so a view that leaves the range for a
            // moment is caught too. The allowed values are -1 to 3.
            EXPECT_GE(sceneSettings.viewLight, -1);
            EXPECT_LT(sceneSettings.viewLight, 4);
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(sceneSettings.viewLight, c.endView);
        // Each press makes two calls, a title and a text list compile, and the list comes last.
        EXPECT_EQ(calls.size(), 2 * titles.size());
        EXPECT_EQ(calls.back(), kTextList);
    }
}

// Digits may drop the light count below the viewed light, here to 1 and 0 with view 3. That is how
// the cycling test's rows with a view beyond the active lights can arise.
TEST_F(Keyboard, DigitsKeepTheLightView) {
    sceneSettings.lightCount = 4;
    sceneSettings.viewLight = 3;
    for (unsigned char key : {'1', '0', '4', '2'}) {
        press(key);
        EXPECT_EQ(sceneSettings.viewLight, 3) << key;
    }
}

// u doubles the level and wraps to 1 when the result would pass the maximum: from 2 with maximum 8
// it gives 4, 8, 1, 2. U halves it and goes from 1 to the maximum itself, so 2.5 is reached
// although it is no power of two, and u then wraps from there to 1. Level 1 is worded as disabled.
TEST_F(Keyboard, AnisotropyDoublesAndHalvesWithinItsMaximum) {
    const struct {
        float max, start;
        const char* keys;
        // One level and one title for each character in keys, in the order pressed.
        std::vector<float> levels;
        std::vector<std::string> titles;
    } cases[] = {
        {8,
         2,
         "uuuu",
         {4, 8, 1, 2},
         {"Enable Anisotropic Filtering (Max Anisotropy: 4).",
          "Enable Anisotropic Filtering (Max Anisotropy: 8).",
          "Disable Anisotropic Filtering (Max Anisotropy: 1).",
          "Enable Anisotropic Filtering (Max Anisotropy: 2)."}},
        {8,
         1,
         "UUU",
         {8, 4, 2},
         {"Enable Anisotropic Filtering (Max Anisotropy: 8).",
          "Enable Anisotropic Filtering (Max Anisotropy: 4).",
          "Enable Anisotropic Filtering (Max Anisotropy: 2)."}},
        {8, 2, "U", {1}, {"Disable Anisotropic Filtering (Max Anisotropy: 1)."}},
        {2,
         2,
         "uu",
         {1, 2},
         {"Disable Anisotropic Filtering (Max Anisotropy: 1).",
          "Enable Anisotropic Filtering (Max Anisotropy: 2)."}},
        // The number shown is the level, truncated.
        {2.5f,
         1,
         "Uu",
         {2.5f, 1},
         {"Enable Anisotropic Filtering (Max Anisotropy: 2).",
          "Disable Anisotropic Filtering (Max Anisotropy: 1)."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " from " + std::to_string(c.start) + " max " +
                     std::to_string(c.max));
        caps.maxAnisotropy = c.max;
        caps.anisotropyLevel = c.start;
        titles.clear();
        for (size_t i = 0; c.keys[i]; ++i) {
            // Calls are checked press by press, but titles are kept for the whole row and compared
            // after its last key.
            calls.clear();
            press(c.keys[i]);
            EXPECT_EQ(caps.anisotropyLevel, c.levels[i]);
            // The level is applied before the title is shown, the reverse of the alpha bias keys.
            EXPECT_EQ(calls,
                      (Calls{"applyAnisotropy(" + std::to_string(c.levels[i]) + ")", kTitle}));
        }
        EXPECT_EQ(titles, c.titles);
    }
}

// Where anisotropic sampling is unbounded, a view from a light in a window
// stretched beyond kMaxAnisotropicLightViewStretch samples isotropically:
// u applies and names that level, and keeps the keys' level for later.
TEST_F(Keyboard, AnisotropyMessageNamesTheLevelTheViewSamplesAt) {
    // The first row meets all three conditions: the unbounded flag, a light view and a window
    // stretched 5 to 1. Each later row lifts one of them, with a square window, the eye view or
    // the flag off, and then the full level 4 is applied.
    const struct {
        bool unbounded;
        int view, width, height;
        float applied;
        const char* title;
    } cases[] = {
        {true, 0, 1000, 200, 1.0f, "Disable Anisotropic Filtering (Max Anisotropy: 1)."},
        {true, 0, 480, 480, 4.0f, "Enable Anisotropic Filtering (Max Anisotropy: 4)."},
        {true, -1, 1000, 200, 4.0f, "Enable Anisotropic Filtering (Max Anisotropy: 4)."},
        {false, 0, 1000, 200, 4.0f, "Enable Anisotropic Filtering (Max Anisotropy: 4)."},
    };
    // Kept for the end of the test, as neither resetState() nor TearDown restores this flag.
    bool unbounded = rendererQuirks.anisotropyUnbounded;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.unbounded) + " view " + std::to_string(c.view) + " " +
                     std::to_string(c.width) + "x" + std::to_string(c.height));
        rendererQuirks.anisotropyUnbounded = c.unbounded;
        sceneSettings.viewLight = c.view;
        startup.windowWidth = c.width;
        startup.windowHeight = c.height;
        // Set again for each row, since a press of u doubles it to 4.
        caps.anisotropyLevel = 2.0f;
        calls.clear();
        EXPECT_EQ(press('u'), c.title);
        // The stored level is 4 even in the row that applies 1, so the chosen level takes effect
        // again once the view or the window allows it.
        EXPECT_EQ(caps.anisotropyLevel, 4.0f);
        EXPECT_EQ(calls, (Calls{"applyAnisotropy(" + std::to_string(c.applied) + ")", kTitle}));
    }
    // The flag and the window size are globals that later tests read, so both are put back here.
    rendererQuirks.anisotropyUnbounded = unbounded;
    startup.windowWidth = startup.windowHeight = kDefaultWindowSize;
}

// From -0.5, ten presses of a add 5 and end at 4.5, and ten of A lead back to -0.5. Then 1000
// presses down give -500.5 and 2000 up give 499.5. The halves stay exact in a float, so no
// rounding error builds up over the long runs.
TEST_F(Keyboard, AlphaBiasShowsOneDecimal) {
    std::vector<std::string> up;
    for (int i = 0; i < 10; ++i) up.push_back(press('a'));
    // Zero is reached from below and must show without a minus sign.
    EXPECT_EQ(up.front(), "Alpha Bias: 0.0");
    EXPECT_EQ(up[1], "Alpha Bias: 0.5");
    EXPECT_EQ(up.back(), "Alpha Bias: 4.5");
    std::string last;
    for (int i = 0; i < 10; ++i) last = press('A');
    EXPECT_EQ(last, "Alpha Bias: -0.5");
    // Far in either direction it still counts and shows.
    for (int i = 0; i < 1000; ++i) last = press('A');
    EXPECT_EQ(last, "Alpha Bias: -500.5");
    // Checks the stored value as well as the text, so a title that was right by rounding alone
    // would not pass.
    EXPECT_FLOAT_EQ(shadowing.alphaBias, -500.5f);
    for (int i = 0; i < 2000; ++i) last = press('a');
    EXPECT_EQ(last, "Alpha Bias: 499.5");
}

TEST_F(Keyboard, PauseTwiceMarksTheMapsDirtyBothTimes) {
    EXPECT_EQ(press('P'), "Pause!!");
    EXPECT_EQ(sceneSettings.paused, 1);
    EXPECT_EQ(mapTargets.shadowMapsDirty, 1);
    // Cleared by hand so that the second press has to set it again. Otherwise the mark left by the
    // first press would satisfy the check.
    mapTargets.shadowMapsDirty = 0;
    calls.clear();
    EXPECT_EQ(press('p'), "");
    EXPECT_EQ(sceneSettings.paused, 0);
    EXPECT_EQ(mapTargets.shadowMapsDirty, 1);
    // Leaving pause shows no title and makes no calls, so the dirty mark is its one request for a
    // redraw of the maps.
    EXPECT_TRUE(calls.empty());
}

// Space does not toggle: the second and third press find paused already at 1, leave it there and
// step again.
TEST_F(Keyboard, SpaceStepsOnceEachTimeAndStaysPaused) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(press(' '), "");
    EXPECT_EQ(sceneSettings.paused, 1);
    // The parentheses select the vector constructor that takes a count, giving three equal
    // entries, one for each press.
    EXPECT_EQ(calls, Calls(3, "advanceAnimation(true) paused 1"));
}

// The bytes test the edges of the lookup. 0 is also the terminator of a keys string and must not
// match there, 200 and 255 lie beyond ASCII and are negative where char is signed, and 9 comes
// just after the last digit in use.
TEST_F(Keyboard, KeysWithoutACommandChangeNothing) {
    const unsigned char keys[] = {'n', 'b', 'N',  'B',  'c', 'i', 'z', 'Z',
                                  '9', '!', '\r', '\t', 0,   127, 200, 255};
    for (unsigned char key : keys) {
        auto before = settings();
        // The lookup is asked directly first, and the same key then goes through keyboard(), which
        // must cope with finding no command.
        EXPECT_EQ(findKeyCommand(key), nullptr) << int(key);
        EXPECT_EQ(press(key), "") << int(key);
        EXPECT_TRUE(changes(before, settings()).empty()) << int(key);
    }
    // One check after the loop is enough, as the list was emptied in SetUp and no key here may add
    // to it.
    EXPECT_TRUE(calls.empty());
}

// A character listed in two rows would be counted twice and fail. The total is fixed as well, at 2
// + 9 + 38 = 49, where 38 is 19 letters in both cases, so adding or removing a key means changing
// that sum.
TEST_F(Keyboard, EachKeyHasOneRow) {
    std::map<char, int> rows;
    // The inner loop stops at the terminator, so the 0 byte is not counted as a key.
    for (int i = 0; i < keyTableSize; ++i)
        for (const char* key = keyTable[i].keys; *key; ++key) ++rows[*key];
    for (const auto& [key, count] : rows) EXPECT_EQ(count, 1) << key;
    // Esc, space, the digits 0 to 8 and both cases of a, d, e, f, g, h, j, k, l, m, o, p,
    // r, s, t, u, v, w, x.
    EXPECT_EQ(rows.size(), 2u + 9u + 38u);
}

}  // namespace
