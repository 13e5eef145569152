// The named reports: records for the tracker's conversion, and the counter events' names.
#include "services/analytics/AppEventTracker.h"

#include "engine/platform/Device.h"
#include "engine/scene/World.h"
#include "services/analytics/EventRecords.h"
#include "services/analytics/Tracker.h"
#include "services/analytics/TrackerController.h"

namespace cubby::services {

namespace {

// _no when the device has no network at the moment of the report, else _yes.
Feature_AD_STATUS::STATUS_INTERNET StatusInternet() {
  using I = Feature_AD_STATUS::STATUS_INTERNET;
  // The device service is reached through the controller's world, so without a controller the
  // status is NONE rather than a guess.
  TrackerController* c = TrackerController::Instance();
  if (!c) return I::NONE;
  return c->world().Service<Device>().Reachability() == NetworkReachability::NotReachable ? I::_no
                                                                                          : I::_yes;
}

// Shared by the forced and rewarded reports, which differ only in the action name. A report made
// before the tracker is ready is dropped here, not queued.
void PushAdStatus(Feature_AD_STATUS::ACTION_NAME action, const std::string& position,
                  bool succeeded) {
  // The reachability is asked only for a report that will be sent.
  if (!Tracker::IsReady()) return;
  Feature_AD_STATUS record;
  record.action_name = action;
  record.status_Ad_position = position;
  record.status_result = succeeded ? Feature_AD_STATUS::STATUS_RESULT::_succeed
                                   : Feature_AD_STATUS::STATUS_RESULT::_fail;
  record.status_internet = StatusInternet();
  Tracker::LogEvent(record);
}

// Both numbers become part of the event name and no parameters are sent: "session", 1, "_fullads_"
// and 3 give session1_fullads_3. Changing a text piece therefore creates a different event.
void PushCounter(const char* prefix, int first, const char* middle, int count) {
  if (!Tracker::IsReady()) return;
  std::string name = prefix + std::to_string(first) + middle + std::to_string(count);
  // The pointer is used unchecked, so IsReady may return true only while a controller exists.
  TrackerController::Instance()->Send(name, {});
}

}  // namespace

// One record type covers both ends of a level. Starting level 7 as a replay sends _start, the
// level as the text "7", and _yes in use_help, the field that carries the replay flag.
void AppEventTracker::PushEvent_Level(int level, bool start, bool isReplay) {
  Feature_LEVEL_STATUS record;
  record.action_name = start ? Feature_LEVEL_STATUS::ACTION_NAME::_start
                             : Feature_LEVEL_STATUS::ACTION_NAME::_finish;
  record.level = std::to_string(level);
  record.use_help =
      isReplay ? Feature_LEVEL_STATUS::USE_HELP::_yes : Feature_LEVEL_STATUS::USE_HELP::_no;
  Tracker::LogEvent(record);
}

void AppEventTracker::PushEvent_Force_Ads(const std::string& position, int /*level*/,
                                          bool succeeded) {
  PushAdStatus(Feature_AD_STATUS::ACTION_NAME::_force_ads, position, succeeded);
}

void AppEventTracker::PushEvent_Rewarded_Ads(const std::string& position, bool succeeded) {
  PushAdStatus(Feature_AD_STATUS::ACTION_NAME::_ads_reward, position, succeeded);
}

// AdManager calls this with session 1 and counts from 1 to 10, which bounds the number of distinct
// event names.
void AppEventTracker::PushEvent_FullAds_Session(int session, int adsCount) {
  PushCounter("session", session, "_fullads_", adsCount);
}

void AppEventTracker::PushEvent_FullAds_DayActive(int day, int adsCount) {
  PushCounter("day", day, "_fullads_", adsCount);
}

// The middle text differs from that of the interstitial counters, so equal counts of the two
// formats stay separate events.
void AppEventTracker::PushEvent_RewardedAds_Session(int session, int adsCount) {
  PushCounter("session", session, "_rewardads_", adsCount);
}

void AppEventTracker::PushEvent_RewardedAds_DayActive(int day, int adsCount) {
  PushCounter("day", day, "_rewardads_", adsCount);
}

// Sets a property of the user rather than logging an event; the number is sent as text under
// unlock_level.
void AppEventTracker::SetUserPropertyLevel(int value) {
  USER_PROPERTIES record;
  record.user_properties = USER_PROPERTIES::USER_PROPERTIES_TYPE::unlock_level;
  record.value = std::to_string(value);
  Tracker::SetUserProperties(record);
}

}  // namespace cubby::services
