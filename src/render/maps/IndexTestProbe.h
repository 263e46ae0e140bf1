// Whether this driver's fixed-function index test lights exactly the points
// whose two indices are equal. The test adds the fragment's index (primary
// alpha) to one minus the map's (texture alpha) and compares the sum for
// equality: exact where the driver computes in 8-bit levels, never true
// where it computes in floating point with the map's byte read as k/255
// and the index given as k/256.
#pragma once

// One index form: the step of index 1 and how a bias moves the alpha-test
// reference. The form in force has the step alphaIndexStep.
struct IndexTestForm {
    float step;          // alpha of index 1
    bool wholeBias;      // the bias moves the reference by indexDifferencePassed steps
    float shift = 0.0f;  // reference moved by this many steps: 0 but where tests
                         // play a driver that computes in floating point
};

// What the probe found of this driver: written by chooseIndexTestForm
// (render); tests play other drivers through it.
struct IndexTestFindings {
    // The index form the passes use.
    IndexTestForm indexTestForm = {1.0f / 256.0f, false};
    // The fixed-function index test passes the probe in the form in force;
    // true until chooseIndexTestForm finds that no form does.
    bool indexTestWorks = true;
};
extern IndexTestFindings indexTestFindings;

constexpr float kEightBitIndexStep = 1.0f / 256.0f;  // the index step of an 8-bit alpha
constexpr int kEqualIndexLevel = 127;  // 0.5 + own - map in 8-bit levels, equal indices

// The index difference (own index less the map's) that the index test
// passes at bias where it computes in 8-bit levels: the reference 0.5 +
// bias / 256 in levels of 1/255, rounded to even, less the level of equal
// indices. 0 at the default -0.5, 1 at 0 (equal indices fail: bias 0 breaks
// the comparison), 1 at 0.5 and 1, 2 at 1.5; a difference no two casters
// have (more than 11 either way) lights nothing. The form in whole steps
// moves its reference by this, so every driver lights the same points at
// every bias keys a and A reach.
int indexDifferencePassed(float bias);
// GL_EQUAL's reference for bias (in index steps) in the form in force.
float indexTestReference(float bias);
// The index test: GL_EQUAL at that reference for alphaBias; at start-up, by
// each pass that tests indices and after every change of alphaBias.
void applyAlphaBias();
// Draws the probe in the back buffer with the light passes' combiner and
// alpha test: a map of every index the scene uses and its neighbours, then
// each index against the texel of the same index and of its neighbours,
// at the default bias and one step either side. True when equal indices
// pass, neighbours do not, a step of bias moves the passing pair by one
// index, and every bias from 3 below the default to 4 above it lights the
// difference indexDifferencePassed names. Restores the state it changes and leaves no GL error.
bool probeIndexTest(const IndexTestForm& form);
constexpr int kNoIndexDifference = 1000;       // measureIndexDifference: nothing passes
constexpr int kMixedIndexDifferences = -1000;  // some of a difference pass, or two differences
// The probe at one bias: each index against texels up to reach (at most 15)
// indices either side, in 2 reach + 2 rows of the back buffer. The
// difference (own less the map's) for which every index passes and no other
// does; kNoIndexDifference when none passes.
int measureIndexDifference(const IndexTestForm& form, float bias, int reach);
// The form the passes use: alphaIndexStep's form where it passes the probe,
// otherwise a step of 1/255 (index and stored texel then the same number)
// with the reference in whole steps where that passes; sets alphaIndexStep,
// indexTestFindings.indexTestForm and indexTestFindings.indexTestWorks. Needs the context and the
// combiner extension; before the display lists are built, since they hold the indices.
void chooseIndexTestForm();
// The same from the given forms, the first that passes; where none does,
// the first with indexTestFindings.indexTestWorks false.
void chooseIndexTestForm(const IndexTestForm* forms, int count);
