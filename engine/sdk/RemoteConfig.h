// Remote configuration: defaults, a fetch over HTTP(S) or file: with a cache expiry on a worker
// thread, fetch status and failure reason (error, or throttled until a time), activation and typed
// reads by key.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/json/JsonFwd.h"
#include "engine/sdk/SdkTypes.h"

namespace cubby::sdk {

// The parsed remote document: a JSON object of key -> string, number or true/false. Values are
// kept as their text ("12", "0.5", "true", "hello").
using ConfigValues = std::map<std::string, std::string>;

// Parses body into values. Refuses (false, error set) anything but a JSON object whose values are
// all strings, numbers or true/false, a key longer than kMaxKeyBytes, more than kMaxKeys keys, or
// a body larger than kMaxDocumentBytes. Never throws.
inline constexpr size_t kMaxDocumentBytes = size_t{1} << 20;
inline constexpr size_t kMaxKeys = 4096;
inline constexpr size_t kMaxKeyBytes = 256;
bool ParseConfigDocument(std::string_view body, ConfigValues& values, std::string* error = nullptr);

enum class FetchStatus { NoFetchYet, Success, Failure, Pending };
enum class FetchFailureReason { None, Error, Throttled };

// Where a value came from: the active fetched document, the defaults, or nowhere (the type's zero).
enum class ValueSource { Remote, Default, Static };

struct RemoteConfigOptions {
  std::string address;  // http(s): or file:; empty: every fetch fails as an error
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 10000;
  size_t maxBodyBytes = kMaxDocumentBytes;
  // At most throttleLimit network fetches in any throttleWindowMs; one more is refused as
  // throttled until the oldest of them leaves the window.
  int throttleLimit = 5;
  int64_t throttleWindowMs = 60 * 60 * 1000;
  ClockMs clock;  // empty: the system clock
};

class RemoteConfigClient {
 public:
  RemoteConfigClient(RemoteConfigOptions options, MainThreadPoster post);
  // Cancels a fetch in flight and joins the worker (a hanging server costs at most curl's
  // progress interval, not the time-out); its completion is not called.
  ~RemoteConfigClient();
  RemoteConfigClient(const RemoteConfigClient&) = delete;
  RemoteConfigClient& operator=(const RemoteConfigClient&) = delete;

  // Main thread only, from here on.
  void SetDefaults(ConfigValues defaults);
  // Defaults from a JSON object (same rules as the document); false when it is not one.
  bool SetDefaults(const Json& defaults);

  // Fetches unless the last successful fetch is younger than cacheExpirationMs, in which case it
  // completes at once (through the queue) as a success with the fetched document unchanged.
  // done(success) runs on the main thread. A fetch while one is pending joins it.
  void Fetch(int64_t cacheExpirationMs, std::function<void(bool)> done = {});
  // Makes the last fetched document the active one. False when there was nothing new to
  // activate.
  bool Activate();

  FetchStatus LastFetchStatus() const { return status_; }
  FetchFailureReason LastFetchFailureReason() const { return failureReason_; }
  // When a throttled client may fetch again (ms since the epoch; 0 unless throttled).
  int64_t ThrottledEndTimeMs() const { return throttleEndMs_; }
  // When the last successful fetch happened (ms since the epoch; 0 before one).
  int64_t FetchTimeMs() const { return fetchTimeMs_; }
  // Why the last fetch failed, for the log (never the address).
  const std::string& LastError() const { return lastError_; }

  std::string GetString(std::string_view key, ValueSource* source = nullptr) const;
  int64_t GetLong(std::string_view key, ValueSource* source = nullptr) const;
  double GetDouble(std::string_view key, ValueSource* source = nullptr) const;
  bool GetBool(std::string_view key, ValueSource* source = nullptr) const;
  // Keys of the active document and the defaults, sorted, each once.
  std::vector<std::string> Keys() const;

  // True while a network fetch is in flight (main thread).
  bool Pending() const { return status_ == FetchStatus::Pending; }

 private:
  struct Outcome {
    bool ok = false;
    ConfigValues values;
    std::string error;
  };
  const std::string* Find(std::string_view key, ValueSource* source) const;
  void Finish(Outcome outcome);
  void WorkerLoop();
  int64_t Now() const;

  RemoteConfigOptions options_;
  MainThreadPoster post_;

  // Main-thread state.
  ConfigValues defaults_, active_, fetched_;
  bool fetchedNew_ = false;
  FetchStatus status_ = FetchStatus::NoFetchYet;
  FetchFailureReason failureReason_ = FetchFailureReason::None;
  int64_t throttleEndMs_ = 0, fetchTimeMs_ = 0;
  std::string lastError_;
  std::deque<int64_t> recentFetchesMs_;
  std::vector<std::function<void(bool)>> waiting_;
  // Shared with the worker: alive_ tells the posted completion whether the client still exists.
  std::shared_ptr<std::atomic<bool>> alive_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false, stopping_ = false;
  std::atomic<bool> cancel_{false};
  std::thread worker_;
};

}  // namespace cubby::sdk
