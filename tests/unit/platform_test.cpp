#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Platform.h"

namespace {

struct BoxCall {
    int calls = 0;
    std::string text, caption;
    UINT type = 0;
};
BoxCall lastBox;

int recordBox(const char* text, const char* caption, UINT type) {
    ++lastBox.calls;
    lastBox.text = text;
    lastBox.caption = caption;
    lastBox.type = type;
    return 42;
}

TEST(Platform, SystemGlLibraryStandsInForOpengl32) {
    for (const char* name : {"opengl32.dll", "OPENGL32.DLL"}) {
        SCOPED_TRACE(name);
        HMODULE module = LoadLibraryA(name);
        ASSERT_NE(module, nullptr);
        EXPECT_NE(GetProcAddress(module, "glGetString"), nullptr);
        EXPECT_EQ(GetProcAddress(module, "glNoSuchFunction"), nullptr);
        EXPECT_EQ(GetProcAddress(module, "_glGetString@4"), nullptr);
        EXPECT_NE(FreeLibrary(module), 0);
    }
}

TEST(Platform, MissingLibraryAndNullArgumentsFailQuietly) {
    EXPECT_EQ(LoadLibraryA("no-such-library-tarnwick.so"), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "glGetString"), nullptr);
    EXPECT_EQ(FreeLibrary(nullptr), 0);
    EXPECT_EQ(wglGetProcAddress(nullptr), nullptr);
}

TEST(Platform, MessageBoxSeamReceivesTheCall) {
    lastBox = BoxCall();
    setMessageBoxHandler(recordBox);
    EXPECT_EQ(MessageBoxA(nullptr, "line one\nline two", "Caption", MB_ICONWARNING), 42);
    setMessageBoxHandler(nullptr);
    EXPECT_EQ(lastBox.calls, 1);
    EXPECT_EQ(lastBox.text, "line one\nline two");
    EXPECT_EQ(lastBox.caption, "Caption");
    EXPECT_EQ(lastBox.type, MB_ICONWARNING);
}

TEST(Platform, MessageBoxWithoutDisplayReturnsAtOnce) {
    lastBox = BoxCall();
    setMessageBoxHandler(nullptr);
    const char* saved = std::getenv("DISPLAY");
    std::string savedDisplay = saved ? saved : "";
    setenv("DISPLAY", ":9876", 1);
    int answer = MessageBoxA(nullptr, "nobody sees this", "No Display", MB_ICONERROR);
    if (saved) setenv("DISPLAY", savedDisplay.c_str(), 1);
    else unsetenv("DISPLAY");
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(lastBox.calls, 0);
}

DWORD fixedClock() { return 123456u; }

TEST(Platform, ClockSeamReplacesAndRestores) {
    setClockSource(fixedClock);
    EXPECT_EQ(timeGetTime(), 123456u);
    setClockSource(nullptr);
    DWORD a = timeGetTime(), b = timeGetTime();
    EXPECT_LT(static_cast<DWORD>(b - a), 1000u);
}

}  // namespace
