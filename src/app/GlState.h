// The GL state the frame passes take for granted, set once at start-up.
// The top layer with Startup: it uses glcaps, scene and render, and only app
// includes it.
#pragma once

// Needs the GL context and the capability results.
// Leaves: model-view matrix mode with the identity loaded, face culling and
// dithering on; blending, colour material, polygon offset, the alpha test and
// GL_LIGHT7 untouched (still off), for the passes to switch.
void setInitialGlState();
