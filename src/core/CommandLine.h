// The process arguments, read by consuming, abbreviation-aware queries.
#pragma once

#include "core/String.h"

class CommandLine {
public:
    int count;     // arguments currently held, the program name included
    String* args;  // owned array of count arguments, in command-line order

    CommandLine(int argc, char** argv);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    int takeFlag(const String& option, int minLength);
    int takeInt(const String& option, int defaultValue, int minLength);
    double takeReal(const String& option, double defaultValue, int minLength);
    String takeString(const String& option, const String& defaultValue, int minLength);

private:
    void removeArgs(int index, int n);  // drops n arguments starting at index
    // Copies the value after the first matching argument and removes both.
    bool takeValue(const String& option, int minLength, String& value);
};
