// ToastMessage: the device's toast and, where there is no system toast, the drawn one.
#include "ui/screens/ToastMessage.h"

#include <algorithm>
#include <string>

#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace cubby::ui {

namespace {

// The pill's padding around the message, and its narrowest and widest size, in canvas units.
constexpr float kPadX = 70.0f;
constexpr float kMinWidth = 360.0f;
constexpr float kMaxWidth = 980.0f;

}  // namespace

void ToastView::Show(std::string_view msg) {
  shownFor_ = 0.0f;
  gameObject()->SetActive(true);
  if (Text* t = text.Get()) {
    t->SetText(std::string(msg));
    if (RectTransform* pill = body.Get()) {
      const float width = t->Layout().size.x + 2.0f * kPadX;
      pill->sizeDelta.x = std::clamp(width, kMinWidth, kMaxWidth);
    }
  }
  ApplyAlpha();
}

void ToastView::Update() {
  shownFor_ += time().deltaTime;
  if (shownFor_ >= kLifetime) {
    gameObject()->SetActive(false);
    return;
  }
  ApplyAlpha();
}

void ToastView::ApplyAlpha() {
  CanvasGroup* group = canvasGroup.Get();
  if (!group) return;
  const float in = std::min(1.0f, shownFor_ / kFadeIn);
  const float out = std::min(1.0f, (kLifetime - shownFor_) / kFadeOut);
  group->SetAlpha(std::min(in, out));
}

void ToastMessage::Show(World& world, std::string_view msg) {
  // The device logs it, emits the "toast" event and, on Android, shows the system toast.
  world.Service<Device>().ShowToast(msg);
#if !defined(__ANDROID__)
  if (ToastView* view = world.Service<ToastMessage>().view()) view->Show(msg);
#endif
}

}  // namespace cubby::ui
