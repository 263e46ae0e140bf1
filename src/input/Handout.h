// The handout of -passes: the last frame of a run step by step, one PNG a
// step in a folder and a contact sheet of them all.
#pragma once

#include "core/String.h"

// The folder as the user named it, made when it does not exist yet; why
// no handout can be written there, or empty when one can.
String handoutFolderProblem(const String& folder);
// "07-scene-light-1-index-test-cuts-the-shadow.png" for step 7 of that name.
String stepFileName(int number, const String& stepName);
// Every step's picture of the frame just drawn (not yet shown) and the
// sheet, into startup.passesFolder; the last step is that frame itself.
// 0 on success; otherwise problem says why.
int writeHandout(String& problem);
