// The calls a window system answers, one table each; platform's own.
#pragma once

#include "platform/Window.h"

// A new window call needs a member here, an entry in both tables and a forwarder in Window.cpp.
// The forwarders do not test for null, so a table must fill every member.
struct WindowSystem {
    void (*init)(int* argc, char** argv);
    int (*open)(unsigned displayMode, int width, int height, const char* title);
    int (*state)(GLenum state);
    void (*resize)(int width, int height);
    void (*swap)();
    void (*setTitle)(const char* text);
    void (*showMessage)(const char* text);
    void (*postRedisplay)();
    void (*onReshape)(void (*callback)(int, int));
    void (*onKey)(void (*callback)(unsigned char, int, int));
    void (*onDisplay)(void (*callback)());
    void (*onMouse)(void (*callback)(int, int, int, int));
    void (*onMotion)(void (*callback)(int, int));
    void (*onIdle)(void (*callback)());
    void (*addTimer)(unsigned milliseconds, void (*callback)(int), int value);
    void (*run)();
    void (*processEvents)();
    void (*close)(int id);
    void (*drawCharacter)(void* font, int character);
    PROC (*entryPoint)(const char* name);
};

// A const object at namespace scope is local to its file unless declared extern, so the defining
// files need these declarations in view.
extern const WindowSystem glutWindowSystem;
extern const WindowSystem offscreenWindowSystem;
