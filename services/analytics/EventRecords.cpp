// The records' property lists and their enumerations' member names.
#include "services/analytics/EventRecords.h"

#include <cstddef>
#include <type_traits>

namespace cubby::services {

namespace {

// The member names of an enumeration numbered from 0 without gaps, in member order. A value
// outside the enumeration reads as its first member's name.
template <typename E, size_t N>
const char* NameIn(E v, const char* const (&names)[N]) {
  const auto i = static_cast<std::underlying_type_t<E>>(v);
  return i >= 0 && static_cast<size_t>(i) < N ? names[i] : names[0];
}

}  // namespace

const char* ToString(Feature_AD_STATUS::ACTION_NAME v) {
  return NameIn(v, {"NONE", "_ads_reward", "_force_ads", "_"});
}

const char* ToString(Feature_AD_STATUS::STATUS_RESULT v) {
  return NameIn(v, {"NONE", "_fail", "_succeed"});
}

const char* ToString(Feature_AD_STATUS::STATUS_INTERNET v) {
  return NameIn(v, {"NONE", "_yes", "_no"});
}

const char* ToString(Feature_LEVEL_STATUS::ACTION_NAME v) {
  return NameIn(v, {"NONE", "_start", "_finish"});
}

const char* ToString(Feature_LEVEL_STATUS::USE_HELP v) {
  return NameIn(v, {"NONE", "_yes", "_no"});
}

const char* ToString(USER_PROPERTIES::USER_PROPERTIES_TYPE v) {
  return NameIn(v, {"unlock_level", "time_play", "status_remove_ads"});
}

std::vector<RecordProperty> Feature_AD_STATUS::Properties() const {
  return {{"eventName", "ad_status"},
          {"action_name", ToString(action_name)},
          {"status_Ad_position", status_Ad_position},
          {"status_result", ToString(status_result)},
          {"status_internet", ToString(status_internet)}};
}

std::vector<RecordProperty> Feature_LEVEL_STATUS::Properties() const {
  return {{"eventName", "level_status"}, {"action_name", ToString(action_name)}, {"level", level}};
}

std::vector<RecordProperty> USER_PROPERTIES::Properties() const {
  return {{"user_properties", ToString(user_properties)}, {"value", value}};
}

}  // namespace cubby::services
