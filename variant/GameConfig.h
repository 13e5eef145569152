// The variant's tunable parameters: defaults in code, overridden by the optional text resource
// "config" (content/variant/config.json).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/Injectable.h"
#include "engine/math/Math.h"

namespace cubby::variant {

enum class GameParam : int32_t {
  Speed = 0,
  AngleLerpFactor = 1,
  UnitRotateSpeed = 2,
  EnemySpeed = 3,
  GameStartDelayDuration = 4,
  CoinRadius = 5,
  CameraGameZoom = 6,
  CameraMenuZoom = 7,
  CameraSeekZoom = 8,
  CoinsByRescue = 9,
  AudibilityRadius = 10,
  MinDistanceToEnemy = 11,
  RescueReloadDuration = 12,
};
inline constexpr int kGameParamCount = 13;

// The name of a parameter as the configuration text spells it ("Speed"), and back.
std::string_view GameParamName(GameParam param);
std::optional<GameParam> GameParamFromName(std::string_view name);

class GameConfig : public core::Injectable {
 public:
  CUBBY_INJECTABLE(GameConfig, core::Injectable)

  // The text resource the configuration is read from.
  static constexpr const char* Name = "config";

  using Value = std::variant<int, float, std::string, Vec3>;

  // Every parameter at its default.
  GameConfig();

  // The stored value as a float (text is read as a number, 0 when it is none). Throws
  // std::out_of_range, whose message is the parameter's name, for a parameter not in the map.
  float GetValue(GameParam param) const;
  // The stored value as a vector; text is parsed with TryParseVector3 once and the vector kept.
  // Throws std::out_of_range for a missing parameter and std::invalid_argument when the value is
  // no vector.
  Vec3 GetV3Value(GameParam param);

  // Reads "(1, 2, 3)" or {"x":1,"y":2,"z":3}; out gets the numbers read (0 for the rest) and the
  // result says whether all three were read.
  static bool TryParseVector3(std::string_view text, Vec3& out);

  // Applies a configuration text to config: each member of "ParamsMap" named after a parameter
  // and holding a number overrides that parameter; everything else keeps its value. Members
  // other than "ParamsMap" are ignored. Returns false, with error "config: not valid JSON (...)"
  // or "config: ...: expected an object...", when the text cannot be a configuration; config is
  // then unchanged. Unknown parameter names and values that are not numbers are warnings
  // (appended to warnings when given) and change nothing.
  static bool Apply(std::string_view text, GameConfig& config, std::string* error,
                    std::vector<std::string>* warnings = nullptr);

  std::map<GameParam, Value> ParamsMap;
};

}  // namespace cubby::variant
