/*
 * Runs the program from start keys and a frame count instead of a user, and writes the pictures
 * and figures such a run is asked for. onScriptedDisplay takes a clock reading around each
 * onDisplay, counts the frame, types the start keys after the first and ends a fixed-step run
 * after the last. captureFrame takes the frame in progress to be scriptedFrames + 1, so it has to
 * run before that count goes up. Write failures end in exit code 1 when nobody is there to read a
 * message.
 */
#include "input/ScriptedRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <vector>

#include "base/Errors.h"
#include "base/Settings.h"
#include "image/PngFile.h"
#include "input/Benchmark.h"
#include "input/Callbacks.h"
#include "input/Handout.h"
#include "input/Keyboard.h"
#include "platform/WholeFile.h"
#include "render/frame/FrameLoop.h"

ScriptedProgress scriptedProgress;

namespace {

constexpr int kMessageTicks = 3;
// Tied to the four digits in nextShotName's pattern and to the file name in captureFrame's
// message; change them together.
constexpr int kMaxShotNumber = 9999;

// The benchmark's clock readings.
struct BenchTimes {
    std::vector<double> benchStampsMs;  // before frame 1, then after each frame
    double benchCpuStart = 0.0;         // the process's CPU seconds before frame 1
};
BenchTimes benchTimes;

// Finer than the millisecond clock: frames of a fast driver take fractions of one.
double benchClockMs() {
    using namespace std::chrono;
    // The steady clock ignores changes to the system time. Its starting point is arbitrary, so
    // only differences between readings mean anything.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Every thread of the process, the driver's included.
double processCpuSeconds() {
    // Zeroed first, because the call's result is not checked: a failure then reads as 0 seconds.
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return used.tv_sec + used.tv_nsec * 1e-9;
}

// Folders count as well as files, and every failure of stat reads as absent.
bool fileExists(const char* path) {
    struct stat status;
    return stat(path, &status) == 0;
}

// Looks where captureFrame will write, since both send the bare name through userPath.
bool shotNameTaken(const char* name) { return fileExists(userPath(name).data); }

// The bench line on standard output, or why it did not get there: the
// figures are what the run is for.
String printBenchLine(const String& line) {
    if (shell.standardOutputClosed) return "standard output is closed";
    // Error flags left by earlier output would make this line look failed, so both streams and
    // errno start clean.
    std::cout.clear();
    std::clearerr(stdout);
    errno = 0;
    // Without the flush the text could sit in the buffer and a write error would surface only
    // after the test below.
    std::cout << line.data << '\n' << std::flush;
    if (std::cout) return String();
    return errno ? std::strerror(errno) : "standard output failed";
}

void finishFixedStepRun() {
    if (startup.benchFrames > 0) {
        // Read before the summary is worked out and printed, so that this work is not charged to
        // the frames.
        double cpuSeconds = processCpuSeconds() - benchTimes.benchCpuStart;
        String problem =
            printBenchLine(benchLine(summarizeFrames(benchTimes.benchStampsMs), startup.windowWidth,
                                     startup.windowHeight, cpuSeconds));
        if (problem.length > 0) {
            errorLine("Can't write the bench line (" + problem + ").");
            quit(1);
        }
        if (startup.benchCsvFile.length > 0) {
            String csv = frameTimesCsv(benchTimes.benchStampsMs);
            problem = writeWholeFile(startup.benchCsvFile.data, csv.data, csv.length).c_str();
            if (problem.length > 0) {
                errorLine("Can't write the frame times to " + startup.benchCsvFile + " (" +
                          problem + ").");
                quit(1);
            }
        }
    }
    // A failed w picture does not stop an unattended run; it is counted and turns into the exit
    // code here.
    quit(scriptedProgress.failedWrites > 0 ? 1 : 0);
}

}  // namespace

bool scriptedRun() { return startup.startKeys.length > 0 || frameLoop.fixedFrameStep != 0; }

// The benchmark's length wins: with benchFrames at 600, the picture and the handout come from
// frame 600 as well.
int lastScriptedFrame() { return startup.benchFrames > 0 ? startup.benchFrames : kShotFrames; }

void onScriptedDisplay() {
    // This extra reading before frame 1 makes n frames leave n + 1 stamps, 601 for 600 frames, and
    // each frame's time is the difference of two neighbours.
    if (scriptedProgress.scriptedFrames == 0 && frameLoop.fixedFrameStep) {
        benchTimes.benchCpuStart = processCpuSeconds();
        benchTimes.benchStampsMs.assign(1, benchClockMs());
    }
    onDisplay();
    ++scriptedProgress.scriptedFrames;
    // Taken before the start keys are typed, so the rebuilds they cause count towards frame 2.
    if (frameLoop.fixedFrameStep) benchTimes.benchStampsMs.push_back(benchClockMs());
    // As if typed between the first frame and the second.
    if (scriptedProgress.scriptedFrames == 1) typeKeys(startup.startKeys);
    if (frameLoop.fixedFrameStep && scriptedProgress.scriptedFrames >= lastScriptedFrame())
        finishFixedStepRun();
}

void captureFrame() {
    String problem;
    if (frameLoop.fixedFrameStep && startup.shotFile.length > 0 &&
        scriptedProgress.scriptedFrames + 1 == lastScriptedFrame() &&
        saveFramePng(startup.shotFile.data, startup.windowWidth, startup.windowHeight, problem) !=
            0) {
        errorLine("Can't write the picture " + startup.shotFile + " (" + problem + ").");
        quit(1);
    }
    // Has to come after the single picture, because writeHandout draws the steps over the finished
    // frame.
    if (frameLoop.fixedFrameStep && startup.passesFolder.length > 0 &&
        scriptedProgress.scriptedFrames + 1 == lastScriptedFrame() && writeHandout(problem) != 0) {
        errorLine("Can't write the steps of the frame: " + problem + ".");
        quit(1);
    }
    if (!scriptedProgress.windowShotRequested) return;
    // Cleared before the attempt, so one key press gives one try even when saving fails.
    scriptedProgress.windowShotRequested = 0;
    String name = nextShotName(shotNameTaken);
    if (name.length == 0) {
        setTitleMessage("Can't Save: tarnwick-9999.png is taken.", kMessageTicks);
        return;
    }
    // The title has room for the name only; the console names the whole path.
    String path = userPath(name);
    bool saved = saveFramePng(path.data, startup.windowWidth, startup.windowHeight, problem) == 0;
    setTitleMessage((saved ? "Saved " : "Can't Save ") + name + ".", kMessageTicks);
    if (saved) {
        consoleLine("Saved " + path + ".");
    } else if (startup.unattended) {
        // Nobody reads the title: the run's exit code says it.
        errorLine("Can't Save " + path + " (" + problem + ").");
        ++scriptedProgress.failedWrites;
    } else {
        consoleLine("Can't Save " + path + " (" + problem + ").");
    }
}

// Each key finishes its effect and rebuilds before the next one starts, so "Dd" switches masking
// reflection and back again. A w among them asks for a picture of frame 2, as frame 1 is already
// done.
void typeKeys(const String& text) {
    for (int i = 0; i < text.length; ++i) keyboard(static_cast<unsigned char>(text.data[i]), 0, 0);
}

// Absolute names pass unchanged. Others start from the environment variable's folder when it is
// set and not empty, otherwise from the working directory: with /data there, shots/a.png becomes
// /data/shots/a.png.
String userPath(const String& name) {
    if (name.length > 0 && name.data[0] == '/') return name;
    const char* start = std::getenv("TARNWICK_START_DIR");
    String folder;
    if (start && *start) {
        folder = start;
    } else {
        // Given a null buffer, getcwd allocates one, which is freed below; on failure it returns
        // null, the folder becomes "." and free accepts the null.
        char* here = getcwd(nullptr, 0);
        folder = here ? here : ".";
        std::free(here);
    }
    return pathIn(folder, name);
}

// Both /tmp and /tmp/ give /tmp/a.png for a.png. An empty folder gives /a.png, so callers pass "."
// for the current one.
String pathIn(const String& folder, const String& name) {
    bool slashEnds = folder.length > 0 && folder.data[folder.length - 1] == '/';
    return folder + (slashEnds ? "" : "/") + name;
}

// Takes the lowest free number, so gaps are filled: with 0001 and 0003 taken the result is
// tarnwick-0002.png. An empty String means that every number is taken.
String nextShotName(bool (*exists)(const char* path)) {
    for (int number = 1; number <= kMaxShotNumber; ++number) {
        String name;
        formatString(name, "tarnwick-%04d.png", number);
        if (!exists(name.data)) return name;
    }
    return String();
}
