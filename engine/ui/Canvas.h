// The root of a UI tree: a reference resolution scaled to the screen, and the order canvases draw
// in.
#pragma once

#include <memory>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace cubby {

class RectTransform;

// A root canvas. Its object's RectTransform is driven by the canvas (it covers the whole screen)
// and every UI element below it is laid out in canvas units.
//
// Scaling: the canvas is the reference resolution scaled to the screen, blending between matching
// the width (matchWidthOrHeight 0) and the height (1) in log space, so a 0.5 blend on a screen
// twice as wide and equally tall scales by sqrt(2). The canvas size in canvas units is the screen
// size divided by that scale, so anchored layouts follow other screen shapes.
class Canvas final : public Component {
 public:
  Vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;
  // Canvases draw in increasing sortOrder (later ones on top and hit first); ties by enable order.
  int sortOrder = 0;

  // The scale (screen pixels per canvas unit) for a screen size; 1 for a degenerate reference.
  static float ScaleFactorFor(Vec2 screen, Vec2 reference, float match);
  // The screen the UI is laid out for: the renderer's screen size (the program sets it from the
  // window every frame; 1080 x 1920 without one).
  static Vec2 ScreenSize();

  float scaleFactor() const;
  // The canvas size in canvas units.
  Vec2 size() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Registration order, for stable sorting of equal sortOrder (set by the UI system).
  int enableSerial() const { return enableSerial_; }

 private:
  friend class UiSystem;
  int enableSerial_ = 0;
  std::weak_ptr<void> registry_;
};

}  // namespace cubby
