/*
 * Tries the EXT, MESA and SGI swap-control extensions in that order and stops at the first that is
 * listed, has an entry point and takes the interval. The answer depends on the current GLX
 * context: with no current display the extension string is null, nothing counts as listed and the
 * result is null.
 */
#include "platform/SwapControl.h"

#include <GL/glx.h>

#include <cstring>

namespace {

using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
using SwapIntervalMesa = int (*)(unsigned);
using SwapIntervalSgi = int (*)(int);

const char* const kExt = "GLX_EXT_swap_control";
const char* const kMesa = "GLX_MESA_swap_control";
const char* const kSgi = "GLX_SGI_swap_control";

// A whole-word search: one extension name may begin another.
bool listed(const char* extensions, const char* name) {
    if (!extensions) return false;
    size_t length = std::strlen(name);
    // Looking for GLX_EXT_swap_control in "GLX_EXT_swap_control_tear GLX_EXT_swap_control" rejects
    // the first hit, since '_' follows it, and goes on to accept the second.
    for (const char* p = extensions; (p = std::strstr(p, name)) != nullptr; p += length) {
        bool starts = p == extensions || p[-1] == ' ';
        bool ends = p[length] == '\0' || p[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

const char* glxExtensions(Display* display) {
    return display ? glXQueryExtensionsString(display, DefaultScreen(display)) : nullptr;
}

template <typename Fn>
Fn entryPoint(const char* name) {
    return reinterpret_cast<Fn>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

}  // namespace

const char* setSwapInterval(int interval) {
    Display* display = glXGetCurrentDisplay();
    const char* extensions = glxExtensions(display);
    if (listed(extensions, kExt)) {
        // The EXT setter returns nothing, so calling it counts as success; the MESA and SGI
        // setters return 0 on success and otherwise the next extension gets its turn.
        if (auto set = entryPoint<SwapIntervalExt>("glXSwapIntervalEXT")) {
            set(display, glXGetCurrentDrawable(), interval);
            return kExt;
        }
    }
    if (listed(extensions, kMesa)) {
        auto set = entryPoint<SwapIntervalMesa>("glXSwapIntervalMESA");
        if (set && set(static_cast<unsigned>(interval)) == 0) return kMesa;
    }
    // The SGI extension knows no interval 0.
    if (interval > 0 && listed(extensions, kSgi)) {
        auto set = entryPoint<SwapIntervalSgi>("glXSwapIntervalSGI");
        if (set && set(interval) == 0) return kSgi;
    }
    return nullptr;
}
