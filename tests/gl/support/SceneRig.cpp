/*
 * Starts the program once per test process, returns it to the same settings and view for each
 * scene, draws frames from the eye or from a light, and reads them back as plain arrays.
 * startScene has to run first, because the other drawing helpers rely on the context, capabilities
 * and maps it leaves behind. What was drawn stays in the GL buffers until a read function copies
 * it into Pixels, which the comparison functions then turn into counts and test messages. The
 * settings are the program's own globals, so a change made by a test lasts until the next
 * startScene.
 */
#include "gl/support/SceneRig.h"
#include "gl/support/DriverPin.h"

#include <cstring>
#include <GL/glu.h>
#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Settings.h"
#include "app/FixedScene.h"
#include "glcaps/Capabilities.h"
#include "input/Callbacks.h"
#include "platform/Platform.h"
#include "render/frame/Technique.h"
#include "render/frame/Animation.h"
#include "render/frame/FrameLoop.h"
#include "render/thumbnails/MapThumbnails.h"
#include "render/eye/Reflection.h"
#include "render/eye/FixedFunctionPasses.h"
#include "render/stage/Views.h"
#include "render/maps/IndexMaps.h"
#include "render/maps/IndexTestProbe.h"
#include "scene/Lights.h"
#include "scene/SceneSetup.h"

namespace {

bool started = false;
float startRotation[16];  // viewRotation as start-up left it

// Ends the process with status 3, so a message box can be told from a failed start, which exits
// with 2. It never returns an answer to the code that opened the box.
int failBox(const char* text, const char* caption, UINT) {
    std::fprintf(stderr, "unexpected message box \"%s\": %s\n", caption, text);
    std::exit(3);
}

// Reads caps for the shadow and gloss switches, so it can only run once start-up has succeeded.
void restoreSettings() {
    // Whatever GL lights a test left on go off before the count changes.
    sceneSettings.lightCount = kLightSlots;
    beginLightPass(-1);
    sceneSettings.lightCount = kDefaultLightCount;
    sceneSettings.objectCount = kDefaultObjectCount;
    sceneSettings.spotLight = 1;
    shadowing.shadowsOn = caps.shadowMappingSupported ? 1 : 0;
    effects.glossOn = caps.glossMappingSupported ? 1 : 0;
    effects.shadowMapFilter = GL_LINEAR;
    effects.reflectionOn = 1;
    effects.maskingReflectionOn = 1;
    effects.fresnelOn = 1;
    effects.atmosphereOn = 1;
    sceneSettings.viewLight = -1;
    startup.vertexFresnel = 1;
    shadowing.alphaBias = kDefaultAlphaBias;
    shadowing.depthShadowsOn = 0;
    shadowing.depthBias = kDefaultDepthBias;
    sceneSettings.helpTarget = 0.0f;
    applyAlphaBias();
    // A parallel light scales the planes as it draws; a later spot light
    // would project through them.
    resetTexGenPlanes();
}

}  // namespace

// The first call starts the program; later calls keep the same context and only reset state. The
// order matters: settings go back first because the maps are remade according to the shadow
// switches, and the fixed scene comes last, on top of both.
void startScene(int width, int height, unsigned seed) {
    if (!started) {
        setMessageBoxHandler(failBox);
        switch (startWithoutMainLoop("scenetest", TARNWICK_DATA_DIR)) {
        case StartFailure::kNone: break;
        case StartFailure::kNoDisplay:
            std::fprintf(stderr, "GL tests need an X display (scripts/test starts Xvfb)\n");
            std::exit(2);
        case StartFailure::kNoDataFolder:
            std::fprintf(stderr, "no image folder %s\n", TARNWICK_DATA_DIR);
            std::exit(2);
        case StartFailure::kStartUp: std::exit(2);
        }
        // Has to follow start-up, since pinning needs a current context.
        pinGlDriver();
        started = true;
        // Saved once, before any test can turn the view; copying it back on each call undoes what
        // turnView accumulated.
        std::copy(eyeCamera.viewRotation, eyeCamera.viewRotation + 16, startRotation);
    }
    std::copy(startRotation, startRotation + 16, eyeCamera.viewRotation);
    glClearColor(animation.clearColor[0], animation.clearColor[1], animation.clearColor[2],
                 animation.clearColor[3]);
    restoreSettings();
    // A test may have left the maps deleted; GLUT's own display callback can
    // run during the resize of setUpFixedScene and must find them.
    remakeShadowMaps();
    setUpFixedScene(width, height, seed, kDefaultLightCount);
}

// The maps are brought up to date first because the lit passes of the eye view look things up in
// them.
void drawSceneFrame() {
    renderShadowMapsIfDirty();
    renderEyeView();
    glFinish();
}

// The light pass is ended while the old count still holds, so going from 4 lights to 1 does not
// leave a higher one on. The maps are only marked dirty here: drawSceneFrame redraws them, but a
// caller of drawFromLight calls renderShadowMapsIfDirty itself if it needs fresh ones.
void setLightCount(int count) {
    beginLightPass(-1);
    sceneSettings.lightCount = count;
    configureLights();
    markShadowMapsDirty();
}

// Borrows the modelview stack to multiply matrices. The turn is multiplied on the left of the
// current rotation, so it is about the eye's x axis, not the scene's. Turns add up: two calls with
// 10 give 20 degrees.
void turnView(float degrees) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(degrees, 1.0f, 0.0f, 0.0f);
    glMultMatrixf(eyeCamera.viewRotation);
    glGetFloatv(GL_MODELVIEW_MATRIX, eyeCamera.viewRotation);
    glPopMatrix();
}

void drawFromLight(int light) {
    glViewport(0, 0, mapTargets.shadowWidth, mapTargets.shadowHeight);
    setLightProjection(light);
    // As the eye view does with the reflection off: an opaque floor.
    int reflection = effects.reflectionOn;
    effects.reflectionOn = 0;
    floorView.floorViewCosine = 0.0f;
    renderReflectionAndScene();
    effects.reflectionOn = reflection;
    glFinish();
}

// Takes the size from level 0 of the texture itself, so the caller need not know it. The texture
// stays bound to GL_TEXTURE_2D afterwards.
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

// Rows run from the bottom up without padding: in a 256 wide read from (0, 0), pixel (3, 2) is
// element 2 * 256 + 3 = 515. The values are window depths, comparable with the z of toWindow.
std::vector<float> readDepth(int x, int y, int width, int height) {
    std::vector<float> depth(size_t(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(startup.bufferMode == GLUT_DOUBLE ? GL_BACK : GL_FRONT);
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
    // A double-buffered frame is read from the back buffer, so read it before any swap, after
    // which the back buffer's contents are undefined.
    glReadBuffer(startup.bufferMode == GLUT_DOUBLE ? GL_BACK : GL_FRONT);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
    return pixels;
}

Pixels readWindow() { return readPixels(0, 0, startup.windowWidth, startup.windowHeight); }

// Uses the matrices and viewport in force at the call, so the last camera set decides whose
// picture the result refers to. y counts from the bottom, as in readPixels.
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

// For example, the floor point (1, 3, -2) becomes (1, 2, 3).
Vector3 sceneToWorld(const Vector3& scene) {
    // A turn of 90 degrees about x: (x, y, z) -> (x, -z, y).
    return Vector3(scene.x, -scene.z, scene.y);
}

// Does nothing unless the environment variable names a folder, and a file that cannot be opened is
// skipped silently, so pictures never decide a test.
void savePicture(const Pixels& pixels, const char* name) {
    const char* folder = std::getenv("TARNWICK_PICTURES");
    if (!folder) return;
    std::string path = std::string(folder) + "/" + name + ".ppm";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::fprintf(file, "P6\n%d %d\n255\n", pixels.width, pixels.height);
    // PPM stores the top row first while GL reads the bottom row first, hence the backward loop;
    // three bytes per pixel leave alpha out.
    for (int row = pixels.height - 1; row >= 0; --row)
        for (int col = 0; col < pixels.width; ++col)
            std::fwrite(pixels.at(pixels.x + col, pixels.y + row), 1, 3, file);
    std::fclose(file);
}

// Sums the absolute differences of the chosen channels. (10, 20, 30, 255) against (12, 20, 25, 0)
// gives 7 for colour, 255 for alpha and 262 for all four.
int pixelDifference(const unsigned char* a, const unsigned char* b, Channels channels) {
    int first = channels == Channels::kAlpha ? 3 : 0;
    int last = channels == Channels::kColour ? 2 : 3;
    int sum = 0;
    for (int c = first; c <= last; ++c) sum += std::abs(int(a[c]) - int(b[c]));
    return sum;
}

// Pixels are paired by their place in the arrays, so two regions read from different origins can
// be compared; the first position is reported in a's window coordinates.
PictureDifference comparePictures(const Pixels& a, const Pixels& b, int threshold,
                                  Channels channels) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    PictureDifference d;
    if (a.width != b.width || a.height != b.height) {
        // Pictures of different size count as wholly different, so a caller that looks only at the
        // count sees a failure too.
        d.count = std::max(a.width * a.height, b.width * b.height);
        return d;
    }
    d.left = a.width;
    d.bottom = a.height;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            size_t i = 4 * (size_t(y) * a.width + x);
            int difference = pixelDifference(&a.rgba[i], &b.rgba[i], channels);
            // Taken before the threshold test, so the largest difference is known even when no
            // pixel is counted. A difference equal to the threshold still passes.
            d.largest = std::max(d.largest, difference);
            if (difference <= threshold) continue;
            if (d.count++ == 0) {
                d.firstX = a.x + x;
                d.firstY = a.y + y;
            }
            d.left = std::min(d.left, a.x + x);
            d.right = std::max(d.right, a.x + x);
            d.bottom = std::min(d.bottom, a.y + y);
            d.top = std::max(d.top, a.y + y);
        }
    return d;
}

std::ostream& operator<<(std::ostream& out, const PictureDifference& d) {
    if (d.count == 0) return out << "no pixel differs (largest difference " << d.largest << ")";
    return out << d.count << " pixels differ within x " << d.left << ".." << d.right << ", y "
               << d.bottom << ".." << d.top << ", first at (" << d.firstX << ", " << d.firstY
               << "), by at most " << d.largest;
}

testing::AssertionResult sameBytes(const Pixels& expected, const Pixels& actual,
                                   const std::string& what) {
    // The sizes must agree before std::mismatch runs, because it walks the second array by the
    // length of the first.
    if (expected.width != actual.width || expected.height != actual.height)
        return testing::AssertionFailure()
               << what << ": " << actual.width << "x" << actual.height << " instead of "
               << expected.width << "x" << expected.height;
    auto mismatch = std::mismatch(expected.rgba.begin(), expected.rgba.end(), actual.rgba.begin());
    if (mismatch.first == expected.rgba.end()) return testing::AssertionSuccess();
    // Four bytes make a pixel, so the remainder names the channel: byte 1030 is channel 2, blue,
    // of pixel 257.
    size_t index = size_t(mismatch.first - expected.rgba.begin());
    PictureDifference d = comparePictures(expected, actual, kExactly, Channels::kAll);
    return testing::AssertionFailure()
           << what << ": " << d << "; first byte is channel " << index % 4 << ": "
           << int(*mismatch.second) << " instead of " << int(*mismatch.first);
}

// Compares only the first eight characters, because the renderer string goes on with version
// details. Without a current context glGetString gives null and the answer is false.
bool onLlvmpipe() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer && std::strncmp(renderer, "llvmpipe", 8) == 0;
}
