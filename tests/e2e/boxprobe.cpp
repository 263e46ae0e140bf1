// Shows one message box: boxprobe <text> <caption> <style>, then prints the
// answer, so the end-to-end tests can drive a box without the whole program.
#include <cstdio>
#include <cstdlib>

#include "platform/Platform.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: boxprobe text caption style\n");
        return 2;
    }
    std::printf("showing\n");
    std::fflush(stdout);
    int answer = showMessageBox(nullptr, argv[1], argv[2],
                                static_cast<UINT>(std::strtoul(argv[3], nullptr, 0)));
    std::printf("answer %d\n", answer);
    return 0;
}
