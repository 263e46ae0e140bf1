// The usage text of -help and --help: every option with its shortest
// abbreviation and default, every key, and where the images must be.
#pragma once

#include "core/String.h"

class CommandLine;

// One option as the usage text shows it.
struct UsageOption {
    const char* name;   // full spelling
    int minLength;      // shortest abbreviation, as the reader takes it (below 1: 1)
    const char* value;  // what follows it, "" for a flag
    const char* meaning;
    const char* defaultText;  // "" when the option has no default to name
};

// One key command as the usage text shows it.
struct UsageKey {
    const char* keys;   // every character that runs it, as in the key table
    const char* label;  // how the text names them
    const char* meaning;
};

extern const UsageOption usageOptions[];  // every option, in the order of the text
extern const int usageOptionCount;
extern const UsageKey usageKeys[];  // every key command, one line each
extern const int usageKeyCount;

// The option word spells (in full or abbreviated), or null.
const UsageOption* optionSpelledBy(const String& word);
// Why value, taken by an option, is no value but an option itself (-t -shot:
// the title's value left out), or empty.
String optionAsValueProblem(const String& value);
// Whether word spells -bench, -shot, -csv or -passes, the options of a run nobody
// watches.
bool spellsUnattendedOption(const String& word);
// Whether a word of commandLine past the program name does, even one another
// option would take as its value.
bool namesUnattendedOption(const CommandLine& commandLine);

// Takes -help (down to -hel) and --help; non-zero when either was given.
int takeHelpRequest(CommandLine& commandLine);
// The whole usage text, lines ended by '\n'.
String usageText();
