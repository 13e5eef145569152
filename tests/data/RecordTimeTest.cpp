// The record's UTC date-and-time text: what is written reads back to the same second, lenient
// variants read as the time they name, and anything else is refused.
#include <gtest/gtest.h>

#include <chrono>

#include "data/RecordTime.h"

namespace cubby::data {
namespace {

using namespace std::chrono;

sys_seconds At(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
  return sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}

TEST(RecordTime, WrittenTextIsFixedAndReadsBackToTheSameSecond) {
  struct Case {
    system_clock::time_point time;
    const char* text;
  } cases[] = {
      {At(1970, 1, 1), "1970-01-01T00:00:00Z"},
      {At(2024, 2, 29, 23, 59, 59), "2024-02-29T23:59:59Z"},
      {At(2026, 12, 23, 16, 59, 12) + milliseconds(999), "2026-12-23T16:59:12Z"},
      {At(1969, 12, 31, 23, 59, 59) + milliseconds(500), "1969-12-31T23:59:59Z"},
      {At(2099, 12, 31, 12, 0, 1), "2099-12-31T12:00:01Z"},
  };
  for (const Case& c : cases) {
    const std::string text = FormatUtcTime(c.time);
    EXPECT_EQ(text, c.text);
    auto back = ParseUtcTime(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, floor<seconds>(c.time)) << text;
  }
}

TEST(RecordTime, DatesFarFromTodayWriteAndReadBackInWholeSeconds) {
  // Times outside the clock's nanosecond span (about 1678 to 2262) must not pass through it.
  for (sys_seconds t : {At(26, 12, 23, 11, 29, 12), At(1, 1, 1), At(9999, 12, 31, 23, 59, 59)}) {
    auto back = ParseUtcTime(FormatUtcTime(t));
    ASSERT_TRUE(back) << FormatUtcTime(t);
    EXPECT_EQ(*back, t);
  }
  EXPECT_EQ(FormatUtcTime(At(26, 12, 23, 11, 29, 12)), "0026-12-23T11:29:12Z");
  auto offset = ParseUtcTime("0026-12-23T16:59:12.5+05:30");
  ASSERT_TRUE(offset);
  EXPECT_EQ(*offset, At(26, 12, 23, 11, 29, 12));
}

TEST(RecordTime, LenientFormsReadAsTheUtcTimeTheyName) {
  struct Case {
    const char* text;
    sys_seconds utc;
  } cases[] = {
      {"2026-12-23T16:59:12Z", At(2026, 12, 23, 16, 59, 12)},
      {"  2026-12-23 16:59:12  ", At(2026, 12, 23, 16, 59, 12)},
      {"2026-12-23t16:59:12z", At(2026, 12, 23, 16, 59, 12)},
      {"2026-12-23T16:59", At(2026, 12, 23, 16, 59)},
      {"2026-12-23T16:59:12.123456", At(2026, 12, 23, 16, 59, 12)},
      {"2026-12-23", At(2026, 12, 23)},
      // Offsets are applied, and may move the UTC date across midnight either way.
      {"2026-12-23T23:30:00-02:00", At(2026, 12, 24, 1, 30)},
      {"2026-12-24T01:15:00+0230", At(2026, 12, 23, 22, 45)},
      {"2024-02-29T00:00:00Z", At(2024, 2, 29)},
  };
  for (const Case& c : cases) {
    auto got = ParseUtcTime(c.text);
    ASSERT_TRUE(got) << c.text;
    EXPECT_EQ(*got, c.utc) << c.text;
  }
}

TEST(RecordTime, AnythingElseIsUnreadable) {
  const char* bad[] = {
      "",
      "   ",
      "yesterday",
      "12/23/2026 16:59:12",
      "2026-12-23T16:59:12Z trailing",
      "2023-02-29T00:00:00Z",  // not a leap year
      "2026-13-01",
      "2026-00-10",
      "2026-12-32",
      "2026-12-23T24:00:00Z",
      "2026-12-23T12:60:00Z",
      "2026-12-23T12:00:60Z",
      "2026-12-23T12:00:00+24:00",
      "0000-01-01T00:00:00+00:01",  // an offset that leaves the four-digit years
      "9999-12-31T23:59:00-00:01",
      "2026-12-23T12:00:00.Z",
      "2026-1-23",
      "26-12-23",
      "2026-12-23T",
      "2026-12-23T1:00",
      "\xEF\xBB\xBF"
      "2026-12-23",
  };
  for (const char* text : bad) EXPECT_FALSE(ParseUtcTime(text)) << text;
}

}  // namespace
}  // namespace cubby::data
