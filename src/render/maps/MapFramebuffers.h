// Framebuffer objects through which each light's index pass draws straight
// into its shadow texture: no copy out of the window, and the light's
// pattern, drawn into the texture's colour once per map size or filter,
// stays there under the indices. Without framebuffer objects (or with
// shortcuts.mapFramebuffersOn 0, read at the next createShadowTextures) the maps go
// through the back buffer and a copy.
#pragma once

// Their names are kept in mapTargets (render/maps/IndexMaps.h).

// Attaches the shadow textures just made, with a depth buffer of their size
// and of the window's depth precision (at most 24 bits); ready only when
// all four are complete.
// Leaves the window's framebuffer bound.
void attachMapFramebuffers();
// Before the shadow textures are deleted: detaches them; the framebuffers
// are not used until the next attachMapFramebuffers. Leaves the window's
// framebuffer bound.
void releaseMapFramebuffers();
// Draws into light's shadow texture from now on.
void bindMapFramebuffer(int light);
// Draws into the window again.
void bindWindowFramebuffer();
