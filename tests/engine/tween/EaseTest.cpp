// Easing endpoints and known midpoints, curve evaluation and the curve reader.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/log/Log.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace cubby {
namespace {

// Checks the easing functions against fixed points and known values, then curve evaluation, key
// clean-up and reading keys from JSON. The count is derived from the last enumerator, so the loops
// that cast 0 up to it cover every ease only while InOutBounce stays last and the values run from
// zero without gaps. The curve tests build keys as time, value, in tangent and out tangent, and
// count warnings as a difference because the log's counter is shared.
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_NEAR(EaseValue(e, 0.0f), 0.0f, 1e-5f) << EaseName(e);
    EXPECT_NEAR(EaseValue(e, 1.0f), 1.0f, 1e-5f) << EaseName(e);
  }
}

TEST(Ease, KnownValues) {
  struct Case {
    Ease ease;
    float t, expected;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},          {Ease::InSine, 0.5f, 0.292893f},
      {Ease::OutSine, 0.5f, 0.707107f},    {Ease::InOutSine, 0.25f, 0.146447f},
      {Ease::InQuad, 0.5f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},  {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},     {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InQuint, 0.5f, 0.03125f},     {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InCirc, 0.5f, 0.133975f},     {Ease::OutCirc, 0.5f, 0.866025f},
      {Ease::InElastic, 0.5f, -0.015625f}, {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InBounce, 0.5f, 0.234375f},   {Ease::OutBounce, 0.5f, 0.765625f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f) << EaseName(c.ease) << " at " << c.t;
}

TEST(Ease, InOutFormsPassThroughTheMiddle) {
  for (Ease e :
       {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
        Ease::InOutExpo, Ease::InOutCirc, Ease::InOutElastic, Ease::InOutBack, Ease::InOutBounce})
    EXPECT_NEAR(EaseValue(e, 0.5f), 0.5f, 1e-5f) << EaseName(e);
}

TEST(Ease, NamesRoundTripCaseInsensitively) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    std::string lower(EaseName(e));
    // tolower is undefined for negative values, hence the cast through unsigned char.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(EaseFromName(lower), e);
  }
  // Starts with the valid name OutQuad, so it shows that the whole name must match.
  EXPECT_EQ(EaseFromName("OutQuadratic"), std::nullopt);
  EXPECT_EQ(EaseFromName(""), std::nullopt);
}

TEST(AnimationCurve, HermiteSegments) {
  // Slope 2 over times 0 to 2. Times outside the keys hold the nearest end value: -1 gives 0 and 3
  // gives 4.
  AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  // Flat tangents make this 3t^2 - 2t^3; at 0.25 that is 0.1875 - 0.03125 = 0.15625.
  AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
  // A dip below zero and back, the way a needle's swing is shaped.
  AnimationCurve dip({{0, 0, 0, 0}, {0.5f, -1, 0, 0}, {1, 1, 0, 0}});
  struct Case {
    const AnimationCurve* curve;
    float t, expected;
  } cases[] = {
      {&line, 0.5f, 1.0f}, {&line, 1.0f, 2.0f},   {&line, -1.0f, 0.0f},
      {&line, 3.0f, 4.0f}, {&smooth, 0.5f, 0.5f}, {&smooth, 0.25f, 0.15625f},
      {&dip, 0.5f, -1.0f}, {&dip, 0.25f, -0.5f},  {&dip, 1.0f, 1.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.expected, 1e-5f) << c.t;
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
}

TEST(AnimationCurve, KeysAreSortedAndDuplicatesDropped) {
  // Two keys share time 1; the one given first, with value 5, is kept.
  AnimationCurve c({{1, 5, 0, 0}, {0, 1, 0, 0}, {1, 9, 0, 0}});
  ASSERT_EQ(c.keys().size(), 2u);
  EXPECT_EQ(c.keys()[0].time, 0.0f);
  EXPECT_EQ(c.keys()[1].value, 5.0f);
}

TEST(AnimationCurve, FromJsonSkipsBadKeysWithAWarning) {
  // Keeps the expected warnings off stderr; they are still counted.
  Log::SetStderrLevel(LogLevel::Error);
  Json doc;
  ASSERT_TRUE(ParseJson(R"([{"time":0,"value":0},{"time":"x","value":1},{"value":2},
                          {"time":1,"value":1,"in":2,"out":2}, 7])",
                        doc));
  int before = Log::Count(LogLevel::Warning);
  AnimationCurve c = AnimationCurve::FromJson(doc, "needle");
  // The three bad entries are the text time, the missing time and the bare 7.
  EXPECT_EQ(Log::Count(LogLevel::Warning) - before, 3);
  ASSERT_EQ(c.keys().size(), 2u);
  EXPECT_EQ(c.keys()[1].inTangent, 2.0f);

  before = Log::Count(LogLevel::Warning);
  // A document that isn't an array gives an empty curve and a single warning.
  EXPECT_TRUE(AnimationCurve::FromJson(Json::object(), "needle").empty());
  EXPECT_EQ(Log::Count(LogLevel::Warning) - before, 1);
}

}  // namespace
}  // namespace cubby
