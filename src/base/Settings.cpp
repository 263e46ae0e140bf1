/*
 * Defines the one shared instance of each settings record, starting from the header's defaults.
 */
#include "base/Settings.h"

#include <GL/glut.h>

StartOptions startup;
EffectSwitches effects;
ShadowSettings shadowing;
SceneSettings sceneSettings;
ShellState shell;
