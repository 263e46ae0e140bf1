// Each effect changes the picture where it acts: the default frame compared
// with the frame that has one effect switched off; and the rig's fresh scene
// is the default frame again afterwards.
#include <gtest/gtest.h>

#include <functional>

#include "base/Settings.h"
#include "gl/support/SceneRig.h"
#include "render/frame/Technique.h"
#include "render/maps/IndexMaps.h"

namespace {

struct Variant {
    const char* name;
    std::function<void()> change;
};

TEST(ScenePictures, EveryEffectChangesThePicture) {
    startScene(480, 480);
    drawSceneFrame();
    Pixels reference = readWindow();
    savePicture(reference, "default");
    // clang-format off
    const Variant variants[] = {
        {"shadows-off", [] { shadowing.shadowsOn = 0; remakeShadowMaps(); }},
        {"reflection-off", [] { effects.reflectionOn = 0; }},
        {"gloss-off", [] { effects.glossOn = 0; }},
        {"volumes-off", [] { effects.atmosphereOn = 0; }},
        {"parallel-lights", [] { sceneSettings.spotLight = 0; resetTexGenPlanes(); }},
    };
    // clang-format on
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        startScene(480, 480);
        v.change();
        drawSceneFrame();
        Pixels picture = readWindow();
        savePicture(picture, v.name);
        EXPECT_GT(comparePictures(reference, picture, kVisibleChange).count, 200);
    }
    // A fresh scene after them all is the default picture again: nothing a
    // variant changed (the parallel lights' projection planes among it)
    // leaks into the next test. Colours only: outside the floor the frame
    // keeps the alpha of earlier frames, since the gloss floor leaves alpha
    // writes off.
    startScene(480, 480);
    drawSceneFrame();
    PictureDifference after = comparePictures(reference, readWindow(), kExactly);
    EXPECT_EQ(after.count, 0) << after;
}

}  // namespace
