// LoseView: mode content, the one booster offer and the rewarded choices.
#include "ui/screens/LoseView.h"

#include <algorithm>
#include <utility>

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "ui/screens/ScreenEvent.h"
#include "ui/screens/ToastMessage.h"

namespace cubby::ui {

// Each call hides all booster buttons before it draws one, so calling this again may swap the
// booster on offer.
void LoseView::SetMode(core::GameMode gameMode) {
  if (GameObject* o = objectModeHide.Get()) o->SetActive(gameMode == core::GameMode::Hide);
  if (GameObject* o = objectModeSeek.Get()) o->SetActive(gameMode == core::GameMode::Seek);
  for (const Ref<GameObject>& button : boosterButtons)
    if (button) button->SetActive(false);
  const int offered = gameMode == core::GameMode::Hide ? 3 : 2;
  // The draw is limited to the buttons present: with two in the list, a Hide level also picks
  // between indexes 0 and 1.
  const int count = std::min(offered, static_cast<int>(boosterButtons.size()));
  if (count <= 0) return;
  Random& r = random ? *random : Random::Global();
  const int pick = r.Range(0, count);
  if (GameObject* o = boosterButtons[static_cast<size_t>(pick)].Get()) o->SetActive(true);
}

void LoseView::Open() {
  gameObject()->SetActive(true);
  EmitScreenEvent(kScreenName, true);
}

void LoseView::Close() {
  // Read before the panel is switched off, so that a second Close emits no further event. Offer
  // relies on this when the granted callback has already closed the panel.
  const bool wasOpen = gameObject()->activeSelf();
  gameObject()->SetActive(false);
  if (wasOpen) EmitScreenEvent(kScreenName, false);
}

void LoseView::ReplayButtonClicked() {
  if (OnReplay) OnReplay();
  Close();
}

void LoseView::SkipButtonClicked() { Offer("skip", &LoseView::OnSkip); }
void LoseView::SpeedUpButtonClicked() { Offer("speed_up", &LoseView::OnSpeedUp); }
void LoseView::IgnoreWallButtonClicked() { Offer("ignore_wall", &LoseView::OnIgnoreWall); }
void LoseView::InvisibleButtonClicked() { Offer("invisible", &LoseView::OnInvisible); }

// Takes a pointer to the member rather than the function itself, so the callback is looked up when
// the reward is granted, not when the ad is requested.
void LoseView::Offer(std::string position, std::function<void()> LoseView::*callback) {
  Ref<LoseView> self(this);
  auto granted = [self, position, callback] {
    LoseView* v = self.Get();
    if (!v) return;
    // The callback may reload the level; the report goes out after the panel has closed.
    RewardedAds::Report report = v->rewardedAds.report;
    if (const std::function<void()>& f = v->*callback) {
      // Runs a copy, because the callback may destroy this view or reassign the member while it is
      // still executing.
      std::function<void()> call = f;
      call();
    }
    // Looked up again since the callback may have destroyed the view; the report, copied
    // beforehand, is sent either way.
    if (LoseView* still = self.Get()) still->Close();
    if (report) report(position, true);
  };
  auto failed = [self, position] {
    LoseView* v = self.Get();
    if (!v) return;
    if (v->rewardedAds.report) v->rewardedAds.report(position, false);
    ToastMessage::Show(v->world(), kRewardedNotReady);
  };
  // With no ad function set, the click takes the failure path at once, so the player still gets
  // the toast.
  if (rewardedAds.show)
    rewardedAds.show(granted, failed);
  else
    failed();
}

}  // namespace cubby::ui
