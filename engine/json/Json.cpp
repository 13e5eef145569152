// Tolerant JSON parsing and compact serialisation.
#include "engine/json/Json.h"

#include <fstream>
#include <sstream>

namespace cubby {

bool ParseJson(std::string_view text, Json& out, std::string* error) {
  try {
    out = Json::parse(text.begin(), text.end());
    return true;
  } catch (const Json::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

std::string DumpCompact(const Json& value) {
  // Invalid UTF-8 in strings is replaced rather than thrown on: a record must always save.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool ReadTextFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  text = ss.str();
  return true;
}

}  // namespace cubby
