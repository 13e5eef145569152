// The four tuning values the publisher can change without a new build: the interstitial
// interval, the first level with interstitials, the ad-revenue threshold and the levels after
// which the rating prompt is offered. They start built in, are handed to the remote-configuration
// client as its defaults, fetched once a run and published in class-wide fields that the ad
// manager and the game flow read directly. Every outcome of the fetch is only logged.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SingletonComponent.h"

namespace cubby::services {

class RemoteConfigControl : public core::SingletonComponent<RemoteConfigControl> {
 public:
  static inline int32_t interstitialAds_Interval = 30;  // seconds
  static inline int32_t interstitialAds_MinLevel = 1;
  static inline float taichi_Threshold = 0.01f;
  static inline std::string levelRateData = "3|10|20";
  // levelRateData parsed; empty until the first successful fetch.
  static inline std::vector<int32_t> rateLevels;

  // Called at the end of every fetch completion, whatever its outcome.
  std::function<void()> OnFetchDone;

  // Hands the present values to the client as its defaults and starts a fetch. Once a run.
  void InitializeBackend();
  void FetchDataAsync();

  // Reads the activated values into the fields, parses the rate levels, logs the values and keeps
  // copies in the preference store.
  void RefrectProperties();
  // levelRateData split at "|" into rateLevels; a piece that is not a 32-bit integer (spaces and
  // a sign allowed) makes the list 3, 10, 20.
  static void ParseRateLevelData();
  // One piece of the rate-level text as a 32-bit integer.
  static std::optional<int32_t> ParseLevel(std::string_view piece);

  // Puts the built-in values back (tests).
  static void ResetForTesting();

 private:
  void FetchComplete(bool completed);
};

// A time as "2026-12-23 16:59:12" (UTC), for the log.
std::string FormatLogTime(int64_t msSinceEpoch);

}  // namespace cubby::services
