/*
 * Compiles display lists and files each builder under its list name, where the call path looks it
 * up.
 */
#include "scene/ListCalls.h"

#include <utility>

#include "base/Errors.h"
#include "glcaps/GlQueries.h"

ListBuilders listBuilders;

void compileList(GLuint& list, std::function<void()> body) {
    allocateList(list);
    glNewList(list, GL_COMPILE);
    body();
    glEndList();
    // Moved only now: body had to run first for the compile.
    listBuilders.builderOf[list] = std::move(body);
}

void callSceneList(GLuint list) {
    if (rendererQuirks.listCallsGrow) {
        auto builder = listBuilders.builderOf.find(list);
        if (builder != listBuilders.builderOf.end()) {
            builder->second();
            return;
        }
    }
    glCallList(list);
}
