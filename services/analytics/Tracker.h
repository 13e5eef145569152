// The game's front to analytics: whether the back-end is ready, events and user properties from
// records (forwarded to the one TrackerController), and the one-shot ready event.
#pragma once

#include <cstdint>
#include <functional>

#include "services/analytics/EventRecords.h"

namespace cubby::services {

class Tracker {
 public:
  // backendIsReady of the registered controller; false without one.
  static bool IsReady();
  static void LogEvent(const Feature_AD_STATUS& record);
  static void LogEvent(const Feature_LEVEL_STATUS& record);
  static void SetUserProperties(const USER_PROPERTIES& record);

  // The ready event: raised once on the main thread when the back-end becomes ready, and emptied
  // after. Check IsReady first: a handler added after it was raised is never called.
  static uint64_t AddBackendReady(std::function<void()> handler);
  static void RemoveBackendReady(uint64_t id);
  // Raises the ready event if anyone subscribed, then empties it.
  static void NotifyBackendReadyEvent();

  // Empties the ready event (tests).
  static void ResetForTesting();
};

}  // namespace cubby::services
