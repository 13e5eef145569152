// The shine band in GLSL for UI images and sprites.
#include "effects/small/ShineShader.h"

#include <string>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiRenderer.h"

namespace cubby::effects {

namespace {

// The diagonal coordinate s = (u + v) / 2 runs 0..1 from the bottom-left to the top-right corner;
// the band is full strength at its centre and fades to nothing at half its width.
const char* kBand = R"(
uniform float _TimeController;
uniform float _Width;
uniform vec4 _ShineColor;
float ShineBand(vec2 uv) {
  float halfWidth = max(_Width * 0.5, 0.0001);
  float s = (uv.x + uv.y) * 0.5;
  return 1.0 - smoothstep(0.0, halfWidth, abs(s - _TimeController));
}
vec4 AddShine(vec4 c, vec2 uv) {
  float band = ShineBand(uv) * _ShineColor.a;
  return vec4(mix(c.rgb, _ShineColor.rgb, band), c.a);
}
)";

const char* kUiMain = R"(
void main() { o_color = AddShine(CubbyUiColor(), CubbyUiShapeUv()); }
)";

const char* kSpriteMain = R"(
void main() { o_color = AddShine(CubbySpriteColor(), v_uv); }
)";

void SetShineDefaults(Shader& s) {
  s.SetDefault("_Width", 0.2f);
  s.SetDefault("_TimeController", -0.3f);
  s.SetDefault("_ShineColor", Vec4{1, 1, 1, 0.6f});
}

}  // namespace

std::shared_ptr<Shader> UiShineShader() {
  static std::shared_ptr<Shader> shader = [] {
    auto s = Shader::Register(kUiShineShaderName, UiRenderer::VertexBody(),
                              std::string(UiRenderer::FragmentLibrary()) + kBand + kUiMain);
    if (s) SetShineDefaults(*s);
    return s;
  }();
  return shader;
}

std::shared_ptr<Shader> SpriteShineShader() {
  static std::shared_ptr<Shader> shader = [] {
    auto s = Shader::Register(kSpriteShineShaderName, SpriteRenderer::VertexBody(),
                              std::string(SpriteRenderer::FragmentLibrary()) + kBand + kSpriteMain);
    if (s) SetShineDefaults(*s);
    return s;
  }();
  return shader;
}

std::shared_ptr<Material> CreateUiShineMaterial() {
  return UiRenderer::CreateMaterial(UiShineShader(), "UI Shine");
}

std::shared_ptr<Material> CreateSpriteShineMaterial() {
  return SpriteRenderer::CreateMaterial(SpriteShineShader(), "Sprite Shine");
}

}  // namespace cubby::effects
