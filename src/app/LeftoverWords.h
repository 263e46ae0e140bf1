// The words no option took: named on standard error, so that a mistyped
// option or a missing value is not silently left to GLUT.
#pragma once

#include "core/String.h"

class CommandLine;

// What the leftover words amount to.
struct LeftoverWords {
    int unknown;        // words neither this program nor GLUT takes
    int missingValues;  // options of this program with no value after them
    int unattended;     // of those, -bench, -shot, -csv or -keys: a run nobody watches
};

// One line per word of commandLine past the program name that GLUT does not
// take either: "Unknown option ...", "Unknown word ...", "-width: no value
// after ...", or an option given again (with its value).
LeftoverWords reportLeftoverWords(const CommandLine& commandLine);
