/*
 * Keeps a private copy of the arguments and lets each query remove what it recognises. The typed
 * queries go through takeValue, which removes an option together with its value, while takeFlag
 * removes single arguments. What remains after the queries is what none of them matched, so their
 * order matters when two options share an abbreviation.
 */
#include "core/CommandLine.h"

#include <cstdlib>

CommandLine::CommandLine(int argc, char** argv)
    : count(argc < 0 ? 0 : argc), args(new String[count < 1 ? 1 : count]) {
    for (int i = 0; i < count; ++i) args[i] = argv[i];
}

CommandLine::~CommandLine() { delete[] args; }

// The range must lie inside the array, because the new array has room for exactly count - n
// survivors. Indexes at or after the removed range shift down by n.
void CommandLine::removeArgs(int index, int n) {
    int remaining = count - n;
    String* kept = new String[remaining < 1 ? 1 : remaining];
    for (int i = 0, j = 0; i < count; ++i)
        if (i < index || i >= index + n) kept[j++] = args[i];
    delete[] args;
    args = kept;
    count = remaining;
}

// An option in last place has no value, so it stays in the list and the typed queries return their
// default.
bool CommandLine::takeValue(const String& option, int minLength, String& value) {
    // Only a match with an argument after it counts; the first such one wins.
    for (int i = 0; i < count - 1; ++i) {
        if (args[i].abbreviates(option, minLength)) {
            value = args[i + 1];
            removeArgs(i, 2);
            return true;
        }
    }
    return false;
}

int CommandLine::takeFlag(const String& option, int minLength) {
    int removed = 0;
    int i = 0;
    while (i < count) {
        if (args[i].abbreviates(option, minLength)) {
            removeArgs(i, 1);  // the next argument moves into index i
            ++removed;
        } else {
            ++i;
        }
    }
    return removed;
}

int CommandLine::takeInt(const String& option, int defaultValue, int minLength) {
    String value;
    // The default covers only a missing option: a value that is not a number makes atoi return 0.
    return takeValue(option, minLength, value) ? std::atoi(value.data) : defaultValue;
}

double CommandLine::takeReal(const String& option, double defaultValue, int minLength) {
    String value;
    return takeValue(option, minLength, value) ? std::atof(value.data) : defaultValue;
}

String CommandLine::takeString(const String& option, const String& defaultValue, int minLength) {
    String value;
    return takeValue(option, minLength, value) ? value : defaultValue;
}
