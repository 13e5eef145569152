// The framework's logging through the engine log.
#include "core/Log.h"

#include <string>

#include "engine/log/Log.h"

namespace cubby::core {

// The leading :: reaches the engine's log; plain Log here names this class, and the call would
// recurse.
void Log::Info(std::string_view message) { ::cubby::Log::Info(message); }

void Log::Exception(const std::exception& exception) {
  ::cubby::Log::Error(std::string("exception: ") + exception.what());
}

void Log::Exception(std::exception_ptr exception) {
  // Rethrowing a null exception_ptr is undefined, so null must return before the try.
  if (!exception) {
    ::cubby::Log::Error("exception: (none)");
    return;
  }
  try {
    // An exception_ptr gives no direct access to its object, so it is rethrown and caught here.
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    Exception(e);
  } catch (...) {
    ::cubby::Log::Error("exception: (not a std::exception)");
  }
}

}  // namespace cubby::core
