// The switches of the frame's shortcuts: ways to the same picture with less
// work, each on by default. Tests and benchmarks switch them off to hold the
// picture against the long way or to time it; nothing in the program does.
#pragma once

struct Shortcuts {
    int mapClearSkipOn = 1;       // no alpha clear where the floor covers the map
                                  // (cell by cell)
    int mapFramebuffersOn = 1;    // maps drawn into framebuffer objects where GL has them;
                                  // read at the next createShadowTextures
    int glossFloorOneDrawOn = 1;  // gloss floor in one draw where GL can
    int lightPassScissorOn = 1;   // each light pass confined to its light's reach
    int floorSampleKeptOn = 1;    // the floor's filtered sample kept while the view holds
};
extern Shortcuts shortcuts;
