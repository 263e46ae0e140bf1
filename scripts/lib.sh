# Shared by scripts/run and scripts/test: packages, build, private Xvfb.
# Sourced, not run.

repoRoot="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# TARNWICK_BUILD_DIR lets a developer keep a build of their own. Absolute,
# since scripts/run changes into the data folder before starting it.
buildDir="$(realpath -m "${TARNWICK_BUILD_DIR:-$repoRoot/build}")"

# What building and running the program takes: compiler, CMake, GLUT, GLU,
# the GL driver, EGL for the off-screen surface, libpng, and xdpyinfo to
# tell whether a display is there.
programPackages=(
  build-essential cmake freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri libegl-dev libegl-mesa0
  libx11-dev libpng-dev x11-utils
)
# A private X server, for the tests and scripts that drive or compare windows.
displayPackages=(xvfb)
# The rest, for scripts/test and scripts/bench: GoogleTest, Google Benchmark,
# the end-to-end tests' Python, key sender and screen grabber, the
# manual-page check, clang for the fuzzer, gdb for the diagnosis of a stuck
# program, glxgears for comparison, the desktop entry's validator,
# clang-format for the format check, and lavapipe for the picture tests on
# zink.
testPackages=(
  libgtest-dev googletest libbenchmark-dev python3 xdotool imagemagick man-db clang gdb
  mesa-utils desktop-file-utils clang-format mesa-vulkan-drivers
)
requiredPackages=("${programPackages[@]}" "${displayPackages[@]}" "${testPackages[@]}")

asRoot() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

isInstalled() {
  dpkg -s "$1" 2>/dev/null | grep -q '^Status: install ok installed'
}

# Installs those of the named packages that dpkg does not report as installed.
installPackages() {
  local missing=()
  local package
  for package in "$@"; do
    isInstalled "$package" || missing+=("$package")
  done
  if [ "${#missing[@]}" -eq 0 ]; then return 0; fi
  echo "Installing: ${missing[*]}"
  asRoot apt-get update
  asRoot env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}

# The package with the sanitizer and libFuzzer runtimes of the installed
# clang: Debian names it after clang's major version (libclang-rt-14-dev
# for clang 14).
clangRuntimePackage() {
  local version
  version="$(clang -dumpversion 2>/dev/null)" || return 1
  [ -n "$version" ] || return 1
  echo "libclang-rt-${version%%.*}-dev"
}

# What scripts/run needs: the program's packages, and with "display" also
# those for a private X server. TARNWICK_SKIP_INSTALL=1 skips the check.
installForRun() {
  if [ "${TARNWICK_SKIP_INSTALL:-0}" = 1 ]; then return 0; fi
  local packages=("${programPackages[@]}")
  if [ "${1:-}" = display ]; then packages+=("${displayPackages[@]}"); fi
  installPackages "${packages[@]}"
}

# Everything in requiredPackages and the clang runtime, for the tests, the
# benchmarks and the fuzzer; TARNWICK_SKIP_INSTALL=1 skips the check for
# repeated local runs.
installMissing() {
  if [ "${TARNWICK_SKIP_INSTALL:-0}" = 1 ]; then return 0; fi
  installPackages "${requiredPackages[@]}" || return 1
  # Only known once clang is there.
  local runtime
  runtime="$(clangRuntimePackage)" || {
    echo "clang does not report its version" >&2
    return 1
  }
  installPackages "$runtime"
}

# Configures and builds the program and its images only, all scripts/run needs.
buildProgram() {
  cmake -S "$repoRoot" -B "$buildDir" && cmake --build "$buildDir" --target tarnwick -j"$(nproc)"
}

# Builds the targets of a revision in Release under build-compare/COMMIT, from
# the commit's files alone (git archive), so nothing of the working tree
# leaks in; a tree already configured is only brought up to date.
buildRevision() {
  local commit="$1" tree="$repoRoot/build-compare/$1"
  shift
  if [ ! -f "$tree/build/CMakeCache.txt" ]; then
    rm -rf "$tree" && mkdir -p "$tree/source" || return 1
    git -C "$repoRoot" archive "$commit" | tar -x -C "$tree/source" || return 1
    cmake -S "$tree/source" -B "$tree/build" -DCMAKE_BUILD_TYPE=Release >/dev/null || return 1
  fi
  cmake --build "$tree/build" -j"$(nproc)" --target "$@" >/dev/null
}

xvfbPid=""
xvfbDisplay=""

# Starts Xvfb on the highest free display number from :99 down; sets DISPLAY.
startXvfb() {
  local n
  for n in $(seq 99 -1 10); do
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
    # -noreset: a client connecting while the server resets after the last
    # one left is dropped, which made parallel tests fail now and then.
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfbPid=$!
    local tries
    for tries in $(seq 1 50); do
      # The lock names our server: another one may have taken the number.
      if xdpyinfo -display ":$n" >/dev/null 2>&1 &&
         [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$xvfbPid" ]; then
        xvfbDisplay=":$n"
        export DISPLAY="$xvfbDisplay"
        return 0
      fi
      if ! kill -0 "$xvfbPid" 2>/dev/null; then break; fi
      sleep 0.1
    done
    kill "$xvfbPid" 2>/dev/null
    wait "$xvfbPid" 2>/dev/null
    xvfbPid=""
  done
  echo "Could not start Xvfb" >&2
  return 1
}

stopXvfb() {
  if [ -n "$xvfbPid" ]; then
    kill "$xvfbPid" 2>/dev/null
    wait "$xvfbPid" 2>/dev/null
    xvfbPid=""
  fi
}

# Appends "<stage>: N passed, N failed of N" from a ctest log to the array
# summaries and adds the counts to passedCount and failedCount. A log
# without ctest's count line is one failure.
ctestSummary() {
  local stage="$1" log="$2" line total failed
  line="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)"
  if [ -z "$line" ]; then
    failedCount=$((failedCount + 1))
    summaries+=("$stage: no test count (see $log)")
    return
  fi
  failed="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")"
  total="$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")"
  passedCount=$((passedCount + total - failed))
  failedCount=$((failedCount + failed))
  summaries+=("$stage: $((total - failed)) passed, $failed failed of $total")
}

# cmake --build of the folder $1 into $1/build.log, with a line at every
# tenth of the way, so a long build is not silent; $2 names it.
buildWithProgress() {
  local dir="$1" name="$2" shown=-1
  set -o pipefail
  cmake --build "$dir" -j"$(nproc)" 2>&1 | tee "$dir/build.log" |
    while IFS= read -r line; do
      if [[ "$line" =~ ^\[\ *([0-9]+)%\] ]]; then
        local tenth=$((BASH_REMATCH[1] / 10))
        if [ "$tenth" -gt "$shown" ]; then
          shown=$tenth
          echo "$name: ${BASH_REMATCH[1]}%"
        fi
      fi
    done
  local result=$?
  set +o pipefail
  return $result
}
