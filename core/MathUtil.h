// Angle, sign and random helpers and the number and duration formatting of the framework.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace cubby::core {

class MathUtil {
 public:
  // Degrees of the direction from end to start in the horizontal plane:
  // atan2(start.z - end.z, start.x - end.x), in [-180, 180]; 0 for equal points.
  static float GetAngle(Vec3 start, Vec3 end);
  // atan2(start.y - end.y, start.x - end.x) in degrees.
  static float GetAngle(Vec2 start, Vec2 end);
  // -1 when value < 0, otherwise 1 (zero gives 1).
  static int Sign(double value);
  // min + ((max + 0.0001) - min) * r with r the framework's own generator's next double in
  // [0, 1) (time-seeded on first use): a value in [min, max + 0.0001), the small excess letting
  // the result reach max. With min above max + 0.0001 the same formula gives (max + 0.0001, min].
  static float RandomSystem(float min, float max);
  // Re-seeds the framework's generator (tests use this for repeatable draws).
  static void SeedRandomSystem(uint64_t seed);
  // True when the engine's global uniform random number in [0, 1] is above 0.5.
  static bool RandomBool();

  // Formatting helpers kept for completeness of the library; the game does not call them.

  // "1h 2m 3s" when the duration has no whole day, else "1d 2h 3m 4s". Fractions of a second are
  // dropped; negative durations give negative parts ("0h 0m -5s"). A non-finite or immense
  // duration logs a warning and is taken as 0.
  static std::string SecondsToHours(double seconds);
  // Minutes (0-59, hours dropped) and seconds: "5s" when the minutes are 0, "2min" when the
  // seconds are 0, "2min5s" otherwise. Bad durations as for SecondsToHours.
  static std::string SecondsToMinutes(double seconds);
  // cash with a thousands suffix: "999", "1.00k", "1.23k", "1.235m", "2.50b". Fewer than 4 digits
  // print as an integer, 4 to 6 digits with 2 decimals, 7 or more with 3 decimals. From 10^12 on
  // there is no suffix left and the whole value prints as an integer. prefix goes before the
  // number, suffixTimeUnit after the suffix.
  static std::string LongToString(int64_t cash, std::string_view prefix = "",
                                  std::string_view suffixTimeUnit = "");
  // value with decim decimals ("F" format). decim outside [0, 20] logs a warning and is clamped.
  static std::string FloatToString(float value, int decim);
  // Upper-case hexadecimal without prefix; negative values print as their 32-bit pattern.
  static std::string IntToHex(int32_t value);
};

}  // namespace cubby::core
