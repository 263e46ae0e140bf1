#include <GL/glut.h>

#include "app/Startup.h"
#include "core/CommandLine.h"

int main(int argc, char** argv) {
    CommandLine commandLine(argc, argv);
    if (initialize(commandLine, argv) != 0) return 1;
    glutMainLoop();
    return 0;
}
