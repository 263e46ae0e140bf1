// The frame clock over a fake clock: mean steps, wrap-around and the
// resolution query's retries; and the real clock.
#include <gtest/gtest.h>

#include <vector>

#include "base/Stopwatch.h"
#include "platform/Platform.h"

namespace {

// A clock that repeats each reading a few times (as a busy-wait sees it)
// and then advances by the next step of a repeating pattern.
struct FakeClock {
    DWORD value = 0;
    std::vector<DWORD> steps;
    size_t nextStep = 0;
    int readsPerValue = 3;
    int readsOfValue = 0;
    int reads = 0;
};
FakeClock fake;

DWORD readFake() {
    ++fake.reads;
    if (fake.readsOfValue == fake.readsPerValue) {
        fake.value += fake.steps[fake.nextStep % fake.steps.size()];
        ++fake.nextStep;
        fake.readsOfValue = 0;
    }
    ++fake.readsOfValue;
    return fake.value;
}

class StopwatchTest : public ::testing::Test {
protected:
    void useClock(DWORD start, std::vector<DWORD> steps) {
        fake = FakeClock();
        fake.value = start;
        fake.steps = std::move(steps);
        setClockSource(readFake);
    }
    void TearDown() override { setClockSource(nullptr); }
};

struct ResolutionCase {
    const char* name;
    std::vector<DWORD> steps;
    double resolution;
    size_t changesWatched;
};

TEST_F(StopwatchTest, MeasuresTheMeanStep) {
    const ResolutionCase cases[] = {
        {"1 ms", {1}, 1.0, 20},
        {"15/16 ms", {15, 16}, 15.5, 20},
        {"10 ms", {10}, 10.0, 20},
        // 17 changes make 5100 ms, past the 5 s limit.
        {"300 ms", {300}, 300.0, 17},
        {"250 ms", {250}, 250.0, 20},
    };
    for (const ResolutionCase& c : cases) {
        SCOPED_TRACE(c.name);
        useClock(1000, c.steps);
        EXPECT_DOUBLE_EQ(Stopwatch::measureResolution(), c.resolution);
        EXPECT_EQ(fake.nextStep, c.changesWatched);
    }
}

TEST_F(StopwatchTest, NowIsTheUnsignedCount) {
    const DWORD readings[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    for (DWORD reading : readings) {
        useClock(reading, {1});
        fake.readsPerValue = 1000;
        EXPECT_DOUBLE_EQ(Stopwatch::now(), static_cast<double>(reading)) << reading;
    }
}

TEST_F(StopwatchTest, WrapGivesZeroAndResolutionRetries) {
    // Five 1 ms steps before the count wraps to zero.
    useClock(0xFFFFFFFFu - 4, {1});
    EXPECT_EQ(Stopwatch::measureResolution(), 0.0);
    EXPECT_EQ(fake.nextStep, 5u);

    useClock(0xFFFFFFFFu - 4, {1});
    EXPECT_DOUBLE_EQ(Stopwatch::resolution(), 1.0);
    EXPECT_EQ(fake.nextStep, 5u + 20u);
}

TEST_F(StopwatchTest, ResolutionDoesNotRetryAfterSuccess) {
    useClock(500, {2});
    EXPECT_DOUBLE_EQ(Stopwatch::resolution(), 2.0);
    EXPECT_EQ(fake.nextStep, 20u);
}

TEST_F(StopwatchTest, SecondFailureIsReturnedAsIs) {
    // A count that steps backwards by 16 fails both measurements.
    useClock(100000, {0xFFFFFFF0u});
    EXPECT_EQ(Stopwatch::resolution(), 0.0);
    EXPECT_EQ(fake.nextStep, 2u);
}

TEST(PlatformClock, RealClockAdvancesInMilliseconds) {
    setClockSource(nullptr);
    DWORD first = timeGetTime();
    DWORD later = first;
    while (later == first) later = timeGetTime();
    // Wrapping arithmetic: the difference is small even across a wrap.
    EXPECT_LT(static_cast<DWORD>(later - first), 1000u);
    EXPECT_EQ(requestTimerPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(releaseTimerPeriod(1), TIMERR_NOERROR);
}

}  // namespace
