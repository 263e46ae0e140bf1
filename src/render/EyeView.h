// The eye view: the lit scene through the current camera.
#pragma once

// Clears the window and draws the lit floor and objects through
// setViewProjection(viewLight) with the active lights placed in their frames.
void drawEyeView();
