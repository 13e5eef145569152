/*
 * Records events as JSON rows and moves them through a writer thread to disk and, when a collector
 * address is set, through a sender thread to that collector over HTTP. LogEvent builds a row on
 * the caller's thread and adds it to pending_; the writer appends batches to a local log and to
 * queue files, which the sender posts oldest first and deletes once accepted. mutex_ guards the
 * pending rows, tickets and counters, fileMutex_ the choice of the current queue file; where both
 * are held, fileMutex_ is taken first. Queue files left on disk are picked up by the next run.
 */
#include "engine/sdk/Analytics.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <random>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/sdk/AnalyticsQueue.h"
#include "engine/sdk/HttpClient.h"

namespace cubby::sdk {

namespace {

// How long the worker waits after the first of a burst of rows before writing them.
constexpr int kGatherMs = 20;

bool AppendFile(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  // write may take only part of the text, so the loop continues from done. After a failure the
  // part already written stays in the file.
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0;
}

// Names start with a zero-padded time, so sorting them as text puts the oldest file first. Files
// renamed to ".jsonl.bad" no longer match the suffix; a folder that cannot be opened gives an
// empty list.
std::vector<std::string> QueueFiles(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name.size() > 6 && name.compare(name.size() - 6, 6, ".jsonl") == 0) names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

AnalyticsClient::AnalyticsClient(AnalyticsOptions options, MainThreadPoster post)
    : options_(std::move(options)),
      post_(std::move(post)),
      alive_(std::make_shared<std::atomic<bool>>(true)) {
  std::random_device rd;
  char buf[24];
  std::snprintf(buf, sizeof buf, "%08x%08x", rd(), rd());
  session_ = buf;
  ::mkdir(options_.dataFolder.c_str(), 0755);
  ::mkdir(QueueFolder().c_str(), 0755);
  // The threads start last, because they use the session id and the folders set up above.
  writer_ = std::thread([this] { WriterLoop(); });
  if (!options_.collectorAddress.empty()) sender_ = std::thread([this] { SenderLoop(); });
}

AnalyticsClient::~AnalyticsClient() {
  // Silences posted callbacks first, then stops the threads. stopping_ is set under the lock so
  // that a thread between testing its condition and going to sleep cannot miss the wake-up. The
  // writer still writes the pending rows before it ends; the sender starts no new pass, and unsent
  // files stay in the queue.
  alive_->store(false);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  sendWake_.notify_all();
  writer_.join();
  if (sender_.joinable()) sender_.join();
}

std::string AnalyticsClient::QueueFolder() const { return options_.dataFolder + "/analytics-queue"; }

int64_t AnalyticsClient::Now() const {
  return options_.clock ? options_.clock() : SystemClockMs();
}

void AnalyticsClient::CheckDependencies(std::function<void(bool)> done) {
  bool ok = !options_.dependencyCheckFails;
  if (!ok) Log::Warning("analytics: the dependency check failed (settings ask it to)");
  // The shared flag is captured by value, so it outlives the client and the call can test it
  // without touching this.
  post_([alive = alive_, done = std::move(done), ok] {
    if (alive->load() && done) done(ok);
  });
}

void AnalyticsClient::SetUserProperty(std::string name, std::string value) {
  userProperties_[std::move(name)] = std::move(value);
}

// userProperties_, userId_ and counter_ are used outside mutex_, so calls that touch them belong
// on one thread. A row must contain no raw newline: the files hold one row per line. params and
// user_properties are stored as strings of JSON text, not as nested objects.
void AnalyticsClient::LogEvent(std::string_view name, const std::vector<EventParameter>& parameters) {
  Json params = Json::object();
  for (const EventParameter& p : parameters) {
    if (const auto* s = std::get_if<std::string>(&p.value))
      params[p.name] = *s;
    else
      params[p.name] = std::get<double>(p.value);
  }
  Json props = Json::object();
  for (const auto& [k, v] : userProperties_) props[k] = v;
  Json row = Json::object();
  row["event_id"] = session_ + "-" + std::to_string(++counter_);
  row["time_ms"] = Now();
  row["user_id"] = userId_;
  row["event"] = std::string(name);
  row["params"] = DumpCompact(params);
  row["user_properties"] = DumpCompact(props);
  std::string line = DumpCompact(row);
  bool first;
  {
    std::lock_guard lock(mutex_);
    first = pending_.empty();
    pending_.push_back(std::move(line));
  }
  // The writer is woken by the first row only; it gathers the rest for a moment (kGatherMs), so
  // a burst of events costs one write, not one each.
  if (first) wake_.notify_one();
}

// Takes a new ticket and waits until both threads have passed it: if flushTicket_ goes from 2 to
// 3, writtenTicket_ and, with a collector, sentTicket_ must reach 3. True means the sender has had
// its turn, not that the collector accepted the rows, since a failed or postponed post moves the
// ticket too. False means the timeout ran out first.
bool AnalyticsClient::Flush(int64_t timeoutMs) {
  std::unique_lock lock(mutex_);
  int64_t target = ++flushTicket_;
  wake_.notify_all();
  bool sends = !options_.collectorAddress.empty();
  return idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return writtenTicket_ >= target && pending_.empty() && (!sends || sentTicket_ >= target);
  });
}

AnalyticsCounters AnalyticsClient::Counters() const {
  std::lock_guard lock(mutex_);
  return counters_;
}

void AnalyticsClient::WriteRows(std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& r : rows) text += r + "\n";
  if (!AppendFile(options_.dataFolder + "/analytics.jsonl", text))
    Log::Warning("analytics: cannot append to analytics.jsonl");
  {
    std::lock_guard lock(mutex_);
    counters_.written += static_cast<int64_t>(rows.size());
  }
  if (options_.collectorAddress.empty()) return;
  // Held until the end so that SendQueue cannot close the current file between choosing it and
  // appending to it.
  std::lock_guard files(fileMutex_);
  size_t i = 0;
  while (i < rows.size()) {
    // Fills the current file up to batchRows, then starts another: with a limit of 100 and 70 rows
    // in the file, 50 new rows split into 30 and 20. batchRows must be at least 1, or the inner
    // loop would take no row.
    if (currentFile_.empty() || currentRows_ >= options_.batchRows) {
      char name[96];
      // The padded time gives the sort order, the counter keeps it for files made in the same
      // millisecond, and the session id separates runs that share the folder.
      std::snprintf(name, sizeof name, "%020" PRId64 "-%s-%06d.jsonl", Now(), session_.c_str(),
                    ++fileCounter_);
      currentFile_ = QueueFolder() + "/" + name;
      currentRows_ = 0;
    }
    std::string chunk;
    while (i < rows.size() && currentRows_ < options_.batchRows) {
      chunk += rows[i++] + "\n";
      ++currentRows_;
    }
    if (!AppendFile(currentFile_, chunk)) Log::Warning("analytics: cannot write the queue");
  }
  EnforceBound();
}

// Call with fileMutex_ held, as it reads currentFile_. Deletes from the oldest file on until the
// total fits: sizes 40, 40 and 30 under a bound of 80 lose only the first, leaving 70.
void AnalyticsClient::EnforceBound() {
  std::vector<std::string> names = QueueFiles(QueueFolder());
  std::vector<std::pair<std::string, int64_t>> sizes;
  int64_t total = 0;
  for (const std::string& n : names) {
    struct stat st {};
    std::string path = QueueFolder() + "/" + n;
    if (::stat(path.c_str(), &st) != 0) continue;
    sizes.emplace_back(path, st.st_size);
    total += st.st_size;
  }
  for (size_t k = 0; k < sizes.size() && total > static_cast<int64_t>(options_.maxQueueBytes); ++k) {
    // The file still being filled is kept, even if the queue then stays over its bound.
    if (sizes[k].first == currentFile_) break;
    std::string text;
    ReadFileLimited(sizes[k].first, kMaxQueueFileBytes, text);
    int64_t rows = std::count(text.begin(), text.end(), '\n');
    ::unlink(sizes[k].first.c_str());
    total -= sizes[k].second;
    Log::Warning("analytics: the queue is over its bound; dropped " + std::to_string(rows) +
                 " oldest rows");
    std::lock_guard lock(mutex_);
    counters_.dropped += rows;
  }
}

bool AnalyticsClient::SendQueue() {
  std::vector<std::string> names;
  {
    std::lock_guard files(fileMutex_);
    currentFile_.clear();  // rows written from now on start a new file
    // Only the listing is done under the lock, so the writer is not held up by the network. Files
    // created after this wait for the next pass.
    names = QueueFiles(QueueFolder());
  }
  for (const std::string& name : names) {
    std::string path = QueueFolder() + "/" + name;
    std::string text, error;
    QueueFile file;
    if (!ReadFileLimited(path, kMaxQueueFileBytes, text, &error) ||
        !ParseQueueFile(text, file, &error)) {
      // Renaming takes the file out of later listings, so one damaged file does not block those
      // behind it.
      Log::Warning("analytics: a damaged queue file is set aside (" + error + ")");
      ::rename(path.c_str(), (path + ".bad").c_str());
      std::lock_guard lock(mutex_);
      ++counters_.setAside;
      continue;
    }
    if (file.rows == 0) {
      ::unlink(path.c_str());
      continue;
    }
    HttpRequest request;
    request.url = options_.collectorAddress;
    request.method = "POST";
    request.body = std::move(file.body);
    // "Expect:" off: curl would otherwise wait up to a second for a 100 Continue on big batches.
    request.headers = {"Content-Type: application/x-ndjson", "Expect:"};
    request.connectTimeoutMs = options_.connectTimeoutMs;
    request.totalTimeoutMs = options_.totalTimeoutMs;
    request.maxResponseBytes = 64 * 1024;
    HttpResponse response = Perform(request);
    bool ok = response.transferred && response.status >= 200 && response.status <= 299;
    if (!ok) {
      std::string why = response.transferred
                            ? "the collector answered " + std::to_string(response.status)
                            : response.error;
      // The wait doubles up to the cap: starting at 1000 ms with a cap of 5000 it runs 1000, 2000,
      // 4000, 5000. Returning here keeps this file and the later ones for the next try.
      backoffMs_ = backoffMs_ == 0 ? options_.retryInitialMs
                                   : std::min(backoffMs_ * 2, options_.retryMaxMs);
      nextAttemptMs_ = Now() + backoffMs_;
      Log::Warning("analytics: sending a batch failed (" + why + "); next try in " +
                   std::to_string(backoffMs_) + " ms");
      std::lock_guard lock(mutex_);
      ++counters_.failedPosts;
      return false;
    }
    ::unlink(path.c_str());
    backoffMs_ = 0;
    nextAttemptMs_ = 0;
    std::lock_guard lock(mutex_);
    counters_.sent += file.rows;
  }
  return true;
}

void AnalyticsClient::WriterLoop() {
  for (;;) {
    std::vector<std::string> rows;
    int64_t ticket;
    bool stopping;
    {
      std::unique_lock lock(mutex_);
      auto flushWanted = [this] { return flushTicket_ > writtenTicket_; };
      wake_.wait(lock, [&] { return !pending_.empty() || stopping_ || flushWanted(); });
      // Waits out the burst, unless a flush or shutdown wants the rows now.
      if (!pending_.empty() && !stopping_ && !flushWanted())
        wake_.wait_for(lock, std::chrono::milliseconds(kGatherMs),
                       [&] { return stopping_ || flushWanted(); });
      // Rows and ticket are taken under the same lock, so the ticket covers the rows logged before
      // that Flush. The disk work then runs without mutex_, and LogEvent does not wait for it.
      rows.swap(pending_);
      ticket = flushTicket_;
      stopping = stopping_;
    }
    if (!rows.empty()) WriteRows(rows);
    {
      std::lock_guard lock(mutex_);
      writtenTicket_ = ticket;
      sendRequested_ = true;
      // Rows added during the write send the loop round once more before the thread ends.
      if (stopping && pending_.empty()) {
        idle_.notify_all();
        return;
      }
    }
    sendWake_.notify_one();
    idle_.notify_all();
  }
}

void AnalyticsClient::SenderLoop() {
  bool queueMayHoldRows = true;  // rows of an earlier run
  for (;;) {
    int64_t ticket;
    {
      std::unique_lock lock(mutex_);
      auto due = [&] {
        return stopping_ || sendRequested_ || (queueMayHoldRows && Now() >= nextAttemptMs_);
      };
      while (!due()) {
        // Sleeps at most a second at a time and then reads Now() again, so a jump of a clock
        // supplied in the options is noticed. A retry 5000 ms away takes several such waits.
        if (queueMayHoldRows)
          sendWake_.wait_for(lock, std::chrono::milliseconds(std::clamp<int64_t>(
                                       nextAttemptMs_ - Now(), 1, 1000)));
        else
          sendWake_.wait(lock);
      }
      if (stopping_) return;
      if (sendRequested_) queueMayHoldRows = true;
      sendRequested_ = false;
      ticket = writtenTicket_;
    }
    // During a back-off new rows wake the thread but do not bring the next attempt forward. The
    // flag stays set after a failure, which keeps the timed retry going.
    if (queueMayHoldRows && Now() >= nextAttemptMs_ && SendQueue()) queueMayHoldRows = false;
    {
      std::lock_guard lock(mutex_);
      sentTicket_ = ticket;
    }
    idle_.notify_all();
  }
}

}  // namespace cubby::sdk
