// Texture internal formats named by text ("RGB", "gl_rgb5_a1", "L8_A8", ...).
#pragma once

#include "core/String.h"

// Upper case, "GL_" in front unless a component count, short forms expanded.
String normalizedFormatName(String name);
// The glTexImage2D internal format for a name under the given GL version:
// enums from 1.1 on, component counts (default 3) below.
int internalFormatForVersion(String name, float version);
// internalFormatForVersion with the current context's openGlVersion.
int internalFormatFromName(String name);
