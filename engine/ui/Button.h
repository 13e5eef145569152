// A pressable UI button: click callbacks, an interactable switch and the pressed/normal/disabled
// look (a tint of its target graphic and a slight shrink while held).
#pragma once

#include <functional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/EventSystem.h"

namespace cubby {

class Graphic;

// Click callbacks in the order they were added. Removing by id is safe from inside a callback.
class UiEvent {
 public:
  int AddListener(std::function<void()> fn);
  void RemoveListener(int id);
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke();
  size_t listenerCount() const { return listeners_.size(); }

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextId_ = 1;
};

// A click fires when the pointer is pressed and released over the button while it is
// interactable (its own flag and every canvas group above). Releasing outside cancels the click.
// The button needs a raycast-target graphic on its object or a child to be hit at all.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
 public:
  UiEvent onClick;
  bool interactable = true;
  // Tinted by the state colours; defaults to the first Graphic on this object (set in Awake).
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor = Color{0.82f, 0.82f, 0.82f, 1.0f};
  Color disabledColor = Color{0.72f, 0.72f, 0.72f, 0.6f};
  // Scale of the button's subtree while held (drawing only; hit tests use the real size).
  float pressedScale = 0.94f;

  // interactable and allowed by every canvas group above.
  bool IsInteractable() const;
  bool isPressed() const { return pressCount_ > 0; }

  // Called by the UI pass before drawing: applies the state tint, returns the drawing scale.
  float ApplyVisualState();

  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;

 private:
  int pressCount_ = 0;
};

}  // namespace cubby
