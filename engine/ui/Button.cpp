// Button presses, clicks and the state tint.
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace cubby {

// Ids count up from 1 and are not handed out again after a removal, so an old id passed to
// RemoveListener matches nothing.
int UiEvent::AddListener(std::function<void()> fn) {
  int id = nextId_++;
  listeners_.emplace_back(id, std::move(fn));
  return id;
}

void UiEvent::RemoveListener(int id) {
  std::erase_if(listeners_, [&](const auto& l) { return l.first == id; });
}

void UiEvent::Invoke() {
  // A copy, so callbacks may add or remove listeners (or destroy the button's screen).
  auto listeners = listeners_;
  // The loop sees the list as it was when the call began: a listener removed by an earlier
  // callback still runs this time, and one added by a callback first runs on the next Invoke.
  for (auto& [id, fn] : listeners)
    if (fn) fn();
}

void Button::Awake() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

// Event delivery skips disabled components, so a release during that time would not be counted and
// the button would come back still looking held.
void Button::OnDisable() { pressCount_ = 0; }

bool Button::IsInteractable() const {
  return interactable && CanvasGroup::Effective(*gameObject()).interactable;
}

float Button::ApplyVisualState() {
  bool usable = IsInteractable();
  Color tint = !usable ? disabledColor : (isPressed() ? pressedColor : normalColor);
  if (Graphic* g = targetGraphic.Get()) g->SetTint(tint);
  // A held button that stops being interactable keeps its press count but goes back to full size
  // with the disabled tint.
  return usable && isPressed() ? pressedScale : 1.0f;
}

void Button::OnPointerDown(const PointerEventData&) {
  if (IsInteractable()) ++pressCount_;
}

// A release can arrive without a counted press, after a press on a non-interactable button or a
// reset in OnDisable. The floor of 0 keeps the count from going negative, which would swallow the
// next press.
void Button::OnPointerUp(const PointerEventData&) { pressCount_ = std::max(0, pressCount_ - 1); }

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace cubby
