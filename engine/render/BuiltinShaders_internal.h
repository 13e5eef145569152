// Private detail of engine/render: the GLSL prelude every program starts with and the sources of
// the engine's built-in shaders. Included only from engine/render.
#pragma once

#include <span>

namespace cubby::render_detail {

// "#version 300 es", precisions, the vertex inputs and the engine uniforms of each stage; the
// fragment prelude also holds the light and fog helpers (CubbyLight, CubbyFog).
extern const char* const kVertexPrelude;
extern const char* const kFragmentPrelude;

struct BuiltinShaderSource {
  const char* name;
  const char* vertex;
  const char* fragment;
  const char* renderType;  // the "RenderType" tag
};

// The generic shaders every program may use (lit, unlit, texture, depth, flat, silhouette, outline,
// error), registered under their names before any other.
std::span<const BuiltinShaderSource> BuiltinShaders();
// The flat magenta shader drawn in place of one that does not compile.
const BuiltinShaderSource& ErrorShader();

}  // namespace cubby::render_detail
