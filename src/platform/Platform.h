// What the program needs of the system, on Linux: the millisecond clock, the
// message box and run-time library loading (the window: platform/Window.h).
#pragma once

#include <cstdint>

using DWORD = std::uint32_t;
using UINT = unsigned int;
using HWND = void*;
using HMODULE = void*;
using PROC = void (*)();

constexpr UINT MB_OK = 0x00;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr int IDOK = 1;
constexpr UINT TIMERR_NOERROR = 0;

// Milliseconds since an arbitrary origin, wrapping at 2^32 as on Windows.
DWORD timeGetTime();
UINT requestTimerPeriod(UINT periodMs);
UINT releaseTimerPeriod(UINT periodMs);

// A modal dialog on the X display; returns IDOK once the user answered it.
int showMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// The system's GL library, where the entry points are looked up.
constexpr const char* kGlLibrary = "libGL.so.1";
HMODULE openLibrary(const char* name);
PROC libraryEntry(HMODULE module, const char* name);
int closeLibrary(HMODULE module);
PROC glEntryPoint(const char* name);

// Seams for tests: replace the clock and the message box; null restores them.
using ClockSource = DWORD (*)();
using MessageBoxHandler = int (*)(const char* text, const char* caption, UINT type);
void setClockSource(ClockSource source);
void setMessageBoxHandler(MessageBoxHandler handler);
