// WinView: the panel after a won level. It sums up the level's coins (the count line of rescued or
// found hiders, the coins for them, the coins picked up, the total) and swings a needle over a
// x2..x5 dial; the player may cash the multiplier the needle points at by watching a rewarded ad.
// The replay and next buttons hand the choice to the game flow.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"
#include "ui/screens/RewardedAds.h"

namespace cubby {
class GameObject;
class RectTransform;
class Text;
}  // namespace cubby

namespace cubby::ui {

class WinView final : public Component {
 public:
  // The needle turns from 0 towards this z angle (degrees) over one swing, shaped by the curve.
  static constexpr float kNeedleAngle = 90.0f;
  static constexpr float kSwingSeconds = 1.7f;
  // Where the event "screen" names this panel.
  static constexpr const char* kScreenName = "WinView";

  // Set by the game flow: replay the level, go on to the next one.
  std::function<void()> OnReplay;
  std::function<void()> OnNext;
  // How the spin asks for its rewarded ad and reports the outcome.
  RewardedAds rewardedAds;

  Ref<Text> textTotalReward;
  // "解救 n" after a Hide win, "发现 n" after a Seek win.
  Ref<Text> textRescue;
  Ref<Text> textRescueReward;
  Ref<Text> textCollectedReward;
  // "x2" .. "x5".
  Ref<Text> textMultiply;
  // Its z rotation picks the multiplier.
  Ref<RectTransform> rectTransformNeedle;
  // The needle's angle within a swing is kNeedleAngle x curve(t / kSwingSeconds); the swing
  // repeats from the start. DefaultNeedleCurve() unless the builder sets another.
  AnimationCurve animCurveNeedle = DefaultNeedleCurve();
  // The multiplier part of the panel (dial, needle, spin button): shown on Open, hidden once the
  // multiplier has been cashed.
  Ref<GameObject> spinObject;

  // One sine-like period: up to +90 (x2), back through 0 (x3) down to -90 (x5: below -78 for
  // about a sixth of the swing) and back to 0, with matching slopes at both ends so the endless
  // swing has no jolt where it starts again.
  static AnimationCurve DefaultNeedleCurve();
  // The multiplier for a needle angle as the transform reports it (0 to 360; above 180 counts as
  // negative): above 18 gives 2, above -41 gives 3, above -78 gives 4, else 5.
  static int MultiplierAt(float localZDegrees);

  void SetRewardHideMode(int rescueCount, int rewardPerRescue, int collected, int total);
  void SetRewardSeekMode(int catchCount, int rewardPerCatch, int collected, int total);
  // Shows the panel and the multiplier part, puts the needle at 0 and starts its swing.
  void Open();
  // Hides the panel; stops the swing.
  void Close();
  // The buttons: the callback (when set), then Close.
  void ReplayButtonClicked();
  void NextButtonClicked();
  // Asks for the rewarded ad. Granted: the swing stops, the multiplier part hides, the total
  // shows multiplied and the extra coins go to the player's balance, with the multiplier in force
  // when the reward arrives. Not ready: reported as failed and the toast says so; nothing else
  // changes. Closed early: nothing happens.
  void OnSpineClicked();

  int spinMutiply() const { return spinMutiply_; }
  int totalReward() const { return totalReward_; }
  bool isSwinging() const { return tweenNeedleRotate_.IsActive(); }

  // While the panel is active: reads the needle and rewrites the multiplier text when it changes.
  void Update() override;

 private:
  void SetReward(const char* label, int count, int reward, int collected, int total);
  void UpdateMultiplier();
  void OnSpinRewarded();
  void OnSpinFailed();

  TweenHandle tweenNeedleRotate_;
  int32_t spinMutiply_ = 3;
  int32_t prevSpinMutiply_ = 0;
  int32_t totalReward_ = 0;
};

}  // namespace cubby::ui
