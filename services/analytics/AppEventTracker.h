// The named analytics reports of the game flow, the screens and the ad manager: each builds its
// record (or its event name) and hands it to the tracker, which drops it while the back-end is
// not ready.
#pragma once

#include <string>

namespace cubby::services {

class AppEventTracker {
 public:
  // "level_status": action_name "_start" or "_finish", level. isReplay only fills use_help,
  // which is never sent.
  static void PushEvent_Level(int level, bool start, bool isReplay);
  // "ad_status" of an interstitial: action_name "_force_ads", status_Ad_position, status_result,
  // status_internet. The level is not sent.
  static void PushEvent_Force_Ads(const std::string& position, int level, bool succeeded);
  // "ad_status" of a rewarded ad: action_name "_ads_reward".
  static void PushEvent_Rewarded_Ads(const std::string& position, bool succeeded);
  // Parameterless events named "session<session>_fullads_<n>" and their sisters.
  static void PushEvent_FullAds_Session(int session, int adsCount);
  static void PushEvent_FullAds_DayActive(int day, int adsCount);
  static void PushEvent_RewardedAds_Session(int session, int adsCount);
  static void PushEvent_RewardedAds_DayActive(int day, int adsCount);
  // User property "unlock_level" = value.
  static void SetUserPropertyLevel(int value);
};

}  // namespace cubby::services
