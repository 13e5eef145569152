// The player record: first run, loading once, the day rule, the stored form, tolerant reading of
// damaged records (with the text kept aside) and saves that fail without losing the stored one.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>

#include "data/UserData.h"
#include "engine/json/Json.h"
#include "engine/platform/AtomicFile.h"
#include "tests/data/RecordFixture.h"

namespace cubby::data {
namespace {

// A stored record with every field away from its new-record value.
const char* const kFullRecord =
    R"({"activeCount":3,"name":"Bo","level":12,"coin":340,"dayActive":4,"session":9,)"
    R"("fullAdsCount":6,"rewardAdsCount":2,"removedAds":true,"rated":true,)"
    R"("lastActiveTime":"2026-12-20T08:00:00Z","rewardedAdCounters":[{"id":"spin","count":2}],)"
    R"("tempData":{"eventLoggedDayActive":[1,3]}})";

using UserDataTest = RecordTest;

// Joins the copies with nothing between them; zero or fewer gives an empty string. Callers that
// build lists put the comma in the piece and add the last entry themselves, so Repeat("1,", 10000)
// + "1" makes 10001 entries.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST_F(UserDataTest, FirstRunStartsANewRecordAndCountsTheFirstSessionAndDay) {
  WarningCatcher warnings;
  EXPECT_FALSE(UserData::current);
  EXPECT_TRUE(UserData::Load(false));
  ASSERT_TRUE(UserData::current);
  const UserData& u = *UserData::current;
  EXPECT_EQ(u.level, 1);
  EXPECT_EQ(u.coin, 0);
  EXPECT_EQ(u.name, "Me");
  // The two counters begin at 0 in a new record and the load raises each to 1, by the same rule
  // that later loads follow.
  EXPECT_EQ(u.session, 1);
  EXPECT_EQ(u.dayActive, 1);
  EXPECT_TRUE(u.rewardedAdCounters.empty());
  EXPECT_TRUE(u.tempData.eventLoggedDayActive.empty());
  // Only a save stamps the time, so it is still empty after a first load.
  EXPECT_EQ(u.lastActiveTime, "");
  EXPECT_TRUE(warnings.messages.empty()) << warnings.All();
  // Loading writes nothing.
  EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.json")));
}

TEST_F(UserDataTest, LoadReadsOnceUnlessForcedAndAForcedLoadDropsUnsavedChanges) {
  StartWith(kFullRecord);
  ASSERT_TRUE(UserData::Load(false));
  // The stored session 9 becomes 10, and the stored day count 4 becomes 5 because the last save
  // was on an earlier date.
  EXPECT_EQ(UserData::current->session, 10);
  EXPECT_EQ(UserData::current->dayActive, 5);
  // A value the store does not hold, so a second read would show up as a lost change.
  UserData::current->coin = 999;
  EXPECT_FALSE(UserData::Load(false));
  EXPECT_EQ(UserData::current->session, 10);
  EXPECT_EQ(UserData::current->dayActive, 5);
  EXPECT_EQ(UserData::current->coin, 999);
  // A forced load re-reads the store: the change is gone and the rule runs again on what was read.
  EXPECT_TRUE(UserData::Load(true));
  EXPECT_EQ(UserData::current->coin, 340);
  // The result is 10 and not 11: nothing was saved in between, so the forced load starts again
  // from the stored 9.
  EXPECT_EQ(UserData::current->session, 10);
}

// The rule compares calendar dates in UTC, not elapsed time: one second across midnight adds a
// day, while almost 24 hours within one date adds none. With a missing, empty or unreadable time
// the count stays, but is raised to at least 1, so 5 stays 5 and 0 becomes 1.
TEST_F(UserDataTest, DayRuleCountsEveryChangeOfUtcDateAndKeepsTheCountWhenTheDateIsUnreadable) {
  struct Case {
    const char* lastActiveTime;  // null: the key is missing
    int dayActive;
    std::chrono::sys_seconds now;
    int expectedDayActive;
  } cases[] = {
      {"2026-12-23T00:00:01Z", 4, At(2026, 12, 23, 23, 59, 59), 4},
      {"2026-12-22T23:59:59Z", 4, At(2026, 12, 23, 0, 0, 0), 5},
      {"2025-06-01T12:00:00Z", 4, At(2026, 12, 23, 12), 5},
      // A clock set back to an earlier day also counts a new day.
      {"2026-12-24T08:00:00Z", 4, At(2026, 12, 23, 8), 5},
      // The offset puts this on 2026-12-23 in UTC: the same day.
      {"2026-12-22T23:00:00-02:00", 4, At(2026, 12, 23, 10), 4},
      {"not a date", 5, At(2026, 12, 23), 5},
      {"12/22/2026 10:00:00", 5, At(2026, 12, 23), 5},
      {"not a date", 0, At(2026, 12, 23), 1},
      {"", 3, At(2026, 12, 23), 3},
      {nullptr, 0, At(2026, 12, 23), 1},
      {nullptr, 7, At(2026, 12, 23), 7},
      // Counters stop at the 32-bit maximum instead of overflowing.
      {"2026-12-22T10:00:00Z", INT_MAX, At(2026, 12, 23), INT_MAX},
  };
  for (const Case& c : cases) {
    // The session is 9 in every case, so the check for 10 below shows that it moves by one
    // whatever the dates say.
    Json stored = {{"dayActive", c.dayActive}, {"session", 9}};
    // A null pointer leaves the key out altogether, which is a different input from the empty
    // string in the table.
    if (c.lastActiveTime) stored["lastActiveTime"] = c.lastActiveTime;
    StartWith(stored.dump());
    // The clock must be set before Load, which compares this date with the stored one.
    now = c.now;
    ASSERT_TRUE(UserData::Load(false));
    const std::string label = stored.dump();
    EXPECT_EQ(UserData::current->dayActive, c.expectedDayActive) << label;
    EXPECT_EQ(UserData::current->session, 10) << label;
  }
  // This is INT_MAX: adding one would overflow a signed int, so the count has to stop there.
  StartWith(R"({"session":2147483647})");
  ASSERT_TRUE(UserData::Load(false));
  EXPECT_EQ(UserData::current->session, INT_MAX);
}

TEST_F(UserDataTest, MissingKeysKeepNewRecordValuesAndStoredKeysKeepTheirs) {
  Json stored = Json::parse(kFullRecord);
  // Without its key, coin must fall back to the new-record 0 and not to the 340 of the full text.
  stored.erase("coin");
  StartWith(stored.dump());
  WarningCatcher warnings;
  ASSERT_TRUE(UserData::Load(false));
  // The expected record starts from the defaults and is compared as a whole, so a field that is
  // read wrongly or changed by accident fails the test even if it has no line of its own here.
  UserData expected;
  expected.activeCount = 3;
  expected.name = "Bo";
  expected.level = 12;
  expected.coin = 0;
  expected.dayActive = 5;  // saved on 2026-12-20, loaded on 2026-12-23
  expected.session = 10;
  expected.fullAdsCount = 6;
  expected.rewardAdsCount = 2;
  expected.removedAds = true;
  expected.rated = true;
  // Loading keeps the stored time as it was; the current time is written only by the next save.
  expected.lastActiveTime = "2026-12-20T08:00:00Z";
  expected.rewardedAdCounters = {{"spin", 2}};
  expected.tempData.eventLoggedDayActive = {1, 3};
  EXPECT_EQ(*UserData::current, expected);
  EXPECT_TRUE(warnings.messages.empty()) << warnings.All();
  // A missing key is not damage, so there is no warning and no copy put aside.
  EXPECT_FALSE(store->HasKey(UserData::kKeptAsideKey));
}

TEST_F(UserDataTest, SaveWritesCompactJsonWithKeysInFieldOrderAndReadsBackTheSame) {
  ASSERT_TRUE(UserData::Load(false));
  UserData& u = *UserData::current;
  // The stored text keeps the non-ASCII character as it is and escapes only the quotes.
  u.name = "小 \"Bo\"";
  u.level = 7;
  u.coin = 2147483647;
  u.activeCount = -1;
  u.rated = true;
  u.rewardedAdCounters = {{"a b", 1}, {"c", -2}};
  u.tempData.eventLoggedDayActive = {5};
  // The extra 400 ms must be dropped, not rounded or printed: 16:59:12.400 is stored as 16:59:12Z.
  now = At(2026, 12, 23, 16, 59, 12) + std::chrono::milliseconds(400);
  ASSERT_TRUE(UserData::Save());
  const std::string expected =
      R"({"activeCount":-1,"name":"小 \"Bo\"","level":7,"coin":2147483647,"dayActive":1,)"
      R"("session":1,"fullAdsCount":0,"rewardAdsCount":0,"removedAds":false,"rated":true,)"
      R"("lastActiveTime":"2026-12-23T16:59:12Z",)"
      R"("rewardedAdCounters":[{"id":"a b","count":1},{"id":"c","count":-2}],)"
      R"("tempData":{"eventLoggedDayActive":[5]}})";
  // The exact text is compared, so reordering fields, adding one or changing the spacing will fail
  // here.
  EXPECT_EQ(OnDisk(), expected);
  // Save stamps the record in memory too, so memory and disk agree afterwards.
  EXPECT_EQ(u.lastActiveTime, "2026-12-23T16:59:12Z");

  // Read back on the same day: only the session moves.
  UserData saved = u;
  // The restart drops the loaded record, and u refers to that record, so only the copy may be used
  // from here on.
  Restart();
  ASSERT_TRUE(UserData::Load(false));
  // The session goes from 1 to 2; the day count stays at 1 because both the save and the load fall
  // on the same UTC date.
  saved.session += 1;
  EXPECT_EQ(*UserData::current, saved);
}

TEST_F(UserDataTest, SaveBeforeAnyLoadWritesNothing) {
  // With no record in memory a save must refuse, since writing defaults could replace a stored
  // record that was simply not loaded yet.
  EXPECT_FALSE(UserData::Save());
  EXPECT_FALSE(store->HasKey(UserData::kStoreKey));
  EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.json")));
  EXPECT_FALSE(UserData::current);
}

// Some of these texts are broken JSON, while others, such as [1,2], 5 and null, parse well but are
// not objects. Both kinds are handled alike: the load still succeeds, with a new record.
TEST_F(UserDataTest, TextThatIsNotARecordStartsANewOneAndIsKeptAside) {
  const std::string bad[] = {"{\"coin\":5", "{\"coin\":1,}", "garbage", "[1,2]", "\"text\"", "5",
                             "null",
                             // Nested deeper than the parser's limit.
                             "{\"tempData\":" + Repeat("[", 1000) + Repeat("]", 1000) + "}"};
  for (const std::string& text : bad) {
    StartWith(text);
    WarningCatcher warnings;
    ASSERT_TRUE(UserData::Load(false)) << text;
    // The expected record is a new one after its first load, with both counters at 1.
    EXPECT_EQ(*UserData::current, [] {
      UserData fresh;
      fresh.session = 1;
      fresh.dayActive = 1;
      return fresh;
    }()) << text;
    // The copy is in the store as soon as Load returns, before any save, so the save that
    // overwrites the damaged text writes the copy with it.
    EXPECT_EQ(store->GetString(UserData::kKeptAsideKey), text);
    EXPECT_NE(warnings.All().find("user_data.bad"), std::string::npos) << warnings.All();
    EXPECT_NE(warnings.All().find("starting a new record"), std::string::npos) << warnings.All();
    // The save writes the new record and the kept copy together.
    ASSERT_TRUE(UserData::Save());
    EXPECT_EQ(OnDisk(UserData::kKeptAsideKey), text);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(OnDisk().rfind("{\"activeCount\":0,", 0), 0u) << OnDisk();
    // Kept copies outlive a restart, so without this the next text would find the first slot taken
    // and go to another one.
    std::filesystem::remove(dir.File("prefs.json"));
  }
}

TEST_F(UserDataTest, ANonTextValueUnderTheKeyIsKeptAsideToo) {
  {
    // The block ends this store once the number is in the file; the restart then makes the fixture
    // read it from there.
    PreferenceStore file(dir.path());
    file.SetInt(UserData::kStoreKey, 42);
    ASSERT_TRUE(file.Save());
  }
  Restart();
  WarningCatcher warnings;
  ASSERT_TRUE(UserData::Load(false));
  EXPECT_EQ(UserData::current->session, 1);
  // A value that is not text is kept as its JSON form, so the number 42 becomes the string "42".
  EXPECT_EQ(store->GetString(UserData::kKeptAsideKey), "42");
  EXPECT_NE(warnings.All().find("holds a number"), std::string::npos) << warnings.All();
}

// There are five slots. {a and {b take the first two, the repeated {a takes none because it is
// already kept, and {c, {d and {e fill the rest. {f then replaces {e in the fifth, and {g replaces
// {f.
TEST_F(UserDataTest, KeptAsideCopiesAreNeverReplacedUntilEverySlotIsUsed) {
  // Each start finds a different damaged text, except the third, which repeats the first.
  const char* texts[] = {"{a", "{b", "{a", "{c", "{d", "{e", "{f", "{g"};
  for (const char* text : texts) {
    StartWith(text);
    ASSERT_TRUE(UserData::Load(false));
    // Each copy has to reach the disk before the next start, or the slot would look free again.
    ASSERT_TRUE(UserData::Save());
  }
  EXPECT_EQ(OnDisk("user_data.bad"), "{a");
  EXPECT_EQ(OnDisk("user_data.bad.2"), "{b");
  EXPECT_EQ(OnDisk("user_data.bad.3"), "{c");
  EXPECT_EQ(OnDisk("user_data.bad.4"), "{d");
  // Once all five are used the newest slot takes the latest text; the older four stay.
  EXPECT_EQ(OnDisk("user_data.bad.5"), "{g");
  EXPECT_EQ(OnDisk("user_data.bad.6"), "<none>");
}

TEST_F(UserDataTest, DamagedFieldsKeepTheRestOfTheRecordAndTheTextIsKeptAside) {
  // Two of the four fields are good; coin and rated have the wrong type.
  const std::string text = R"({"level":4,"coin":"x","name":"Bo","rated":"yes"})";
  StartWith(text);
  WarningCatcher warnings;
  ASSERT_TRUE(UserData::Load(false));
  EXPECT_EQ(UserData::current->level, 4);
  EXPECT_EQ(UserData::current->name, "Bo");
  // A field of the wrong type takes its new-record value and does not affect its neighbours.
  EXPECT_EQ(UserData::current->coin, 0);
  EXPECT_FALSE(UserData::current->rated);
  // The whole text is kept, not just the bad fields, because the next save replaces the stored
  // record and the original values would be lost.
  EXPECT_EQ(store->GetString(UserData::kKeptAsideKey), text);
  const std::string all = warnings.All();
  EXPECT_NE(all.find("coin: expected a whole number, found a string; keeping 0"), std::string::npos)
      << all;
  EXPECT_NE(all.find("rated: expected true/false, found a string"), std::string::npos) << all;
  // This wording differs from the one for text that is no record at all, so a log tells the two
  // outcomes apart.
  EXPECT_NE(all.find("went on with the fields that read correctly"), std::string::npos) << all;
}

TEST_F(UserDataTest, ManyDamagedEntriesLogAFewWarningsNotOneEach) {
  StartWith(R"({"coin":7,"tempData":{"eventLoggedDayActive":[)" + Repeat("\"x\",", 500) + "1]}}");
  WarningCatcher warnings;
  ASSERT_TRUE(UserData::Load(false));
  EXPECT_EQ(UserData::current->coin, 7);
  // The one good entry comes after 500 bad ones, so reading must go on after the warnings have
  // stopped.
  EXPECT_EQ(UserData::current->tempData.eventLoggedDayActive, std::vector<int32_t>{1});
  // 500 faults with 490 only counted leaves 10 described one by one; the other two of the 12
  // messages cover the rest of the report.
  EXPECT_EQ(warnings.messages.size(), 12u) << warnings.All();
  EXPECT_NE(warnings.All().find("and 490 more faults"), std::string::npos) << warnings.All();
}

// This is a plain test without the fixture, because Parse works on text alone and needs no store
// or clock. Parse also leaves the counters as stored: no session or day is added, unlike in Load.
TEST(UserDataParse, EachFieldIsReadOnItsOwnAndMadeToFitItsRange) {
  struct Case {
    std::string text;
    // Each case changes only what should differ from a new record, so an empty lambda means that
    // the defaults must remain.
    std::function<void(UserData&)> expect;  // applied to a new record
    const char* fault;                      // empty: none expected
  } cases[] = {
      {R"({"coin":"x"})", [](UserData&) {}, "coin: expected a whole number, found a string"},
      {R"({"coin":null})", [](UserData&) {}, "coin: expected a whole number, found null"},
      {R"({"coin":1e12})", [](UserData& u) { u.coin = INT_MAX; }, "coin: beyond the largest"},
      {R"({"coin":123456789012345678901234567890})", [](UserData& u) { u.coin = INT_MAX; },
       "coin: beyond the largest"},
      {R"({"coin":18446744073709551615})", [](UserData& u) { u.coin = INT_MAX; },
       "coin: beyond the largest"},
      // Beyond the range of a double, which the JSON parser alone would refuse outright.
      {R"({"coin":1e400,"level":3})",
       [](UserData& u) {
         // A good field after the oversized number shows that the number does not cost the rest of
         // the text.
         u.coin = INT_MAX;
         u.level = 3;
       },
       "coin: beyond the largest"},
      {R"({"coin":-1E+400})", [](UserData&) {}, "coin: below the smallest"},
      {std::string(R"({"coin":1)") + std::string(400, '0') + "}",
       [](UserData& u) { u.coin = INT_MAX; }, "coin: beyond the largest"},
      {R"({"coin":0.5e309,"name":"1e400 \" 1e400"})",
       [](UserData& u) {
         // 0.5e309 is 5e308, past the largest double of about 1.8e308, although its exponent and
         // leading digit look harmless on their own.
         u.coin = INT_MAX;
         // The same characters inside a string, even after an escaped quote, must stay as they
         // are, so the treatment of huge numbers has to tell strings from numbers.
         u.name = "1e400 \" 1e400";
       },
       "coin: beyond"},
      {R"({"level":1e-400})", [](UserData&) {}, "level: below the smallest allowed value; using 1"},
      {R"({"coin":-5})", [](UserData&) {}, "coin: below the smallest allowed value; using 0"},
      {R"({"coin":-1e300})", [](UserData&) {}, "coin: below the smallest"},
      {R"({"coin":12.7})", [](UserData& u) { u.coin = 12; }, "coin: not a whole number; using 12"},
      {R"({"coin":3.0})", [](UserData& u) { u.coin = 3; }, ""},
      {R"({"coin":2147483647})", [](UserData& u) { u.coin = INT_MAX; }, ""},
      {R"({"level":0})", [](UserData&) {}, "level: below the smallest allowed value; using 1"},
      {R"({"level":-2147483649})", [](UserData&) {}, "level: below"},
      {R"({"session":-1})", [](UserData&) {}, "session: below"},
      {R"({"activeCount":-2147483648})", [](UserData& u) { u.activeCount = INT_MIN; }, ""},
      {R"({"activeCount":2147483648})", [](UserData& u) { u.activeCount = INT_MAX; },
       "activeCount: beyond"},
      {R"({"removedAds":1})", [](UserData&) {}, "removedAds: expected true/false, found a number"},
      {R"({"removedAds":true})", [](UserData& u) { u.removedAds = true; }, ""},
      {R"({"rated":"true"})", [](UserData&) {}, "rated: expected true/false, found a string"},
      {R"({"name":5})", [](UserData&) {},
       R"(name: expected a string, found a number; keeping "Me")"},
      {R"({"name":""})", [](UserData& u) { u.name = ""; }, ""},
      {R"({"lastActiveTime":null})", [](UserData&) {}, ""},
      {R"({"lastActiveTime":17})", [](UserData&) {}, "lastActiveTime: expected a string"},
      {R"({"rewardedAdCounters":{}})", [](UserData&) {},
       "rewardedAdCounters: expected a list, found an object"},
      {R"({"rewardedAdCounters":[{"id":"a","count":2},5,{"id":7,"count":1},{}]})",
       [](UserData& u) {
         // Four entries give three: the 5 is not an object and is left out, the numeric id becomes
         // empty while its count 1 stays, and {} becomes an entry with an empty id and count 0.
         u.rewardedAdCounters = {{"a", 2}, {"", 1}, {"", 0}};
       },
       "rewardedAdCounters[1]: expected an object, found a number; left out"},
      {R"({"rewardedAdCounters":[{"id":7,"count":1e20}]})",
       [](UserData& u) {
         // One entry can have two faults: the id is emptied and 1e20 is cut to INT_MAX, yet the
         // entry itself stays.
         u.rewardedAdCounters = {{"", INT_MAX}};
       },
       "rewardedAdCounters[0].id: expected a string"},
      {R"({"tempData":[]})", [](UserData&) {}, "tempData: expected an object, found a list"},
      {R"({"tempData":{"eventLoggedDayActive":[1,"x",3.5,-4]}})",
       [](UserData& u) {
         // Entries of a wrong type are dropped, fractions lose their decimals (3.5 gives 3), and
         // negative numbers are allowed here, so four entries become three.
         u.tempData.eventLoggedDayActive = {1, 3, -4};
       },
       "tempData.eventLoggedDayActive[1]: expected a whole number, found a string; left out"},
      {R"({"tempData":{"eventLoggedDayActive":5}})", [](UserData&) {},
       "tempData.eventLoggedDayActive: expected a list"},
      // A list far longer than the game could make is damage: it is not read at all.
      {R"({"tempData":{"eventLoggedDayActive":[)" + Repeat("1,", 10000) + "1]}}", [](UserData&) {},
       "tempData.eventLoggedDayActive: a list of at most 10000 entries"},
      {R"({"unknown":[1,2],"coin":3,"tempData":{"other":1}})", [](UserData& u) { u.coin = 3; }, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> faults;
    auto got = UserData::Parse(c.text, &faults);
    ASSERT_TRUE(got) << c.text;
    UserData expected;
    c.expect(expected);
    EXPECT_EQ(*got, expected) << c.text << "\n" << got->Serialise();
    std::string all;
    // The messages are joined so that the expected one may be any of them; additional faults do
    // not fail a case.
    for (const auto& f : faults) all += f + "\n";
    // An empty expected fault is a check too: such a case must report nothing at all.
    if (*c.fault)
      EXPECT_NE(all.find(c.fault), std::string::npos) << c.text << " gave:\n" << all;
    else
      EXPECT_EQ(all, "") << c.text;
  }
}

TEST_F(UserDataTest, AFailedSaveLeavesTheStoredRecordWholeAndTheNextSaveWritesIt) {
  ASSERT_TRUE(UserData::Load(false));
  UserData::current->coin = 10;
  ASSERT_TRUE(UserData::Save());
  // A directory (with something in it) where the temporary file must go makes the write fail.
  const std::string tmp = TemporaryPathFor(dir.File("prefs.json"));
  std::filesystem::create_directory(tmp);
  // The unnamed stream closes at the end of this statement. With a file inside, the directory
  // cannot be cleared away by a plain remove, so the write stays blocked.
  std::ofstream(tmp + "/keep") << "x";
  UserData::current->coin = 20;
  EXPECT_FALSE(UserData::Save());
  // The stored file still holds the earlier save, so a failure must come before the real file is
  // touched.
  EXPECT_EQ(UserData::Parse(OnDisk())->coin, 10);
  // The record in memory is not rolled back, which lets the later save write 20 without a new
  // load.
  EXPECT_EQ(UserData::current->coin, 20);
  std::filesystem::remove_all(tmp);
  EXPECT_TRUE(UserData::Save());
  EXPECT_EQ(UserData::Parse(OnDisk())->coin, 20);
}

}  // namespace
}  // namespace cubby::data
