// Swap synchronisation of the current GLX window, through whichever
// swap-control extension the driver offers.
#pragma once

// Sets the swap interval of the current window: 0 swaps at once, 1 waits
// for the vertical retrace. Returns the extension used, or null when none
// can set that interval.
const char* setSwapInterval(int interval);
