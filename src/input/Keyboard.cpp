#include "input/Keyboard.h"

#include "app/Errors.h"

namespace {
constexpr unsigned char kEscape = 27;
}

void keyboard(unsigned char key, int, int) {
    switch (key) {
    case kEscape:
        quit(0);
    default:
        break;
    }
}
