// The name cubby::Json without the JSON library itself: for headers that only pass JSON values
// by reference. Code that builds, reads or copies values includes engine/json/Json.h.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace cubby {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

}  // namespace cubby
