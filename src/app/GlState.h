// The GL state the frame passes take for granted, set once at start-up.
#pragma once

extern float viewRotation[16];  // scene rotation seen from the eye, column-major
extern float clearColor[4];     // background colour, animated by the frame loop

// Needs the GL context and the capability results.
void setInitialGlState();
// Alpha test GL_EQUAL at alphaIndexStep * alphaBias + 0.5; again after key changes.
void applyAlphaBias();
