// Runs a script can repeat: the start-up keys, the fixed-step benchmark, the
// -shot picture, and the pictures of key W.
#pragma once

#include "core/String.h"

// How far a scripted run has come: written by the scripted display, the
// key table and captureFrame (input).
struct ScriptedProgress {
    int scriptedFrames = 0;       // frames onScriptedDisplay has drawn
    int windowShotRequested = 0;  // key W: the next drawn frame is saved; cleared by captureFrame
    int failedWrites = 0;         // key W's pictures an unattended run could not write: exit 1
};
extern ScriptedProgress scriptedProgress;

// Whether start-up keys, a benchmark or a picture need the counting display callback.
bool scriptedRun();
// The frame after which a fixed-step run ends: -bench N, else kShotFrames.
int lastScriptedFrame();
// GLUT display callback of scripted runs: onDisplay; after the first frame the
// start-up keys; in a fixed-step run the clock readings of the benchmark and,
// after the last frame, its line, its CSV file and the exit with code 0.
void onScriptedDisplay();
// frameDrawnHook: the -shot picture in the last frame, key W's in the next
// frame drawn, each read before the frame is shown.
void captureFrame();
// Every character of text through the keyboard callback, in order.
void typeKeys(const String& text);
// name as the user meant it: an absolute path as it is, a relative one in
// the folder the user started from (TARNWICK_START_DIR, which the launcher
// and scripts/run set before they change into the images' folder; else the
// working folder).
String userPath(const String& name);
// name in folder, with one slash between them.
String pathIn(const String& folder, const String& name);
// The first of tarnwick-0001.png, tarnwick-0002.png, ... for which exists
// is false; empty when all 9999 are taken.
String nextShotName(bool (*exists)(const char* path));
