#include "platform/Platform.h"

#include "platform/Window.h"

#include <dlfcn.h>

#include <ctime>

namespace {

// The clock a test put in place of the system's, null for the system's.
struct ClockSeam {
    ClockSource clockSource = nullptr;
};
ClockSeam clockSeam;

DWORD monotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Unsigned arithmetic wraps at 2^32 exactly as the 32-bit count does.
    return static_cast<DWORD>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                              static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

}  // namespace

DWORD timeGetTime() {
    return clockSeam.clockSource ? clockSeam.clockSource() : monotonicMilliseconds();
}

// The monotonic clock already has millisecond granularity: every period is granted.
UINT requestTimerPeriod(UINT) { return TIMERR_NOERROR; }
UINT releaseTimerPeriod(UINT) { return TIMERR_NOERROR; }

void setClockSource(ClockSource source) { clockSeam.clockSource = source; }

HMODULE openLibrary(const char* name) {
    if (!name) return nullptr;
    return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

PROC libraryEntry(HMODULE module, const char* name) {
    if (!module || !name) return nullptr;
    return reinterpret_cast<PROC>(dlsym(module, name));
}

int closeLibrary(HMODULE module) {
    if (!module) return 0;
    return dlclose(module) == 0 ? 1 : 0;
}

PROC glEntryPoint(const char* name) {
    if (!name) return nullptr;
    return windowEntryPoint(name);
}
