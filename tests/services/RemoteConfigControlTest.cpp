// The remote tuning values: rate-level parsing, a successful fetch (fields, log lines, the stored
// copies, the revenue rule using the fetched threshold), a failed and a throttled fetch.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "services/remoteconfig/RemoteConfigControl.h"
#include "tests/services/ServicesFixture.h"

namespace cubby::services::testing {
namespace {

// Drives the remote values from raw text and from whole fetches of a JSON document in the test's
// directory. Start only creates the control; InitializeBackend makes the first fetch and
// FetchDataAsync later ones, while WaitFetches steps the world until OnFetchDone has counted
// enough of them. Results land in static fields of RemoteConfigControl, which outlive a single
// world, so a test that changes them directly can affect the next.
TEST(RateLevels, ParseAsListsOrFallBackToThreeTenTwenty) {
  struct Case {
    const char* text;
    // One bad piece discards the whole list: "5|x|7" gives 3, 10, 20 and not 5, 7. Blanks around a
    // number and a leading sign are accepted, but an empty piece, as after the last bar of "4|8|",
    // is not. 2147483648 fails because it is one above the int32_t maximum.
    std::vector<int32_t> levels;
  } cases[] = {
      {"3|10|20", {3, 10, 20}},
      {"4 | 8", {4, 8}},
      {" +5|-2|\t7 ", {5, -2, 7}},
      {"2147483647|-2147483648", {2147483647, -2147483648}},
      {"42", {42}},
      {"5|x|7", {3, 10, 20}},
      {"4|8|", {3, 10, 20}},
      {"", {3, 10, 20}},
      {"|4", {3, 10, 20}},
      {"4 8", {3, 10, 20}},
      {"2147483648", {3, 10, 20}},
      {"1.5", {3, 10, 20}},
      {"+", {3, 10, 20}},
  };
  for (const Case& c : cases) {
    // Each case overwrites the previous result, so "5|x|7" coming after 42 also shows that a
    // failed parse does not keep the old list.
    RemoteConfigControl::levelRateData = c.text;
    RemoteConfigControl::ParseRateLevelData();
    EXPECT_EQ(RemoteConfigControl::rateLevels, c.levels) << '"' << c.text << '"';
  }
  // Puts the static fields back, as the fetch tests expect the built-in text and an empty
  // rateLevels.
  RemoteConfigControl::ResetForTesting();
}

class RemoteConfigControlTest : public ServicesTest {
 protected:
  // A world whose remote configuration reads the document at a file: address.
  RemoteConfigControl& Start(const std::string& document, bool withAddress = true) {
    std::string path = dir.File("remote.json");
    // The temporary stream closes at the end of this statement, so the document is fully written
    // before the world can read it.
    std::ofstream(path) << document;
    Json settings = AdSettings("fill");
    // Without the address the document is never read and the fetch fails, which is how the failure
    // test gets its error.
    if (withAddress) settings["sdk"]["remoteConfigAddress"] = "file://" + path;
    MakeWorld(settings);
    auto* control =
        world->CreateGameObject("RemoteConfigControl")->AddComponent<RemoteConfigControl>();
    // Set before the caller starts any fetch, so no completion is missed.
    control->OnFetchDone = [this] { ++fetchesDone; };
    return *control;
  }
  bool WaitFetches(int n) {
    // n is the running total since Start, not a number of further fetches.
    return RunUntil([&] { return fetchesDone >= n; });
  }
  // Counts every ended fetch, including failed and refused ones.
  int fetchesDone = 0;
};

TEST_F(RemoteConfigControlTest, ASuccessfulFetchPublishesLogsAndKeepsCopies) {
  RemoteConfigControl& control = Start(
      R"({"interstitialAds_Interval": 45, "taichi_Threshold": 0.05, "levelRateData": "2|6"})");
  EXPECT_TRUE(RemoteConfigControl::rateLevels.empty());  // the built-in text is not parsed
  control.InitializeBackend();
  ASSERT_TRUE(WaitFetches(1));
  EXPECT_EQ(RemoteConfigControl::interstitialAds_Interval, 45);
  EXPECT_EQ(RemoteConfigControl::interstitialAds_MinLevel, 1);  // from the defaults
  EXPECT_EQ(RemoteConfigControl::taichi_Threshold, 0.05f);
  EXPECT_EQ(RemoteConfigControl::levelRateData, "2|6");
  EXPECT_EQ(RemoteConfigControl::rateLevels, (std::vector<int32_t>{2, 6}));
  for (const char* line :
       {"RemoteConfig configured and ready!", "Fetching data...", "Fetch completed successfully!",
        "Fetch Values: ", "interstitialAds_Interval: 45", "interstitialAds_MinLevel: 1",
        "taichi_Threshold: 0.05", "levelRateData: 2|6"})
    EXPECT_TRUE(Logged(line)) << line;
  bool loadedLine = false;
  // Only the start is matched because the rest is the current time; the 20 is the beginning of the
  // year.
  for (const std::string& l : logLines)
    loadedLine |= l.rfind("Remote data loaded and ready (last fetch time 20", 0) == 0;
  EXPECT_TRUE(loadedLine);
  PreferenceStore& store = world->Service<PreferenceStore>();
  EXPECT_EQ(store.GetInt("interstitialAds_Interval"), 45);
  EXPECT_EQ(store.GetFloat("taichi_Threshold"), 0.05f);
  EXPECT_EQ(store.GetString("levelRateData"), "2|6");
  // A value that came from the defaults is published in its field but gets no stored copy.
  EXPECT_FALSE(store.HasKey("interstitialAds_MinLevel"));
}

TEST_F(RemoteConfigControlTest, LargeIntegersKeepTheirLow32Bits) {
  // 4294967301 is 2^32 + 5, so its low 32 bits hold 5.
  RemoteConfigControl& control = Start(R"({"interstitialAds_MinLevel": 4294967301})");
  control.InitializeBackend();
  ASSERT_TRUE(WaitFetches(1));
  EXPECT_EQ(RemoteConfigControl::interstitialAds_MinLevel, 5);
}

TEST_F(RemoteConfigControlTest, AFailedFetchOnlyLogsAndKeepsTheValues) {
  RemoteConfigControl& control = Start("{}", false);
  control.InitializeBackend();
  ASSERT_TRUE(WaitFetches(1));
  EXPECT_TRUE(Logged("Fetch encountered an error."));
  EXPECT_TRUE(Logged("Fetch failed for unknown reason"));
  EXPECT_FALSE(Logged("Fetch Values: "));
  EXPECT_EQ(RemoteConfigControl::interstitialAds_Interval, 30);
  EXPECT_EQ(RemoteConfigControl::levelRateData, "3|10|20");
  // Still empty because a failed fetch does not parse the built-in text either.
  EXPECT_TRUE(RemoteConfigControl::rateLevels.empty());
}

TEST_F(RemoteConfigControlTest, AThrottledFetchSaysUntilWhenAndStillEnds) {
  RemoteConfigControl& control = Start(R"({"interstitialAds_Interval": 12})");
  control.InitializeBackend();
  ASSERT_TRUE(WaitFetches(1));
  // Five network fetches an hour are allowed; the sixth is refused.
  for (int i = 2; i <= 6; ++i) {
    // A marker value: a fetch that goes through replaces it with 12, so finding 99 afterwards
    // shows that the last one published nothing.
    RemoteConfigControl::interstitialAds_Interval = 99;
    control.FetchDataAsync();
    // Waits for each fetch to end before the next begins, so the sixth is refused for the hourly
    // limit and not for overlapping another.
    ASSERT_TRUE(WaitFetches(i));
  }
  EXPECT_EQ(RemoteConfigControl::interstitialAds_Interval, 99);  // not touched by the refusal
  bool throttled = false;
  // The length pins the time format: 22 characters up to and including the blank after "until",
  // plus 19 for the date and time, make 41.
  for (const std::string& l : logLines)
    throttled |= l.rfind("Fetch throttled until 20", 0) == 0 && l.size() == 41;
  EXPECT_TRUE(throttled);
}

TEST(LogTime, IsUtcDateAndTime) {
  EXPECT_EQ(FormatLogTime(0), "1970-01-01 00:00:00");
  // The argument is in milliseconds: 1798131552 s is 20811 whole days and 61152 s, and 61152 s is
  // 16:59:12.
  EXPECT_EQ(FormatLogTime(1798131552000), "2026-12-24 16:59:12");
}

}  // namespace
}  // namespace cubby::services::testing
