// Canvas scaling to the screen and registration with the world's UI system.
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/render/RenderCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace cubby {

float Canvas::ScaleFactorFor(Vec2 screen, Vec2 reference, float match) {
  // Guards the divisions and logarithms below, and keeps the result usable as the divisor in
  // size() when the screen has no area.
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  float logW = std::log2(screen.x / reference.x);
  float logH = std::log2(screen.y / reference.y);
  // Blending logarithms lets opposite ratios cancel. A 2160 x 960 screen against 1080 x 1920 gives
  // logs of 1 and -1, so a match of 0.5 yields a scale of 1, where averaging the ratios 2 and 0.5
  // would give 1.25.
  return std::exp2(LerpUnclamped(logW, logH, Clamp01(match)));
}

Vec2 Canvas::ScreenSize() {
  return {float(RenderCamera::ScreenWidth()), float(RenderCamera::ScreenHeight())};
}

float Canvas::scaleFactor() const {
  return ScaleFactorFor(ScreenSize(), referenceResolution, matchWidthOrHeight);
}

Vec2 Canvas::size() const { return ScreenSize() / scaleFactor(); }

void Canvas::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  UiSystem& ui = world().Service<UiSystem>();
  ui.Add(this);
  registry_ = ui.registry();
}

void Canvas::OnDisable() {
  // The registry is held weakly, so a canvas disabled after the registry has gone finds nothing to
  // lock and skips the removal.
  if (auto r = std::static_pointer_cast<UiSystem::Registry>(registry_.lock()))
    std::erase(r->canvases, this);
  registry_.reset();
}

}  // namespace cubby
