// The remote tuning values: defaults, one fetch, the log lines of its outcome, the typed reads and
// the rate-level parsing.
#include "services/remoteconfig/RemoteConfigControl.h"

#include <charconv>
#include <ctime>

#include "engine/log/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/sdk/SdkSystems.h"

namespace cubby::services {

namespace {

// The shortest text that reads back to the same float.
std::string FloatText(float v) {
  // to_chars without a precision gives the shortest form, so 0.01f becomes "0.01" where to_string
  // would give "0.010000". The latter serves only if the buffer were too small.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc{} ? std::string(buf, end) : std::to_string(v);
}

}  // namespace

std::string FormatLogTime(int64_t msSinceEpoch) {
  // Integer division drops the milliseconds: 1500 prints as "1970-01-01 00:00:01". gmtime_r fills
  // the local tm, so the result does not depend on the machine's time zone or on shared storage.
  std::time_t t = static_cast<std::time_t>(msSinceEpoch / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// The fields are class-wide and outlive any component, so values from one test would leak into the
// next. rateLevels goes back to empty, not to the parsed default text.
void RemoteConfigControl::ResetForTesting() {
  interstitialAds_Interval = 30;
  interstitialAds_MinLevel = 1;
  taichi_Threshold = 0.01f;
  levelRateData = "3|10|20";
  rateLevels.clear();
}

void RemoteConfigControl::InitializeBackend() {
  // Defaults are built from the fields as they stand at this moment and passed as text, so this
  // has to run before a fetch overwrites those fields.
  sdk::ConfigValues defaults{
      {"interstitialAds_Interval", std::to_string(interstitialAds_Interval)},
      {"interstitialAds_MinLevel", std::to_string(interstitialAds_MinLevel)},
      {"taichi_Threshold", FloatText(taichi_Threshold)},
      {"levelRateData", levelRateData},
  };
  sdk::RemoteConfigSystem::Of(world()).client().SetDefaults(std::move(defaults));
  Log::Info("RemoteConfig configured and ready!");
  FetchDataAsync();
}

void RemoteConfigControl::FetchDataAsync() {
  Log::Info("Fetching data...");
  // The completion can outlive this component; the Ref lets a late answer be ignored.
  Ref<RemoteConfigControl> self(this);
  // Expiry zero: the server is asked every time (the client may still throttle).
  sdk::RemoteConfigSystem::Of(world()).client().Fetch(0, [self](bool completed) {
    if (RemoteConfigControl* c = self.Get()) c->FetchComplete(completed);
  });
}

// The completed flag only picks the first log line. What happens next depends on the client's last
// fetch status, and the fields change only on Success; in every other case they keep their present
// values.
void RemoteConfigControl::FetchComplete(bool completed) {
  sdk::RemoteConfigClient& client = sdk::RemoteConfigSystem::Of(world()).client();
  Log::Info(completed ? "Fetch completed successfully!" : "Fetch encountered an error.");
  switch (client.LastFetchStatus()) {
    case sdk::FetchStatus::Pending:
      Log::Info("Latest Fetch call still pending.");
      break;
    case sdk::FetchStatus::Failure:
      if (client.LastFetchFailureReason() == sdk::FetchFailureReason::Throttled)
        Log::Info("Fetch throttled until " + FormatLogTime(client.ThrottledEndTimeMs()));
      else if (client.LastFetchFailureReason() == sdk::FetchFailureReason::Error)
        Log::Info("Fetch failed for unknown reason");
      break;
    case sdk::FetchStatus::Success:
      // Activation comes before RefrectProperties, which reads the activated values; in the other
      // order the fields would be filled from the values active before this fetch.
      client.Activate();
      Log::Info("Remote data loaded and ready (last fetch time " +
                FormatLogTime(client.FetchTimeMs()) + ").");
      RefrectProperties();
      break;
    case sdk::FetchStatus::NoFetchYet:
      break;
  }
  // Called after the switch, so on success a listener already sees the new fields and the parsed
  // rateLevels.
  if (OnFetchDone) OnFetchDone();
}

void RemoteConfigControl::RefrectProperties() {
  sdk::RemoteConfigClient& client = sdk::RemoteConfigSystem::Of(world()).client();
  // The low 32 bits, as a 64-bit value narrowed to a 32-bit field keeps them.
  interstitialAds_Interval =
      static_cast<int32_t>(static_cast<uint32_t>(client.GetLong("interstitialAds_Interval")));
  interstitialAds_MinLevel =
      static_cast<int32_t>(static_cast<uint32_t>(client.GetLong("interstitialAds_MinLevel")));
  taichi_Threshold = static_cast<float>(client.GetDouble("taichi_Threshold"));
  levelRateData = client.GetString("levelRateData");
  // Parsing reads the levelRateData field, so it must follow the assignment above or rateLevels
  // would reflect the old text.
  ParseRateLevelData();

  Log::Warning("Fetch Values: ");
  Log::Warning("interstitialAds_Interval: " + std::to_string(interstitialAds_Interval));
  Log::Warning("interstitialAds_MinLevel: " + std::to_string(interstitialAds_MinLevel));
  Log::Warning("taichi_Threshold: " + FloatText(taichi_Threshold));
  Log::Warning("levelRateData: " + levelRateData);

  // Copies for whoever inspects the store; the game itself starts from the built-in values.
  PreferenceStore& store = world().Service<PreferenceStore>();
  store.SetInt("interstitialAds_Interval", interstitialAds_Interval);
  store.SetFloat("taichi_Threshold", taichi_Threshold);
  store.SetString("levelRateData", levelRateData);
}

// Trims white space at both ends, takes one optional sign, then requires digits only. " +7 " gives
// 7, while "1 0" and "- 5" give nothing because a space inside is not a digit.
std::optional<int32_t> RemoteConfigControl::ParseLevel(std::string_view piece) {
  auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  };
  while (!piece.empty() && space(piece.front())) piece.remove_prefix(1);
  while (!piece.empty() && space(piece.back())) piece.remove_suffix(1);
  bool negative = false;
  if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
    negative = piece.front() == '-';
    piece.remove_prefix(1);
  }
  // Catches an empty or blank piece and a lone sign, which would otherwise pass the digit loop and
  // read as 0.
  if (piece.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checking after each digit keeps the 64-bit value from overflowing on long input. The limit
    // is 2147483648, one above the largest int32_t, so that -2147483648 can still be formed;
    // without the minus sign that number is refused by the range check below.
    if (value > int64_t{1} << 31) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

// Walks the text from bar to bar. For "3|10|20" start moves through 0, 2 and 5, and the last
// piece, with no bar after it, ends the loop with 3, 10, 20.
void RemoteConfigControl::ParseRateLevelData() {
  rateLevels.clear();
  std::string_view text = levelRateData;
  size_t start = 0;
  while (true) {
    size_t bar = text.find('|', start);
    std::string_view piece =
        text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    std::optional<int32_t> level = ParseLevel(piece);
    // One bad piece discards the whole list, including levels already added: "5|x|9" gives 3, 10,
    // 20. Empty text ends here too, because the loop always reads at least one piece.
    if (!level) {
      rateLevels = {3, 10, 20};
      return;
    }
    rateLevels.push_back(*level);
    if (bar == std::string_view::npos) return;
    // After a trailing bar start equals the text's length, which substr accepts, and the resulting
    // empty piece brings the fallback list.
    start = bar + 1;
  }
}

}  // namespace cubby::services
