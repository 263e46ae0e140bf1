// The keyboard commands: the key table, the dispatch on it, and the rebuild
// calls a command may make, reachable through replaceable pointers.
#pragma once

#include <GL/gl.h>

#include "core/String.h"

// What a command did: which of its row's title messages to show, and the
// number that message shows.
struct KeyOutcome {
    int message;    // index into KeyCommand::messages, kSilent for none
    double number;  // shown by a %d (truncated) or %3.1f in the message
};
constexpr int kSilent = -1;

// The rebuilds a command asks for after its effect, run in this order.
enum KeyRebuild : unsigned {
    kNoRebuild = 0,
    kRebuildLights = 1,          // configureLights
    kRebuildShadowTextures = 2,  // createShadowTextures
    kRebuildAlphaTest = 4,       // applyAlphaBias
    kRebuildTexGenPlanes = 8,    // resetTexGenPlanes
    kRebuildTextList = 16,       // compileTextList(GL_COMPILE)
};

// One row of the key table.
struct KeyCommand {
    const char* keys;                // every character that runs the command
    KeyOutcome (*effect)(char key);  // changes the settings, picks the message
    const char* messages[5];         // title texts (printf formats with a number)
    unsigned afterwards;             // KeyRebuild bits
};

extern const KeyCommand keyTable[];  // every key command, one row each
extern const int keyTableSize;       // rows in keyTable

// What the commands call beyond the settings. Point at the real functions;
// tests without a window replace them.
struct KeyActions {
    void (*configureLights)();
    void (*createShadowTextures)();
    void (*resetTexGenPlanes)();
    void (*compileTextList)(GLenum mode);
    void (*applyAlphaBias)();
    void (*applyAnisotropy)(float level);
    void (*beginLightPass)(int light);
    void (*advanceAnimation)(bool fixedStep);
    void (*setTitleMessage)(const String& text, int count);
    void (*quit)(int code);
    bool (*prepareShaderPasses)();
};
extern KeyActions keyActions;  // the calls every command goes through; tests swap them

// GLUT keyboard callback; only the low 8 bits of key are used, x and y not.
void keyboard(unsigned char key, int x, int y);
// The row whose keys hold key, null for a key without a command.
const KeyCommand* findKeyCommand(unsigned char key);
// A row's message with the outcome's number filled in.
String keyMessage(const char* format, double number);
