#!/usr/bin/env bash
# Both renderers side by side with glxgears, interleaved in rounds so that a
# machine whose load changes treats them alike: the built-in benchmark
# (-bench) of the fixed-function and the shader passes at 480x480 (default
# scene) and 1024x768 (two and four lights), and glxgears at both sizes, on
# two cores (taskset, LP_NUM_THREADS=2) and on all cores. Prints one line
# per run and the medians; not run by the tests.
# Needs a Release build (scripts/bench makes one in build-release/) and an
# X display (DISPLAY), glxgears (mesa-utils) and taskset.
# Tunable: ROUNDS (3), FRAMES_SMALL (300), FRAMES_LARGE (150).
set -u
repoRoot="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${TARNWICK_EXE:-$repoRoot/build-release/tarnwick}"
dataDir="$(dirname "$program")/data"
rounds="${ROUNDS:-3}"
small="${FRAMES_SMALL:-300}"
large="${FRAMES_LARGE:-150}"
export GALLIUM_DRIVER=llvmpipe vblank_mode=0
allCores="$(nproc)"
results="$(mktemp)"
trap 'rm -f "$results"' EXIT

# $1 cores, $2 label, then the program's options; appends "label cores fps".
tarnwick() {
  local cores="$1" label="$2"
  shift 2
  local line
  line="$(cd "$dataDir" && LP_NUM_THREADS="$cores" taskset -c "0-$((cores - 1))" \
    "$program" -seed 7 "$@" 2>&1 | grep '^bench:')"
  local fps
  fps="$(sed -n 's/.*s: \([0-9.]*\) FPS.*/\1/p' <<<"$line")"
  echo "$label $cores ${fps:-n/a}" | tee -a "$results"
}

# $1 cores, $2 size; the second five-second report of glxgears.
gears() {
  local cores="$1" size="$2" fps
  fps="$(LP_NUM_THREADS="$cores" taskset -c "0-$((cores - 1))" timeout 11.5 \
    glxgears -geometry "$size" 2>/dev/null | sed -n 's/.*= \([0-9.]*\) FPS/\1/p' | sed -n 2p)"
  echo "glxgears-$size $cores ${fps:-n/a}" | tee -a "$results"
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq 1 "$rounds"); do
  for cores in 2 "$allCores"; do
    gears "$cores" 480x480
    tarnwick "$cores" fixed-480 -bench "$small"
    tarnwick "$cores" shader-480 -bench "$small" -glsl
    tarnwick "$cores" fixed-1024x768-2 -bench "$large" -w 1024 -h 768
    tarnwick "$cores" shader-1024x768-2 -bench "$large" -w 1024 -h 768 -glsl
    tarnwick "$cores" fixed-1024x768-4 -bench "$large" -w 1024 -h 768 -keys 4
    tarnwick "$cores" shader-1024x768-4 -bench "$large" -w 1024 -h 768 -keys 4 -glsl
    gears "$cores" 1024x768
  done
  echo "load average after round $round: $(cut -d' ' -f1-3 /proc/loadavg)"
done

echo
echo "Medians of $rounds rounds (FPS):"
awk '{ key = $1 " " $2; v[key] = v[key] " " $3 }
  END { for (k in v) { n = split(v[k], a, " "); 
          for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
          printf "%s %s\n", k, (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 } }' "$results" | sort
