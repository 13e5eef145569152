// A real window and graphics device shared by the rendering tests of one process, and helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/math/Math.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/Texture.h"

namespace cubby::test {

// Opens the window (any driver that gives GL ES 3.0) and the device once. A machine with no GL
// context at all fails the calling test instead of skipping it: rendering must be verified.
GraphicsDevice* Device();

// Fails the calling test when no device exists; use at the top of each rendering test.
#define REQUIRE_DEVICE() \
  ASSERT_NE(::cubby::test::Device(), nullptr) << "no GL ES 3.0 context could be created"

// True when every channel of a is within tolerance of b (alpha ignored).
inline bool Near(Color a, Color b, float tolerance = 0.04f) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
         std::fabs(a.b - b.b) <= tolerance;
}

inline std::string Describe(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A material of one flat colour, unlit.
inline std::shared_ptr<Material> Unlit(Color c) {
  auto m = Material::Create(Shader::Find("Cubby/Unlit"));
  m->SetColor(c);
  return m;
}

// A 2x2 picture: red bottom-left, blue bottom-right, green top-left, white top-right; sampled
// without filtering, so each quarter of what shows it is one colour.
inline std::shared_ptr<Texture2D> Quadrants() {
  Image img(2, 2, 4);
  img.SetPixel(0, 0, Color::Red());
  img.SetPixel(1, 0, Color::Blue());
  img.SetPixel(0, 1, Color::Green());
  img.SetPixel(1, 1, Color::White());
  auto tex = Texture2D::Create(img);
  tex->SetFilterMode(FilterMode::Point);
  return tex;
}

}  // namespace cubby::test
