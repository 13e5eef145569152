// String splitting on a whole-string separator.
#include "core/StringUtil.h"

#include "engine/log/Log.h"

namespace cubby::core {

// Scans left to right and resumes after each match, so matches never overlap: "aaa" split on "aa"
// gives "" and "a".
std::vector<std::string> StringUtil::Split(std::string_view text, std::string_view separator) {
  // An empty separator would match at start without moving it, so the loop below would never end.
  if (separator.empty()) {
    ::cubby::Log::Warning("StringUtil::Split called with an empty separator; text left whole");
    return {std::string(text)};
  }
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) break;
    pieces.emplace_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  pieces.emplace_back(text.substr(start));
  return pieces;
}

}  // namespace cubby::core
