// Frame cost on the machine's GL (llvmpipe without a GPU): the whole start-up
// runs once in a real window, then whole frames (shadow maps, reflection and
// both sets of passes, since the animation marks the maps dirty every frame)
// and single animation steps are timed.
// Needs an X display; run from anywhere, it finds the generated images itself.
#include <benchmark/benchmark.h>

#include <GL/freeglut.h>

#include <GL/glx.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Settings.h"
#include "app/FixedScene.h"
#include "input/Callbacks.h"
#include "platform/Platform.h"
#include "render/Shortcuts.h"
#include "render/frame/Technique.h"
#include "render/frame/Animation.h"
#include "render/frame/FrameLoop.h"
#include "render/thumbnails/MapThumbnails.h"
#include "render/maps/MapFramebuffers.h"
#include "glcaps/Capabilities.h"
#include "glcaps/GlQueries.h"
#include "image/SceneTextures.h"
#include "render/eye/Reflection.h"
#include "render/eye/FixedFunctionPasses.h"
#include "render/eye/ShaderPasses.h"
#include "render/maps/IndexMaps.h"
#include "render/stage/Views.h"
#include "scene/Lights.h"
#include "scene/SceneSetup.h"

namespace {

bool startProgram() {
    static bool started = false;
    static bool ok = false;
    if (started) return ok;
    started = true;
    ok = startWithoutMainLoop("frame_bench", TARNWICK_DATA_DIR) == StartFailure::kNone;
    return ok;
}

// The window at width x height with count lights, as the keys and a
// resize would leave it, on the same scene every time, paused.
void setUpFrame(int width, int height, int count) { setUpFixedScene(width, height, 1, count); }

// One effect switched off (or the anisotropy changed) for a variant, and back.
struct Variant {
    void (*apply)();
    void (*restore)();
};

void noChange() {}

// False, with the benchmark skipped and told why, where the program cannot start.
bool programStarted(benchmark::State& state) {
    if (startProgram()) return true;
    state.SkipWithError("needs an X display and the generated images");
    return false;
}

// Where every timed loop of the four-light frame starts: the window set up,
// the variant applied and one frame drawn with its maps.
void drawFirstFrame(int width, int height, int count, const Variant& variant) {
    setUpFrame(width, height, count);
    variant.apply();
    markShadowMapsDirty();
    onDisplay();
    glFinish();
}

// The CPU column is the whole process (llvmpipe's threads included), so it
// stays a measure of work on a loaded machine where the wall time does not.
void timeFrames(benchmark::State& state, int width, int height, int count,
                Variant variant = {noChange, noChange}) {
    if (!programStarted(state)) return;
    drawFirstFrame(width, height, count, variant);
    // The maps are redrawn every frame, as the running animation makes them.
    for (auto _ : state) {
        markShadowMapsDirty();
        onDisplay();
        glFinish();
    }
    variant.restore();
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void setShadows(int on) {
    shadowing.shadowsOn = on;
    remakeShadowMaps();
}

// Through the level the keys set, which the frame applies again if it differs.
float keptAnisotropy = 1.0f;
const Variant kAnisotropyOne = {[] {
                                    keptAnisotropy = caps.anisotropyLevel;
                                    caps.anisotropyLevel = 1.0f;
                                    applyAnisotropy(1.0f);
                                },
                                [] {
                                    caps.anisotropyLevel = keptAnisotropy;
                                    applyAnisotropy(caps.anisotropyLevel);
                                }};
// Anisotropy 1 on some of the textures applyAnisotropy sets.
void setAnisotropy(const GLuint* textures, int count, float level) {
    for (int i = 0; i < count; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        setTextureAnisotropy(level);
    }
}
void setFloorAnisotropy(float level) {
    const GLuint floors[] = {sceneTextures.floorTexture, sceneTextures.floorGlossTexture};
    setAnisotropy(floors, 2, level);
}
const Variant kLightAnisotropyOne = {[] { setAnisotropy(sceneTextures.lightTextures, 2, 1.0f); },
                                     [] { applyAnisotropy(caps.anisotropyLevel); }};
const Variant kFloorAnisotropyOne = {[] { setFloorAnisotropy(1.0f); },
                                     [] { applyAnisotropy(caps.anisotropyLevel); }};
const Variant kShadowsOff = {[] { setShadows(0); }, [] { setShadows(1); }};
const Variant kReflectionOff = {[] { effects.reflectionOn = 0; }, [] { effects.reflectionOn = 1; }};
const Variant kVolumesOff = {[] { effects.atmosphereOn = 0; }, [] { effects.atmosphereOn = 1; }};
const Variant kGlossOff = {[] { effects.glossOn = 0; }, [] { effects.glossOn = 1; }};
const Variant kIndexMapsShown = {[] { mapView.showIndexMaps = 1; },
                                 [] { mapView.showIndexMaps = 0; }};
// The eye view by the shader passes (key J) instead of the fixed-function ones.
const Variant kShaderPasses = {[] {
                                   shadowing.shaderPassesOn = prepareShaderPasses() ? 1 : 0;
                                   chooseTechnique();
                               },
                               [] {
                                   shadowing.shaderPassesOn = 0;
                                   chooseTechnique();
                               }};
// The ways a GL without framebuffer objects or glBlendFuncSeparate draws.
void setMapFramebuffers(int on) {
    shortcuts.mapFramebuffersOn = on;
    remakeShadowMaps();
}
const Variant kMapsThroughBackBuffer = {[] { setMapFramebuffers(0); },
                                        [] { setMapFramebuffers(1); }};
const Variant kGlossTwoDraws = {[] { shortcuts.glossFloorOneDrawOn = 0; },
                                [] { shortcuts.glossFloorOneDrawOn = 1; }};
const Variant kBothOld = {[] {
                              setMapFramebuffers(0);
                              shortcuts.glossFloorOneDrawOn = 0;
                          },
                          [] {
                              setMapFramebuffers(1);
                              shortcuts.glossFloorOneDrawOn = 1;
                          }};
// Depth shadow maps in place of the index maps (key K), and back.
void setDepthMaps(int on) {
    shadowing.depthShadowsOn = on;
    remakeShadowMaps();
}
const Variant kDepthMaps = {[] { setDepthMaps(1); }, [] { setDepthMaps(0); }};

// Shadow maps alone, or the eye view alone, of the four-light frame.
void timePart(benchmark::State& state, bool maps, Variant variant = {noChange, noChange}) {
    if (!programStarted(state)) return;
    drawFirstFrame(1024, 768, 4, variant);
    for (auto _ : state) {
        if (maps) renderShadowMaps();
        else renderEyeView();
        glFinish();
    }
    variant.restore();
}

using GenQueriesFn = void (*)(GLsizei, GLuint*);
using QueryFn = void (*)(GLenum, GLuint);
using EndQueryFn = void (*)(GLenum);
using QueryResultFn = void (*)(GLuint, GLenum, GLuint64*);

// What the query target counts over one call of draw; -1 without
// GL_ARB_pipeline_statistics_query.
double countQuery(GLenum target, void (*draw)()) {
    static auto genQueries = reinterpret_cast<GenQueriesFn>(
        glXGetProcAddress(reinterpret_cast<const GLubyte*>("glGenQueries")));
    static auto beginQuery = reinterpret_cast<QueryFn>(
        glXGetProcAddress(reinterpret_cast<const GLubyte*>("glBeginQuery")));
    static auto endQuery = reinterpret_cast<EndQueryFn>(
        glXGetProcAddress(reinterpret_cast<const GLubyte*>("glEndQuery")));
    static auto queryResult = reinterpret_cast<QueryResultFn>(
        glXGetProcAddress(reinterpret_cast<const GLubyte*>("glGetQueryObjectui64v")));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!extensions || !std::strstr(extensions, "GL_ARB_pipeline_statistics_query")) return -1.0;
    GLuint query = 0;
    genQueries(1, &query);
    beginQuery(target, query);
    draw();
    endQuery(target);
    GLuint64 count = 0;
    queryResult(query, GL_QUERY_RESULT, &count);
    return double(count);
}

// Fragment-shader invocations of one call of draw; -1 without the query.
double countFragments(void (*draw)()) {
    return countQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, draw);
}

// Fragments per part of the four-light frame at 1024x768 for one renderer,
// as counters of one iteration: the maps, the eye view, and the eye view
// with one part left out (the difference is that part's count). The floor's
// kept sample stays off: its fill would land in whichever count came next.
void countParts(benchmark::State& state, bool shaders) {
    if (!programStarted(state)) return;
    shortcuts.floorSampleKeptOn = 0;
    setUpFrame(1024, 768, 4);
    shadowing.shaderPassesOn = shaders && prepareShaderPasses() ? 1 : 0;
    chooseTechnique();
    markShadowMapsDirty();
    onDisplay();
    glFinish();
    for (auto _ : state) {
        state.counters["maps"] = countFragments([] { renderShadowMaps(); });
        state.counters["eyeView"] = countFragments([] { renderEyeView(); });
        effects.atmosphereOn = 0;
        state.counters["eyeViewNoVolumes"] = countFragments([] { renderEyeView(); });
        effects.reflectionOn = 0;
        state.counters["eyeViewNoVolumesNoMirror"] = countFragments([] { renderEyeView(); });
        sceneSettings.lightCount = 0;
        state.counters["ambientOnlyNoVolumesNoMirror"] = countFragments([] { renderEyeView(); });
        sceneSettings.lightCount = 4;
        effects.atmosphereOn = 1;
        effects.reflectionOn = 1;
    }
    shadowing.shaderPassesOn = 0;
    chooseTechnique();
    shortcuts.floorSampleKeptOn = 1;
}

}  // namespace

static void fragmentCountsFixedFunction(benchmark::State& state) { countParts(state, false); }
static void fragmentCountsShaders(benchmark::State& state) { countParts(state, true); }
BENCHMARK(fragmentCountsFixedFunction)->Iterations(1);
BENCHMARK(fragmentCountsShaders)->Iterations(1);

// Every frame benchmark: milliseconds of wall time, the whole process's CPU
// time (llvmpipe's threads included) beside it.
static void asFrameTimer(benchmark::internal::Benchmark* timer) {
    timer->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

// The default scene: two spot lights, every effect on.
static void defaultFrame480(benchmark::State& state) { timeFrames(state, 480, 480, 2); }
BENCHMARK(defaultFrame480)->Apply(asFrameTimer);
// As without framebuffer objects and glBlendFuncSeparate.
static void defaultFrame480AsGl11(benchmark::State& state) {
    timeFrames(state, 480, 480, 2, kBothOld);
}
BENCHMARK(defaultFrame480AsGl11)->Apply(asFrameTimer);
static void defaultFrame480Shaders(benchmark::State& state) {
    timeFrames(state, 480, 480, 2, kShaderPasses);
}
BENCHMARK(defaultFrame480Shaders)->Apply(asFrameTimer);

// Depth maps need GL_ARB_depth_texture and GL_ARB_shadow.
bool depthMapsMissing(benchmark::State& state) {
    if (!startProgram() || caps.depthShadowSupported) return false;
    state.SkipWithError("no depth textures with comparison here");
    return true;
}

// Four spot lights, every effect on, a larger window; then the same with one
// thing changed, to attribute the frame's cost.
struct FourLightCase {
    const char* name;
    Variant variant;
};
// clang-format off
const FourLightCase kFourLightCases[] = {
    {"fourLightFrame1024x768", {noChange, noChange}},
    {"fourLightAnisotropy1", kAnisotropyOne},
    {"fourLightLightAnisotropy1", kLightAnisotropyOne},
    {"fourLightFloorAnisotropy1", kFloorAnisotropyOne},
    {"fourLightShadowsOff", kShadowsOff},
    {"fourLightReflectionOff", kReflectionOff},
    {"fourLightVolumesOff", kVolumesOff},
    {"fourLightGlossOff", kGlossOff},
    {"fourLightIndexMapsShown", kIndexMapsShown},
    {"fourLightMapsThroughBackBuffer", kMapsThroughBackBuffer},
    {"fourLightGlossTwoDraws", kGlossTwoDraws},
    {"fourLightAsGl11", kBothOld},
    {"fourLightShaderPasses", kShaderPasses},
    {"fourLightShaderPassesShadowsOff", {[] { setShadows(0); kShaderPasses.apply(); },
                                         [] { kShaderPasses.restore(); setShadows(1); }}},
    {"fourLightShaderPassesVolumesOff", {[] { effects.atmosphereOn = 0; kShaderPasses.apply(); },
                                         [] { kShaderPasses.restore(); effects.atmosphereOn = 1; }}},
};
// clang-format on
// Registered while the program loads, as BENCHMARK does.
const bool fourLightCasesRegistered = [] {
    for (const FourLightCase& c : kFourLightCases)
        benchmark::RegisterBenchmark(c.name, [variant = c.variant](benchmark::State& state) {
            timeFrames(state, 1024, 768, 4, variant);
        })->Apply(asFrameTimer);
    return true;
}();
// Both shadow techniques side by side, four lights, at two window sizes;
// depth maps need GL_ARB_depth_texture and GL_ARB_shadow.
struct TechniqueCase {
    const char* name;
    int width, height;
    bool depthMaps;
};
const TechniqueCase kTechniqueCases[] = {
    {"fourLightIndexMaps480x480", 480, 480, false},
    {"fourLightDepthMaps480x480", 480, 480, true},
    {"fourLightIndexMaps1024x768", 1024, 768, false},
    {"fourLightDepthMaps1024x768", 1024, 768, true},
};
const bool techniqueCasesRegistered = [] {
    for (const TechniqueCase& c : kTechniqueCases)
        benchmark::RegisterBenchmark(c.name, [c](benchmark::State& state) {
            if (c.depthMaps && depthMapsMissing(state)) return;
            timeFrames(state, c.width, c.height, 4,
                       c.depthMaps ? kDepthMaps : Variant{noChange, noChange});
        })->Apply(asFrameTimer);
    return true;
}();
static void fourLightShadowMapsOnly(benchmark::State& state) { timePart(state, true); }
static void fourLightEyeViewOnly(benchmark::State& state) { timePart(state, false); }
static void fourLightShadowMapsThroughBackBuffer(benchmark::State& state) {
    timePart(state, true, kMapsThroughBackBuffer);
}
BENCHMARK(fourLightShadowMapsOnly)->Apply(asFrameTimer);
BENCHMARK(fourLightShadowMapsThroughBackBuffer)->Apply(asFrameTimer);
BENCHMARK(fourLightEyeViewOnly)->Apply(asFrameTimer);
static void fourLightEyeViewOnlyShaders(benchmark::State& state) {
    timePart(state, false, kShaderPasses);
}
BENCHMARK(fourLightEyeViewOnlyShaders)->Apply(asFrameTimer);
// The same still view with the floor filtered each frame instead of kept.
const Variant kFloorSampled = {[] {
                                   kShaderPasses.apply();
                                   shortcuts.floorSampleKeptOn = 0;
                               },
                               [] {
                                   shortcuts.floorSampleKeptOn = 1;
                                   kShaderPasses.restore();
                               }};
static void fourLightEyeViewOnlyShadersFloorSampled(benchmark::State& state) {
    timePart(state, false, kFloorSampled);
}
BENCHMARK(fourLightEyeViewOnlyShadersFloorSampled)->Apply(asFrameTimer);
const Variant kFixedFloorSampled = {[] { shortcuts.floorSampleKeptOn = 0; },
                                    [] { shortcuts.floorSampleKeptOn = 1; }};
static void fourLightEyeViewOnlyFloorSampled(benchmark::State& state) {
    timePart(state, false, kFixedFloorSampled);
}
BENCHMARK(fourLightEyeViewOnlyFloorSampled)->Apply(asFrameTimer);
static void fourLightEyeViewMapsThroughBackBuffer(benchmark::State& state) {
    timePart(state, false, kMapsThroughBackBuffer);
}
static void fourLightEyeViewGlossTwoDraws(benchmark::State& state) {
    timePart(state, false, kGlossTwoDraws);
}
BENCHMARK(fourLightEyeViewMapsThroughBackBuffer)->Apply(asFrameTimer);
BENCHMARK(fourLightEyeViewGlossTwoDraws)->Apply(asFrameTimer);
static void fourLightDepthMapsOnly(benchmark::State& state) {
    if (!depthMapsMissing(state)) timePart(state, true, kDepthMaps);
}
static void fourLightDepthEyeViewOnly(benchmark::State& state) {
    if (!depthMapsMissing(state)) timePart(state, false, kDepthMaps);
}
BENCHMARK(fourLightDepthMapsOnly)->Apply(asFrameTimer);
BENCHMARK(fourLightDepthEyeViewOnly)->Apply(asFrameTimer);

static void animationStep(benchmark::State& state) {
    if (!programStarted(state)) return;
    for (auto _ : state) advanceAnimation(true);
}
BENCHMARK(animationStep)->Unit(benchmark::kMicrosecond);

// The view from light 0 at one window shape and one anisotropy level, the
// level applied to the light's view as it is to the eye's. llvmpipe's
// anisotropic sampler takes as many samples as a footprint is long, and the
// light's square view stretched over the window lengthens the footprints;
// these runs find the stretch up to which the level costs a slowdown and not
// a stall (kMaxAnisotropicLightViewStretch).
void timeLightView(benchmark::State& state, int width, int height, float level) {
    if (!programStarted(state)) return;
    if (!caps.anisotropyFilterName || level > caps.maxAnisotropy) {
        state.SkipWithError("no anisotropic filtering at this level");
        return;
    }
    setUpFrame(width, height, kDefaultLightCount);
    sceneSettings.viewLight = 0;
    float keptLevel = caps.anisotropyLevel;
    bool keptUnbounded = rendererQuirks.anisotropyUnbounded;
    caps.anisotropyLevel = level;
    applyAnisotropy(level);
    // The frame would otherwise choose the light view's level itself.
    rendererQuirks.anisotropyUnbounded = false;
    markShadowMapsDirty();
    onDisplay();
    glFinish();
    for (auto _ : state) {
        markShadowMapsDirty();
        onDisplay();
        glFinish();
    }
    rendererQuirks.anisotropyUnbounded = keptUnbounded;
    caps.anisotropyLevel = keptLevel;
    applyAnisotropy(keptLevel);
    sceneSettings.viewLight = -1;
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Window shapes from square to 80:1, wide and tall, the long side 480; and
// the tall narrow window in which the stall was first seen.
const int kLightViewShapes[][2] = {
    {480, 480}, {480, 320}, {480, 240}, {480, 160}, {480, 120}, {480, 80},  {480, 60},
    {480, 30},  {480, 15},  {480, 6},   {320, 480}, {240, 480}, {160, 480}, {120, 480},
    {80, 480},  {60, 480},  {30, 480},  {15, 480},  {6, 480},   {6, 861},
};
const float kLightViewLevels[] = {1.0f, 2.0f, 4.0f, 8.0f, 16.0f};
const bool lightViewCasesRegistered = [] {
    for (const auto& shape : kLightViewShapes)
        for (float level : kLightViewLevels) {
            std::string name = "lightView/" + std::to_string(shape[0]) + "x" +
                               std::to_string(shape[1]) + "/level" + std::to_string(int(level));
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
                timeLightView(state, shape[0], shape[1], level);
            })->Apply(asFrameTimer);
        }
    return true;
}();

// Fragments per pass of the four-light frame at 1024x768: fragment-shader
// invocations (the work) and, beside them, GL_SAMPLES_PASSED (what passed
// every test). A light's pass is the count with that many lights minus the
// count with one fewer. One iteration each; the counters are the result.
namespace {

struct FragmentCount {
    double shaded;
    double passed;
};

// Each count draws the part once more, so it must come out the same twice.
FragmentCount countTwice(void (*draw)()) {
    return {countFragments(draw), countQuery(GL_SAMPLES_PASSED, draw)};
}

// The maps of `lights` lights, the patterns kept, or the eye view.
FragmentCount countPart(bool maps, int lights) {
    sceneSettings.lightCount = lights;
    configureLights();
    markShadowMapsDirty();
    if (maps) return countTwice([] { renderShadowMaps(); });
    return countTwice([] { renderEyeView(); });
}

void countPassFragments(benchmark::State& state, Variant variant) {
    if (!programStarted(state)) return;
    if (!hasExtension("GL_ARB_pipeline_statistics_query")) {
        state.SkipWithError("needs GL_ARB_pipeline_statistics_query");
        return;
    }
    drawFirstFrame(1024, 768, 4, variant);
    for (auto _ : state) {
        sceneSettings.lightCount = 0;
        FragmentCount patterns = countTwice([] {
            mapTargets.mapPatternsStale = 1;
            renderShadowMaps();
        });
        FragmentCount maps[5], eye[5];
        for (int lights = 0; lights <= 4; ++lights) {
            maps[lights] = countPart(true, lights);
            eye[lights] = countPart(false, lights);
        }
        auto put = [&](const std::string& name, FragmentCount count) {
            state.counters[name + "Shaded"] = count.shaded;
            state.counters[name + "Passed"] = count.passed;
        };
        auto added = [](const FragmentCount* counts, int light) {
            return FragmentCount{counts[light + 1].shaded - counts[light].shaded,
                                 counts[light + 1].passed - counts[light].passed};
        };
        put("patterns", patterns);
        for (int light = 0; light < 4; ++light) {
            put("index" + std::to_string(light), added(maps, light));
            put("light" + std::to_string(light), added(eye, light));
        }
        put("maps", maps[4]);
        put("ambient", eye[0]);
        put("eyeView", eye[4]);
    }
    variant.restore();
    sceneSettings.lightCount = 4;
    configureLights();
    markShadowMapsDirty();
}

}  // namespace

static void fragmentsPerPass(benchmark::State& state) {
    countPassFragments(state, {noChange, noChange});
}
static void fragmentsPerPassAsGl11(benchmark::State& state) { countPassFragments(state, kBothOld); }
static void fragmentsPerPassReflectionOff(benchmark::State& state) {
    countPassFragments(state, kReflectionOff);
}
BENCHMARK(fragmentsPerPass)->Iterations(1);
BENCHMARK(fragmentsPerPassAsGl11)->Iterations(1);
BENCHMARK(fragmentsPerPassReflectionOff)->Iterations(1);
