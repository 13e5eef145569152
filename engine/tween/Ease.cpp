// Easing functions of the standard set (the usual Penner forms, Back with s = 1.70158).
#include "engine/tween/Ease.h"

#include <array>
#include <cctype>
#include <cmath>

#include "engine/math/Math.h"

namespace cubby {

namespace {

// Turns a tween's linear progress into an eased one and converts eases to and from their names.
// EaseValue picks a closed formula per enumerator, and its three bounce cases share OutBounce. The
// name functions use an enumerator's value as its index in kNames. Nothing here keeps state, so
// calls can come in any order.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of one steepness. As n equals d * d, each reaches 1 where the next begins; at t =
// 0.5 the second gives 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Must stay in the order of the Ease enumerators, since both name lookups convert by index.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic",  "OutElastic", "InOutElastic", "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce"};

}  // namespace

float EaseValue(Ease ease, float t) {
  using std::cos;
  using std::pow;
  using std::sin;
  using std::sqrt;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - cos(t * kPi / 2);
    case Ease::OutSine:
      return sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - pow(1 - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1 - pow(1 - t, 4.0f);
    case Ease::InOutQuart:
      return t < 0.5f ? 8 * pow(t, 4.0f) : 1 - pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InQuint:
      return pow(t, 5.0f);
    case Ease::OutQuint:
      return 1 - pow(1 - t, 5.0f);
    case Ease::InOutQuint:
      return t < 0.5f ? 16 * pow(t, 5.0f) : 1 - pow(-2 * t + 2, 5.0f) / 2;
    // The exponential forms are forced to their exact endpoints (2^-10 would leave a gap).
    case Ease::InExpo:
      return t <= 0 ? 0 : pow(2.0f, 10 * t - 10);
    case Ease::OutExpo:
      return t >= 1 ? 1 : 1 - pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5f ? pow(2.0f, 20 * t - 10) / 2 : (2 - pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc:
      // Rounding, or a t just past 1, could make the difference negative; fmax then gives 0 where
      // sqrt would return NaN.
      return 1 - sqrt(std::fmax(0.0f, 1 - t * t));
    case Ease::OutCirc:
      return sqrt(std::fmax(0.0f, 1 - (t - 1) * (t - 1)));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - sqrt(std::fmax(0.0f, 1 - 4 * t * t))) / 2
                      : (sqrt(std::fmax(0.0f, 1 - pow(-2 * t + 2, 2.0f))) + 1) / 2;
    case Ease::InElastic: {
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      constexpr float c = 2 * kPi / 3;
      return -pow(2.0f, 10 * t - 10) * sin((t * 10 - 10.75f) * c);
    }
    case Ease::OutElastic: {
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      constexpr float c = 2 * kPi / 3;
      // The sine repeats every 0.3 of t while its swing decays: t = 0.15 gives 2^-1.5 + 1, about
      // 1.35. At t = 1 a residue near 0.0005 would remain, hence the exact endpoints above.
      return pow(2.0f, -10 * t) * sin((t * 10 - 0.75f) * c) + 1;
    }
    case Ease::InOutElastic: {
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      constexpr float c = 2 * kPi / 4.5f;
      // At t = 0.5 the sine is -1, so both branches give 0.5 and the halves join.
      return t < 0.5f ? -(pow(2.0f, 20 * t - 10) * sin((20 * t - 11.125f) * c)) / 2
                      : (pow(2.0f, -20 * t + 10) * sin((20 * t - 11.125f) * c)) / 2 + 1;
    }
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      // InBack mirrored: u runs from -1 to 0, and the curve peaks near 1.1 before settling at 1.
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return t < 0.5f
                 ? (pow(2 * t, 2.0f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                 : (pow(2 * t - 2, 2.0f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value outside the enumerators, which is eased linearly.
  return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    std::string_view n = kNames[i];
    // Equal lengths keep name[k] in range below.
    if (n.size() != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < n.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(n[k])) ==
             std::tolower(static_cast<unsigned char>(name[k]));
    if (same) return static_cast<Ease>(i);
  }
  return std::nullopt;
}

std::string_view EaseName(Ease ease) {
  // A negative value becomes a huge index, so the one bound check below covers it too.
  auto i = static_cast<size_t>(ease);
  return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

}  // namespace cubby
