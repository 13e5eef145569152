/*
 * Keeps configuration as text in three maps: the defaults, the last fetched document and the
 * active one that reads consult first. A fetch starts on the main thread, which answers from the
 * cache, refuses it as throttled or wakes the worker; the worker downloads and parses, then posts
 * the outcome back for the main thread to store. A fetched document changes no reads until it is
 * activated. The maps, status and waiting callbacks are touched only on the main thread, so the
 * mutex covers just the request and stop flags.
 */
#include "engine/sdk/RemoteConfig.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <set>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/sdk/HttpClient.h"

namespace cubby::sdk {

// Wall-clock time, so it can jump when the system time is changed; cache age and the throttle
// window are measured with it unless the options supply a clock.
int64_t SystemClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {

// Shared by the remote document and the JSON defaults, so both obey the same limits. It fills a
// local map and moves it out at the end; a refusal at any key leaves values as it was. Null,
// arrays and nested objects are refused.
bool ValuesFromJson(const Json& doc, ConfigValues& values, std::string* error) {
  if (!doc.is_object()) {
    if (error) *error = std::string("the document is ") + JsonTypeName(doc) + ", not an object";
    return false;
  }
  if (doc.size() > kMaxKeys) {
    if (error) *error = "the document has more than " + std::to_string(kMaxKeys) + " keys";
    return false;
  }
  ConfigValues out;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key().empty() || it.key().size() > kMaxKeyBytes) {
      if (error)
        *error = "a key is empty or longer than " + std::to_string(kMaxKeyBytes) + " bytes";
      return false;
    }
    const Json& v = it.value();
    if (v.is_string()) {
      out[it.key()] = v.get<std::string>();
    } else if (v.is_boolean()) {
      out[it.key()] = v.get<bool>() ? "true" : "false";
    } else if (v.is_number_integer()) {
      out[it.key()] = DumpCompact(v);
    } else if (v.is_number_float()) {
      out[it.key()] = DumpCompact(v);
    } else {
      if (error)
        *error = "\"" + it.key() + "\": expected a string, number or true/false, found " +
                 JsonTypeName(v);
      return false;
    }
  }
  values = std::move(out);
  return true;
}

}  // namespace

bool ParseConfigDocument(std::string_view body, ConfigValues& values, std::string* error) {
  // Checked before parsing, so an oversized body never costs the building of a JSON tree.
  if (body.size() > kMaxDocumentBytes) {
    if (error)
      *error = "the document is larger than " + std::to_string(kMaxDocumentBytes) + " bytes";
    return false;
  }
  Json doc;
  if (!ParseJson(body, doc, error, 2)) return false;
  return ValuesFromJson(doc, values, error);
}

RemoteConfigClient::RemoteConfigClient(RemoteConfigOptions options, MainThreadPoster post)
    : options_(std::move(options)),
      post_(std::move(post)),
      alive_(std::make_shared<std::atomic<bool>>(true)) {
  // Started in the body, once every member the loop uses has been constructed.
  worker_ = std::thread([this] { WorkerLoop(); });
}

RemoteConfigClient::~RemoteConfigClient() {
  // Cleared first, so a completion already posted but not yet run finds the client gone and does
  // not touch it.
  alive_->store(false);
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so the worker cannot miss it between testing its wait condition and
    // going to sleep.
    stopping_ = true;
  }
  // Makes curl abandon a transfer in progress; without it the join below could last until the
  // request's time-out.
  cancel_.store(true);
  wake_.notify_all();
  worker_.join();
}

int64_t RemoteConfigClient::Now() const {
  return options_.clock ? options_.clock() : SystemClockMs();
}

void RemoteConfigClient::SetDefaults(ConfigValues defaults) { defaults_ = std::move(defaults); }

bool RemoteConfigClient::SetDefaults(const Json& defaults) {
  ConfigValues values;
  std::string error;
  if (!ValuesFromJson(defaults, values, &error)) {
    Log::Warning("remote config: defaults refused: " + error);
    return false;
  }
  defaults_ = std::move(values);
  return true;
}

// Takes the first case that applies: join a pending fetch, whatever expiry was asked for; answer
// from the cache; refuse as throttled; or start a new fetch. In each case done is called later
// through the main-thread queue, never from inside this call.
void RemoteConfigClient::Fetch(int64_t cacheExpirationMs, std::function<void(bool)> done) {
  if (status_ == FetchStatus::Pending) {
    if (done) waiting_.push_back(std::move(done));
    return;
  }
  int64_t now = Now();
  // Holds done by reference, which is fine because it is only called before Fetch returns; the
  // posted function takes its own copy.
  auto answer = [this, &done](bool ok) {
    if (!done) return;
    post_([alive = alive_, done, ok] {
      if (alive->load()) done(ok);
    });
  };
  // A fresh enough document is the answer: no network, no throttle count.
  if (fetchTimeMs_ > 0 && status_ == FetchStatus::Success && cacheExpirationMs > 0 &&
      now - fetchTimeMs_ < cacheExpirationMs) {
    answer(true);
    return;
  }
  // Times are appended in order, so the oldest is at the front and only expired entries are
  // dropped.
  while (!recentFetchesMs_.empty() && now - recentFetchesMs_.front() >= options_.throttleWindowMs)
    recentFetchesMs_.pop_front();
  if (options_.throttleLimit > 0 &&
      static_cast<int>(recentFetchesMs_.size()) >= options_.throttleLimit) {
    status_ = FetchStatus::Failure;
    failureReason_ = FetchFailureReason::Throttled;
    // With the default limit of 5 per 3,600,000 ms and fetches at 0, 1000, 2000, 3000 and 4000, a
    // sixth at 5000 is refused and this becomes 3,600,000. At that moment the entry for 0 is
    // dropped, four remain and a fetch goes ahead.
    throttleEndMs_ = recentFetchesMs_.front() + options_.throttleWindowMs;
    lastError_ = "throttled";
    answer(false);
    return;
  }
  // Counted before the outcome is known, so failed fetches use up the allowance too. Refused ones
  // are not counted and do not prolong the throttling.
  recentFetchesMs_.push_back(now);
  status_ = FetchStatus::Pending;
  if (done) waiting_.push_back(std::move(done));
  if (options_.address.empty()) {
    // Nothing to ask: the failure is known now and comes back through the queue in the next
    // frame, not whenever the worker gets to it, so a run without an address repeats exactly.
    Outcome outcome;
    outcome.error = "no remote configuration address is set";
    post_([this, alive = alive_, outcome = std::move(outcome)]() mutable {
      if (alive->load()) Finish(std::move(outcome));
    });
    return;
  }
  {
    std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wake_.notify_all();
}

void RemoteConfigClient::Finish(Outcome outcome) {
  std::vector<std::function<void(bool)>> waiting;
  // Emptied before any callback runs: one that calls Fetch again adds to a fresh list, not the one
  // being looped over, and waits for the new fetch.
  waiting.swap(waiting_);
  if (outcome.ok) {
    status_ = FetchStatus::Success;
    failureReason_ = FetchFailureReason::None;
    throttleEndMs_ = 0;
    // Cache age runs from completion, not from the request. Finished at 1,000,000 with an expiry
    // of 60,000, a fetch at 1,059,999 is answered from the cache and one at 1,060,000 is not.
    fetchTimeMs_ = Now();
    fetched_ = std::move(outcome.values);
    fetchedNew_ = true;
    lastError_.clear();
  } else {
    status_ = FetchStatus::Failure;
    failureReason_ = FetchFailureReason::Error;
    throttleEndMs_ = 0;
    lastError_ = outcome.error;
    Log::Warning("remote config: fetch failed: " + outcome.error);
  }
  // Already on the main thread (Finish is posted by the worker).
  for (auto& fn : waiting) fn(outcome.ok);
}

void RemoteConfigClient::WorkerLoop() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return requested_ || stopping_; });
      if (stopping_) return;
      // One flag is enough, since Fetch makes no second request while the status is pending.
      requested_ = false;
    }
    Outcome outcome;
    if (options_.address.empty()) {
      outcome.error = "no remote configuration address is set";
    } else {
      HttpRequest request;
      request.url = options_.address;
      request.connectTimeoutMs = options_.connectTimeoutMs;
      request.totalTimeoutMs = options_.totalTimeoutMs;
      request.maxResponseBytes = options_.maxBodyBytes;
      request.cancel = &cancel_;
      HttpResponse response = Perform(request);
      if (!response.transferred) {
        outcome.error = response.error;
      } else if (response.status != 0 && (response.status < 200 || response.status > 299)) {
        // Status 0 is accepted because file: addresses have no HTTP status.
        outcome.error = "the server answered " + std::to_string(response.status);
      } else {
        outcome.ok = ParseConfigDocument(response.body, outcome.values, &outcome.error);
        if (!outcome.ok) outcome.error = "the document is refused: " + outcome.error;
      }
    }
    {
      std::lock_guard lock(mutex_);
      // Once shutdown has begun the outcome is discarded, not posted.
      if (stopping_) return;
    }
    auto alive = alive_;
    post_([this, alive, outcome = std::move(outcome)]() mutable {
      if (alive->load()) Finish(std::move(outcome));
    });
  }
}

bool RemoteConfigClient::Activate() {
  if (!fetchedNew_) return false;
  // Copied, so fetched_ stays in place. The whole document is replaced: a key missing from the new
  // one falls back to its default. A fetch answered from the cache does not set fetchedNew_, so
  // activating after it returns false.
  active_ = fetched_;
  fetchedNew_ = false;
  return true;
}

// An active value wins even when it is an empty string. The pointer leads into the map, so it must
// not be kept across Activate or SetDefaults.
const std::string* RemoteConfigClient::Find(std::string_view key, ValueSource* source) const {
  std::string k(key);
  if (auto it = active_.find(k); it != active_.end()) {
    if (source) *source = ValueSource::Remote;
    return &it->second;
  }
  if (auto it = defaults_.find(k); it != defaults_.end()) {
    if (source) *source = ValueSource::Default;
    return &it->second;
  }
  if (source) *source = ValueSource::Static;
  return nullptr;
}

std::string RemoteConfigClient::GetString(std::string_view key, ValueSource* source) const {
  const std::string* v = Find(key, source);
  return v ? *v : std::string();
}

int64_t RemoteConfigClient::GetLong(std::string_view key, ValueSource* source) const {
  const std::string* v = Find(key, source);
  if (!v) return 0;
  int64_t out = 0;
  auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
  // The whole text must be consumed: "1e3" stops after the 1, so it goes on to the double reading
  // and gives 1000.
  if (ec == std::errc() && end == v->data() + v->size()) return out;
  // "3.0" and "1e3" read as the whole number they name, when they name one in range.
  double d = GetDouble(key);
  // The bounds lie just inside the int64_t range (about 9.223e18), because casting a double beyond
  // it is undefined.
  if (std::isfinite(d) && d >= -9.2e18 && d <= 9.2e18) return static_cast<int64_t>(d);
  return 0;
}

double RemoteConfigClient::GetDouble(std::string_view key, ValueSource* source) const {
  const std::string* v = Find(key, source);
  if (!v || v->empty()) return 0;
  double out = 0;
  const char* begin = v->data();
  if (*begin == '+') return 0;
  auto [end, ec] = std::from_chars(begin, v->data() + v->size(), out);
  // Text left over, as in "12px", gives 0. The finite test is needed because from_chars also
  // accepts "inf" and "nan".
  if (ec != std::errc() || end != v->data() + v->size() || !std::isfinite(out)) return 0;
  return out;
}

// Ignores case, so "Yes" and "ON" are true; any text outside the list, such as "2", is false.
bool RemoteConfigClient::GetBool(std::string_view key, ValueSource* source) const {
  const std::string* v = Find(key, source);
  if (!v) return false;
  std::string s = *v;
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s == "true" || s == "1" || s == "yes" || s == "on" || s == "t" || s == "y";
}

std::vector<std::string> RemoteConfigClient::Keys() const {
  // The set sorts the keys and merges those found in both maps.
  std::set<std::string> keys;
  for (const auto& [k, v] : active_) keys.insert(k);
  for (const auto& [k, v] : defaults_) keys.insert(k);
  return {keys.begin(), keys.end()};
}

}  // namespace cubby::sdk
