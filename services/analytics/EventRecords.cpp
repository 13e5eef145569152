// The records' property lists and their enumerations' member names.
#include "services/analytics/EventRecords.h"

namespace cubby::services {

const char* ToString(Feature_AD_STATUS::ACTION_NAME v) {
  using A = Feature_AD_STATUS::ACTION_NAME;
  switch (v) {
    case A::_ads_reward:
      return "_ads_reward";
    case A::_force_ads:
      return "_force_ads";
    case A::_:
      return "_";
    case A::NONE:
      break;
  }
  return "NONE";
}

const char* ToString(Feature_AD_STATUS::STATUS_RESULT v) {
  using R = Feature_AD_STATUS::STATUS_RESULT;
  return v == R::_fail ? "_fail" : v == R::_succeed ? "_succeed" : "NONE";
}

const char* ToString(Feature_AD_STATUS::STATUS_INTERNET v) {
  using I = Feature_AD_STATUS::STATUS_INTERNET;
  return v == I::_yes ? "_yes" : v == I::_no ? "_no" : "NONE";
}

const char* ToString(Feature_LEVEL_STATUS::ACTION_NAME v) {
  using A = Feature_LEVEL_STATUS::ACTION_NAME;
  return v == A::_start ? "_start" : v == A::_finish ? "_finish" : "NONE";
}

const char* ToString(Feature_LEVEL_STATUS::USE_HELP v) {
  using U = Feature_LEVEL_STATUS::USE_HELP;
  return v == U::_yes ? "_yes" : v == U::_no ? "_no" : "NONE";
}

const char* ToString(USER_PROPERTIES::USER_PROPERTIES_TYPE v) {
  using T = USER_PROPERTIES::USER_PROPERTIES_TYPE;
  switch (v) {
    case T::time_play:
      return "time_play";
    case T::status_remove_ads:
      return "status_remove_ads";
    case T::unlock_level:
      break;
  }
  return "unlock_level";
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
