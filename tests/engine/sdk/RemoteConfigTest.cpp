/*
 * Checks remote configuration from the parsing of a document up to the client's fetch, activate
 * and read cycle, along with the address rules of the HTTP layer beneath it. The client tests that
 * need a server run one on loopback and count its requests to tell a real fetch from one that was
 * answered locally or refused. Completions reach the test through a queue that it drains itself,
 * so it can look at the state before and after delivery. Time is a plain number in the fixture,
 * which lets cache and throttle limits be tested to the millisecond without waiting.
 */
#include "engine/sdk/RemoteConfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>

#include "engine/json/Json.h"
#include "engine/sdk/HttpClient.h"
#include "tests/engine/sdk/LoopbackServer.h"
#include "tests/engine/sdk/TestQueue.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby::sdk {
namespace {

using testing::LoopbackServer;
using testing::Reply;
using testing::ServedRequest;
using testing::TestQueue;

// Holds what a client under test depends on. The clock and the completion capture this, so the
// fixture must be declared before the client, outlive it and stay at the same address.
struct Fixture {
  TestQueue queue;
  // The client's clock reads this on each call, so adding to it moves time forward for the client
  // at once.
  int64_t now = 1'700'000'000'000;
  std::optional<bool> result;
  int calls = 0;

  // The one limit serves for connecting and for the whole transfer, so a short value bounds both.
  std::unique_ptr<RemoteConfigClient> Make(std::string address, long timeoutMs = 10000) {
    RemoteConfigOptions o;
    o.address = std::move(address);
    o.totalTimeoutMs = timeoutMs;
    o.connectTimeoutMs = timeoutMs;
    o.clock = [this] { return now; };
    return std::make_unique<RemoteConfigClient>(o, queue.Poster());
  }
  // Fetches and waits for the completion on the test's main thread.
  bool FetchAndWait(RemoteConfigClient& client, int64_t cacheMs = 0) {
    // Cleared first, or the answer of an earlier fetch would end the wait below at once.
    result.reset();
    client.Fetch(cacheMs, [this](bool ok) {
      result = ok;
      ++calls;
    });
    EXPECT_TRUE(queue.DrainUntil([&] { return result.has_value(); }));
    // If the wait gives up without an answer, the check above has already failed and the fetch
    // counts as unsuccessful.
    return result.value_or(false);
  }
};

// Accepted scalars are kept as text, so 12 becomes "12" and false becomes "false". An empty object
// is valid, while null, nested values, an empty key and cut-off text are refused.
TEST(ConfigDocument, AcceptsOnlyAnObjectOfScalars) {
  struct Case {
    const char* body;
    bool ok;
    const char* key;
    const char* value;
  } cases[] = {
      {R"({"a":"x"})", true, "a", "x"},
      {R"({"n":12})", true, "n", "12"},
      {R"({"d":0.5})", true, "d", "0.5"},
      {R"({"b":false})", true, "b", "false"},
      {R"({})", true, nullptr, nullptr},
      {R"([1,2])", false, nullptr, nullptr},
      {R"("text")", false, nullptr, nullptr},
      {R"({"a":{"b":1}})", false, nullptr, nullptr},
      {R"({"a":[1]})", false, nullptr, nullptr},
      {R"({"a":null})", false, nullptr, nullptr},
      {R"({"":1})", false, nullptr, nullptr},
      {"{\"a\":1", false, nullptr, nullptr},
      {"\x89PNG\r\n", false, nullptr, nullptr},
      {"", false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // The old entry shows both sides of the rule: a refused document leaves the values untouched,
    // and an accepted one replaces them, which is why the size must then be 1.
    ConfigValues values{{"old", "kept on failure"}};
    std::string error;
    EXPECT_EQ(ParseConfigDocument(c.body, values, &error), c.ok) << c.body;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.body;
      EXPECT_EQ(values.count("old"), 1u) << c.body;
    } else if (c.key) {
      EXPECT_EQ(values.size(), 1u);
      EXPECT_EQ(values[c.key], c.value) << c.body;
    }
  }
  // The value alone is as long as the limit, and the eight characters of JSON around it push the
  // document over. The key below is one byte too long in the same way.
  std::string huge = "{\"a\":\"" + std::string(kMaxDocumentBytes, 'x') + "\"}";
  ConfigValues values;
  EXPECT_FALSE(ParseConfigDocument(huge, values));
  std::string longKey = "{\"" + std::string(kMaxKeyBytes + 1, 'k') + "\":1}";
  EXPECT_FALSE(ParseConfigDocument(longKey, values));
}

// The scheme is compared without regard to case, and a bare path without a scheme is refused.
// Refused addresses also go through Perform, which has to report that nothing was transferred.
TEST(HttpAddress, OnlyHttpHttpsAndFileAreAllowed) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {{"http://127.0.0.1/", true}, {"HTTPS://example.invalid/", true},
               {"file:///tmp/x.json", true},  {"ftp://127.0.0.1/x", false},
               {"gopher://127.0.0.1/", false}, {"dict://127.0.0.1/", false},
               {"/tmp/x.json", false},         {"", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsAllowedAddress(c.url), c.ok) << c.url;
    if (!c.ok) {
      HttpRequest r;
      r.url = c.url;
      HttpResponse out = Perform(r);
      EXPECT_FALSE(out.transferred) << c.url;
    }
  }
}

// A file address is allowed when asked for directly but not as the goal of a redirect, since
// otherwise a remote server could make the client read local files.
TEST(HttpAddress, RedirectsOnlyGoToHttpAddresses) {
  cubby::testing::TempFolder folder;
  std::string path = folder.File("redirect.json");
  // The file exists and holds valid JSON, so the empty body expected below can't be put down to a
  // missing file.
  std::ofstream(path) << R"({"k":"v"})";
  LoopbackServer target([](const ServedRequest&) { return Reply{200, R"({"k":"http"})"}; });
  // The handler captures this by reference and reads it on each request, so one server can
  // redirect first to the file and then to the second server.
  std::string location;
  LoopbackServer server([&](const ServedRequest&) {
    return Reply{302, "", false, "Location: " + location + "\r\n"};
  });
  location = "file://" + path;
  HttpRequest r;
  r.url = server.Url();
  HttpResponse out = Perform(r);
  EXPECT_FALSE(out.transferred);
  EXPECT_EQ(out.body, "");
  location = target.Url();
  out = Perform(r);
  EXPECT_TRUE(out.transferred);
  EXPECT_EQ(out.body, R"({"k":"http"})");
  std::remove(path.c_str());
}

TEST(RemoteConfig, FetchActivateAndTypedReads) {
  LoopbackServer server([](const ServedRequest&) {
    return Reply{200, R"({"title":"remote","level":12,"ratio":0.25,"on":true,"whole":"3.0"})"};
  });
  Fixture f;
  auto client = f.Make(server.Url("/config.json"));
  client->SetDefaults(ConfigValues{{"title", "default"}, {"only_default", "7"}});
  EXPECT_EQ(client->LastFetchStatus(), FetchStatus::NoFetchYet);
  EXPECT_EQ(client->FetchTimeMs(), 0);

  // Calls Fetch directly instead of FetchAndWait, because the Pending state can only be seen
  // before the queue is drained.
  client->Fetch(0, [&](bool ok) { f.result = ok; });
  EXPECT_EQ(client->LastFetchStatus(), FetchStatus::Pending);  // the call never waits
  ASSERT_TRUE(f.queue.DrainUntil([&] { return f.result.has_value(); }));
  EXPECT_TRUE(*f.result);
  EXPECT_EQ(client->LastFetchStatus(), FetchStatus::Success);
  EXPECT_EQ(client->LastFetchFailureReason(), FetchFailureReason::None);
  EXPECT_EQ(client->FetchTimeMs(), f.now);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/config.json");

  ValueSource source;
  // A successful fetch only stores the document. Reads go on answering from the defaults until
  // Activate switches it in, so values don't change in the middle of a session without the
  // caller's say.
  EXPECT_EQ(client->GetString("title", &source), "default");  // not active yet
  EXPECT_EQ(source, ValueSource::Default);
  EXPECT_TRUE(client->Activate());
  EXPECT_FALSE(client->Activate());  // nothing new
  EXPECT_EQ(client->GetString("title", &source), "remote");
  EXPECT_EQ(source, ValueSource::Remote);
  EXPECT_EQ(client->GetLong("level"), 12);
  EXPECT_DOUBLE_EQ(client->GetDouble("ratio"), 0.25);
  EXPECT_TRUE(client->GetBool("on"));
  // The text "3.0" counts as a whole number, whereas "remote" further down is no number at all and
  // reads as 0 and false.
  EXPECT_EQ(client->GetLong("whole"), 3);
  EXPECT_EQ(client->GetLong("only_default", &source), 7);
  EXPECT_EQ(source, ValueSource::Default);
  // With neither a remote nor a default value, a read gives the empty value of its type and
  // reports Static.
  EXPECT_EQ(client->GetString("missing", &source), "");
  EXPECT_EQ(source, ValueSource::Static);
  EXPECT_EQ(client->GetLong("title"), 0);
  EXPECT_FALSE(client->GetBool("title"));
  // The keys are the sorted union of both sources; title is in both and is listed once.
  EXPECT_EQ(client->Keys(), (std::vector<std::string>{"level", "on", "only_default", "ratio",
                                                      "title", "whole"}));
}

// Reads convert stored text when asked, so defaults alone are enough and no address is needed. The
// whole text must be a number: "12abc" gives 0, not 12. "1e3" gives 1000 as a long too, but
// "1e300" doesn't fit in one and gives 0.
TEST(RemoteConfig, TypedReadsOfText) {
  Fixture f;
  auto client = f.Make("");
  client->SetDefaults(ConfigValues{{"t", "TRUE"}, {"one", "1"}, {"zero", "0"}, {"no", "false"},
                                   {"neg", "-42"}, {"exp", "1e3"}, {"junk", "12abc"},
                                   {"big", "1e300"}});
  EXPECT_TRUE(client->GetBool("t"));
  EXPECT_TRUE(client->GetBool("one"));
  EXPECT_FALSE(client->GetBool("zero"));
  EXPECT_FALSE(client->GetBool("no"));
  EXPECT_EQ(client->GetLong("neg"), -42);
  EXPECT_EQ(client->GetLong("exp"), 1000);
  EXPECT_EQ(client->GetLong("junk"), 0);
  EXPECT_EQ(client->GetLong("big"), 0);
  EXPECT_DOUBLE_EQ(client->GetDouble("exp"), 1000.0);
  EXPECT_DOUBLE_EQ(client->GetDouble("junk"), 0.0);
  // Defaults given as JSON must be an object; a list is refused and reported by the return value.
  EXPECT_FALSE(client->SetDefaults(Json::array()));
  EXPECT_TRUE(client->SetDefaults(Json{{"n", 5}, {"s", "x"}}));
  EXPECT_EQ(client->GetLong("n"), 5);
}

TEST(RemoteConfig, FailuresAreErrorsAndKeepTheActiveDocument) {
  // That is 3 * 1048576 = 3145728 spaces. Whitespace before an object is legal JSON, so size is
  // the only ground for refusing this reply.
  std::string big(3 << 20, ' ');  // several megabytes of whitespace around a valid object
  big += R"({"a":"b"})";
  struct Case {
    const char* name;
    Reply reply;
    const char* errorPart;
  } cases[] = {
      {"server error", Reply{500, "oops"}, "500"},
      {"not found", Reply{404, ""}, "404"},
      {"garbage", Reply{200, "<html>not json"}, "refused"},
      {"a list", Reply{200, "[1,2,3]"}, "refused"},
      {"several megabytes", Reply{200, big}, "larger"},
  };
  // Each case gets its own server and client, so the fetch time of 0 and the missing document
  // can't be affected by the case before. Activate returning false shows that a failed fetch
  // leaves nothing to switch in.
  for (const Case& c : cases) {
    LoopbackServer server([&](const ServedRequest&) { return c.reply; });
    Fixture f;
    auto client = f.Make(server.Url());
    client->SetDefaults(ConfigValues{{"a", "default"}});
    EXPECT_FALSE(f.FetchAndWait(*client)) << c.name;
    EXPECT_EQ(client->LastFetchStatus(), FetchStatus::Failure) << c.name;
    EXPECT_EQ(client->LastFetchFailureReason(), FetchFailureReason::Error) << c.name;
    EXPECT_NE(client->LastError().find(c.errorPart), std::string::npos)
        << c.name << ": " << client->LastError();
    EXPECT_EQ(client->FetchTimeMs(), 0) << c.name;
    EXPECT_FALSE(client->Activate()) << c.name;
    EXPECT_EQ(client->GetString("a"), "default") << c.name;
  }
}

// A missing address still reaches the completion, with false, so a caller waiting for an answer
// isn't left hanging.
TEST(RemoteConfig, NoAddressFailsAsAnError) {
  Fixture f;
  auto client = f.Make("");
  EXPECT_FALSE(f.FetchAndWait(*client));
  EXPECT_EQ(client->LastFetchFailureReason(), FetchFailureReason::Error);
  EXPECT_NE(client->LastError().find("no remote configuration address"), std::string::npos);
}

TEST(RemoteConfig, RefusedSchemeFailsAsAnError) {
  Fixture f;
  auto client = f.Make("ftp://127.0.0.1/config.json");
  EXPECT_FALSE(f.FetchAndWait(*client));
  EXPECT_EQ(client->LastFetchFailureReason(), FetchFailureReason::Error);
}

// A file address goes through the same fetch, completion and Activate steps as a server's, which
// lets a configuration be tried without a server.
TEST(RemoteConfig, FileAddress) {
  cubby::testing::TempFolder folder;
  std::string path = folder.File("config.json");
  std::ofstream(path) << R"({"k":"from file"})";
  Fixture f;
  auto client = f.Make("file://" + path);
  EXPECT_TRUE(f.FetchAndWait(*client));
  client->Activate();
  EXPECT_EQ(client->GetString("k"), "from file");
  std::remove(path.c_str());
}

TEST(RemoteConfig, ServerThatNeverAnswersTimesOut) {
  LoopbackServer server([](const ServedRequest&) { return Reply{200, "", true}; });
  Fixture f;
  // The server accepts and reads the request, so connecting succeeds and it is the limit on the
  // whole transfer, 300 ms, that ends the fetch.
  auto client = f.Make(server.Url(), 300);
  client->Fetch(0, [&](bool ok) { f.result = ok; });
  EXPECT_TRUE(client->Pending());
  EXPECT_EQ(f.queue.Drain(), 0);  // a frame goes on while the server hangs
  ASSERT_TRUE(f.queue.DrainUntil([&] { return f.result.has_value(); }));
  EXPECT_FALSE(*f.result);
  EXPECT_EQ(client->LastFetchFailureReason(), FetchFailureReason::Error);
  EXPECT_NE(client->LastError().find("timed out"), std::string::npos) << client->LastError();
}

TEST(RemoteConfig, DestroyingDuringAHangingFetchNeitherWaitsForTheTimeoutNorCalls) {
  // The server lives outside the block below, so it is still holding the connection open when the
  // client is destroyed and can't be what ends the fetch.
  LoopbackServer server([](const ServedRequest&) { return Reply{200, "", true}; });
  Fixture f;
  {
    auto client = f.Make(server.Url(), 600'000);  // a time-out the test would never outlast
    // The loop that follows waits until the server has read the request, so the client is
    // destroyed in the middle of a transfer and not before it began.
    client->Fetch(0, [&](bool) { ++f.calls; });
    while (server.RequestCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Runs whatever the client may have posted before it went; a completion left in the queue would
  // raise the count.
  f.queue.Drain();
  EXPECT_EQ(f.calls, 0);
}

// With an expiry of 60000 ms, a fetch 30000 ms after the first is answered without a request, and
// one at 60001 ms goes to the server. An answer from the cache is a success but keeps the old
// fetch time and gives Activate nothing new.
TEST(RemoteConfig, CacheExpiryAnswersFromTheLastFetch) {
  int served = 0;
  LoopbackServer server([&](const ServedRequest&) {
    // The count goes into the document, so the value read at the end tells which reply is active.
    ++served;
    return Reply{200, "{\"v\":" + std::to_string(served) + "}"};
  });
  Fixture f;
  auto client = f.Make(server.Url());
  ASSERT_TRUE(f.FetchAndWait(*client, 60'000));
  client->Activate();
  int64_t firstTime = client->FetchTimeMs();
  f.now += 30'000;
  ASSERT_TRUE(f.FetchAndWait(*client, 60'000));  // younger than the expiry: no request
  EXPECT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(client->FetchTimeMs(), firstTime);
  EXPECT_FALSE(client->Activate());
  f.now += 30'001;
  ASSERT_TRUE(f.FetchAndWait(*client, 60'000));  // expired
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_TRUE(client->Activate());
  EXPECT_EQ(client->GetLong("v"), 2);
  ASSERT_TRUE(f.FetchAndWait(*client, 0));  // zero: always fetch
  EXPECT_EQ(server.RequestCount(), 3u);
}

// Three fetches are allowed in any 10000 ms. They start at 0, 1000 and 2000 ms, so the fourth, at
// 3000, is refused until the first leaves the window at 10000. One millisecond earlier is still
// too soon. The refused tries don't count themselves, or the fetch at 10000 would be refused as
// well.
TEST(RemoteConfig, RepeatedFetchesAreThrottledUntilTheWindowMoves) {
  LoopbackServer server([](const ServedRequest&) { return Reply{200, R"({"a":1})"}; });
  Fixture f;
  // Built by hand because the fixture's Make leaves the throttle settings at their defaults.
  RemoteConfigOptions o;
  o.address = server.Url();
  o.throttleLimit = 3;
  o.throttleWindowMs = 10'000;
  o.clock = [&] { return f.now; };
  RemoteConfigClient client(o, f.queue.Poster());
  int64_t first = f.now;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(f.FetchAndWait(client)) << i;
    f.now += 1000;
  }
  EXPECT_FALSE(f.FetchAndWait(client));
  EXPECT_EQ(client.LastFetchStatus(), FetchStatus::Failure);
  EXPECT_EQ(client.LastFetchFailureReason(), FetchFailureReason::Throttled);
  EXPECT_EQ(client.ThrottledEndTimeMs(), first + 10'000);
  EXPECT_EQ(server.RequestCount(), 3u);  // a throttled fetch asks nobody
  f.now = first + 9'999;
  EXPECT_FALSE(f.FetchAndWait(client));
  f.now = first + 10'000;
  EXPECT_TRUE(f.FetchAndWait(client));
  EXPECT_EQ(client.LastFetchFailureReason(), FetchFailureReason::None);
  EXPECT_EQ(client.ThrottledEndTimeMs(), 0);
  EXPECT_EQ(server.RequestCount(), 4u);
}

TEST(RemoteConfig, AFetchWhilePendingJoinsIt) {
  LoopbackServer server([](const ServedRequest&) { return Reply{200, R"({"a":1})"}; });
  Fixture f;
  auto client = f.Make(server.Url());
  int done = 0;
  // Adding the bool counts successes only, so reaching 2 means both callbacks ran and both got
  // true, while the server saw a single request. The queue isn't drained between the calls, so the
  // first completion can't have run yet.
  client->Fetch(0, [&](bool ok) { done += ok; });
  client->Fetch(0, [&](bool ok) { done += ok; });
  ASSERT_TRUE(f.queue.DrainUntil([&] { return done == 2; }));
  EXPECT_EQ(server.RequestCount(), 1u);
}

}  // namespace
}  // namespace cubby::sdk
