// What the win and lose screens need of the ad scheduler: a way to ask for a rewarded ad and a
// way to report how an offer ended. The builders fill both from the game's ad manager and its
// analytics reports (FromAdManager); tests give their own. The screens hold no ad logic.
#pragma once

#include <functional>
#include <string>

namespace cubby {
class World;
}

namespace cubby::ui {

// The text shown when a rewarded offer is pressed and no ad can be played.
inline constexpr const char* kRewardedNotReady = "Rewarded video is not ready";

struct RewardedAds {
  // Asks for one rewarded ad: calls exactly one of succeeded (the reward was granted) and failed
  // (no ad ready, or it failed to show), or neither when the player closes the ad early. The
  // calls may come on a later frame.
  using Show = std::function<void(std::function<void()> succeeded, std::function<void()> failed)>;
  // Reports the outcome of an offer at a named position ("spin", "skip", ...).
  using Report = std::function<void(const std::string& position, bool succeeded)>;

  // Unset: no ad can be played, so every offer fails as "not ready".
  Show show;
  // Unset: outcomes are not reported.
  Report report;

  // Rewarded ads from the world's AdManager (made when the scene has none), outcomes as the
  // "ad_status" reports of AppEventTracker.
  static RewardedAds FromAdManager(World& world);
};

}  // namespace cubby::ui
