// The shine: a bright diagonal band that sweeps across a picture, for UI images and sprites.
#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace cubby::effects {

// The names the two shine shaders are registered under.
inline constexpr const char* kUiShineShaderName = "Effects/UIShine";
inline constexpr const char* kSpriteShineShaderName = "Effects/SpriteShine";

// Both shaders draw the picture as its default shader would and add the band on top. They read
//   "_TimeController"  where the band's centre is along the diagonal: 0 at the bottom-left corner,
//                      1 at the top-right; -0.3 and 1.3 put a band of width up to 0.6 wholly
//                      outside the picture
//   "_Width"           the band's width along the diagonal, in the same units (default 0.2)
//   "_ShineColor"      the band's colour; its alpha is the strength (default white, 0.6)
// The band is soft-edged and only brightens what the picture covers (transparent parts stay so).
// Each is registered on the first call (Shader::Find finds it by name from then on).
std::shared_ptr<Shader> UiShineShader();
std::shared_ptr<Shader> SpriteShineShader();

// A new material of the shine for one UI image or one sprite renderer (each its own, so sweeps
// of different pictures stay apart). The band starts outside the picture.
std::shared_ptr<Material> CreateUiShineMaterial();
std::shared_ptr<Material> CreateSpriteShineMaterial();

}  // namespace cubby::effects
