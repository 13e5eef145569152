// Base of the UI components that draw: a colour, whether the pointer can hit it, and the hook
// through which the UI pass collects its triangles. Graphics are fadeable (Tweens::Fade).
#pragma once

#include <memory>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/tween/IFadeable.h"
#include "engine/ui/UiTypes.h"

namespace cubby {

class Material;
class RectTransform;
class UiGeometry;

class Graphic : public Component, public IFadeable {
 public:
  Color color = Color::White();

  // The opacity a fade drives is the colour's alpha (an outline or shadow colour keeps its own;
  // fade a CanvasGroup to fade a whole element). Set values are kept in [0, 1].
  float alpha() const override { return color.a; }
  void SetAlpha(float a) override { color.a = Clamp01(a); }
  // Hit by the event system's raycasts (blocks what lies below it).
  bool raycastTarget = true;
  // Null: the UI's default look. A material of its own draws this graphic's triangles with its
  // shader, whose properties (its own and "_MainTex") it sets; the shader takes the UI's vertex
  // layout (UiRenderer::VertexBody, UiRenderer::FragmentLibrary). Shared like any material.
  std::shared_ptr<Material> material;

  // A multiplier set by a Button on its target graphic (normal, pressed, disabled colours).
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }

  RectTransform* rectTransform() const;

  // Appends this graphic's triangles. rect is its rectangle in its own space, m maps that space to
  // screen pixels, alpha is the product of the canvas groups above it. Called by the UI pass.
  virtual void Populate(UiGeometry& out, const Mat4& m, const Rect& rect, float alpha) = 0;

 protected:
  Color DrawColor(Color base, float alpha) const {
    Color c = base * tint_;
    c.a *= alpha;
    return c;
  }
  // Canvas units per screen pixel along the rectangle's x axis (for anti-aliasing margins).
  static float UnitsPerPixel(const Mat4& m);

 private:
  Color tint_ = Color::White();
};

}  // namespace cubby
