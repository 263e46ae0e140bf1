// The GL state the frame passes take for granted, set once at start-up.
// The top layer with Startup: it uses glcaps, scene and render, and only app
// includes it.
#pragma once

// Needs the GL context and the capability results.
void setInitialGlState();
