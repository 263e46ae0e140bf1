#include "app/NumberOptions.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/Usage.h"
#include "base/Errors.h"
#include "core/CommandLine.h"

namespace {

// Whole-valued numbers without an exponent, others as %g does.
String numberText(double value) {
    String text;
    if (std::fabs(value) < 1e15 && value == std::floor(value))
        return formatString(text, "%.0f", value);
    return formatString(text, "%g", value);
}

bool onlyBlanksFrom(const char* at) {
    while (std::isspace(static_cast<unsigned char>(*at))) ++at;
    return *at == '\0';
}

// Leading blanks, an optional sign, then decimal digits only: what atoi reads
// when it reads all of the text.
bool readWhole(const char* text, double& value) {
    const char* at = text;
    while (std::isspace(static_cast<unsigned char>(*at))) ++at;
    if (*at == '+' || *at == '-') ++at;
    if (!std::isdigit(static_cast<unsigned char>(*at))) return false;
    errno = 0;
    char* end = nullptr;
    long long number = std::strtoll(text, &end, 10);
    if (!onlyBlanksFrom(end)) return false;
    // Too long for 64 bits is still a number, just far out of every range.
    value = errno == ERANGE ? (number < 0 ? -HUGE_VAL : HUGE_VAL) : static_cast<double>(number);
    return true;
}

// What atof reads, when it reads all of the text.
bool readReal(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && onlyBlanksFrom(end);
}

}  // namespace

String numberProblem(const NumberOption& option, const char* text, double& value) {
    String swallowed = optionAsValueProblem(text);
    if (swallowed.length > 0) return swallowed;
    bool number = option.whole ? readWhole(text, value) : readReal(text, value);
    if (!number) return option.whole ? "is not a whole number" : "is not a number";
    if (value >= option.low && value <= option.high) return "";
    if (!option.whole && !std::isfinite(value)) return "is not a finite number";
    return "is out of range (" + numberText(option.low) + " to " + numberText(option.high) + ")";
}

double checkNumber(const NumberOption& option, const String& text) {
    double value = 0.0;
    String problem = numberProblem(option, text.data, value);
    if (problem.length == 0) return value;
    String defaultText =
        option.defaultText ? String(option.defaultText) : numberText(option.defaultValue);
    consoleLine(String(option.name) + ": \"" + text + "\" " + problem +
                "; the default is used: " + defaultText + ".");
    return option.defaultValue;
}

double takeNumber(CommandLine& commandLine, const NumberOption& option) {
    // takeString leaves the count as it was when there is no value to take.
    int before = commandLine.count;
    String text = commandLine.takeString(option.name, "", option.minLength);
    if (commandLine.count == before) return option.defaultValue;
    return checkNumber(option, text);
}
