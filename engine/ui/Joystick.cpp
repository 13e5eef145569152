// The floating joystick's touch handling, its keyboard stand-in and the base and knob display.
#include "engine/ui/Joystick.h"

#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace cubby {

namespace {

// Moves rt so that its pivot lands on the screen point (through its parent's placement).
void PlaceAtScreen(RectTransform& rt, Vec2 screen) {
  Transform* parent = rt.transform()->parent();
  RectTransform* prt = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
  Vec2 local;
  if (!prt || !prt->ScreenPointToLocal(screen, local)) return;
  RectTransform::Placement zero =
      RectTransform::Place(prt->rect(), rt.anchorMin, rt.anchorMax, rt.pivot, {}, rt.sizeDelta);
  rt.anchoredPosition = local - zero.pivotInParent;
}

RectTransform* MakeCircle(World& w, const char* name, Transform* parent, float diameter, Color fill,
                          float outline, Color outlineColor) {
  RectTransform* rt = RectTransform::Create(w, name, parent);
  rt->sizeDelta = {diameter, diameter};
  auto* img = rt->gameObject()->AddComponent<UiImage>();
  img->shape = ImageShape::Circle;
  img->color = fill;
  img->outlineWidth = outline;
  img->outlineColor = outlineColor;
  // The joystick's own pictures must not count as UI under the finger that drives it.
  img->raycastTarget = false;
  return rt;
}

}  // namespace

Vec2 Joystick::ValuesFor(Vec2 down, Vec2 finger, float radiusPixels) {
  Vec2 offset = finger - down;
  float len = offset.Length();
  if (radiusPixels >= 0 && len > radiusPixels && len > 0) offset = offset * (radiusPixels / len);
  return offset * kValueScale;
}

void Joystick::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  if (!base) {
    madeVisuals_ = true;
    base = MakeCircle(world(), "JoystickBase", transform(), radius * 2.0f, Color{1, 1, 1, 0.22f},
                      6.0f, Color{1, 1, 1, 0.55f});
  }
  if (!knob) {
    knob = MakeCircle(world(), "JoystickKnob", base->transform(), radius * 0.9f,
                      Color{1, 1, 1, 0.92f}, 4.0f, Color{0.2f, 0.25f, 0.35f, 0.35f});
  }
  SetShown(false);
}

void Joystick::OnEnable() {
  UiSystem& ui = world().Service<UiSystem>();
  ui.Add(this);
  registry_ = ui.registry();
}

void Joystick::OnDisable() {
  if (auto r = std::static_pointer_cast<UiSystem::Registry>(registry_.lock()))
    std::erase(r->joysticks, this);
  registry_.reset();
  touched_ = releasePending_ = keyDriven_ = false;
  activeFinger_ = ignoredFinger_ = kNoFinger;
  value_ = {};
  SetShown(false);
}

float Joystick::RadiusPixels() const {
  RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  Canvas* c = rt ? rt->canvas() : nullptr;
  return radius * (c ? c->scaleFactor() : 1.0f);
}

void Joystick::SetShown(bool shown) {
  // The knob may be its own object rather than a child of the base: both follow the finger.
  if (base) base->gameObject()->SetActive(shown);
  if (knob) knob->gameObject()->SetActive(shown);
}

void Joystick::ShowAt(Vec2 down, Vec2 knobScreen) {
  if (madeVisuals_ && base && knob) {  // follow radius changes made after Awake
    base->sizeDelta = {radius * 2.0f, radius * 2.0f};
    knob->sizeDelta = {radius * 0.9f, radius * 0.9f};
  }
  SetShown(true);
  if (RectTransform* b = base.Get()) PlaceAtScreen(*b, down);
  if (RectTransform* k = knob.Get()) PlaceAtScreen(*k, knobScreen);
}

void Joystick::Begin(int finger, Vec2 at) {
  activeFinger_ = finger;
  down_ = at;
  touched_ = true;
  releasePending_ = false;
  keyDriven_ = false;
  value_ = {};
  ShowAt(at, at);
}

void Joystick::Drag(Vec2 finger) {
  value_ = ValuesFor(down_, finger, RadiusPixels());
  ShowAt(down_, down_ + value_ / kValueScale);
}

void Joystick::Release() {
  value_ = {};
  activeFinger_ = kNoFinger;
  keyDriven_ = false;
  releasePending_ = true;  // IsTouched stays true for this frame
  SetShown(false);
}

bool Joystick::TickTouch(InputSystem& input, EventSystem& events) {
  const Touch* t = input.touchCount() > 0 ? &input.GetTouch(0) : nullptr;
  const bool began = t && t->phase == TouchPhase::Began;

  // An ignored finger stays ignored only while it is the same touch: a new press by the same id
  // (the mouse is always 0) or an input reset that swallowed its lift ends the ignoring.
  if (!t || began || t->fingerId != ignoredFinger_) ignoredFinger_ = kNoFinger;
  if (t && t->fingerId == ignoredFinger_) return false;

  const bool wasActive = activeFinger_ != kNoFinger;
  if (wasActive && (!t || t->fingerId != activeFinger_ || began)) {
    // Began on the active finger: it lifted and went down again within one frame, so this is a
    // new touch with its own down point. Anything else means the finger vanished without an
    // Ended frame (input reset).
    if (!began) {
      Release();
      return true;
    }
    activeFinger_ = kNoFinger;
  }
  if (!t) return false;

  if (t->fingerId != activeFinger_) {
    if (t->phase == TouchPhase::Ended) return false;
    // The input system folds the moves of a touch's first frame into it: the finger landed at
    // position minus the frame's movement.
    Vec2 landed = began ? t->position - t->deltaPosition : t->position;
    // Where it landed decides, not where it is now: a quick press on a button that slides or
    // lifts off it within one frame is still that button's touch.
    if (began && events.Raycast(landed) != nullptr) {
      ignoredFinger_ = t->fingerId;  // pressing a button must not also steer, for the whole touch
      if (wasActive) Release();
      return wasActive;
    }
    if (!began && events.IsPointerOverUI(t->fingerId)) return false;
    Begin(t->fingerId, landed);
    if (!events.IsPointerOverUI(t->fingerId)) Drag(t->position);
    return true;
  }

  if (t->phase == TouchPhase::Ended) {
    Release();  // never ignored, or the joystick would stay touched after the finger is gone
    return true;
  }
  if (!events.IsPointerOverUI(t->fingerId)) Drag(t->position);  // else the frame is ignored
  return true;
}

void Joystick::Tick(InputSystem& input, EventSystem& events) {
  if (releasePending_) {
    releasePending_ = false;
    touched_ = false;
  }
  if (TickTouch(input, events)) return;

  // No finger steers: the desktop keys drive the same values with the same release frame.
  Vec2 keys = input.MoveKeys();
  if (keys.x != 0 || keys.y != 0) {
    value_ = keys.Normalized() * keyboardStrength;
    touched_ = true;
    keyDriven_ = true;
    releasePending_ = false;
  } else if (keyDriven_) {
    Release();
  }
}

}  // namespace cubby
