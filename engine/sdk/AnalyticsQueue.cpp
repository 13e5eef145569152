/*
 * Checks a queue file's text row by row and rebuilds the POST body from the rows that pass. Rows
 * and body gather in a local result that is moved to the caller only at the end, so a refused file
 * leaves out untouched.
 */
#include "engine/sdk/AnalyticsQueue.h"

#include "engine/json/Json.h"

namespace cubby::sdk {

bool ParseQueueFile(std::string_view text, QueueFile& out, std::string* error) {
  QueueFile result;
  if (text.size() > kMaxQueueFileBytes) {
    if (error) *error = "larger than " + std::to_string(kMaxQueueFileBytes) + " bytes";
    return false;
  }
  size_t start = 0;
  int64_t line = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // With one complete row followed by half of a second, the loop stops here with rows = 1 and a
    // body holding only the first. Empty text succeeds with zero rows.
    if (end == std::string_view::npos) break;  // an unfinished last row
    ++line;
    std::string_view row = text.substr(start, end - start);
    start = end + 1;
    auto fail = [&](const std::string& why) {
      if (error) *error = "line " + std::to_string(line) + ": " + why;
      return false;
    };
    if (row.size() > kMaxRowBytes) return fail("row too long");
    Json j;
    std::string parseError;
    if (!ParseJson(row, j, &parseError, 2)) return fail(parseError);
    if (!j.is_object()) return fail("not an object");
    auto id = j.find("event_id");
    auto event = j.find("event");
    // The type test must stay ahead of get_ref, which needs a string.
    if (id == j.end() || !id->is_string() || id->get_ref<const std::string&>().empty())
      return fail("no event_id");
    if (event == j.end() || !event->is_string()) return fail("no event name");
    result.body.append(row);
    result.body.push_back('\n');
    ++result.rows;
  }
  out = std::move(result);
  return true;
}

}  // namespace cubby::sdk
