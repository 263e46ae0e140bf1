// Number options checked before they are used: a value that is not a number,
// or not one the option accepts, gives the option's default and one console
// line naming the option, the value and that default.
#pragma once

#include "core/String.h"

class CommandLine;

// One number option: how it is spelt and which values it takes.
struct NumberOption {
    const char* name;                   // the full spelling, for example "-width"
    int minLength;                      // the shortest abbreviation accepted
    double defaultValue;                // taken when absent, malformed or out of range
    double low, high;                   // the accepted range, both ends included
    bool whole;                         // kWhole: read as atoi reads; kReal: as atof does
    const char* defaultText = nullptr;  // how the console line names the default; null: the number
};
constexpr bool kWhole = true, kReal = false;

// The option's value: the number after it when that is well-formed and in
// range, else defaultValue, with a console line when a value was given.
double takeNumber(CommandLine& commandLine, const NumberOption& option);
// The number text gives the option when it is one in range, else the
// option's default, with the console line.
double checkNumber(const NumberOption& option, const String& text);
// Why text is no value of the option, or empty when it is one; value gets
// the number when there is one.
String numberProblem(const NumberOption& option, const char* text, double& value);
