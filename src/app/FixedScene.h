// The program started in a window without its main loop, and a seeded,
// paused scene at a chosen size: where the GL tests of the picture and the
// frame benchmark draw from, so both see the start-up the program runs.
#pragma once

// Why startWithoutMainLoop failed.
enum class StartFailure { kNone, kNoDisplay, kNoDataFolder, kStartUp };

// The whole start-up with name and "-seed 1" as the arguments, run from dataFolder
// (where the images are); the window stays open and no callback runs.
StartFailure startWithoutMainLoop(const char* name, const char* dataFolder);

// The window resized to width x height as the window system reports it, its
// events taken, then the reshape.
void resizeAndReshape(int width, int height);

// The scene drawn from seed with its start-up animation step, the light cone
// and eye distance where they settle a second after start-up (the closer
// start view costs more), paused; the window resized to width x height as
// the window system reports it, and lights lights configured. The shadow
// maps are due.
void setUpFixedScene(int width, int height, unsigned seed, int lights);
