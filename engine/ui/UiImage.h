// A UI image: a colour in a rectangle, rounded rectangle or circle with smooth edges, or a picture
// (a texture) clipped to that shape and tinted by the colour; an optional outline and drop shadow,
// and horizontal, vertical or radial fills.
#pragma once

#include <memory>
#include <vector>

#include "engine/ui/Graphic.h"

namespace cubby {

class Texture;

class UiImage : public Graphic {
 public:
  // Null: the shape in `color`. Otherwise the texture stretched over the rectangle (0..1, v up),
  // clipped to the shape and multiplied by `color`; fills cut it where they cut the shape.
  std::shared_ptr<Texture> sprite;
  ImageShape shape = ImageShape::Rectangle;
  float cornerRadius = 24.0f;  // RoundedRect, canvas units (limited to half the shorter side)

  FillMethod fillMethod = FillMethod::None;
  FillOrigin fillOrigin = FillOrigin::Left;
  bool fillClockwise = true;  // Radial360
  // Set through SetFillAmount (kept in 0..1).
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

  // A border of outlineWidth canvas units around the shape (drawn behind it, unfilled).
  float outlineWidth = 0.0f;
  Color outlineColor = Color::Black();
  // A copy of the shape behind it, offset by shadowOffset canvas units (the raised-button look).
  Vec2 shadowOffset{};
  Color shadowColor = Color::Clear();

  void Populate(UiGeometry& out, const Mat4& m, const Rect& rect, float alpha) override;

  // The radial fill's polygon inside r (first point the centre), in r's space. Exposed for tests.
  static std::vector<Vec2> RadialPolygon(const Rect& r, FillOrigin origin, bool clockwise,
                                         float amount);

 private:
  float Radius(const Rect& r) const;
  float fillAmount_ = 1.0f;
};

}  // namespace cubby
