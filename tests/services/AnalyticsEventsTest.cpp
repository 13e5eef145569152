// The analytics events: nothing before the back-end reports ready, the exact parameters and
// order of "level_status" and "ad_status", the "NONE" rule, the one-shot ready event, user
// properties, and a failed dependency check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Device.h"
#include "engine/sdk/SdkSystems.h"
#include "services/analytics/AppEventTracker.h"
#include "services/analytics/EventRecords.h"
#include "tests/services/ServicesFixture.h"

namespace cubby::services::testing {
namespace {

// Most tests here build a world with StartTracker, step it until Tracker::IsReady holds, report
// through AppEventTracker or Tracker, then compare the events captured in sent or the rows flushed
// to analytics.jsonl. The world, the directory and sent belong to the fixture, so a test that
// loops over several set-ups has to rebuild them between rounds. Readiness arrives only while the
// world runs, which leaves a window after StartTracker where reports are dropped; several tests
// depend on that window. The table of enumeration names needs no world at all.
class AnalyticsEventsTest : public ServicesTest {
 protected:
  // Returns without waiting, so a test can still act before readiness. The settings must be
  // complete before MakeWorld receives them.
  void StartTracker(const char* reachability = "local", bool checkFails = false) {
    Json settings = AdSettings("fill");
    settings["device"]["reachability"] = reachability;
    settings["sdk"]["analyticsDependencyCheckFails"] = checkFails;
    MakeWorld(settings);
    AddTracker();
  }
  bool WaitReady() {
    return RunUntil([] { return Tracker::IsReady(); });
  }
};

// Builds an array of two-element arrays, not an object, so comparing it with an event's params
// also checks their order. Starting from Json::array() makes an empty list compare as [].
Json Pairs(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  Json out = Json::array();
  for (auto& [k, v] : pairs) out.push_back(Json::array({k, v}));
  return out;
}

// Every member's text, and what a value outside the enumeration reads as (its first member).
TEST(EventRecordNames, EachMemberHasItsNameAndAStrayValueReadsAsTheFirst) {
  using AD = Feature_AD_STATUS;
  using LV = Feature_LEVEL_STATUS;
  using UP = USER_PROPERTIES;
  struct Case {
    const char* got;
    const char* want;
  };
  // The stray values lie on both sides of the range: ACTION_NAME has four members, 0 to 3, so 4 is
  // the first value past the end and -1 the first before it. USER_PROPERTIES_TYPE has no NONE, so
  // its stray 3 reads as "unlock_level".
  const Case cases[] = {
      {ToString(AD::ACTION_NAME::NONE), "NONE"},
      {ToString(AD::ACTION_NAME::_ads_reward), "_ads_reward"},
      {ToString(AD::ACTION_NAME::_force_ads), "_force_ads"},
      {ToString(AD::ACTION_NAME::_), "_"},
      {ToString(static_cast<AD::ACTION_NAME>(4)), "NONE"},
      {ToString(static_cast<AD::ACTION_NAME>(-1)), "NONE"},
      {ToString(AD::STATUS_RESULT::NONE), "NONE"},
      {ToString(AD::STATUS_RESULT::_fail), "_fail"},
      {ToString(AD::STATUS_RESULT::_succeed), "_succeed"},
      {ToString(static_cast<AD::STATUS_RESULT>(3)), "NONE"},
      {ToString(AD::STATUS_INTERNET::NONE), "NONE"},
      {ToString(AD::STATUS_INTERNET::_yes), "_yes"},
      {ToString(AD::STATUS_INTERNET::_no), "_no"},
      {ToString(static_cast<AD::STATUS_INTERNET>(7)), "NONE"},
      {ToString(LV::ACTION_NAME::NONE), "NONE"},
      {ToString(LV::ACTION_NAME::_start), "_start"},
      {ToString(LV::ACTION_NAME::_finish), "_finish"},
      {ToString(static_cast<LV::ACTION_NAME>(3)), "NONE"},
      {ToString(LV::USE_HELP::NONE), "NONE"},
      {ToString(LV::USE_HELP::_yes), "_yes"},
      {ToString(LV::USE_HELP::_no), "_no"},
      {ToString(static_cast<LV::USE_HELP>(-2)), "NONE"},
      {ToString(UP::USER_PROPERTIES_TYPE::unlock_level), "unlock_level"},
      {ToString(UP::USER_PROPERTIES_TYPE::time_play), "time_play"},
      {ToString(UP::USER_PROPERTIES_TYPE::status_remove_ads), "status_remove_ads"},
      {ToString(static_cast<UP::USER_PROPERTIES_TYPE>(3)), "unlock_level"},
  };
  // EXPECT_STREQ compares the characters; EXPECT_EQ on two const char* would compare addresses.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_STREQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST_F(AnalyticsEventsTest, ReportsCarryExactlyTheirParametersInPropertyOrder) {
  struct Case {
    const char* reachability;
    // Held as a function because the table is filled before any tracker of this test exists; the
    // call must wait until its own row's world is ready.
    std::function<void()> report;
    std::string name;
    // Not every argument becomes a parameter: the 4 given to PushEvent_Force_Ads has no pair here.
    // For PushEvent_FullAds_DayActive both numbers go into the name instead, 1 and 3 giving
    // "day1_fullads_3" with an empty list.
    Json params;
  } cases[] = {
      {"local", [] { AppEventTracker::PushEvent_Level(7, true, true); }, "level_status",
       Pairs({{"action_name", "_start"}, {"level", "7"}})},
      {"local", [] { AppEventTracker::PushEvent_Level(12, false, false); }, "level_status",
       Pairs({{"action_name", "_finish"}, {"level", "12"}})},
      {"none", [] { AppEventTracker::PushEvent_Rewarded_Ads("spin", false); }, "ad_status",
       Pairs({{"action_name", "_ads_reward"},
              {"status_Ad_position", "spin"},
              {"status_result", "_fail"},
              {"status_internet", "_no"}})},
      {"carrier", [] { AppEventTracker::PushEvent_Force_Ads("next", 4, true); }, "ad_status",
       Pairs({{"action_name", "_force_ads"},
              {"status_Ad_position", "next"},
              {"status_result", "_succeed"},
              {"status_internet", "_yes"}})},
      {"local", [] { AppEventTracker::PushEvent_FullAds_DayActive(1, 3); }, "day1_fullads_3",
       Json::array()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.reachability);
    // The framework has already run SetUp once and will run TearDown after the body, so this order
    // keeps the two balanced while giving each row its own reachability and an empty sent.
    TearDown();
    SetUp();
    StartTracker(c.reachability);
    ASSERT_TRUE(WaitReady());
    c.report();
    // Asserted, not expected, because sent[0] below must exist. A count of one also shows that
    // becoming ready sends no event by itself.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, c.name);
    EXPECT_EQ(sent[0].params, c.params);
  }
}

TEST_F(AnalyticsEventsTest, AbsentAndNoneValuesAreLeftOut) {
  StartTracker();
  ASSERT_TRUE(WaitReady());
  Feature_AD_STATUS record;  // action_name NONE, no position, result and internet NONE
  record.status_result = Feature_AD_STATUS::STATUS_RESULT::_succeed;
  Tracker::LogEvent(record);
  // With action_name left at NONE and the level text dropped, no parameter remains, yet the event
  // itself is still sent.
  Feature_LEVEL_STATUS level;
  level.level = "NONE";  // a text equal to "NONE" is left out too
  Tracker::LogEvent(level);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].name, "ad_status");
  EXPECT_EQ(sent[0].params, Pairs({{"status_result", "_succeed"}}));
  EXPECT_EQ(sent[1].name, "level_status");
  EXPECT_EQ(sent[1].params, Json::array());
}

TEST_F(AnalyticsEventsTest, NothingIsSentOrReplayedBeforeTheBackEndIsReady) {
  StartTracker();
  AppEventTracker::PushEvent_Level(3, true, false);
  AppEventTracker::SetUserPropertyLevel(3);
  AppEventTracker::PushEvent_FullAds_Session(1, 1);
  AppEventTracker::PushEvent_Rewarded_Ads("skip", true);
  // Confirms that the four calls above really fell before readiness; otherwise the empty sent
  // below would prove nothing.
  EXPECT_FALSE(Tracker::IsReady());
  ASSERT_TRUE(WaitReady());
  // Gives a queued event, if one were kept, time to come out after readiness.
  Run(1);
  EXPECT_TRUE(sent.empty());
  // The row of the first event after readiness has no user property: the early one was dropped.
  AppEventTracker::PushEvent_Level(4, true, false);
  ASSERT_TRUE(sdk::AnalyticsSystem::Of(*world).client().Flush(10'000));
  std::string rows;
  ASSERT_TRUE(ReadTextFile(dir.File("analytics.jsonl"), rows));
  Json row;
  // Only the first line is parsed, since the file holds one JSON document per line.
  ASSERT_TRUE(ParseJson(rows.substr(0, rows.find('\n')), row));
  EXPECT_EQ(row.value("event", ""), "level_status");
  // The properties are stored as JSON text inside a string, so the comparison is with the text
  // "{}".
  EXPECT_EQ(row.value("user_properties", ""), "{}");
}

TEST_F(AnalyticsEventsTest, TheReadyEventIsRaisedOnceAndALateSubscriberIsNeverCalled) {
  StartTracker();
  int early = 0, late = 0;
  Tracker::AddBackendReady([&] { ++early; });
  // Shares its counter with the handler that stays, so early ending at 1 shows both that the kept
  // handler ran once and that the removed one did not run.
  uint64_t removed = Tracker::AddBackendReady([&] { ++early; });
  Tracker::RemoveBackendReady(removed);
  ASSERT_TRUE(WaitReady());
  EXPECT_EQ(early, 1);
  // Subscribing after readiness triggers nothing, so code that may subscribe late has to check
  // IsReady as well.
  Tracker::AddBackendReady([&] { ++late; });
  Run(1);
  EXPECT_TRUE(Tracker::IsReady());
  EXPECT_EQ(early, 1);
  EXPECT_EQ(late, 0);
}

TEST_F(AnalyticsEventsTest, UserPropertiesGoOutWithTheFollowingEvents) {
  StartTracker();
  ASSERT_TRUE(WaitReady());
  // Must come before the event, because a property is attached only to events reported after it.
  AppEventTracker::SetUserPropertyLevel(9);
  AppEventTracker::PushEvent_Level(9, true, false);
  ASSERT_TRUE(sdk::AnalyticsSystem::Of(*world).client().Flush(10'000));
  std::string rows;
  ASSERT_TRUE(ReadTextFile(dir.File("analytics.jsonl"), rows));
  Json row, props;
  ASSERT_TRUE(ParseJson(rows.substr(0, rows.find('\n')), row));
  // A second parse is needed because the row carries its properties as a string. The level 9 comes
  // back as the text "9".
  ASSERT_TRUE(ParseJson(row.value("user_properties", ""), props));
  EXPECT_EQ(props, (Json{{"unlock_level", "9"}}));
  // The analytics user id is the device's.
  EXPECT_EQ(row.value("user_id", ""), world->Service<Device>().Id());
}

TEST_F(AnalyticsEventsTest, AFailedDependencyCheckLogsTwoErrorsAndStaysNotReady) {
  StartTracker("local", true);
  int raised = 0;
  Tracker::AddBackendReady([&] { ++raised; });
  // Taken as a baseline so that errors logged earlier cannot satisfy the wait below.
  int errors = Log::Count(LogLevel::Error);
  ASSERT_TRUE(RunUntil([&] { return Log::Count(LogLevel::Error) >= errors + 2; }));
  // Running on past the second error shows that readiness does not follow later.
  Run(1);
  EXPECT_FALSE(Tracker::IsReady());
  EXPECT_EQ(raised, 0);
  AppEventTracker::PushEvent_Level(1, true, false);
  EXPECT_TRUE(sent.empty());
}

TEST_F(AnalyticsEventsTest, ASecondControllerRemovesItselfAndTheFirstStaysRegistered) {
  StartTracker();
  // Kept before the second controller exists, so the address comparison below can tell whether the
  // instance was replaced.
  TrackerController& first = *TrackerController::Instance();
  GameObject* second = world->CreateGameObject("Second");
  second->AddComponent<TrackerController>();
  // Lets some frames pass so the second controller can start and its removal take effect before
  // the count.
  Run(0.1);
  EXPECT_EQ(TrackerController::Instance(), &first);
  EXPECT_EQ(world->FindObjectsOfType<TrackerController>().size(), 1u);
}

}  // namespace
}  // namespace cubby::services::testing
