#include "gl/support/SceneRig.h"
#include "gl/support/DriverPin.h"

#include <GL/glu.h>
#include <GL/freeglut.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Settings.h"
#include "app/Startup.h"
#include "core/CommandLine.h"
#include "glcaps/Capabilities.h"
#include "input/Callbacks.h"
#include "platform/Platform.h"
#include "render/Animation.h"
#include "render/FrameLoop.h"
#include "render/IndexMaps.h"
#include "render/Reflection.h"
#include "render/ScenePasses.h"
#include "render/Views.h"
#include "render/ShadowMaps.h"
#include "scene/Lights.h"
#include "scene/SceneSetup.h"

namespace {

bool started = false;
float startRotation[16];  // viewRotation as start-up left it

int failBox(const char* text, const char* caption, UINT) {
    std::fprintf(stderr, "unexpected message box \"%s\": %s\n", caption, text);
    std::exit(3);
}

void restoreSettings() {
    // Whatever GL lights a test left on go off before the count changes.
    lightCount = 4;
    beginLightPass(-1);
    lightCount = 2;
    objectCount = 4;
    spotLight = 1;
    shadowsOn = shadowMappingSupported ? 1 : 0;
    glossOn = glossMappingSupported ? 1 : 0;
    shadowMapFilter = GL_LINEAR;
    reflectionOn = 1;
    maskingReflectionOn = 1;
    fresnelOn = 1;
    atmosphereOn = 1;
    viewLight = -1;
    vertexFresnel = 1;
    alphaBias = -0.5f;
    helpTarget = 0.0f;
    applyAlphaBias();
}

}  // namespace

void startScene(int width, int height, unsigned seed) {
    if (!started) {
        if (!std::getenv("DISPLAY")) {
            std::fprintf(stderr, "GL tests need an X display (scripts/test starts Xvfb)\n");
            std::exit(2);
        }
        setMessageBoxHandler(failBox);
        if (chdir(TARNWICK_DATA_DIR) != 0) {
            std::fprintf(stderr, "no image folder %s\n", TARNWICK_DATA_DIR);
            std::exit(2);
        }
        static char name[] = "scenetest";
        static char* argv[] = {name, nullptr};
        static CommandLine commandLine(1, argv);
        if (initialize(commandLine, argv) != 0) std::exit(2);
        pinGlDriver();
        started = true;
        std::copy(viewRotation, viewRotation + 16, startRotation);
    }
    std::copy(startRotation, startRotation + 16, viewRotation);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    restoreSettings();
    // A test may have left the maps deleted; GLUT's own display callback can
    // run during the resize below and must find them.
    createShadowTextures();
    seedRandom(seed);
    setUpScene();
    lightSpread = lightSpreadTarget;
    eyeDistance = eyeDistanceTarget;
    animationSteps = 0;
    lightCount = 4;
    objectCount = 5;
    advanceAnimation(true);
    lightCount = 2;
    objectCount = 4;
    paused = 1;
    glutReshapeWindow(width, height);
    // The window system takes its time on a loaded machine; drawing before
    // it has the new size would read back a buffer of the old one.
    for (int tries = 0; tries < 400; ++tries) {
        glutMainLoopEvent();
        if (glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height) break;
        usleep(5000);
    }
    for (int i = 0; i < 3; ++i) glutMainLoopEvent();
    reshape(width, height);
    configureLights();
    shadowMapsDirty = 1;
}

void drawSceneFrame() {
    if (shadowsOn && shadowMapsDirty) {
        renderShadowMaps();
        if (showIndexMaps) captureIndexMaps();
        shadowMapsDirty = 0;
    }
    renderEyeView();
    glFinish();
}

void setLightCount(int count) {
    beginLightPass(-1);
    lightCount = count;
    configureLights();
}

void drawFromLight(int light) {
    glViewport(0, 0, shadowWidth, shadowHeight);
    setLightProjection(light);
    // As the eye view does with the reflection off: an opaque floor.
    int reflection = reflectionOn;
    reflectionOn = 0;
    floorViewCosine = 0.0f;
    renderReflectionAndScene();
    reflectionOn = reflection;
    glFinish();
}

Pixels readTexture(unsigned texture) {
    Pixels pixels;
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    pixels.width = width;
    pixels.height = height;
    pixels.rgba.resize(size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
    return pixels;
}

std::vector<float> readDepth(int x, int y, int width, int height) {
    std::vector<float> depth(size_t(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(bufferMode == GLUT_DOUBLE ? GL_BACK : GL_FRONT);
    glReadPixels(x, y, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    return depth;
}

Pixels readPixels(int x, int y, int width, int height) {
    Pixels pixels;
    pixels.x = x;
    pixels.y = y;
    pixels.width = width;
    pixels.height = height;
    pixels.rgba.resize(size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(bufferMode == GLUT_DOUBLE ? GL_BACK : GL_FRONT);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
    return pixels;
}

Pixels readWindow() { return readPixels(0, 0, windowWidth, windowHeight); }

testing::AssertionResult probeRegion(const Pixels& pixels, int x, int y, int width, int height,
                                     const int expected[4], int tolerance) {
    for (int py = y; py < y + height; ++py) {
        for (int px = x; px < x + width; ++px) {
            const unsigned char* p = pixels.at(px, py);
            for (int c = 0; c < 4; ++c) {
                if (expected[c] < 0) continue;
                if (std::abs(int(p[c]) - expected[c]) > tolerance) {
                    return testing::AssertionFailure()
                           << "pixel (" << px << ", " << py << ") is (" << int(p[0]) << ", "
                           << int(p[1]) << ", " << int(p[2]) << ", " << int(p[3])
                           << "), channel " << c << " expected " << expected[c] << " +- "
                           << tolerance;
                }
            }
        }
    }
    return testing::AssertionSuccess();
}

int bitDepthTolerance() {
    GLint red = 8;
    glGetIntegerv(GL_RED_BITS, &red);
    return red >= 8 ? 1 : (255 >> red) + 1;
}

Vector3 toWindow(const Vector3& world) {
    double modelView[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double x, y, z;
    gluProject(world.x, world.y, world.z, modelView, projection, viewport, &x, &y, &z);
    return Vector3(float(x), float(y), float(z));
}

Vector3 sceneToWorld(const Vector3& scene) {
    // A turn of 90 degrees about x: (x, y, z) -> (x, -z, y).
    return Vector3(scene.x, -scene.z, scene.y);
}

void savePicture(const Pixels& pixels, const char* name) {
    const char* folder = std::getenv("TARNWICK_PICTURES");
    if (!folder) return;
    std::string path = std::string(folder) + "/" + name + ".ppm";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::fprintf(file, "P6\n%d %d\n255\n", pixels.width, pixels.height);
    for (int row = pixels.height - 1; row >= 0; --row)
        for (int col = 0; col < pixels.width; ++col)
            std::fwrite(pixels.at(pixels.x + col, pixels.y + row), 1, 3, file);
    std::fclose(file);
}

testing::AssertionResult sameBytes(const Pixels& expected, const Pixels& actual,
                                   const std::string& what) {
    if (expected.width != actual.width || expected.height != actual.height)
        return testing::AssertionFailure() << what << ": " << actual.width << "x"
                                           << actual.height << " instead of " << expected.width
                                           << "x" << expected.height;
    auto mismatch = std::mismatch(expected.rgba.begin(), expected.rgba.end(), actual.rgba.begin());
    if (mismatch.first == expected.rgba.end()) return testing::AssertionSuccess();
    size_t index = size_t(mismatch.first - expected.rgba.begin());
    size_t pixel = index / 4;
    int differing = 0;
    int left = expected.width, right = -1, bottom = expected.height, top = -1;
    for (size_t i = 0; i < expected.rgba.size(); i += 4) {
        if (std::equal(&expected.rgba[i], &expected.rgba[i] + 4, &actual.rgba[i])) continue;
        ++differing;
        int px = int(i / 4 % size_t(expected.width)), py = int(i / 4 / size_t(expected.width));
        left = std::min(left, px);
        right = std::max(right, px);
        bottom = std::min(bottom, py);
        top = std::max(top, py);
    }
    return testing::AssertionFailure()
           << what << ": " << differing << " pixels differ within x " << left << ".." << right
           << ", y " << bottom << ".." << top << "; first at (" << pixel % expected.width << ", "
           << pixel / expected.width << ") channel " << index % 4 << ": "
           << int(*mismatch.second) << " instead of " << int(*mismatch.first);
}
