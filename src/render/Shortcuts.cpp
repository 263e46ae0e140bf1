// The shortcuts' switches.
#include "render/Shortcuts.h"

Shortcuts shortcuts;
