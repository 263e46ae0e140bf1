// Each effect changes the picture where it acts: the default frame compared
// with the frame that has one effect switched off.
#include <gtest/gtest.h>

#include <functional>

#include "base/Settings.h"
#include "gl/support/SceneRig.h"
#include "render/ShadowMaps.h"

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
    const Variant variants[] = {
        {"shadows-off", [] { shadowsOn = 0; createShadowTextures(); }},
        {"reflection-off", [] { reflectionOn = 0; }},
        {"gloss-off", [] { glossOn = 0; }},
        {"volumes-off", [] { atmosphereOn = 0; }},
        {"parallel-lights", [] { spotLight = 0; resetTexGenPlanes(); }},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        startScene(480, 480);
        v.change();
        drawSceneFrame();
        Pixels picture = readWindow();
        savePicture(picture, v.name);
        EXPECT_GT(comparePictures(reference, picture, kVisibleChange).count, 200);
    }
}

}  // namespace
