// ToastMessage: short messages for the player ("Rewarded video is not ready"). Each is logged and
// emitted as the event "toast" {text} by the device; on Android the device shows the system toast,
// elsewhere a ToastView built on the canvas draws it for a short time.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace cubby {
class CanvasGroup;
class RectTransform;
class Text;
class World;
}  // namespace cubby

namespace cubby::ui {

// The drawn toast: a dark pill near the bottom of the screen with the message, faded in, held and
// faded out on game time, then hidden. A new message while one is shown replaces it and starts
// its time again.
class ToastView final : public Component {
 public:
  // Seconds a message stays on screen, fades included (the length of a short system toast).
  static constexpr float kLifetime = 2.0f;
  static constexpr float kFadeIn = 0.15f;
  static constexpr float kFadeOut = 0.35f;

  Ref<Text> text;
  Ref<CanvasGroup> canvasGroup;
  // The pill; it is sized to the message's width.
  Ref<RectTransform> body;

  // Shows msg now (activating the view's object).
  void Show(std::string_view msg);
  // Seconds the current message has been shown.
  float shownFor() const { return shownFor_; }

  void Update() override;

 private:
  void ApplyAlpha();
  float shownFor_ = 0.0f;
};

// Per world (world.Service<ToastMessage>()): where toasts go.
class ToastMessage {
 public:
  explicit ToastMessage(World& /*world*/) {}

  // Shows msg as a short toast in world.
  static void Show(World& world, std::string_view msg);

  // The view that draws toasts in this world; null: toasts are logged and emitted only.
  void SetView(ToastView* view) { view_ = view; }
  ToastView* view() const { return view_.Get(); }

 private:
  Ref<ToastView> view_;
};

}  // namespace cubby::ui
