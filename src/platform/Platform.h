// The Windows interfaces the program is written against, provided on Linux:
// the multimedia clock, the message box and run-time library loading.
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
UINT timeBeginPeriod(UINT periodMs);
UINT timeEndPeriod(UINT periodMs);

// A modal dialog on the X display; returns IDOK once the user answered it.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// "opengl32.dll" stands for the system's GL library.
HMODULE LoadLibraryA(const char* name);
PROC GetProcAddress(HMODULE module, const char* name);
int FreeLibrary(HMODULE module);
PROC wglGetProcAddress(const char* name);

// Seams for tests: replace the clock and the message box; null restores them.
using ClockSource = DWORD (*)();
using MessageBoxHandler = int (*)(const char* text, const char* caption, UINT type);
void setClockSource(ClockSource source);
void setMessageBoxHandler(MessageBoxHandler handler);
