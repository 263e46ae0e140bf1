// The one fatal path: a GL error or exhausted display lists reported in a
// box and ended with code one; exit codes of quitting.
#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/glu.h>
#include <GL/glut.h>
#include <GL/glext.h>

#include <cstdio>
#include <string>

#include "base/Errors.h"
#include "base/Settings.h"
#include "gl/support/GlWindow.h"
#include "platform/Platform.h"

namespace {

// The box goes to standard error, where the death test can see it.
int printBox(const char* text, const char* caption, UINT type) {
    std::fprintf(stderr, "BOX caption=[%s] text=[%s] type=%u\n", caption, text, type);
    std::fflush(stderr);
    return IDOK;
}

// Puts a backslash before each regex metacharacter so driver text matches literally: "a.b(c)"
// becomes "a\.b\(c\)". Newlines pass through unchanged.
std::string escapeRegex(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string(".[]{}()\\*+?^$|").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

std::string gluText(GLenum code) {
    const GLubyte* text = gluErrorString(code);
    // gluErrorString gives null for a code it does not know, and a std::string must not be built
    // from a null pointer.
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Starts a fatal path the way the program does: a window that quit destroys.
void prepareFatal() {
    // The window comes first: glutGetWindow and the error loop below need its context.
    openGlWindow();
    shell.windowId = glutGetWindow();
    shell.timerPeriodStatus = 0;
    setMessageBoxHandler(printBox);
    // Each glGetError call reads and clears one error, so the loop runs until none is left. A
    // leftover would be reported in place of the one the test raises.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void raiseInvalidEnum() { glEnable(0x7FFF); }
void raiseInvalidValue() { glLineWidth(-1.0f); }
void raiseInvalidOperation() { glEnd(); }
// The modelview stack starts with a single matrix, which may not be popped.
void raiseStackUnderflow() {
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
void raiseStackOverflow() {
    glMatrixMode(GL_PROJECTION);
    // The depth limit depends on the implementation. With a limit of 32, for example, the later
    // pushes all fail with the same error.
    for (int i = 0; i < 64; ++i) glPushMatrix();
}
// A code outside the named table: drawing into an incomplete framebuffer.
void raiseFramebufferError() {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    // Nothing is attached to the new framebuffer, which makes it incomplete.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClear(GL_COLOR_BUFFER_BIT);
}

struct ErrorCase {
    void (*raise)();
    GLenum code;
    const char* name;
};

const ErrorCase kErrorCases[] = {
    {raiseInvalidEnum, GL_INVALID_ENUM, "GL_INVALID_ENUM"},
    {raiseInvalidValue, GL_INVALID_VALUE, "GL_INVALID_VALUE"},
    {raiseInvalidOperation, GL_INVALID_OPERATION, "GL_INVALID_OPERATION"},
    {raiseStackUnderflow, GL_STACK_UNDERFLOW, "GL_STACK_UNDERFLOW"},
    {raiseStackOverflow, GL_STACK_OVERFLOW, "GL_STACK_OVERFLOW"},
    {raiseFramebufferError, GL_INVALID_FRAMEBUFFER_OPERATION, ""},
};

class FatalTest : public ::testing::Test {
protected:
    // This style runs the test binary afresh for each death test, so every child opens its own
    // window instead of inheriting GL state through a fork.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FatalTest, GlErrorIsReportedBoxedAndEndsWithCodeOne) {
    for (const ErrorCase& c : kErrorCases) {
        SCOPED_TRACE(c.name);
        const std::string description = gluText(c.code);
        const std::string caption = std::string("OpenGL Error: ") + c.name;
        // Anchored at both ends, so any extra output fails the match, including the line printed
        // when checkGlError returns. The console line comes first, then the box.
        const std::string expected =
            "^" + escapeRegex(caption + ": " + description + "\n") +
            escapeRegex("BOX caption=[" + caption + "] text=[" + description + "] type=16\n") + "$";
        EXPECT_EXIT(
            {
                prepareFatal();
                c.raise();
                checkGlError();
                std::fprintf(stderr, "checkGlError returned\n");
                std::exit(3);
            },
            ::testing::ExitedWithCode(1), expected);
    }
}

// Both errors are raised with no read in between, and GL keeps the first one recorded until it is
// read.
TEST_F(FatalTest, OnlyTheFirstPendingErrorIsReported) {
    EXPECT_EXIT(
        {
            prepareFatal();
            raiseInvalidValue();
            raiseInvalidEnum();
            checkGlError();
            std::exit(3);
        },
        ::testing::ExitedWithCode(1), "^OpenGL Error: GL_INVALID_VALUE: [^\n]*\nBOX ");
}

TEST_F(FatalTest, ExhaustedDisplayListsAreFatal) {
    EXPECT_EXIT(
        {
            prepareFatal();
            unsigned list = 77;
            glBegin(GL_TRIANGLES);  // glGenLists gives 0 here
            allocateList(list);
            std::fprintf(stderr, "allocateList returned %u\n", list);
            std::exit(3);
        },
        ::testing::ExitedWithCode(1),
        "^Can't allocate Display Lists\\.\n"
        "BOX caption=\\[Tarnwick Error\\] text=\\[Can't allocate Display Lists\\] type=16\n$");
}

TEST_F(FatalTest, QuitMapsCodes) {
    // Pairs of the code given to quit and the exit code expected. An exit status keeps only the
    // low eight bits, so -256 passed straight through would read as 0, a success.
    const int codes[][2] = {{0, 0}, {-1, 1}, {1, 1}, {255, 1}, {-256, 1}};
    for (const auto& code : codes) {
        EXPECT_EXIT(
            {
                prepareFatal();
                quit(code[0]);
            },
            ::testing::ExitedWithCode(code[1]), "^$")
            << code[0];
    }
}

TEST(GlChecks, CleanStateAndGoodAllocationsReturn) {
    openGlWindow();
    while (glGetError() != GL_NO_ERROR) {
    }
    setMessageBoxHandler(printBox);
    checkGlError();

    unsigned first = 0, second = 0;
    // EXPECT_EQ takes its arguments by reference, so the variable is compared after the call has
    // filled it.
    EXPECT_EQ(allocateList(first), first);
    EXPECT_EQ(allocateList(second), second);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);

    unsigned texture = 0;
    EXPECT_EQ(allocateTexture(texture), texture);
    EXPECT_NE(texture, 0u);
    // A generated name counts as a texture for glIsTexture only once it has been bound.
    glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_TRUE(glIsTexture(texture));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    setMessageBoxHandler(nullptr);
}

}  // namespace
