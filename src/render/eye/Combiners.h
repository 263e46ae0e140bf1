// The two texture-combiner set-ups, compiled into indexCombinerList and
// glossCombinerList at start-up. buildDisplayLists in scene/DisplayLists.cpp
// is the one place where scene calls up into render.
#pragma once

// Index comparison: on the projection unit, colour = previous x projected
// texel and alpha = 0.5 + (own alpha - alpha seen by the light).
// Leaves the projection unit selected.
void setupShadowCombiner();
// Gloss floor: on the primary unit, colour = previous x texel and alpha =
// texel alpha + primary alpha - 0.5. Leaves the primary unit selected.
void setupGlossCombiner();
