// The event records the game reports: small values whose properties, in declaration order,
// become an event (the first is the event's name, the rest its text parameters). An enumeration
// is sent as the name of its member; a property whose text is "NONE" or that is absent is left
// out.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cubby::services {

// One property of a record: its name and its value as text, or nothing when absent.
struct RecordProperty {
  const char* name;
  std::optional<std::string> text;
};

struct Feature_AD_STATUS {
  enum class EVENT_NAME { ad_status = 0 };
  enum class ACTION_NAME { NONE = 0, _ads_reward = 1, _force_ads = 2, _ = 3 };
  enum class STATUS_RESULT { NONE = 0, _fail = 1, _succeed = 2 };
  enum class STATUS_INTERNET { NONE = 0, _yes = 1, _no = 2 };

  EVENT_NAME eventName = EVENT_NAME::ad_status;
  ACTION_NAME action_name = ACTION_NAME::NONE;
  std::optional<std::string> status_Ad_position;
  STATUS_RESULT status_result = STATUS_RESULT::NONE;
  STATUS_INTERNET status_internet = STATUS_INTERNET::NONE;

  std::vector<RecordProperty> Properties() const;
};

struct Feature_LEVEL_STATUS {
  enum class EVENT_NAME { level_status = 0 };
  enum class ACTION_NAME { NONE = 0, _start = 1, _finish = 2 };
  enum class USE_HELP { NONE = 0, _yes = 1, _no = 2 };

  EVENT_NAME eventName = EVENT_NAME::level_status;
  ACTION_NAME action_name = ACTION_NAME::NONE;
  std::optional<std::string> level;
  // Filled for every level, but a plain field and no property: it is never sent.
  USE_HELP use_help = USE_HELP::NONE;

  std::vector<RecordProperty> Properties() const;
};

struct USER_PROPERTIES {
  enum class USER_PROPERTIES_TYPE { unlock_level = 0, time_play = 1, status_remove_ads = 2 };

  USER_PROPERTIES_TYPE user_properties = USER_PROPERTIES_TYPE::unlock_level;
  std::optional<std::string> value;

  std::vector<RecordProperty> Properties() const;
};

const char* ToString(Feature_AD_STATUS::ACTION_NAME v);
const char* ToString(Feature_AD_STATUS::STATUS_RESULT v);
const char* ToString(Feature_AD_STATUS::STATUS_INTERNET v);
const char* ToString(Feature_LEVEL_STATUS::ACTION_NAME v);
const char* ToString(Feature_LEVEL_STATUS::USE_HELP v);
const char* ToString(USER_PROPERTIES::USER_PROPERTIES_TYPE v);

}  // namespace cubby::services
