/*
 * Walks the loaded shared objects and reopens the GL driver's own with RTLD_NODELETE, so closing
 * them no longer unmaps them.
 */
#include "gl/support/DriverPin.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {

// The driver's own libraries: the loader unloads them at exit.
bool isDriverLibrary(const char* path) {
    return std::strstr(path, "/dri/") || std::strstr(path, "libgallium") ||
           std::strstr(path, "libLLVM") || std::strstr(path, "libglapi");
}

int pin(struct dl_phdr_info* info, size_t, void*) {
    // RTLD_NOLOAD keeps dlopen from loading anything new.
    if (info->dlpi_name && isDriverLibrary(info->dlpi_name))
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    // A nonzero result would end the walk early.
    return 0;
}

}  // namespace

void pinGlDriver() { dl_iterate_phdr(pin, nullptr); }
