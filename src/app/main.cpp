// Entry point: the usage text when asked for, else the start-up and GLUT's main loop.
#include <iostream>

#include "app/Startup.h"
#include "app/Usage.h"
#include "base/Settings.h"
#include "core/CommandLine.h"
#include "platform/WholeFile.h"
#include "platform/Window.h"

int main(int argc, char** argv) {
    occupyClosedStream(0);
    shell.standardOutputClosed = occupyClosedStream(1) ? 1 : 0;
    occupyClosedStream(2);
    CommandLine commandLine(argc, argv);
    // The title's value is taken whatever it looks like, even an option's
    // name such as -help: nothing may see it before the title does.
    readTitle(commandLine);
    // Before everything else: the usage text needs no window, no timer, no scene.
    if (takeHelpRequest(commandLine)) {
        std::cout << usageText() << std::flush;
        return 0;
    }
    if (initialize(commandLine, argv) != 0) return 1;
    runWindowLoop();
    return 0;
}
