#include "app/LeftoverWords.h"

#include <cstring>

#include "app/Usage.h"
#include "base/Errors.h"
#include "core/CommandLine.h"

namespace {

// freeglut's own options, matched whole as glutInit matches them.
const char* const kGlutValueOptions[] = {"-display", "-geometry"};
const char* const kGlutFlags[] = {"-direct", "-indirect", "-iconic", "-gldebug", "-sync"};

bool isOneOf(const String& word, const char* const* names, int count) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(word.data, names[i]) == 0) return true;
    return false;
}

bool unattendedOption(const UsageOption& option) {
    const char* const names[] = {"-bench", "-shot", "-csv", "-keys", "-passes"};
    return isOneOf(option.name, names, 5);
}

}  // namespace

LeftoverWords reportLeftoverWords(const CommandLine& commandLine) {
    LeftoverWords found = {0, 0, 0};
    const int glutValues = sizeof kGlutValueOptions / sizeof kGlutValueOptions[0];
    const int glutFlags = sizeof kGlutFlags / sizeof kGlutFlags[0];
    for (int i = 1; i < commandLine.count; ++i) {
        const String& word = commandLine.args[i];
        bool last = i == commandLine.count - 1;
        if (isOneOf(word, kGlutValueOptions, glutValues)) {
            ++i;
            continue;
        }
        if (isOneOf(word, kGlutFlags, glutFlags)) continue;
        if (const UsageOption* option = optionSpelledBy(word)) {
            // Each option is read once: a value option left over is either
            // the last word or a second occurrence, with its value after it.
            if (option->value[0] == '\0') continue;
            if (last) {
                errorLine(String(option->name) + ": no value after \"" + word + "\".");
                ++found.missingValues;
                if (unattendedOption(*option)) ++found.unattended;
            } else {
                errorLine(String(option->name) + ": given again (\"" + word + " " +
                          commandLine.args[i + 1] + "\"); the first one counts.");
                ++i;
            }
            continue;
        }
        // Every word its line, also the number after a mistyped option.
        const char* what = word.data[0] == '-' ? "Unknown option \"" : "Unknown word \"";
        errorLine(what + word + "\" (tarnwick -help lists the options).");
        ++found.unknown;
    }
    return found;
}
