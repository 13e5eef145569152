// String splitting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cubby::core {

class StringUtil {
 public:
  // The pieces of text between occurrences of the whole string separator, in order, empty pieces
  // kept: Split("a,,b", ",") is {"a", "", "b"} and Split("", ",") is {""}. An empty separator
  // cannot split: it logs a warning and yields {text}.
  static std::vector<std::string> Split(std::string_view text, std::string_view separator);
};

}  // namespace cubby::core
