// Easing functions: map a tween's linear progress in [0, 1] to an eased progress.
#pragma once

#include <optional>
#include <string_view>

namespace cubby {

// The standard set. Every ease maps 0 to 0 and 1 to 1; Back and Elastic overshoot in between.
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The ease every tween starts with when none is set. OutQuad: it starts quickly and settles
// gently without overshoot, which reads well for camera moves, UI slides and value counters.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress of ease at t. t is not clamped: callers pass [0, 1].
float EaseValue(Ease ease, float t);

// The ease named like its enumerator ("OutQuad", case-insensitive), or nullopt when unknown.
// For content files that name an ease.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace cubby
