// What is drawn over the finished scene: the fading help picture and the
// frame-rate text, each with its own matrices.
#pragma once

#include <GL/gl.h>

#include "core/String.h"

constexpr float kHelpHiddenOpacity = 0.02f;   // at or below: the help picture is not drawn
constexpr float kHelpSolidOpacity = 0.98f;    // at or above: one copy instead of four ghosts
constexpr int kHelpGhostCopies = 4;           // copies drawn while the picture fades
constexpr float kHelpGhostSpread = 0.1f;      // copy spacing at opacity 0, device units
constexpr float kHelpGhostIntensity = 0.38f;  // each copy's brightness per unit of opacity

// The frame-rate text and where it is drawn: placed by the reshape and
// measured by the timer (input), compiled by compileTextList (render).
struct OverlayText {
    float messagePos[3] = {-0.9f, 0.9f, 0.0f};  // where the text starts, device units
    String fpsText;                             // latest frame-rate text, for title and overlay
    String overlayText;                         // the text fpsList was last compiled from
};
extern OverlayText overlays;

// The help picture at this opacity, added to the scene in screen fashion.
// The projection, model-view and (active unit's) texture matrices end at
// the identity; every other state is restored.
void drawHelpOverlay(float opacity);
// Records fpsList anew from overlays.fpsText; mode GL_COMPILE or GL_COMPILE_AND_EXECUTE.
void compileTextList(GLenum mode);
// overlays.overlayText at overlays.messagePos with its shadow copy; what fpsList holds.
// Restores every state, the matrices included.
void drawOverlayText();
// text at raster position (x, y, z), character by character in font.
void drawBitmapText(const String& text, float x, float y, float z, void* font);
