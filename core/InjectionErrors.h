// The failures of dependency injection: nothing registered under a class, or an object asked for
// as a class it is not.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace cubby::core {

// Nothing is registered under the class being resolved. Reaches whoever asked for the injection.
class MissingKeyError : public std::runtime_error {
 public:
  explicit MissingKeyError(std::string_view className)
      : std::runtime_error("nothing is registered under class " + std::string(className)),
        className_(className) {}
  const std::string& ClassName() const { return className_; }

 private:
  std::string className_;
};

// A registered object was asked for as a class other than its own.
class InvalidCastError : public std::runtime_error {
 public:
  InvalidCastError(std::string_view actual, std::string_view requested)
      : std::runtime_error("object of class " + std::string(actual) + " asked for as class " +
                           std::string(requested)) {}
};

}  // namespace cubby::core
