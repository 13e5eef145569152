// The UI placement of an object: anchors in its parent's rectangle, a pivot, an anchored position
// and a size delta, from which its rectangle, canvas and screen placement are computed.
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiTypes.h"

namespace cubby {

class Canvas;
class GameObject;
class World;

// Added next to the object's Transform. Units are canvas units (the canvas's reference pixels).
//
// Layout rule: the anchors pick a box inside the parent's rectangle (anchorMin..anchorMax as
// fractions of it). The rectangle's size is the box size plus sizeDelta. Its pivot sits at the
// point of the box chosen by the pivot fractions, moved by anchoredPosition. With equal anchors
// (the usual case) the size is simply sizeDelta; with anchors 0..1 the rectangle stretches with
// its parent and sizeDelta is how much larger (negative: smaller) it is.
//
// The Transform's localRotation and localScale turn and scale the rectangle about its pivot
// (the needle and pointer rotations, the pop-in scale tweens); its localPosition is not used.
// The parent's rectangle is its parent object's RectTransform, or the canvas when the parent
// object carries the root Canvas.
class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100.0f, 100.0f};

  // A new object with a RectTransform under parent (a canvas object or another UI object).
  static RectTransform* Create(World& world, std::string name, Transform* parent);

  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Fills the parent's rectangle less inset on every side.
  void Stretch(float inset = 0.0f);

  // --- computed placement (walks up the hierarchy on each call) ---
  // This rectangle in its own space, whose origin is the pivot.
  Rect rect() const;
  // The parent's rectangle in the parent's own space (the canvas rectangle for a top element).
  Rect ParentRect() const;
  // Maps this rectangle's own space to canvas units (origin at the canvas's bottom-left).
  Mat4 LocalToCanvas() const;
  // Maps this rectangle's own space to screen pixels (origin bottom-left).
  Mat4 LocalToScreen() const;
  // Axis-aligned bounds of the rectangle in canvas units / screen pixels.
  Rect CanvasRect() const;
  Rect ScreenRect() const;
  // The screen point in this rectangle's own space; false when the placement is degenerate
  // (zero scale) or there is no canvas above.
  bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;
  bool ContainsScreenPoint(Vec2 screen) const;
  // The root canvas this rectangle is drawn on, or null.
  Canvas* canvas() const;

  // --- the layout maths, shared by the UI pass ---
  struct Placement {
    Rect local;          // the rectangle in its own space (pivot at the origin)
    Vec2 pivotInParent;  // where the pivot lands in the parent's space
  };
  static Placement Place(const Rect& parentRect, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                         Vec2 anchoredPosition, Vec2 sizeDelta);
  // Parent space to own space for a given parent rectangle: translate to the pivot, then the
  // Transform's rotation and scale.
  Mat4 MatrixInParent(const Placement& placement) const;
};

// Bounds of the four corners of r after m.
Rect TransformRect(const Mat4& m, const Rect& r);

}  // namespace cubby
