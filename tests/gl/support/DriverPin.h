// Keeps the GL driver's libraries mapped until the process ends, so the leak
// checker can name them (and its suppressions apply) instead of reporting
// allocations from an unloaded module.
#pragma once

// Needs a current context, so the driver is loaded.
void pinGlDriver();
