// The GL state the frame passes take for granted, set once at start-up.
// The top layer with Startup: it uses glcaps, scene and render, and only app
// includes it.
#pragma once

// Needs the GL context and the capability results.
void setInitialGlState();
// Alpha test GL_EQUAL at alphaIndexStep * alphaBias + 0.5; again after key changes.
void applyAlphaBias();
