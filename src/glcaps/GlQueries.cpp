#include "glcaps/GlQueries.h"

#include "glcaps/GlSource.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

RendererQuirks rendererQuirks;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the longest decimal number (sign, digits, point, exponent) at text.
int decimalPrefix(const char* text) {
    int i = 0;
    if (text[i] == '+' || text[i] == '-') ++i;
    int digits = 0;
    while (isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (text[i] == '.') {
        ++i;
        while (isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return 0;
    if (text[i] == 'e' || text[i] == 'E') {
        int j = i + 1;
        if (text[j] == '+' || text[j] == '-') ++j;
        if (isDigit(text[j])) {
            while (isDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

}  // namespace

float openGlVersion() {
    const char* version = reinterpret_cast<const char*>(glSource.getGlString(GL_VERSION));
    if (!version) return 1.0f;

    // Only the first three characters count; a shorter string is padded with blanks.
    char field[4] = {' ', ' ', ' ', '\0'};
    for (int i = 0; i < 3 && version[i] != '\0'; ++i) field[i] = version[i];
    // Leading white space is skipped as the C conversions skip it.
    const char* start = field;
    while (std::isspace(static_cast<unsigned char>(*start))) ++start;

    // strtod alone would also take hex, "inf" and "nan"; hand it only the
    // decimal prefix.
    char number[4] = {'\0', '\0', '\0', '\0'};
    std::memcpy(number, start, decimalPrefix(start));
    float value = number[0] ? static_cast<float>(std::strtod(number, nullptr)) : 0.0f;
    return value < 1.0f ? 1.0f : value;
}

bool hasExtension(const String& name) {
    String extensions;
    const char* text = reinterpret_cast<const char*>(glSource.getGlString(GL_EXTENSIONS));
    if (text) extensions = text;
    return std::strstr(extensions.data, name.data) != nullptr;
}

void queryRenderer() {
    String renderer;
    const char* text = reinterpret_cast<const char*>(glSource.getGlString(GL_RENDERER));
    if (text) renderer = text;
    renderer.toUpper();
    if (renderer.find("TNT") != 0) rendererQuirks.polygonOffsetWorkaround = true;
    if (renderer.find("LLVMPIPE") != 0) rendererQuirks.anisotropyUnbounded = true;
    if (renderer.find("ZINK") != 0) {
        rendererQuirks.mixedStripListsGrow = true;
        rendererQuirks.listCallsGrow = true;
        rendererQuirks.framesPileUp = renderer.find("LLVMPIPE") != 0;
    }
}
