// Analytics: the back-end's dependency check, the user id, events with named text or number
// parameters and user properties. Each event is one JSON row (the JSONEachRow form a column store
// takes over HTTP) appended to analytics.jsonl in the data folder and, when a collector address is
// set, queued on disk and sent in batches by HTTP POST (newline-delimited JSON) with retries and
// back-off.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "engine/sdk/SdkTypes.h"

namespace cubby::sdk {

struct AnalyticsOptions {
  std::string dataFolder;        // analytics.jsonl and the analytics-queue/ folder go here
  std::string collectorAddress;  // http(s):; empty: rows go to analytics.jsonl only
  bool dependencyCheckFails = false;
  size_t batchRows = 200;                    // rows per queue file, so per POST
  size_t maxQueueBytes = size_t{8} << 20;    // oldest queue files are dropped beyond this
  int64_t retryInitialMs = 1000;
  int64_t retryMaxMs = 5 * 60 * 1000;
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 10000;
  ClockMs clock;  // empty: the system clock
};

using ParameterValue = std::variant<std::string, double>;
struct EventParameter {
  std::string name;
  ParameterValue value;
};

// What the worker has done, for tests and the log.
struct AnalyticsCounters {
  int64_t written = 0;   // rows appended to analytics.jsonl
  int64_t sent = 0;      // rows the collector accepted
  int64_t failedPosts = 0;
  int64_t dropped = 0;   // rows dropped because the queue was over its bound
  int64_t setAside = 0;  // queue files found damaged and renamed *.bad
};

class AnalyticsClient {
 public:
  AnalyticsClient(AnalyticsOptions options, MainThreadPoster post);
  // Writes every logged row to disk, lets a POST in flight end (bounded by its time-out, so a
  // row the collector took is never sent again after a clean restart) and joins both threads.
  ~AnalyticsClient();
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  // The back-end's dependency check; done(available) runs on the main thread. Fails when the
  // options say so. Events are recorded either way.
  void CheckDependencies(std::function<void(bool)> done);

  // Main thread only.
  void SetUserId(std::string id) { userId_ = std::move(id); }
  const std::string& UserId() const { return userId_; }
  void SetUserProperty(std::string name, std::string value);
  void LogEvent(std::string_view name, const std::vector<EventParameter>& parameters = {});

  // Blocks until every row logged so far is on disk and, with a collector, until the queue is
  // empty or a POST failed; at most timeoutMs. True when that was reached. For tests and exit.
  bool Flush(int64_t timeoutMs);

  AnalyticsCounters Counters() const;
  // The queue folder (data folder + "/analytics-queue").
  std::string QueueFolder() const;

 private:
  // Two threads: the writer puts logged rows on disk (analytics.jsonl and the queue) and never
  // waits on the network; the sender posts closed queue files. A send that hangs therefore never
  // keeps rows logged meanwhile in memory only.
  void WriterLoop();
  void SenderLoop();
  void WriteRows(std::vector<std::string>& rows);
  // Sends queue files oldest first until one fails; false when a POST failed.
  bool SendQueue();
  void EnforceBound();
  int64_t Now() const;

  AnalyticsOptions options_;
  MainThreadPoster post_;
  std::shared_ptr<std::atomic<bool>> alive_;
  std::string userId_;
  std::map<std::string, std::string> userProperties_;
  std::string session_;
  int64_t counter_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable wake_, sendWake_, idle_;
  std::vector<std::string> pending_;
  bool stopping_ = false, sendRequested_ = false;
  // Flush tickets: a flush takes the next number; the writer marks a number written once every
  // row pending when it was taken is on disk, the sender marks it sent after the attempt that
  // followed.
  int64_t flushTicket_ = 0, writtenTicket_ = 0, sentTicket_ = 0;
  AnalyticsCounters counters_;

  // The queue file rows are being appended to; guarded by fileMutex_, which the writer holds
  // while it appends and the sender while it closes the current file and lists the queue, so a
  // file is sent only once nothing more will be appended to it.
  std::mutex fileMutex_;
  std::string currentFile_;
  size_t currentRows_ = 0;
  int fileCounter_ = 0;
  // Sender-only state.
  int64_t nextAttemptMs_ = 0, backoffMs_ = 0;

  std::thread writer_, sender_;
};

}  // namespace cubby::sdk
