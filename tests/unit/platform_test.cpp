// The platform layer: the GL library and its entry points, the message box
// and its seam, the clock seam.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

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

TEST(Platform, GlLibraryOpensWithItsEntryPoints) {
    for (const char* name : {kGlLibrary}) {
        SCOPED_TRACE(name);
        HMODULE module = openLibrary(name);
        ASSERT_NE(module, nullptr);
        EXPECT_NE(libraryEntry(module, "glGetString"), nullptr);
        EXPECT_EQ(libraryEntry(module, "glNoSuchFunction"), nullptr);
        EXPECT_EQ(libraryEntry(module, "_glGetString@4"), nullptr);
        EXPECT_NE(closeLibrary(module), 0);
    }
}

TEST(Platform, MissingLibraryAndNullArgumentsFailQuietly) {
    EXPECT_EQ(openLibrary("no-such-library-tarnwick.so"), nullptr);
    EXPECT_EQ(openLibrary(nullptr), nullptr);
    EXPECT_EQ(libraryEntry(nullptr, "glGetString"), nullptr);
    EXPECT_EQ(closeLibrary(nullptr), 0);
    EXPECT_EQ(glEntryPoint(nullptr), nullptr);
}

TEST(Platform, MessageBoxSeamReceivesTheCall) {
    lastBox = BoxCall();
    setMessageBoxHandler(recordBox);
    EXPECT_EQ(showMessageBox(nullptr, "line one\nline two", "Caption", MB_ICONWARNING), 42);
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
    int answer = showMessageBox(nullptr, "nobody sees this", "No Display", MB_ICONERROR);
    if (saved) setenv("DISPLAY", savedDisplay.c_str(), 1);
    else unsetenv("DISPLAY");
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(lastBox.calls, 0);
}

DWORD fixedClock() { return 123456u; }

// The real clock read straight from the system, truncated to 32 bits like timeGetTime.
DWORD systemMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<DWORD>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                              static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

// Whether timeGetTime reads the system's monotonic clock now: its reading lies between two
// system readings (unsigned differences, so a wrap of the 32-bit count does not matter).
::testing::AssertionResult readsSystemClock() {
    DWORD before = systemMilliseconds();
    DWORD reading = timeGetTime();
    DWORD after = systemMilliseconds();
    if (static_cast<DWORD>(reading - before) <= static_cast<DWORD>(after - before))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "timeGetTime " << reading << " outside [" << before << ", " << after << "]";
}

TEST(Platform, ClockSeamReplacesAndRestores) {
    ASSERT_TRUE(readsSystemClock());
    setClockSource(fixedClock);
    EXPECT_EQ(timeGetTime(), 123456u);
    EXPECT_FALSE(readsSystemClock());
    setClockSource(nullptr);
    EXPECT_TRUE(readsSystemClock());
    // And it runs on with the system clock.
    DWORD first = timeGetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    DWORD second = timeGetTime();
    EXPECT_GE(static_cast<DWORD>(second - first), 30u);
    EXPECT_TRUE(readsSystemClock());
}

}  // namespace
