// Which swap-control extension sets the interval, against a fake GLX: the
// test display lists none, so the paths that really switch are only
// reachable this way. The GLX calls below take the place of libGL's.
#include <gtest/gtest.h>

#include <GL/glx.h>

#include <string>
#include <vector>

#include "platform/SwapControl.h"

namespace {

const char* fakeExtensions = nullptr;
// Zeroed memory the size of Xlib's display record: DefaultScreen reads it.
alignas(8) unsigned char displayRecord[sizeof(*_XPrivDisplay())] = {};
Display* const kFakeDisplay = reinterpret_cast<Display*>(displayRecord);
std::vector<std::string> calls;  // "EXT 0", "MESA 1", ...
int mesaResult = 0;
int sgiResult = 0;

void setExt(Display*, GLXDrawable, int interval) {
    calls.push_back("EXT " + std::to_string(interval));
}
int setMesa(unsigned interval) {
    calls.push_back("MESA " + std::to_string(interval));
    return mesaResult;
}
int setSgi(int interval) {
    calls.push_back("SGI " + std::to_string(interval));
    return sgiResult;
}

}  // namespace

extern "C" {
Display* glXGetCurrentDisplay() { return kFakeDisplay; }
GLXDrawable glXGetCurrentDrawable() { return 7; }
const char* glXQueryExtensionsString(Display*, int) { return fakeExtensions; }
__GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
    std::string wanted = reinterpret_cast<const char*>(name);
    if (wanted == "glXSwapIntervalEXT") return reinterpret_cast<__GLXextFuncPtr>(setExt);
    if (wanted == "glXSwapIntervalMESA") return reinterpret_cast<__GLXextFuncPtr>(setMesa);
    if (wanted == "glXSwapIntervalSGI") return reinterpret_cast<__GLXextFuncPtr>(setSgi);
    return nullptr;
}
}

namespace {

struct SwapCase {
    const char* extensions;
    int interval;
    const char* used;  // what setSwapInterval reports, null for none
    const char* call;  // the entry point called last, "" for none
};

TEST(SwapControl, PrefersExtThenMesaThenSgiAndMatchesWholeNames) {
    const SwapCase cases[] = {
        {"GLX_EXT_swap_control GLX_MESA_swap_control GLX_SGI_swap_control", 0,
         "GLX_EXT_swap_control", "EXT 0"},
        {"GLX_SGI_swap_control GLX_MESA_swap_control", 1, "GLX_MESA_swap_control", "MESA 1"},
        {"GLX_SGI_swap_control", 1, "GLX_SGI_swap_control", "SGI 1"},
        // SGI cannot switch synchronisation off.
        {"GLX_SGI_swap_control", 0, nullptr, ""},
        // A longer name that begins with a known one is another extension.
        {"GLX_EXT_swap_control_tear GLX_ARB_create_context", 0, nullptr, ""},
        {"GLX_EXT_swap_control_tear GLX_EXT_swap_control", 1, "GLX_EXT_swap_control", "EXT 1"},
        {"", 1, nullptr, ""},
        {nullptr, 1, nullptr, ""},
    };
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(c.extensions ? c.extensions : "(no extension string)");
        fakeExtensions = c.extensions;
        calls.clear();
        const char* used = setSwapInterval(c.interval);
        EXPECT_STREQ(used, c.used);
        EXPECT_EQ(calls.empty() ? "" : calls.back(), c.call);
    }
}

TEST(SwapControl, AFailingMesaCallFallsBackToSgi) {
    fakeExtensions = "GLX_MESA_swap_control GLX_SGI_swap_control";
    calls.clear();
    mesaResult = 1;
    EXPECT_STREQ(setSwapInterval(1), "GLX_SGI_swap_control");
    EXPECT_EQ(calls, (std::vector<std::string>{"MESA 1", "SGI 1"}));
    // Off: SGI cannot, so nothing sets it.
    calls.clear();
    EXPECT_EQ(setSwapInterval(0), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"MESA 0"}));
    mesaResult = 0;
}

}  // namespace
