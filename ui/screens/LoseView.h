// LoseView: the panel after a lost level. It offers a plain replay, a skip of the level and one
// booster for the replay (speed, walking through walls or invisibility), the last two in exchange
// for a rewarded ad, and hands the choice to the game flow.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/GameMode.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "ui/screens/RewardedAds.h"

namespace cubby {
class GameObject;
class Random;
}  // namespace cubby

namespace cubby::ui {

class LoseView final : public Component {
 public:
  static constexpr const char* kScreenName = "LoseView";

  // Set by the game flow.
  std::function<void()> OnReplay;
  std::function<void()> OnSkip;
  std::function<void()> OnSpeedUp;
  std::function<void()> OnIgnoreWall;
  std::function<void()> OnInvisible;
  RewardedAds rewardedAds;

  // The content shown after a lost Hide level / a lost Seek level.
  Ref<GameObject> objectModeHide;
  Ref<GameObject> objectModeSeek;
  // The booster offers, one shown at a time: speed, walking through walls, invisibility (the
  // last is never offered after a Seek level, where it would not apply).
  std::vector<Ref<GameObject>> boosterButtons;
  // Picks the offer; null: Random::Global() (seeded by the program).
  Random* random = nullptr;

  // Shows the mode's content, hides every offer and shows one, picked uniformly among the first
  // three after a Hide level and the first two after a Seek level.
  void SetMode(core::GameMode gameMode);
  void Open();
  void Close();
  // Replay: OnReplay (when set), then Close.
  void ReplayButtonClicked();
  // The rewarded offers. Granted: the callback (when set), Close, then the report (position
  // "skip", "speed_up", "ignore_wall", "invisible", succeeded). Not ready: reported as failed and
  // the toast says so; the panel stays. Closed early: nothing happens.
  void SkipButtonClicked();
  void SpeedUpButtonClicked();
  void IgnoreWallButtonClicked();
  void InvisibleButtonClicked();

 private:
  void Offer(std::string position, std::function<void()> LoseView::*callback);
};

}  // namespace cubby::ui
