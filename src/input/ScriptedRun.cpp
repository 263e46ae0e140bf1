/*
 * Runs the program from start-up settings instead of a user, and saves drawn frames as PNG files.
 * onScriptedDisplay draws a frame through onDisplay, counts it in scriptedProgress, types the
 * start-up keys after the first one and ends a fixed-step run at lastScriptedFrame. captureFrame
 * has to run while a frame is being drawn, before that count goes up, since it works out the
 * current frame as the count plus one. The benchmark's readings gather in benchTimes until
 * finishFixedStepRun reports them and quits.
 */
#include "input/ScriptedRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "base/Errors.h"
#include "base/Settings.h"
#include "image/PngFile.h"
#include "input/Benchmark.h"
#include "input/Callbacks.h"
#include "input/Keyboard.h"
#include "render/frame/FrameLoop.h"

ScriptedProgress scriptedProgress;

namespace {

constexpr int kMessageTicks = 3;
constexpr int kMaxShotNumber = 9999;

// The benchmark's clock readings.
struct BenchTimes {
    // One more entry than frames drawn: frame n took stamp n minus stamp n-1, so 100 frames leave
    // 101 stamps.
    std::vector<double> benchStampsMs;  // before frame 1, then after each frame
    double benchCpuStart = 0.0;         // the process's CPU seconds before frame 1
};
BenchTimes benchTimes;

// Finer than the millisecond clock: frames of a fast driver take fractions of one.
double benchClockMs() {
    using namespace std::chrono;
    // steady_clock never jumps when the system time is set, so differences between stamps stay
    // valid.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Every thread of the process, the driver's included.
double processCpuSeconds() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return used.tv_sec + used.tv_nsec * 1e-9;
}

bool fileExists(const char* path) {
    struct stat status;
    return stat(path, &status) == 0;
}

// Resolves the name as captureFrame does before saving, so the check and the save look in the same
// folder.
bool shotNameTaken(const char* name) { return fileExists(userPath(name).data); }

bool writeText(const char* path, const String& text) {
    std::FILE* file = std::fopen(path, "w");
    if (!file) return false;
    bool written = std::fwrite(text.data, 1, text.length, file) == static_cast<size_t>(text.length);
    // Buffered data may reach the disk only in fclose, so a full disk can show up here. Closing
    // comes first in the condition so that a short write still closes the file.
    return std::fclose(file) == 0 && written;
}

void finishFixedStepRun() {
    if (startup.benchFrames > 0) {
        double cpuSeconds = processCpuSeconds() - benchTimes.benchCpuStart;
        consoleLine(benchLine(summarizeFrames(benchTimes.benchStampsMs), startup.windowWidth,
                              startup.windowHeight, cpuSeconds));
        if (startup.benchCsvFile.length > 0 &&
            !writeText(startup.benchCsvFile.data, frameTimesCsv(benchTimes.benchStampsMs))) {
            errorLine("Can't write the frame times to " + startup.benchCsvFile + ".");
            quit(1);
        }
    }
    quit(0);
}

}  // namespace

bool scriptedRun() { return startup.startKeys.length > 0 || frameLoop.fixedFrameStep != 0; }

int lastScriptedFrame() { return startup.benchFrames > 0 ? startup.benchFrames : kShotFrames; }

void onScriptedDisplay() {
    // Read before the first onDisplay, so the first frame has a start to be measured from. The CPU
    // time is read first, which keeps the wall clock reading next to the drawing.
    if (scriptedProgress.scriptedFrames == 0 && frameLoop.fixedFrameStep) {
        benchTimes.benchCpuStart = processCpuSeconds();
        benchTimes.benchStampsMs.assign(1, benchClockMs());
    }
    onDisplay();
    ++scriptedProgress.scriptedFrames;
    // Stamped before the start-up keys are typed, so the work those keys cause counts towards the
    // second frame, not the first.
    if (frameLoop.fixedFrameStep) benchTimes.benchStampsMs.push_back(benchClockMs());
    // As if typed between the first frame and the second.
    if (scriptedProgress.scriptedFrames == 1) typeKeys(startup.startKeys);
    if (frameLoop.fixedFrameStep && scriptedProgress.scriptedFrames >= lastScriptedFrame())
        finishFixedStepRun();
}

void captureFrame() {
    if (frameLoop.fixedFrameStep && startup.shotFile.length > 0 &&
        scriptedProgress.scriptedFrames + 1 == lastScriptedFrame() &&
        saveFramePng(startup.shotFile.data, startup.windowWidth, startup.windowHeight) != 0) {
        errorLine("Can't write the picture " + startup.shotFile + ".");
        quit(1);
    }
    if (!scriptedProgress.windowShotRequested) return;
    // Cleared before the attempt, so a failed save is reported once and not tried again on every
    // frame.
    scriptedProgress.windowShotRequested = 0;
    String name = nextShotName(shotNameTaken);
    if (name.length == 0) {
        setTitleMessage("Can't Save: tarnwick-9999.png is taken.", kMessageTicks);
        return;
    }
    // The title has room for the name only; the console names the whole path.
    String path = userPath(name);
    bool saved = saveFramePng(path.data, startup.windowWidth, startup.windowHeight) == 0;
    consoleLine((saved ? "Saved " : "Can't Save ") + path + ".");
    setTitleMessage((saved ? "Saved " : "Can't Save ") + name + ".", kMessageTicks);
}

void typeKeys(const String& text) {
    for (int i = 0; i < text.length; ++i) keyboard(static_cast<unsigned char>(text.data[i]), 0, 0);
}

String userPath(const String& name) {
    if (name.length > 0 && name.data[0] == '/') return name;
    const char* start = std::getenv("TARNWICK_START_DIR");
    String folder;
    // A variable that is set but empty counts as unset.
    if (start && *start) {
        folder = start;
    } else {
        // With a null buffer getcwd allocates the result itself, hence the free; on failure it
        // returns null, which free accepts.
        char* here = getcwd(nullptr, 0);
        folder = here ? here : ".";
        std::free(here);
    }
    // Avoids a doubled slash: the folder / gives /a.png, while /home gives /home/a.png.
    bool slashEnds = folder.length > 0 && folder.data[folder.length - 1] == '/';
    return folder + (slashEnds ? "" : "/") + name;
}

String writeProblem(const String& path) {
    if (path.length == 0) return "no file name";
    struct stat status;
    // Asked before the open below, which creates a missing file and would hide whether it had been
    // there.
    bool existed = stat(path.data, &status) == 0;
    if (existed && S_ISDIR(status.st_mode)) return "a folder";
    // O_APPEND without O_TRUNC leaves the contents of an existing file as they are; nothing is
    // written through this descriptor.
    int file = open(path.data, O_WRONLY | O_CREAT | O_APPEND, 0666);
    if (file < 0) return std::strerror(errno);
    close(file);
    // Removes only a file that this probe created itself.
    if (!existed) unlink(path.data);
    return String();
}

String nextShotName(bool (*exists)(const char* path)) {
    // Takes the lowest free number, so gaps are filled: with 0001 and 0003 taken the result is
    // tarnwick-0002.png.
    for (int number = 1; number <= kMaxShotNumber; ++number) {
        String name;
        formatString(name, "tarnwick-%04d.png", number);
        if (!exists(name.data)) return name;
    }
    return String();
}
