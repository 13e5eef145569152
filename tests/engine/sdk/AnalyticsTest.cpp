/*
 * Runs the analytics client against real files and a local HTTP server. Logged events become JSON
 * rows in analytics.jsonl and, when a collector address is set, files in analytics-queue that stay
 * there until a post is accepted. Rows are written and sent in the background, so tests call Flush
 * or poll the counters before they look at the results. Delivery is checked by counting event_id
 * values in the accepted request bodies. The restart and kill tests open a new client on the same
 * folder, which must send what the previous one left, once each.
 */
#include "engine/sdk/Analytics.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engine/json/Json.h"
#include "engine/sdk/AnalyticsQueue.h"
#include "tests/engine/sdk/LoopbackServer.h"
#include "tests/engine/sdk/TestQueue.h"

namespace cubby::sdk {
namespace {

namespace fs = std::filesystem;
using testing::LoopbackServer;
using testing::Reply;
using testing::ServedRequest;
using testing::TestQueue;

// The process id keeps test processes running side by side apart. The folder is wiped first, so
// two tests in one process must not share a name while either still needs its files.
std::string TempFolder(const std::string& name) {
  std::string dir = ::testing::TempDir() + "/cubby_sdk_" + name + "_" + std::to_string(::getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::vector<Json> ReadRows(const std::string& text) {
  std::vector<Json> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    Json j;
    // A line that does not parse fails the test but reading goes on, and an entry is still added
    // for it, so row counts stay equal to line counts.
    EXPECT_TRUE(ParseJson(line, j)) << line;
    rows.push_back(j);
  }
  return rows;
}

// A missing file reads as an empty string, which then shows up as zero rows.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every row the collector accepted, by event id, with how often each came.
std::map<std::string, int> AcceptedIds(const LoopbackServer& server) {
  // Counts the rows of every request received, so it fits only servers that accept them all; the
  // test that refuses some posts does its own filtering.
  std::map<std::string, int> ids;
  auto requests = server.Requests();
  for (size_t i = 0; i < requests.size(); ++i) {
    for (const Json& row : ReadRows(requests[i].body)) ids[row["event_id"].get<std::string>()]++;
  }
  return ids;
}

AnalyticsOptions Options(const std::string& folder, const std::string& collector = {}) {
  AnalyticsOptions o;
  o.dataFolder = folder;
  o.collectorAddress = collector;
  // Back-off of 10 to 40 ms keeps the tests with failing posts short.
  o.retryInitialMs = 10;
  o.retryMaxMs = 40;
  o.totalTimeoutMs = 5000;
  return o;
}

TEST(Analytics, DependencyCheckFollowsTheSettings) {
  for (bool fails : {false, true}) {
    TestQueue queue;
    auto o = Options(TempFolder("deps"));
    o.dependencyCheckFails = fails;
    AnalyticsClient client(o, queue.Poster());
    // Empty means not answered yet, which a plain bool could not tell from an answer of false.
    std::optional<bool> available;
    client.CheckDependencies([&](bool ok) { available = ok; });
    EXPECT_FALSE(available.has_value());  // answered through the main-thread queue
    ASSERT_TRUE(queue.DrainUntil([&] { return available.has_value(); }));
    EXPECT_EQ(*available, !fails);
  }
}

TEST(Analytics, EventsGoToTheLogFileAsRows) {
  std::string dir = TempFolder("log");
  TestQueue queue;
  {
    auto o = Options(dir);
    // A fixed clock makes time_ms predictable. It also gives both events the same time, so the
    // check for different ids shows that they do not depend on time alone.
    o.clock = [] { return int64_t{1'700'000'000'123}; };
    AnalyticsClient client(o, queue.Poster());
    client.SetUserId("user-1");
    client.LogEvent("app_open");
    client.SetUserProperty("tier", "gold");
    client.LogEvent("level_end", {{"level", 3.0}, {"result", std::string("win")}});
    ASSERT_TRUE(client.Flush(10'000));
    EXPECT_EQ(client.Counters().written, 2);
  }
  auto rows = ReadRows(ReadAll(dir + "/analytics.jsonl"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["event"], "app_open");
  EXPECT_EQ(rows[0]["user_id"], "user-1");
  // The parameters are stored as JSON text inside the row, so they compare as a string here and
  // need a second parse for the next row.
  EXPECT_EQ(rows[0]["params"], "{}");
  // The property was set after this event was logged; a row keeps the properties as they were at
  // that moment.
  EXPECT_EQ(rows[0]["user_properties"], "{}");
  EXPECT_EQ(rows[0]["time_ms"], 1'700'000'000'123);
  EXPECT_EQ(rows[1]["event"], "level_end");
  Json params;
  ASSERT_TRUE(ParseJson(rows[1]["params"].get<std::string>(), params));
  EXPECT_EQ(params, (Json{{"level", 3.0}, {"result", "win"}}));
  EXPECT_EQ(rows[1]["user_properties"], R"({"tier":"gold"})");
  EXPECT_NE(rows[0]["event_id"], rows[1]["event_id"]);
  // Without a collector nothing is queued for sending.
  EXPECT_TRUE(fs::is_empty(dir + "/analytics-queue"));
}

TEST(Analytics, BatchesArePostedAsNewlineDelimitedJson) {
  std::string dir = TempFolder("batch");
  LoopbackServer server([](const ServedRequest&) { return Reply{200, ""}; });
  TestQueue queue;
  auto o = Options(dir, server.Url("/?query=INSERT"));
  // Ten events at four rows a batch need at least three posts. The check below is an upper limit
  // because a batch may go out before it is full.
  o.batchRows = 4;
  AnalyticsClient client(o, queue.Poster());
  for (int i = 0; i < 10; ++i) client.LogEvent("e", {{"i", double(i)}});
  ASSERT_TRUE(client.Flush(10'000));
  auto ids = AcceptedIds(server);
  EXPECT_EQ(ids.size(), 10u);
  for (const auto& [id, n] : ids) EXPECT_EQ(n, 1) << id;
  for (const ServedRequest& r : server.Requests()) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/?query=INSERT");
    EXPECT_LE(ReadRows(r.body).size(), 4u);
    EXPECT_EQ(r.body.back(), '\n');
  }
  EXPECT_EQ(client.Counters().sent, 10);
  EXPECT_TRUE(fs::is_empty(dir + "/analytics-queue"));
}

TEST(Analytics, CollectorDownThenUpLosesAndDoublesNothing) {
  std::string dir = TempFolder("downup");
  // Atomic because the test changes it while the server's handler may be reading it.
  std::atomic<bool> up{false};
  std::set<size_t> refused;
  size_t seen = 0;
  LoopbackServer server([&](const ServedRequest&) {
    // Numbers the requests in order of arrival, so the refused ones can be skipped by index in
    // server.Requests() at the end.
    size_t index = seen++;
    if (!up) {
      refused.insert(index);
      return Reply{503, "down"};
    }
    return Reply{200, ""};
  });
  TestQueue queue;
  {
    AnalyticsClient client(Options(dir, server.Url()), queue.Poster());
    for (int i = 0; i < 5; ++i) client.LogEvent("before", {{"i", double(i)}});
    // Flush returns true although the collector refuses everything, so its result is no proof of
    // delivery; the sent counter is.
    ASSERT_TRUE(client.Flush(10'000));
    while (client.Counters().failedPosts < 3)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // retried with back-off
    EXPECT_EQ(client.Counters().sent, 0);
  }
  // A clean restart while the collector is still down keeps the queue.
  {
    AnalyticsClient client(Options(dir, server.Url()), queue.Poster());
    client.LogEvent("while_down");
    // Counters start from zero in a new client, so one failure here shows that this run has itself
    // tried and been refused.
    while (client.Counters().failedPosts < 1)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    up = true;
    client.LogEvent("after");
    // The deadline turns a lost row into a failed check instead of an endless wait.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (client.Counters().sent < 7 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Five rows left by the first client, one logged while the collector was down and one after
    // make 7.
    EXPECT_EQ(client.Counters().sent, 7);
  }
  {
    AnalyticsClient client(Options(dir, server.Url()), queue.Poster());
    ASSERT_TRUE(client.Flush(10'000));
    EXPECT_EQ(client.Counters().sent, 0);  // nothing left over to send again
  }
  std::map<std::string, int> ids;
  {
    auto requests = server.Requests();
    for (size_t i = 0; i < requests.size(); ++i)
      if (!refused.count(i))
        for (const Json& row : ReadRows(requests[i].body))
          ids[row["event_id"].get<std::string>()]++;
  }
  EXPECT_EQ(ids.size(), 7u);
  for (const auto& [id, n] : ids) EXPECT_EQ(n, 1) << id;
  // The log file gets each event once, however many times its batch was posted.
  EXPECT_EQ(ReadRows(ReadAll(dir + "/analytics.jsonl")).size(), 7u);
}

TEST(Analytics, DamagedQueueFileIsSetAsideAndTheRestSent) {
  std::string dir = TempFolder("damaged");
  // The queue files are written before the client exists, as if an earlier run had left them.
  fs::create_directories(dir + "/analytics-queue");
  std::ofstream(dir + "/analytics-queue/00000000000000000001-a-000001.jsonl")
      << R"({"event_id":"a-1","event":"kept"})" "\n";
  // One unreadable line condemns the whole file: row a-2 is well formed but is set aside with it.
  std::ofstream(dir + "/analytics-queue/00000000000000000002-a-000002.jsonl")
      << "\x01\x02garbage\n" R"({"event_id":"a-2","event":"lost"})" "\n";
  // A last row without its newline is treated as cut off, not as damage, so a-3 is sent and a-4 is
  // left out.
  std::ofstream(dir + "/analytics-queue/00000000000000000003-a-000003.jsonl")
      << R"({"event_id":"a-3","event":"kept"})" "\n" R"({"event_id":"a-4","ev)";  // cut by a kill
  LoopbackServer server([](const ServedRequest&) { return Reply{200, ""}; });
  TestQueue queue;
  AnalyticsClient client(Options(dir, server.Url()), queue.Poster());
  ASSERT_TRUE(client.Flush(10'000));
  auto ids = AcceptedIds(server);
  EXPECT_EQ(ids, (std::map<std::string, int>{{"a-1", 1}, {"a-3", 1}}));
  EXPECT_EQ(client.Counters().setAside, 1);
  EXPECT_TRUE(fs::exists(dir + "/analytics-queue/00000000000000000002-a-000002.jsonl.bad"));
}

TEST(Analytics, QueueOverItsBoundDropsTheOldestRows) {
  std::string dir = TempFolder("bound");
  LoopbackServer server([](const ServedRequest&) { return Reply{503, ""}; });
  TestQueue queue;
  auto o = Options(dir, server.Url());
  // Small batches spread the 200 rows over many files, which lets the client drop old ones to stay
  // near the 4000-byte limit.
  o.batchRows = 10;
  o.maxQueueBytes = 4000;
  o.retryInitialMs = 60'000;  // one failure, then quiet
  AnalyticsClient client(o, queue.Poster());
  for (int i = 0; i < 200; ++i) client.LogEvent("e", {{"i", double(i)}});
  ASSERT_TRUE(client.Flush(10'000));
  uintmax_t total = 0;
  for (const auto& e : fs::directory_iterator(dir + "/analytics-queue")) total += e.file_size();
  EXPECT_LE(total, 4000u + 2000u);  // the bound, plus at most the file being written
  EXPECT_GT(client.Counters().dropped, 0);
  // Dropping rows from the queue does not lower the written count.
  EXPECT_EQ(client.Counters().written, 200);
}

TEST(QueueFile, ParsesRowsAndRefusesDamage) {
  struct Case {
    const char* text;
    bool ok;
    // The newline decides how a broken last row is judged: without one it is skipped and the rows
    // before it count, with one the file is refused. Empty text is a valid file of 0 rows, but a
    // blank line is damage. A row needs a non-empty string event_id and an event.
    int64_t rows;
  } cases[] = {
      {"", true, 0},
      {"{\"event_id\":\"x\",\"event\":\"e\"}\n", true, 1},
      {"{\"event_id\":\"x\",\"event\":\"e\"}\n{\"event_id\":\"y\",\"event\":\"e\"}\n", true, 2},
      {"{\"event_id\":\"x\",\"event\":\"e\"}\n{\"event_id\":\"y\"", true, 1},  // cut last row
      {"{\"event_id\":\"\",\"event\":\"e\"}\n", false, 0},
      {"{\"event\":\"e\"}\n", false, 0},
      {"{\"event_id\":\"x\"}\n", false, 0},
      {"{\"event_id\":1,\"event\":\"e\"}\n", false, 0},
      {"[1]\n", false, 0},
      {"\n", false, 0},
      {"not json\n", false, 0},
  };
  for (const Case& c : cases) {
    QueueFile file;
    std::string error;
    EXPECT_EQ(ParseQueueFile(c.text, file, &error), c.ok) << c.text;
    // The row count is compared only for accepted files; nothing is expected of it after a
    // refusal.
    if (c.ok) {
      EXPECT_EQ(file.rows, c.rows) << c.text;
    }
  }
}

// A process killed while its batch is on the wire keeps that batch, and every row logged while
// the send hangs is on disk too: the next run sends them all, once each.
TEST(Analytics, KillDuringABatchLosesNothing) {
  std::string dir = TempFolder("kill");
  // A collector that accepts the connection and never answers: a listening socket nobody reads
  // from is enough, and it needs no thread in this process before the fork.
  int hang = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so the system picks a free one at bind, and getsockname then reads which.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(hang, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The kernel completes connections into the backlog although nobody calls accept, so the client
  // connects, sends and waits for an answer that never comes.
  ASSERT_EQ(::listen(hang, 16), 0);
  socklen_t len = sizeof addr;
  ::getsockname(hang, reinterpret_cast<sockaddr*>(&addr), &len);
  std::string hangUrl = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";

  auto waitFor = [](const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
  };
  // Only the calling thread exists in a forked child, so the client is created after the fork,
  // inside the child, where its background work can run.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TestQueue queue;
    auto o = Options(dir, hangUrl);
    // Ten minutes, so the hanging post cannot time out and be retried while the test is running.
    o.totalTimeoutMs = 600'000;
    AnalyticsClient client(o, queue.Poster());
    client.LogEvent("played", {{"i", 0.0}});
    // Once the parent has seen the first batch reach the collector, log the rest while that
    // send hangs, and report when they are all written.
    waitFor([&] { return fs::exists(dir + "/sending"); });
    // Rows 1 to 24 join row 0, which is in the hanging post, to make the 25 awaited below.
    for (int i = 1; i < 25; ++i) client.LogEvent("played", {{"i", double(i)}});
    if (waitFor([&] { return client.Counters().written == 25; }))
      std::ofstream(dir + "/logged") << "yes";
    // The child must not return into the test runner or destroy its client, which would be an
    // orderly shutdown; it waits here to be killed.
    for (;;) ::pause();
  }
  // A listening socket becomes readable when a connection is waiting to be accepted.
  pollfd p{hang, POLLIN, 0};
  ASSERT_GT(::poll(&p, 1, 20'000), 0);  // a connection is waiting: the batch is being sent
  // Empty-handed processes cannot share variables after the fork, so marker files carry the
  // signals: this one tells the child to log the rest, and "logged" answers.
  std::ofstream(dir + "/sending") << "yes";
  EXPECT_TRUE(waitFor([&] { return fs::exists(dir + "/logged"); }))
      << "rows logged during a hanging send were not written";
  ::kill(child, SIGKILL);
  // Waiting for the child makes sure it is gone before a second client opens the same folder.
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(hang);
  // Confirms that the child died from a signal and did not exit by itself, so no orderly shutdown
  // could have saved the rows.
  ASSERT_TRUE(WIFSIGNALED(status));

  LoopbackServer server([](const ServedRequest&) { return Reply{200, ""}; });
  TestQueue queue;
  AnalyticsClient client(Options(dir, server.Url()), queue.Poster());
  ASSERT_TRUE(client.Flush(10'000));
  auto ids = AcceptedIds(server);
  // The 25 include the row whose post was cut off by the kill: it was never acknowledged, so it
  // stayed queued and is sent now.
  EXPECT_EQ(ids.size(), 25u);
  for (const auto& [id, n] : ids) EXPECT_EQ(n, 1) << id;
}

}  // namespace
}  // namespace cubby::sdk
