# The table of seeded runs that scripts/shots-compare and
# scripts/offscreen-compare picture. Sourced, not run.

# Every run takes these after its own options; the first occurrence of an
# option wins, so a case can change the seed or the size. The scene of the
# key-effect tests: after 90 steps the shadows and the reflection show. The
# eye's start-up approach ends by frame 136: the cases at frame 200 show a
# view that has held still.
common=(-seed 22 -w 320 -h 320 -bench 90)
# name|options: the ground of tests/e2e's picture tables. Key O and -FPS are
# left out, since the frame rate they show is measured, not seeded.
cases=(
  "default|"
  "default size, frame 360|-w 480 -h 480 -bench 360"
  "other seed, 320x240|-seed 7 -w 320 -h 240"
  "anisotropy halved|-keys U"
  "anisotropy doubled|-keys u"
  "shadows off|-keys S"
  "shadows off and on|-keys SS"
  "reflection off|-keys R"
  "gloss off|-keys G"
  "masking off|-keys D"
  "fresnel off|-keys F"
  "light volumes off|-keys V"
  "parallel lights|-keys L"
  "shadow filter bilinear|-keys T"
  "ambient only|-keys 0"
  "one light|-keys 1"
  "three lights|-keys 3"
  "four lights|-keys 4"
  "one object|-keys 5"
  "two objects|-keys 6"
  "three objects|-keys 7"
  "paused|-keys p"
  "light 0 view|-keys e"
  "light 1 view|-keys ee"
  "last light view|-keys E"
  "light view, one light, parallel|-keys 1le"
  "help|-keys h"
  "help off again|-keys hh"
  "map thumbnails|-keys m"
  "map thumbnails, option|-maps"
  "map thumbnails, four lights|-maps -keys 4"
  "map thumbnails, shadows off|-keys sm"
  "depth maps, key|-keys k"
  "depth maps, option|-depth"
  "depth maps, four lights|-depth -keys 4"
  "depth maps and back|-keys kK"
  "shader passes, option|-glsl"
  "shader passes, key|-keys j"
  "shader passes, four lights|-glsl -keys 4"
  "shader passes, no reflection|-glsl -keys 4r"
  "shader passes, parallel|-glsl -keys 1l"
  "shader passes and back|-keys jJ"
  "shader passes, still view|-glsl -bench 200"
  "shader passes, still view, 480x480 four lights|-glsl -keys 4 -w 480 -h 480 -bench 200"
  "shader passes, still view, gloss off|-glsl -keys G -bench 200"
  "shader passes, still view, reflection off|-glsl -keys R -bench 200"
  "shader passes, still view, fresnel at the centre|-glsl -vfresnel 0 -bench 200"
  "shader passes, still view, anisotropy doubled|-glsl -keys u -bench 200"
  "shader passes, still view, paused|-glsl -keys p -bench 200"
  "shader passes, light 0 view, frame 200|-glsl -keys e -bench 200"
  "bias up: fixed, index maps|-keys a"
  "bias down: fixed, index maps|-keys A"
  "bias up: fixed, depth maps|-depth -keys a"
  "bias down: fixed, depth maps|-depth -keys A"
  "bias up: shaders, index maps|-glsl -keys a"
  "bias down: shaders, index maps|-glsl -keys A"
  "bias up: shaders, -depth|-glsl -depth -keys a"
  "bias down: shaders, -depth|-glsl -depth -keys A"
  "alpha bias option|-abias 0"
  "nearest filtering|-N"
  "bilinear filtering|-L"
  "trilinear filtering|-LL"
  "fresnel at the centre|-vfresnel 0"
  "single-buffered|-SINGLE"
)
# Pairs of cases whose pictures must differ within each revision, so that a
# run drawing blank or frozen pictures cannot pass as identical.
mustDiffer=("default|shadows off" "default|help" "default|light 0 view")
