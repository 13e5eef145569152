// The static helpers: line intersection, angles and random ranges, splitting, layers, arrays and
// the formatting functions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ArrayUtils.h"
#include "core/LayerUtils.h"
#include "core/LineIntersection.h"
#include "core/MathUtil.h"
#include "core/StringUtil.h"
#include "engine/log/Log.h"

namespace cubby::core {
namespace {

// Feeds tables of inputs to the static helpers and compares the results with exact values or
// texts, printing the row's input or label when one fails. The random-range tests seed the
// generator and then check the bounds and spread of many draws instead of single values. The tests
// for unusable durations also read the log's warning count, because the returned text alone looks
// like that of zero seconds.
TEST(LineIntersectionTest, Cases) {
  struct Case {
    const char* what;
    float x1, y1, x2, y2, x3, y3, x4, y4;
    // True demands that the crossing lie on both segments, within the tolerance; false accepts the
    // crossing of the endless lines. For (0,0)-(1,1) and (3,0)-(4,-1) these are y = x and y = 3 -
    // x, which meet at (1.5, 1.5), outside both segments: refused when true, found when false.
    bool inside;
    bool ok;
    Vec2 point;
  } cases[] = {
      {"horizontal and vertical segments that cross", 0, 1, 4, 1, 2, -1, 2, 3, true, true, {2, 1}},
      {"vertical first line, sloped second", 1, -5, 1, 5, 0, 0, 2, 2, true, true, {1, 1}},
      {"sloped lines crossing", 0, 0, 2, 2, 0, 2, 2, 0, true, true, {1, 1}},
      {"lines cross outside the segments, checked", 0, 0, 1, 1, 3, 0, 4, -1, true, false, {0, 0}},
      {"lines cross outside the segments, unchecked",
       0,
       0,
       1,
       1,
       3,
       0,
       4,
       -1,
       false,
       true,
       {1.5f, 1.5f}},
      {"collinear vertical segments", 1, 0, 1, 2, 1, 3, 1, 5, false, false, {0, 0}},
      {"two nearly vertical lines within tolerance",
       1,
       0,
       1.005f,
       2,
       3,
       0,
       3.009f,
       2,
       false,
       false,
       {0, 0}},
      {"two horizontal lines", 0, 1, 5, 1, 0, 2, 5, 2.005f, false, false, {0, 0}},
      {"crossing just past a segment end, within tolerance",
       0,
       0,
       2,
       0,
       2.005f,
       -1,
       2.005f,
       1,
       true,
       true,
       {2.005f, 0}},
      {"crossing past a segment end beyond tolerance",
       0,
       0,
       2,
       0,
       2.05f,
       -1,
       2.05f,
       1,
       true,
       false,
       {0, 0}},
      {"parallel sloped lines, checked", 0, 0, 1, 1, 0, 1, 1, 2, true, false, {0, 0}},
      {"parallel sloped lines, unchecked", 0, 0, 1, 1, 0, 1, 1, 2, false, false, {0, 0}},
      {"coinciding sloped lines, unchecked", 0, 0, 1, 1, 2, 2, 3, 3, false, false, {0, 0}},
      {"reversed segment ends", 4, 1, 0, 1, 2, 3, 2, -1, true, true, {2, 1}},
  };
  for (const Case& c : cases) {
    // Starts at a value no row expects, so a refused row passes only if the call itself sets the
    // point to (0, 0).
    Vec2 p{9, 9};
    const bool ok = LineIntersection::FindIntersection(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4,
                                                       c.y4, c.inside, p);
    EXPECT_EQ(ok, c.ok) << c.what;
    EXPECT_NEAR(p.x, c.point.x, 1e-4f) << c.what;
    EXPECT_NEAR(p.y, c.point.y, 1e-4f) << c.what;
  }
}

TEST(LineIntersectionTest, PointOverloadForwards) {
  Vec2 p;
  // The first line is given as two points, the second still as four numbers.
  EXPECT_TRUE(LineIntersection::FindIntersection(Vec2{0, 1}, Vec2{4, 1}, 2, -1, 2, 3, true, p));
  EXPECT_EQ(p, (Vec2{2, 1}));
}

TEST(LineIntersectionTest, AWiderToleranceAcceptsACrossingFurtherPastTheEnd) {
  Vec2 p;
  // The crossing at x = 2.05 lies 0.05 past the segment's end at x = 2, too far for the default
  // tolerance but within the 0.1 given next.
  EXPECT_FALSE(LineIntersection::FindIntersection(0, 0, 2, 0, 2.05f, -1, 2.05f, 1, true, p));
  EXPECT_TRUE(LineIntersection::FindIntersection(0, 0, 2, 0, 2.05f, -1, 2.05f, 1, true, p, 0.1f));
  EXPECT_NEAR(p.x, 2.05f, 1e-5f);
}

TEST(MathUtilTest, AnglesAndSign) {
  // For Vec3 the angle is taken in the x-z plane, so the differing y values do not matter. The
  // direction runs from the second point to the first.
  EXPECT_FLOAT_EQ(MathUtil::GetAngle(Vec3{1, 5, 2}, Vec3{1, -3, 2}), 0.0f);
  EXPECT_FLOAT_EQ(MathUtil::GetAngle(Vec3{0, 0, 1}, Vec3{0, 0, 0}), 90.0f);
  EXPECT_FLOAT_EQ(MathUtil::GetAngle(Vec3{-1, 0, 0}, Vec3{0, 0, 0}), 180.0f);
  // The Vec2 form uses x and y; a direction straight down gives -90, not 270.
  EXPECT_FLOAT_EQ(MathUtil::GetAngle(Vec2{0, -2}, Vec2{0, 0}), -90.0f);
  EXPECT_EQ(MathUtil::Sign(-0.5), -1);
  // Zero counts as positive.
  EXPECT_EQ(MathUtil::Sign(0.0), 1);
  EXPECT_EQ(MathUtil::Sign(3.0), 1);
}

TEST(MathUtilTest, RandomSystemStaysWithinMinAndMaxPlusTheExcess) {
  MathUtil::SeedRandomSystem(7);
  bool reachedTopTenth = false;
  for (int i = 0; i < 20000; ++i) {
    const float v = MathUtil::RandomSystem(2.0f, 3.0f);
    ASSERT_GE(v, 2.0f);
    ASSERT_LT(v, 3.0f + 0.0001f);
    // The bounds alone would also hold for a constant result, so some draw has to land in the top
    // tenth.
    reachedTopTenth |= v > 2.9f;
  }
  EXPECT_TRUE(reachedTopTenth);
  // The excess of 0.0001 is added to max, which here brings it back to min and leaves a range of
  // no width.
  EXPECT_FLOAT_EQ(MathUtil::RandomSystem(5.0f, 5.0f - 0.0001f), 5.0f) << "an empty range gives min";
}

TEST(MathUtilTest, RandomSystemWithMinAboveMaxFollowsTheSameFormula) {
  MathUtil::SeedRandomSystem(11);
  bool reachedBottomHalf = false;
  for (int i = 0; i < 2000; ++i) {
    // The excess is added to max here too, so draws run from 5 down towards 1.0001. This is why
    // the lower bound below is strict and the upper one is not.
    const float v = MathUtil::RandomSystem(5.0f, 1.0f);
    ASSERT_LE(v, 5.0f);
    ASSERT_GT(v, 1.0f);
    reachedBottomHalf |= v < 3.0f;
  }
  EXPECT_TRUE(reachedBottomHalf) << "values spread over (1.0001, 5], not pinned to min";
}

TEST(StringUtilTest, SplitKeepsEmptyPieces) {
  using V = std::vector<std::string>;
  // A text with n separators gives n + 1 pieces: "a,,b," has three commas and four pieces. The
  // separator matches only as a whole, so the lone "<" in "two<three" does not split, and an empty
  // separator leaves the text in one piece.
  struct Case {
    std::string text, sep;
    V pieces;
  } cases[] = {
      {"", ",", {""}},
      {"a,b", ",", {"a", "b"}},
      {"a,,b,", ",", {"a", "", "b", ""}},
      {"one<>two<three", "<>", {"one", "two<three"}},
      {"abc", "", {"abc"}},
  };
  for (const Case& c : cases) EXPECT_EQ(StringUtil::Split(c.text, c.sep), c.pieces) << c.text;
}

TEST(LayerUtilsTest, VictimAndDefaultMasks) {
  const int victim = Layers::NameToLayer("Victim");
  // Stops the test before the shifts below, since shifting by a negative count is undefined.
  ASSERT_GE(victim, 0);
  EXPECT_EQ(LayerUtils::GetVictimLayer(true), victim);
  EXPECT_EQ(LayerUtils::GetVictimLayer(false), Layer::Default);
  EXPECT_EQ(LayerUtils::GetVictimLayerMask(), 1u << victim);
  EXPECT_EQ(LayerUtils::GetRadarAllLayerMask(), ~(1u << victim));
  EXPECT_EQ(LayerUtils::GetDoorsLayerMask(), (1u << victim) | 1u);
}

TEST(ArrayUtilsTest, GrowAndShrink) {
  std::vector<int> v{1, 2};
  ArrayUtils<int>::Add(v, 3);
  ArrayUtils<int>::AddRange(v, 2, {4, 5});
  EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 4, 5}));
  ArrayUtils<int>::RemoveAt(v, 0);
  // Remove takes a value and RemoveAt an index: dropping index 0 leaves 2, 3, 4, 5, and removing
  // the value 4 leaves 2, 3, 5.
  ArrayUtils<int>::Remove(v, 4);
  EXPECT_EQ(v, (std::vector<int>{2, 3, 5}));
}

TEST(FormattingTest, Durations) {
  // Fractions are cut off, so 3725.9 counts as 3725 = 3600 + 2 * 60 + 5. The minutes form leaves
  // out whole hours and days, giving "2min5s" there and "0s" for 3600. It also drops a zero
  // seconds part when there are minutes, as in "2min" for 120.
  struct Case {
    double seconds;
    const char* hours;
    const char* minutes;
  } cases[] = {
      {0, "0h 0m 0s", "0s"},
      {5, "0h 0m 5s", "5s"},
      {125, "0h 2m 5s", "2min5s"},
      {120, "0h 2m 0s", "2min"},
      {3725.9, "1h 2m 5s", "2min5s"},
      {3600, "1h 0m 0s", "0s"},
      {90061, "1d 1h 1m 1s", "1min1s"},
      {-5, "0h 0m -5s", "-5s"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MathUtil::SecondsToHours(c.seconds), c.hours) << c.seconds;
    EXPECT_EQ(MathUtil::SecondsToMinutes(c.seconds), c.minutes) << c.seconds;
  }
}

TEST(FormattingTest, DurationsThatAreNoNumberOfSecondsWarnAndCountAsZero) {
  // 1e300 is finite but far beyond any integer type, and converting such a double to an integer is
  // undefined, so it has to be caught like NaN and infinity.
  for (double bad : {1e300, -1e300, std::nan(""), HUGE_VAL}) {
    const int warnings = ::cubby::Log::Count(LogLevel::Warning);
    EXPECT_EQ(MathUtil::SecondsToHours(bad), "0h 0m 0s") << bad;
    EXPECT_EQ(MathUtil::SecondsToMinutes(bad), "0s") << bad;
    // One warning from each of the two calls.
    EXPECT_EQ(::cubby::Log::Count(LogLevel::Warning), warnings + 2) << bad;
  }
}

TEST(FormattingTest, NumbersWithSuffixes) {
  // The unit is chosen before rounding: 999999 stays in thousands as 999.999 and prints as
  // "1000.00k". Thousands get two decimals, millions and billions three, and from 1000000000000 on
  // the plain digits return. Negative amounts choose their unit by size without the sign.
  struct Case {
    int64_t cash;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {-999, "-999"},
      {1000, "1.00k"},
      {1234, "1.23k"},
      {999999, "1000.00k"},
      {1234567, "1.235m"},
      {-2500, "-2.50k"},
      {2500000000, "2.500b"},
      {999999999999, "1000.000b"},
      {1000000000000, "1000000000000"},
      {-4000000000000, "-4000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(MathUtil::LongToString(c.cash), c.text) << c.cash;
  // The second argument goes in front of the number, the third after its unit letter.
  EXPECT_EQ(MathUtil::LongToString(1500, "$", "/h"), "$1.50k/h");
}

TEST(FormattingTest, FloatsAndHex) {
  EXPECT_EQ(MathUtil::FloatToString(3.14159f, 2), "3.14");
  EXPECT_EQ(MathUtil::FloatToString(2.4f, 0), "2");
  // Also shows rounding to nearest: 1.6 gives "2", where cutting off would give "1".
  EXPECT_EQ(MathUtil::FloatToString(1.6f, -3), "2") << "negative decimals clamp to 0";
  EXPECT_EQ(MathUtil::IntToHex(255), "FF");
  EXPECT_EQ(MathUtil::IntToHex(0), "0");
  // Negative values print as their 32-bit two's complement pattern.
  EXPECT_EQ(MathUtil::IntToHex(-1), "FFFFFFFF");
}

}  // namespace
}  // namespace cubby::core
