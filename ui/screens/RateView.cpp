// RateView: stars, sending and the panel's fade and slide.
#include "ui/screens/RateView.h"

#include <algorithm>
#include <string>

#include "data/UserData.h"
#include "engine/log/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Settings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "ui/screens/ScreenEvent.h"

namespace cubby::ui {

// Holds the rating panel's star count and its open and closing state, and drives its tweens. Open
// resets the count to five, then fades and slides the panel in; star taps go through SelectStar,
// and Submit acts on the count before handing over to Close. closing_ is set when the fade-out
// begins and cleared when the panel is hidden or reopened, so Submit and Close do nothing in
// between. The snap point is made only once, because it records the body's resting place at that
// moment.
void RateView::Awake() {
  if (!snapPointMain_) snapPointMain_.emplace(main.Get(), 0.0f, kSlideHeight, false);
}

void RateView::LightStars() {
  for (size_t i = 0; i < 5; ++i) {
    // A score of 3 lights indices 0 to 2 and leaves 3 and 4 gray.
    const bool lit = static_cast<int>(i) < starScore_;
    if (i < imagesStarGray.size() && imagesStarGray[i])
      imagesStarGray[i]->gameObject()->SetActive(!lit);
    if (i < imagesStarGold.size() && imagesStarGold[i])
      imagesStarGold[i]->gameObject()->SetActive(lit);
  }
}

void RateView::Open() {
  starScore_ = 5;
  LightStars();
  closing_ = false;
  gameObject()->SetActive(true);
  // Makes the snap point if nothing has woken the component yet, since the slide below
  // dereferences it.
  Awake();
  if (CanvasGroup* group = canvasGroup.Get()) {
    // A fade-out still running from the last close would hide the panel again.
    Tweens::Kill(group);
    group->interactable = true;
    group->SetAlpha(0.0f);
    Tweens::Fade(group, 1.0f, 0.5f);
  }
  snapPointMain_->MoveToInitializedPosition(0.4f, true);
  EmitScreenEvent(kScreenName, true);
}

void RateView::SelectStar(int index) {
  starScore_ = std::clamp(index, 0, 5);
  LightStars();
}

void RateView::Submit() {
  // Checked here as well as in Close, so a tap during the fade-out cannot open the store page
  // again.
  if (closing_ || !gameObject()->activeSelf()) return;
  if (starScore_ >= 4) {
    if (data::UserData::current) data::UserData::current->rated = true;
    const std::string address = world().Service<Settings>().GetString(kStorePageSetting);
    if (address.empty())
      Log::Warning(std::string("rating: no store page address is set (") + kStorePageSetting +
                   "); not opening it");
    else
      world().Service<Device>().OpenURL(address);
  }
  Close();
}

void RateView::Close() {
  if (closing_ || !gameObject()->activeSelf()) return;
  closing_ = true;
  Ref<RateView> self(this);
  auto hide = [self] {
    if (RateView* v = self.Get()) {
      v->closing_ = false;
      v->gameObject()->SetActive(false);
    }
  };
  if (CanvasGroup* group = canvasGroup.Get()) {
    // No second tap on the fading panel.
    group->interactable = false;
    Tweens::Kill(group);
    Tweens::Fade(group, 0.0f, 0.4f).OnComplete(hide);
  } else {
    hide();
  }
  EmitScreenEvent(kScreenName, false);
  if (CloseAction) {
    // Runs a copy, so the action may replace or clear CloseAction while it is executing.
    std::function<void()> action = CloseAction;
    action();
  }
}

}  // namespace cubby::ui
