// The GLSL files of src/render/eye/shaders/, built into the program: CMake
// writes their text into a generated source (cmake/EmbedShaders.cmake).
#pragma once

extern const char* const kSceneVertexSource;    // shaders/scene.vert
extern const char* const kSceneFragmentSource;  // shaders/scene.frag
