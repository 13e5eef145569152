// The saved player record: progress (level, coins) and a few counters, one shared instance per
// process, kept as compact JSON under the preference key "user_data".
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cubby {
class PreferenceStore;
}

namespace cubby::data {

struct RewardedAdCounter {
  std::string id;
  int32_t count = 0;

  bool operator==(const RewardedAdCounter&) const = default;
};

struct TempData {
  std::vector<int32_t> eventLoggedDayActive;

  bool operator==(const TempData&) const = default;
};

// The record. Its users read and write the fields of UserData::current directly; only
// SerializeEventHandler saves it. Not thread-safe: everything runs on the main loop.
//
// Stored form: one JSON object with no whitespace between tokens, keys in the order of the fields
// below, e.g.
//   {"activeCount":0,"name":"Me","level":1,"coin":0,"dayActive":1,"session":1,"fullAdsCount":0,
//    "rewardAdsCount":0,"removedAds":false,"rated":false,"lastActiveTime":"2026-12-23T16:59:12Z",
//    "rewardedAdCounters":[{"id":"x","count":1}],"tempData":{"eventLoggedDayActive":[]}}
//
// Reading is tolerant, field by field: a missing key keeps the new-record value, an unknown key
// is ignored, and a key whose value is unusable keeps the new-record value with a warning naming
// it. Numbers are made to fit their field: fractions are cut off, values beyond a field's range
// are clamped to it (level is at least 1; coin and the counters the game raises are at least 0;
// everything fits 32 bits), each with a warning; a list longer than 10,000 entries is not read.
// Stored text that is not a JSON object (or nests deeper than the JSON reader's limit) starts a
// new record. Whenever the stored text was not read cleanly it is first kept aside, under
// "user_data.bad" (later, different texts under "user_data.bad.2" up to "user_data.bad.5"; an
// earlier copy is never replaced, except the newest slot once all five are used), so the
// player's progress can still be recovered by hand.
class UserData {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // The preference key of the stored record and of the first kept-aside copy.
  static constexpr std::string_view kStoreKey = "user_data";
  static constexpr std::string_view kKeptAsideKey = "user_data.bad";
  static constexpr int kKeptAsideSlots = 5;

  int32_t activeCount = 0;
  std::string name = "Me";
  // The level to play next, counted from 1.
  int32_t level = 1;
  int32_t coin = 0;
  // Distinct UTC calendar days on which the app was started.
  int32_t dayActive = 0;
  // Loads of the record, i.e. app starts.
  int32_t session = 0;
  // Interstitial ads shown and closed; rewarded ads that granted their reward.
  int32_t fullAdsCount = 0;
  int32_t rewardAdsCount = 0;
  // When true no banner ad is shown.
  bool removedAds = false;
  // The player sent a 4- or 5-star rating; the rating prompt is not offered again.
  bool rated = false;
  // UTC time of the last save (FormatUtcTime); empty when there has been none.
  std::string lastActiveTime;
  std::vector<RewardedAdCounter> rewardedAdCounters;
  TempData tempData;

  bool operator==(const UserData&) const = default;

  // The loaded record; empty until the first Load.
  static std::optional<UserData> current;

  // Reads the record from the store into current and applies the load-time rule. Returns true
  // when it read now; false when a record is already loaded and forceReload is false (then
  // nothing happens). A forced reload replaces current, losing changes since the last save.
  static bool Load(bool forceReload);
  // Stamps lastActiveTime, writes current under "user_data" and saves the store to disk. Does
  // nothing before the first Load. Returns true when the store was written; on a failed write
  // the file keeps its previous content and the record stays in memory for the next save.
  static bool Save();

  // The load-time rule: one more session; one more active day when the last save was on another
  // UTC calendar day (earlier or later); when the last save time is unreadable or absent,
  // dayActive becomes 1 if it was 0. Counters stop at the 32-bit maximum.
  void OnAfterDeserialize();
  // Sets lastActiveTime to the clock's current UTC time.
  void OnBeforeSerialize();

  // The stored form of this record.
  std::string Serialise() const;
  // Reads a stored form. Returns nullopt when text is not a JSON object; otherwise the record
  // with every field that read correctly. Each fault (why the text was rejected, or a field that
  // was defaulted, clamped or cut) is appended to faults as "path: message".
  static std::optional<UserData> Parse(std::string_view text,
                                       std::vector<std::string>* faults = nullptr);

  // Where the record is kept: the session's SerializeEventHandler sets its world's preference
  // store (tests set their own; null unsets). The store must outlive its use here. Loading or
  // saving with no store set is a programmer error that stops the program with a message.
  static void SetStore(PreferenceStore* store);
  static bool HasStore();
  static PreferenceStore& Store();
  // The clock of the load-time rule and of lastActiveTime: the system clock unless set (an empty
  // function restores it).
  static void SetClock(Clock clock);
  static std::chrono::system_clock::time_point Now();

  // Forgets the loaded record, the store and the clock, as at program start (tests only).
  static void ResetForTesting();

 private:
  static bool isLoaded;
};

}  // namespace cubby::data
