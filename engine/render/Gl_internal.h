// GL headers and the GPU-side records behind the renderer's objects; only engine/render includes
// it.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace cubby {

// The device generation a GPU object was made in. When the device is destroyed (its context gone)
// the generation advances and every older handle is dropped without calling into GL.
uint64_t GlGeneration();
bool GlAlive(uint64_t generation);

struct GpuMesh {
  uint64_t generation = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  size_t vboBytes = 0, iboBytes = 0;
};

struct GpuTexture {
  uint64_t generation = 0;
  GLuint texture = 0;
  GLuint framebuffer = 0;      // render textures only
  GLuint depthBuffer = 0;      // renderbuffer, render textures only
  bool depthFallback = false;  // the sampled texture is a depth texture (no float colour target)
};

// One uniform of a linked program that takes a material property.
struct GpuUniform {
  int propertyId = -1;
  GLint location = -1;
  GLenum type = 0;
  GLint unit = -1;            // samplers: the texture unit assigned at link time
  GLint decodeLocation = -1;  // samplers: location of "<name>_Decode", or -1
};

struct GpuProgram {
  uint64_t generation = 0;
  GLuint program = 0;
  bool failed = false;
  std::vector<GpuUniform> properties;
  // Engine-set uniforms.
  GLint model = -1, normalModel = -1, view = -1, proj = -1, viewProj = -1, cameraPos = -1;
  GLint lightDir = -1, lightColor = -1, ambientSky = -1, ambientGround = -1;
  GLint fogColor = -1, fogParams = -1, time = -1;
};

}  // namespace cubby
