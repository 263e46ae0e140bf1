// The help picture's fade frame by frame and the frame-rate text with its
// shadow copy, drawn by the real frame loop and read back in pixels.
#include <gtest/gtest.h>

#include <GL/glut.h>

#include <cmath>
#include <vector>

#include "base/Settings.h"
#include "gl/support/SceneRig.h"
#include "image/SceneTextures.h"
#include "render/frame/FrameLoop.h"
#include "render/frame/Overlays.h"

namespace {

constexpr int kSize = 256;

// One frame of the display callback, kept in the back buffer: single-buffer
// mode makes renderFrame flush instead of swapping it away.
Pixels displayFrame() {
    startup.bufferMode = GLUT_SINGLE;
    onDisplay();
    glFinish();
    startup.bufferMode = GLUT_DOUBLE;
    return readWindow();
}

// A help picture that is black but for one white column of texels, from
// s = 0.5 to 0.5 + 1/64: in a 256-wide window a stripe 3.6 pixels wide
// starting at x = 128 when drawn without offset.
GLuint stripeTexture() {
    unsigned char texels[2][64] = {};
    texels[0][32] = texels[1][32] = 255;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 64, 2, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

// The picture's contribution at a pixel, from the screen blend
// result = picture + scene * (1 - picture), solved for the picture.
double pictureAt(const Pixels& frame, const Pixels& scene, int x, int y) {
    double best = 0.0;
    for (int c = 0; c < 3; ++c) {
        double s = scene.at(x, y)[c], r = frame.at(x, y)[c];
        if (s < 200) best = std::fmax(best, (r - s) / (255.0 - s));
    }
    return best;
}

struct Span {
    int first, last;
};
// Stretches of a row where the frame differs from the scene.
std::vector<Span> changedRuns(const Pixels& frame, const Pixels& scene, int y) {
    std::vector<Span> runs;
    for (int x = 0; x < frame.width; ++x) {
        bool changed = false;
        for (int c = 0; c < 3; ++c) changed |= std::abs(frame.at(x, y)[c] - scene.at(x, y)[c]) > 1;
        if (!changed) continue;
        if (!runs.empty() && runs.back().last == x - 1) runs.back().last = x;
        else runs.push_back({x, x});
    }
    return runs;
}

class Overlays : public testing::Test {
protected:
    void SetUp() override {
        startScene(kSize, kSize);
        effects.showFps = 0;
        sceneSettings.helpTarget = 0.0f;
        frameLoop.helpOpacity = 0.0f;
        savedHelp = sceneTextures.helpTexture;
    }
    void TearDown() override {
        if (sceneTextures.helpTexture != savedHelp) glDeleteTextures(1, &sceneTextures.helpTexture);
        sceneTextures.helpTexture = savedHelp;
        sceneSettings.helpTarget = frameLoop.helpOpacity = 0.0f;
        effects.showFps = 0;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    GLuint savedHelp = 0;
};

TEST_F(Overlays, HelpFadesInAsConvergingGhostsAndOutAgain) {
    sceneTextures.helpTexture = stripeTexture();
    displayFrame();  // renders the shadow maps; from here on every frame is the same
    Pixels scene = displayFrame();
    const int row = kSize / 2;

    sceneSettings.helpTarget = 1.0f;
    float opacity = 0.0f;
    for (int frame = 1; frame <= 12; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame) + " after showing");
        Pixels picture = displayFrame();
        opacity += (1.0f - opacity) * 0.3f;
        std::vector<Span> runs = changedRuns(picture, scene, row);
        double brightest = 0.0;
        for (int x = 110; x < 150; ++x)
            brightest = std::fmax(brightest, pictureAt(picture, scene, x, row));
        if (frame <= 2) {
            // Four copies, 0.1 * (1 - opacity) device units apart: 0.07, then 0.049.
            double spacing = (frame == 1 ? 0.07 : 0.049) * kSize / 2;
            ASSERT_EQ(runs.size(), 4u);
            for (int i = 0; i < 4; ++i) {
                double expected = 128 + (i - 1.5) * spacing;
                EXPECT_NEAR(runs[i].first, expected, 1.5) << "copy " << i;
                EXPECT_NEAR(pictureAt(picture, scene, (runs[i].first + runs[i].last) / 2, row),
                            0.38 * opacity, 0.02)
                    << "copy " << i;
            }
        } else if (frame <= 10) {
            // Still four faint copies piling up: never as bright as the one copy.
            EXPECT_LT(brightest, 0.9);
            EXPECT_GT(brightest, 0.38 * opacity);
        } else {
            // From the eleventh frame, above 0.98: one copy at full opacity.
            EXPECT_GT(opacity, 0.98f);
            ASSERT_EQ(runs.size(), 1u);
            EXPECT_NEAR(runs[0].first, 128, 1);
            EXPECT_LE(runs[0].last - runs[0].first + 1, 4);
            EXPECT_NEAR(pictureAt(picture, scene, runs[0].first + 1, row), opacity, 0.02);
        }
    }

    // The sum is screen-like over whatever the scene has beneath, in every row.
    frameLoop.helpOpacity = 0.3f;
    sceneSettings.helpTarget = 0.3f;
    Pixels ghosts = displayFrame();
    int checked = 0;
    for (int y = 20; y < kSize - 20; ++y) {
        std::vector<Span> runs = changedRuns(ghosts, scene, y);
        for (const Span& run : runs) {
            int x = (run.first + run.last) / 2;
            for (int c = 0; c < 3; ++c) {
                double s = scene.at(x, y)[c];
                EXPECT_NEAR(ghosts.at(x, y)[c], 0.114 * 255 + s * (1 - 0.114), 2.5)
                    << "(" << x << ", " << y << ") channel " << c << " over " << s;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 4 * 150);

    sceneSettings.helpTarget = 1.0f;
    for (int frame = 0; frame < 30; ++frame) displayFrame();
    sceneSettings.helpTarget = 0.0f;
    for (int frame = 1; frame <= 12; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame) + " after hiding");
        Pixels picture = displayFrame();
        if (frame <= 10) {
            EXPECT_FALSE(sameBytes(scene, picture, "help picture"));
        } else {
            EXPECT_TRUE(sameBytes(scene, picture, "no help picture"));
        }
    }
}

// Text pixels are either the text colour or its shadow copy's colour.
enum Kind { kScene, kFront, kShadow, kOther };
Kind kindAt(const Pixels& frame, const Pixels& scene, int x, int y) {
    const unsigned char* p = frame.at(x, y);
    const unsigned char* s = scene.at(x, y);
    if (p[0] == s[0] && p[1] == s[1] && p[2] == s[2]) return kScene;
    auto near = [&](int r, int g, int b) {
        return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
    };
    if (near(230, 230, 179)) return kFront;
    if (near(179, 179, 128)) return kShadow;
    return kOther;
}

struct TextPicture {
    int front = 0, shadow = 0, other = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    int shadowsWithFrontAt[4] = {};  // shadow pixels with a front pixel k to their left
    bool frontFollowedByTextOrShadow = true;
};

TextPicture textPicture(const Pixels& frame, const Pixels& scene) {
    TextPicture t;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            Kind kind = kindAt(frame, scene, x, y);
            if (kind == kScene) continue;
            t.minX = std::min(t.minX, x);
            t.maxX = std::max(t.maxX, x);
            t.minY = std::min(t.minY, y);
            t.maxY = std::max(t.maxY, y);
            if (kind == kOther) ++t.other;
            if (kind == kFront) {
                ++t.front;
                if (x + 1 < frame.width && kindAt(frame, scene, x + 1, y) == kScene)
                    t.frontFollowedByTextOrShadow = false;
            }
            if (kind == kShadow) {
                ++t.shadow;
                for (int k = 1; k < 4; ++k)
                    if (x >= k && kindAt(frame, scene, x - k, y) == kFront)
                        ++t.shadowsWithFrontAt[k];
            }
        }
    }
    return t;
}

TEST_F(Overlays, FrameRateTextInTheUpperLeftWithItsShadowOnePixelRight) {
    displayFrame();
    Pixels scene = displayFrame();
    overlays.fpsText = "  60.00 FPS";
    effects.showFps = 1;
    frameRate.framesSinceFpsUpdate = 0;  // just measured: the list is recorded in this frame
    Pixels text = displayFrame();
    EXPECT_EQ(overlays.overlayText, "  60.00 FPS");

    TextPicture t = textPicture(text, scene);
    EXPECT_EQ(t.other, 0);
    EXPECT_GT(t.front, 60);
    EXPECT_GT(t.shadow, 20);
    // (-0.9, 0.9 - 15 / 256) in device units: x from 12.8, the baseline near 236.
    EXPECT_GE(t.minX, 12 + 2 * 8);  // two leading blanks
    EXPECT_LE(t.maxX, 13 + 11 * 8);
    EXPECT_GE(t.minY, 236 - 4);
    EXPECT_LE(t.maxY, 236 + 13);
    EXPECT_TRUE(t.frontFollowedByTextOrShadow);
    EXPECT_EQ(t.shadowsWithFrontAt[1], t.shadow);

    // In the frames between measurements the list is only called: a new
    // text shows once the next measurement comes.
    overlays.fpsText = "1234.00 FPS";
    EXPECT_TRUE(sameBytes(text, displayFrame(), "called text"));
    EXPECT_EQ(overlays.overlayText, "  60.00 FPS");
    frameRate.framesSinceFpsUpdate = 0;
    Pixels newer = displayFrame();
    EXPECT_EQ(overlays.overlayText, "1234.00 FPS");
    EXPECT_LT(textPicture(newer, scene).minX, t.minX);

    // Switched off, nothing is drawn and the list is left alone.
    effects.showFps = 0;
    overlays.fpsText = "  10.00 FPS";
    frameRate.framesSinceFpsUpdate = 0;
    EXPECT_TRUE(sameBytes(scene, displayFrame(), "no text"));
    EXPECT_EQ(overlays.overlayText, "1234.00 FPS");
}

TEST_F(Overlays, ShadowOffsetKeepsTheWidthItWasCompiledAt) {
    overlays.fpsText = "88888";
    effects.showFps = 1;
    frameRate.framesSinceFpsUpdate = 0;
    displayFrame();  // recorded at width 256
    // Off while the window grows: the resize runs the timer and frames,
    // which would record the list anew.
    effects.showFps = 0;
    startScene(2 * kSize, kSize);
    displayFrame();
    Pixels scene = displayFrame();
    effects.showFps = 1;
    frameRate.framesSinceFpsUpdate = 3;
    TextPicture t = textPicture(displayFrame(), scene);
    effects.showFps = 0;
    EXPECT_EQ(t.other, 0);
    EXPECT_GT(t.shadow, 20);
    // 2 / 256 device units are two pixels in a window 512 wide.
    EXPECT_EQ(t.shadowsWithFrontAt[2], t.shadow);
    EXPECT_LT(t.shadowsWithFrontAt[1], t.shadow);
}

TEST_F(Overlays, EmptyTextSetsTheRasterPositionAndDrawsNothing) {
    displayFrame();
    Pixels scene = displayFrame();
    overlays.fpsText = "";
    effects.showFps = 1;
    frameRate.framesSinceFpsUpdate = 0;
    EXPECT_TRUE(sameBytes(scene, displayFrame(), "no text"));
    EXPECT_EQ(overlays.overlayText.length, 0);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    drawBitmapText(String(""), 0.5f, -0.25f, 0.0f, GLUT_BITMAP_8_BY_13);
    GLint valid = 0;
    GLfloat position[4] = {};
    glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glFinish();
    EXPECT_TRUE(sameBytes(scene, readWindow(), "empty text"));
    EXPECT_TRUE(valid);
    EXPECT_NEAR(position[0], 0.75f * kSize, 0.01);
    EXPECT_NEAR(position[1], 0.375f * kSize, 0.01);
}

}  // namespace
