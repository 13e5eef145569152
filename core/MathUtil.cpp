// Angles, random draws and number formatting.
#include "core/MathUtil.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/log/Log.h"

namespace cubby::core {

namespace {
Random& SystemRandom() {
  static Random random(
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return random;
}

std::string Printf(const char* format, auto... args) {
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, format, args...);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, n);
  std::string out(static_cast<std::size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, format, args...);
  return out;
}

// Whole-second parts of a duration, each truncated towards zero like a time span's components.
struct Parts {
  long long days, hours, minutes, seconds;
};
// Durations beyond this many seconds (about 2.9e11 years) do not fit the whole-second count.
constexpr double kLongestDuration = 9.0e18;
Parts Split(double seconds, const char* caller) {
  if (!(std::fabs(seconds) < kLongestDuration)) {
    ::cubby::Log::Warning(std::string("MathUtil::") + caller + ": duration " +
                          std::to_string(seconds) + " is not a finite number of seconds; 0 used");
    seconds = 0;
  }
  const auto total = static_cast<long long>(seconds);
  return {total / 86400, (total / 3600) % 24, (total / 60) % 60, total % 60};
}
}  // namespace

float MathUtil::GetAngle(Vec3 start, Vec3 end) {
  return std::atan2(start.z - end.z, start.x - end.x) * kRad2Deg;
}

float MathUtil::GetAngle(Vec2 start, Vec2 end) {
  return std::atan2(start.y - end.y, start.x - end.x) * kRad2Deg;
}

int MathUtil::Sign(double value) { return value < 0 ? -1 : 1; }

float MathUtil::RandomSystem(float min, float max) {
  // Worked out in double, with the generator's full-precision draw, and rounded once at the end.
  const double top = static_cast<double>(max) + 0.0001;
  const double r = SystemRandom().NextDouble();
  auto v = static_cast<float>(min + (top - min) * r);
  // The final rounding of a draw just below the top must not land on the excluded top.
  if (top > min && static_cast<double>(v) >= top) v = std::nextafter(v, min);
  return v;
}

void MathUtil::SeedRandomSystem(uint64_t seed) { SystemRandom().Seed(seed); }

bool MathUtil::RandomBool() { return Random::Global().Value() > 0.5f; }

std::string MathUtil::SecondsToHours(double seconds) {
  const Parts p = Split(seconds, "SecondsToHours");
  if (p.days == 0) return Printf("%lldh %lldm %llds", p.hours, p.minutes, p.seconds);
  return Printf("%lldd %lldh %lldm %llds", p.days, p.hours, p.minutes, p.seconds);
}

std::string MathUtil::SecondsToMinutes(double seconds) {
  const Parts p = Split(seconds, "SecondsToMinutes");
  if (p.minutes == 0) return Printf("%llds", p.seconds);
  if (p.seconds == 0) return Printf("%lldmin", p.minutes);
  return Printf("%lldmin%llds", p.minutes, p.seconds);
}

std::string MathUtil::LongToString(int64_t cash, std::string_view prefix,
                                   std::string_view suffixTimeUnit) {
  static constexpr const char* kSuffixes[] = {"", "k", "m", "b"};
  const uint64_t magnitude =
      cash < 0 ? uint64_t{0} - static_cast<uint64_t>(cash) : static_cast<uint64_t>(cash);
  int digits = 1;
  for (uint64_t m = magnitude; m >= 10; m /= 10) ++digits;
  // The integer part of log10(|cash|) / 3, counted exactly rather than through floating point.
  const int g = (digits - 1) / 3;
  if (g >= 4) {
    // No suffix is left for these: dividing anyway would show 10^12 as "1.000".
    return std::string(prefix) + Printf("%lld", static_cast<long long>(cash)) +
           std::string(suffixTimeUnit);
  }
  const float shown = static_cast<float>(static_cast<double>(cash) / std::pow(10.0, 3 * g));
  std::string number;
  if (digits < 4) {
    number = Printf("%lld", static_cast<long long>(cash));
  } else if (digits <= 6) {
    number = Printf("%.2f", static_cast<double>(shown));
  } else {
    number = Printf("%.3f", static_cast<double>(shown));
  }
  return std::string(prefix) + number + kSuffixes[g] + std::string(suffixTimeUnit);
}

std::string MathUtil::FloatToString(float value, int decim) {
  if (decim < 0 || decim > 20) {
    ::cubby::Log::Warning("MathUtil::FloatToString: decimals " + std::to_string(decim) +
                          " out of [0, 20], clamped");
    decim = decim < 0 ? 0 : 20;
  }
  return Printf("%.*f", decim, static_cast<double>(value));
}

std::string MathUtil::IntToHex(int32_t value) {
  return Printf("%X", static_cast<unsigned>(static_cast<uint32_t>(value)));
}

}  // namespace cubby::core
