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

// Pixels whose colour differs by more than the tolerance in any channel.
int differingPixels(const Pixels& a, const Pixels& b, int tolerance) {
    int count = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
                ++count;
                break;
            }
    return count;
}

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
        EXPECT_GT(differingPixels(reference, picture, 8), 200);
    }
}

}  // namespace
