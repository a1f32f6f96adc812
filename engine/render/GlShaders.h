#pragma once
// The renderer's shader programs. Sources are written for GLSL 3.30 core but keep to what GLSL ES
// 3.00 also has, so swapping the version line ports them to GLES 3.0.
#include "engine/render/GlObjects.h"

namespace engine::gl {

// Vertex attribute slots shared by the sources and the vertex arrays.
enum Attribute : GLuint { kPosition = 0, kNormal = 1, kUv = 2, kColor = 3 };

// Lights a lit draw takes: the first directional lights of the scene and the nearest local ones
// that reach it; the lit program has a variant per directional count, with and without local
// lights.
constexpr int kMaxDirectionalLights = 4;
constexpr int kMaxLocalLights = 4;

extern const char* const kLitCommon;  // goes before both lit stages
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kMeshUnlitVertex;
extern const char* const kMeshUnlitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;

// Compiles and links a program from the two bodies (the version line, then the defines, whole
// "#define" lines, then the common source go before each); throws std::runtime_error with the
// compiler's log when either stage or the link fails.
Program linkProgram(const char* name, const char* vertexBody, const char* fragmentBody, const char* defines = "",
                    const char* common = "");

}  // namespace engine::gl
