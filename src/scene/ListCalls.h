// How the scene's display lists are made and called. Each list keeps the
// builder that compiled it, so that on a renderer whose list calls grow
// (rendererQuirks.listCallsGrow) the builder runs in place of the call and
// sends the same commands.
#pragma once

#include <GL/gl.h>

#include <functional>
#include <map>

// The builder of every list compileList made, by list name; written by
// compileList alone, read by callSceneList.
struct ListBuilders {
    std::map<GLuint, std::function<void()>> builderOf;
};
extern ListBuilders listBuilders;

// Allocates one list name into list, compiles body into it (GL_COMPILE) and
// keeps body. body must send the same commands whenever it runs: it captures
// by value and reads only what start-up has settled.
void compileList(GLuint& list, std::function<void()> body);
// glCallList(list), or, where list calls grow, the list's builder; a list
// compileList did not make is always called.
void callSceneList(GLuint list);
