// The framework log writes information and exceptions to the engine log.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Log.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"

namespace cubby::core {
namespace {

// Watches the engine's event log through an observer and checks that the framework's log calls
// arrive there, in order, with the right level and text.
TEST(CoreLogTest, InfoAndExceptionsReachTheEngineLogAtTheirLevels) {
  std::vector<std::string> lines;
  const int observer = EventLog::AddObserver([&](std::string_view name, const Json& fields) {
    if (name == "log")
      lines.push_back(fields.value("level", "") + ": " + fields.value("message", ""));
  });
  Log::Info("hello");
  Log::Exception(std::runtime_error("broken config"));
  // An int is thrown material without a what() text, so a fixed message takes its place.
  Log::Exception(std::make_exception_ptr(42));
  // The observer writes to a local vector by reference, so it must be gone before the test
  // returns.
  EventLog::RemoveObserver(observer);
  EXPECT_EQ(lines, (std::vector<std::string>{"info: hello", "error: exception: broken config",
                                             "error: exception: (not a std::exception)"}));
}

}  // namespace
}  // namespace cubby::core
