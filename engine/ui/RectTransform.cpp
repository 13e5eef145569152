// Rectangle layout from anchors, pivot, anchored position and size delta; canvas and screen maps.
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"

namespace cubby {

namespace {

// The canvas that drives rt's object as the root of a UI tree, or null.
Canvas* DrivingCanvas(const RectTransform& rt) {
  Canvas* c = rt.gameObject()->GetComponent<Canvas>();
  if (!c) return nullptr;
  Transform* parent = rt.transform()->parent();
  // A canvas whose parent object has a RectTransform does not count as a root: its rectangle is
  // laid out from its own anchors like any other element.
  if (parent && parent->gameObject()->GetComponent<RectTransform>()) return nullptr;
  return c;
}

// Looks at the direct parent only, so an object without a RectTransform in between ends every walk
// up the tree there.
RectTransform* ParentRT(const RectTransform& rt) {
  Transform* parent = rt.transform()->parent();
  return parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

RectTransform* RectTransform::Create(World& world, std::string name, Transform* parent) {
  GameObject* go = world.CreateGameObject(std::move(name), parent);
  return go->AddComponent<RectTransform>();
}

void RectTransform::Stretch(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {};
  // Twice the inset, since sizeDelta covers both sides: with a centred pivot, inset 10 in a parent
  // 200 wide gives a width of 180 with 10 free left and right.
  sizeDelta = {-2.0f * inset, -2.0f * inset};
}

RectTransform::Placement RectTransform::Place(const Rect& p, Vec2 aMin, Vec2 aMax, Vec2 piv,
                                              Vec2 anchoredPosition, Vec2 sizeDelta) {
  Vec2 boxMin{p.x + aMin.x * p.width, p.y + aMin.y * p.height};
  Vec2 boxMax{p.x + aMax.x * p.width, p.y + aMax.y * p.height};
  Vec2 box = boxMax - boxMin;
  Vec2 size = box + sizeDelta;
  // For a parent with x -540 and width 1080, both anchors and the pivot at 1, anchoredPosition -20
  // and sizeDelta 100, the box shrinks to the point 540, the pivot lands at 520 and local runs
  // from -100 to 0.
  Vec2 anchorRef{boxMin.x + box.x * piv.x, boxMin.y + box.y * piv.y};
  Placement out;
  out.pivotInParent = anchorRef + anchoredPosition;
  out.local = Rect{-size.x * piv.x, -size.y * piv.y, size.x, size.y};
  return out;
}

Mat4 RectTransform::MatrixInParent(const Placement& placement) const {
  const Transform* t = transform();
  return Mat4::TRS(Vec3{placement.pivotInParent.x, placement.pivotInParent.y, 0.0f},
                   t->localRotation(), t->localScale());
}

Rect RectTransform::ParentRect() const {
  RectTransform* parent = ParentRT(*this);
  return parent ? parent->rect() : Rect{};
}

Rect RectTransform::rect() const {
  // A root takes its size from the canvas and is centred on its origin; its own anchors, pivot and
  // sizeDelta are not read.
  if (Canvas* c = DrivingCanvas(*this)) {
    Vec2 s = c->size();
    return Rect{-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
  }
  return Place(ParentRect(), anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta).local;
}

Mat4 RectTransform::LocalToCanvas() const {
  if (Canvas* c = DrivingCanvas(*this)) {
    Vec2 s = c->size();
    // Shifts the centred origin to the bottom-left corner: on a 1080 x 1920 canvas, (-540, -960)
    // becomes (0, 0).
    return Mat4::Translate(Vec3{s.x * 0.5f, s.y * 0.5f, 0.0f});
  }
  RectTransform* parent = ParentRT(*this);
  if (!parent)
    return MatrixInParent(Place(Rect{}, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta));
  Placement pl = Place(parent->rect(), anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
  // The right-hand matrix applies first: own space to parent space, then the parent's recursion up
  // to the root.
  return parent->LocalToCanvas() * MatrixInParent(pl);
}

Canvas* RectTransform::canvas() const {
  const RectTransform* rt = this;
  while (rt) {
    if (Canvas* c = DrivingCanvas(*rt)) return c;
    rt = ParentRT(*rt);
  }
  return nullptr;
}

Mat4 RectTransform::LocalToScreen() const {
  Canvas* c = canvas();
  float s = c ? c->scaleFactor() : 1.0f;
  // The scale stands on the left so that it also multiplies the offsets, turning finished canvas
  // units into pixels.
  return Mat4::Scale(Vec3{s, s, 1.0f}) * LocalToCanvas();
}

Rect TransformRect(const Mat4& m, const Rect& r) {
  Vec2 corners[4] = {r.min(), {r.x + r.width, r.y}, r.max(), {r.x, r.y + r.height}};
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  // All four corners are needed because a rotation can make any of them the extreme one.
  for (Vec2 c : corners) {
    Vec3 p = m.MultiplyPoint3x4(Vec3{c.x, c.y, 0.0f});
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect RectTransform::CanvasRect() const { return TransformRect(LocalToCanvas(), rect()); }
Rect RectTransform::ScreenRect() const { return TransformRect(LocalToScreen(), rect()); }

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const {
  if (!canvas()) return false;
  Mat4 m = LocalToScreen();
  // A zero scale anywhere up the chain collapses the rectangle: nothing maps back.
  float det2 = m.m[0][0] * m.m[1][1] - m.m[1][0] * m.m[0][1];
  if (std::fabs(det2) < 1e-12f) return false;
  Vec3 p = m.Inverse().MultiplyPoint3x4(Vec3{screen.x, screen.y, 0.0f});
  local = {p.x, p.y};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 local;
  // Testing in own space stays exact for a turned rectangle, where the ScreenRect bounds would
  // also take in the empty corners.
  return ScreenPointToLocal(screen, local) && rect().Contains(local);
}

}  // namespace cubby
