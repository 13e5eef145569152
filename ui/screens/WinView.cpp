// WinView: the reward summary, the needle's swing and the multiplier it picks, and its buttons.
#include "ui/screens/WinView.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "data/UserData.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/screens/ScreenEvent.h"
#include "ui/screens/ToastMessage.h"

namespace cubby::ui {

namespace {

// Fills the win panel's texts and runs the needle that picks the coin multiplier. A SetReward call
// for the mode stores the level's total, Open starts the endless swing, and each Update turns the
// needle's angle into a multiplier and its label. A granted ad freezes that multiplier, shows the
// multiplied total and credits the extra coins to the player's record. The total must therefore be
// set before the spin is granted, since the payout is computed from the stored value.
void SetTextOf(const Ref<Text>& text, std::string value) {
  if (Text* t = text.Get()) t->SetText(std::move(value));
}

// a + b kept within the 32-bit range the record holds.
int32_t SaturatingAdd(int32_t a, int64_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

// The keys trace 0, 1, -1, 0 at a quarter, three quarters and the end of the swing; flat slopes at
// the peaks make the needle slow down before it turns back.
AnimationCurve WinView::DefaultNeedleCurve() {
  constexpr float kSlope = 6.2831853f;  // the slope of sin(2 pi t) where it crosses 0
  return AnimationCurve({{0.0f, 0.0f, kSlope, kSlope},
                         {0.25f, 1.0f, 0.0f, 0.0f},
                         {0.75f, -1.0f, 0.0f, 0.0f},
                         {1.0f, 0.0f, kSlope, kSlope}});
}

int WinView::MultiplierAt(float localZDegrees) {
  float a = localZDegrees;
  // Only angles above 180 wrap: 350 becomes -10 and gives 3, 300 becomes -60 and gives 4. A limit
  // itself belongs to the next band, so exactly 18 gives 3.
  if (a > 180.0f) a -= 360.0f;
  if (a > 18.0f) return 2;
  if (a > -41.0f) return 3;
  if (a > -78.0f) return 4;
  return 5;
}

void WinView::SetReward(const char* label, int count, int reward, int collected, int total) {
  SetTextOf(textRescue, label + std::to_string(count));
  // Multiplied in 64 bits, so a large count times reward cannot overflow before it becomes text.
  SetTextOf(textRescueReward, std::to_string(static_cast<int64_t>(count) * reward));
  SetTextOf(textCollectedReward, std::to_string(collected));
  SetTextOf(textTotalReward, std::to_string(total));
  totalReward_ = total;
}

void WinView::SetRewardHideMode(int rescueCount, int rewardPerRescue, int collected, int total) {
  SetReward("解救 ", rescueCount, rewardPerRescue, collected, total);
}

void WinView::SetRewardSeekMode(int catchCount, int rewardPerCatch, int collected, int total) {
  SetReward("发现 ", catchCount, rewardPerCatch, collected, total);
}

void WinView::Open() {
  gameObject()->SetActive(true);
  if (GameObject* spin = spinObject.Get()) spin->SetActive(true);
  // Ends a swing left from an earlier Open, so that two tweens never turn the same needle.
  tweenNeedleRotate_.Kill();
  if (RectTransform* needle = rectTransformNeedle.Get()) {
    Transform* t = needle->transform();
    t->SetLocalEulerAngles({0, 0, 0});
    tweenNeedleRotate_ = Tweens::LocalRotate(t, {0, 0, kNeedleAngle}, kSwingSeconds)
                             .SetEase(animCurveNeedle)
                             .SetLoops(-1, LoopType::Restart);
  }
  // Sets the label at once instead of waiting for the next Update; a needle at 0 gives x3.
  UpdateMultiplier();
  EmitScreenEvent(kScreenName, true);
}

void WinView::Close() {
  tweenNeedleRotate_.Kill();
  // Read before hiding: closing a panel that is already hidden must not emit a second event.
  const bool wasOpen = gameObject()->activeSelf();
  gameObject()->SetActive(false);
  if (wasOpen) EmitScreenEvent(kScreenName, false);
}

void WinView::ReplayButtonClicked() {
  // The callback runs while the panel is still active; if it calls Close itself, the Close below
  // emits nothing more.
  if (OnReplay) OnReplay();
  Close();
}

void WinView::NextButtonClicked() {
  if (OnNext) OnNext();
  Close();
}

void WinView::OnSpineClicked() {
  // The ad may answer after this view is gone, so the callbacks hold a Ref and do nothing once it
  // is null.
  Ref<WinView> self(this);
  auto granted = [self] {
    if (WinView* v = self.Get()) v->OnSpinRewarded();
  };
  auto failed = [self] {
    if (WinView* v = self.Get()) v->OnSpinFailed();
  };
  if (rewardedAds.show)
    rewardedAds.show(granted, failed);
  else
    failed();
}

void WinView::OnSpinRewarded() {
  // The multiplier the needle shows now, when the reward arrives.
  UpdateMultiplier();
  tweenNeedleRotate_.Kill();
  if (GameObject* spin = spinObject.Get()) spin->SetActive(false);
  SetTextOf(textTotalReward, std::to_string(static_cast<int64_t>(spinMutiply_) * totalReward_));
  if (data::UserData::current) {
    data::UserData& record = *data::UserData::current;
    // Adds only the part above one total: a total of 50 at x3 shows 150 and adds 100 here.
    record.coin =
        SaturatingAdd(record.coin, static_cast<int64_t>(totalReward_) * (spinMutiply_ - 1));
  }
  if (rewardedAds.report) rewardedAds.report("spin", true);
}

void WinView::OnSpinFailed() {
  if (rewardedAds.report) rewardedAds.report("spin", false);
  ToastMessage::Show(world(), kRewardedNotReady);
}

void WinView::UpdateMultiplier() {
  // Without a needle the last multiplier stays in force, 3 at the start.
  if (RectTransform* needle = rectTransformNeedle.Get())
    spinMutiply_ = MultiplierAt(needle->transform()->localEulerAngles().z);
  // The previous value starts at 0, which is no multiplier, so the first call writes the label.
  if (spinMutiply_ != prevSpinMutiply_) {
    prevSpinMutiply_ = spinMutiply_;
    SetTextOf(textMultiply, "x" + std::to_string(spinMutiply_));
  }
}

void WinView::Update() { UpdateMultiplier(); }

}  // namespace cubby::ui
