// The framework's two logging functions, written to the engine's log.
#pragma once

#include <exception>
#include <string_view>

namespace cubby::core {

class Log {
 public:
  // An information line with message.
  static void Info(std::string_view message);
  // An error line describing exception (its what() text when it is a std::exception).
  static void Exception(const std::exception& exception);
  static void Exception(std::exception_ptr exception);
};

}  // namespace cubby::core
