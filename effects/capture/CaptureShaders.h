// The replacement shader of the capture scene: shows what kind of surface each object is.
#pragma once

#include <memory>

#include "engine/render/Shader.h"

namespace cubby::effects {

// "Effects/CaptureView", tagged RenderType Opaque: draws a surface in the colour of its world
// normal (x red, y green, z blue, mapped from -1..1 to 0..1). Its sub-shader
// "Effects/CaptureViewTransparent", tagged Transparent, draws a flat translucent magenta. Used as
// a replacement with the tag "RenderType", opaque objects show their normals, transparent ones a
// magenta film, and objects of any other kind are left out of the picture.
std::shared_ptr<Shader> CaptureViewShader();

}  // namespace cubby::effects
