// The window system without a display: an EGL pbuffer on Mesa's surfaceless
// platform with a desktop GL compatibility context. The pbuffer is the
// context's default framebuffer, so every pass that draws into "the window"
// and copies or reads it back does so unchanged, at any size the GL takes.
// Its event loop is the little GLUT's loop does for a window nobody touches:
// one reshape, the frames, the timers.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/freeglut.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "platform/WindowSystem.h"

namespace {

struct Timer {
    DWORD dueMs;
    unsigned order;  // timers due at the same time run in the order they were set
    void (*callback)(int);
    int value;
};

// The surface, its context, the callbacks and what the loop has to do next.
struct Surface {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    int width = 0;
    int height = 0;
    void (*reshape)(int, int) = nullptr;
    void (*draw)() = nullptr;
    void (*idle)() = nullptr;
    bool reshapePending = false;
    bool redisplayPending = false;
    std::vector<Timer> timers;
    unsigned timersSet = 0;
};
Surface offscreen;

void fail(const char* what) {
    std::fprintf(stderr, "No off-screen surface: %s (EGL error 0x%04x).\n", what, eglGetError());
}

bool listed(const char* extensions, const char* name) {
    size_t length = std::strlen(name);
    for (const char* p = extensions; p && (p = std::strstr(p, name)) != nullptr; p += length)
        if ((p == extensions || p[-1] == ' ') && (p[length] == '\0' || p[length] == ' '))
            return true;
    return false;
}

EGLSurface makePbuffer(int width, int height) {
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    return eglCreatePbufferSurface(offscreen.display, offscreen.config, size);
}

void init(int*, char**) {}

int open(unsigned, int width, int height, const char*) {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!listed(clientExtensions, "EGL_MESA_platform_surfaceless") || !getPlatformDisplay) {
        fail("EGL offers no surfaceless platform");
        return 0;
    }
    offscreen.display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (offscreen.display == EGL_NO_DISPLAY || !eglInitialize(offscreen.display, &major, &minor)) {
        fail("the surfaceless platform does not start");
        return 0;
    }
    // What the window asks for: RGBA with an alpha plane and a depth buffer,
    // one sample; EGL sorts the smallest such configuration first.
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_PBUFFER_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_ALPHA_SIZE,
                             8,
                             EGL_DEPTH_SIZE,
                             24,
                             EGL_SAMPLES,
                             0,
                             EGL_NONE};
    EGLint found = 0;
    if (!eglChooseConfig(offscreen.display, wanted, &offscreen.config, 1, &found) || found < 1) {
        fail("no RGBA configuration with alpha and depth");
        return 0;
    }
    const EGLint compatibility[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    if (!eglBindAPI(EGL_OPENGL_API) ||
        (offscreen.context = eglCreateContext(offscreen.display, offscreen.config, EGL_NO_CONTEXT,
                                              compatibility)) == EGL_NO_CONTEXT) {
        fail("no desktop GL compatibility context");
        return 0;
    }
    // Larger sides come from resizeWindow, once the GL's limits are known.
    EGLint largestWidth = 0, largestHeight = 0;
    eglGetConfigAttrib(offscreen.display, offscreen.config, EGL_MAX_PBUFFER_WIDTH, &largestWidth);
    eglGetConfigAttrib(offscreen.display, offscreen.config, EGL_MAX_PBUFFER_HEIGHT, &largestHeight);
    if (largestWidth > 0 && width > largestWidth) width = largestWidth;
    if (largestHeight > 0 && height > largestHeight) height = largestHeight;
    offscreen.surface = makePbuffer(width, height);
    if (offscreen.surface == EGL_NO_SURFACE ||
        !eglMakeCurrent(offscreen.display, offscreen.surface, offscreen.surface,
                        offscreen.context)) {
        std::fprintf(stderr, "No off-screen surface of %d x %d (EGL error 0x%04x).\n", width,
                     height, eglGetError());
        return 0;
    }
    offscreen.width = width;
    offscreen.height = height;
    // As a window's first events: its size, then its picture.
    offscreen.reshapePending = true;
    offscreen.redisplayPending = true;
    return 1;
}

EGLint configValue(EGLint attribute) {
    EGLint value = 0;
    if (offscreen.display != EGL_NO_DISPLAY && offscreen.config)
        eglGetConfigAttrib(offscreen.display, offscreen.config, attribute, &value);
    return value;
}

int state(GLenum query) {
    switch (query) {
    case GLUT_WINDOW_WIDTH: return offscreen.width;
    case GLUT_WINDOW_HEIGHT: return offscreen.height;
    case GLUT_WINDOW_BUFFER_SIZE: return configValue(EGL_BUFFER_SIZE);
    case GLUT_WINDOW_ALPHA_SIZE: return configValue(EGL_ALPHA_SIZE);
    case GLUT_WINDOW_DEPTH_SIZE: return configValue(EGL_DEPTH_SIZE);
    case GLUT_WINDOW_STENCIL_SIZE: return configValue(EGL_STENCIL_SIZE);
    default: return 0;  // no screen: no bound
    }
}

void resize(int width, int height) {
    if (width == offscreen.width && height == offscreen.height) return;
    EGLSurface resized = makePbuffer(width, height);
    if (resized == EGL_NO_SURFACE ||
        !eglMakeCurrent(offscreen.display, resized, resized, offscreen.context)) {
        std::fprintf(stderr,
                     "No off-screen surface of %d x %d (EGL error 0x%04x); it stays %d x %d.\n",
                     width, height, eglGetError(), offscreen.width, offscreen.height);
        if (resized != EGL_NO_SURFACE) eglDestroySurface(offscreen.display, resized);
        return;
    }
    eglDestroySurface(offscreen.display, offscreen.surface);
    offscreen.surface = resized;
    offscreen.width = width;
    offscreen.height = height;
    offscreen.reshapePending = true;
}

// Nothing to show: a frame is done once it is drawn, which is what a
// window's swap waits for too before it hands the picture over.
void swap() { glFinish(); }

void setTitle(const char*) {}

void showMessage(const char* text) { std::cout << text << '\n' << std::flush; }

void postRedisplay() { offscreen.redisplayPending = true; }

void onReshape(void (*callback)(int, int)) { offscreen.reshape = callback; }
void onKey(void (*)(unsigned char, int, int)) {}
void onDisplay(void (*callback)()) { offscreen.draw = callback; }
void onMouse(void (*)(int, int, int, int)) {}
void onMotion(void (*)(int, int)) {}
void onIdle(void (*callback)()) { offscreen.idle = callback; }

void addTimer(unsigned milliseconds, void (*callback)(int), int value) {
    offscreen.timers.push_back(
        {timeGetTime() + milliseconds, offscreen.timersSet++, callback, value});
}

// Milliseconds until dueMs, negative once it is past; the clock wraps.
int msUntil(DWORD dueMs) { return static_cast<std::int32_t>(dueMs - timeGetTime()); }

// The earliest timer that is due, in the order they were set; -1 when none.
int dueTimer() {
    int next = -1;
    for (int i = 0; i < static_cast<int>(offscreen.timers.size()); ++i) {
        const Timer& timer = offscreen.timers[i];
        if (msUntil(timer.dueMs) > 0) continue;
        if (next < 0 || static_cast<std::int32_t>(timer.dueMs - offscreen.timers[next].dueMs) < 0 ||
            (timer.dueMs == offscreen.timers[next].dueMs &&
             timer.order < offscreen.timers[next].order))
            next = i;
    }
    return next;
}

void processEvents() {
    if (offscreen.reshapePending) {
        offscreen.reshapePending = false;
        if (offscreen.reshape) offscreen.reshape(offscreen.width, offscreen.height);
    }
    if (offscreen.redisplayPending && offscreen.draw) {
        offscreen.redisplayPending = false;
        offscreen.draw();
    }
    // Only those due now: a timer set by one of them waits for the next round.
    for (size_t round = offscreen.timers.size(); round > 0; --round) {
        int i = dueTimer();
        if (i < 0) break;
        Timer timer = offscreen.timers[i];
        offscreen.timers.erase(offscreen.timers.begin() + i);
        timer.callback(timer.value);
    }
}

void run() {
    for (;;) {
        processEvents();
        if (offscreen.idle) offscreen.idle();
    }
}

void close(int) {
    if (offscreen.display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(offscreen.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (offscreen.surface != EGL_NO_SURFACE)
        eglDestroySurface(offscreen.display, offscreen.surface);
    if (offscreen.context != EGL_NO_CONTEXT)
        eglDestroyContext(offscreen.display, offscreen.context);
    eglTerminate(offscreen.display);
    offscreen = Surface();
}

// freeglut keeps its 8 x 13 font as a table of glyphs beside its windows
// (a count, the height, per character its width and rows bottom up, the
// origin), exported under its own name. Drawn with glBitmap as
// glutBitmapCharacter draws it, without the window glutBitmapCharacter
// insists on, the characters are the window's pixels.
struct BitmapFont {
    const char* name;
    int count;
    int height;
    const GLubyte** characters;
    float originX;
    float originY;
};

const BitmapFont* font8By13() {
    const auto* font = static_cast<const BitmapFont*>(dlsym(RTLD_DEFAULT, "fgFontFixed8x13"));
    if (font && font->count == 256 && font->height > 0 && font->height < 32 && font->characters)
        return font;
    std::cout << "No 8 x 13 glyphs in freeglut: the off-screen surface draws no text." << std::endl;
    return nullptr;
}

void drawCharacter(void* fontName, int character) {
    static const BitmapFont* font = font8By13();
    if (!font || fontName != GLUT_BITMAP_8_BY_13 || character < 1 || character >= font->count)
        return;
    const GLubyte* glyph = font->characters[character];
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBitmap(glyph[0], font->height, font->originX, font->originY, glyph[0], 0.0f, glyph + 1);
    glPopClientAttrib();
}

PROC entryPoint(const char* name) { return eglGetProcAddress(name); }

}  // namespace

const WindowSystem offscreenWindowSystem = {
    init,          open,      state,         resize,    swap,          setTitle,   showMessage,
    postRedisplay, onReshape, onKey,         onDisplay, onMouse,       onMotion,   onIdle,
    addTimer,      run,       processEvents, close,     drawCharacter, entryPoint,
};
