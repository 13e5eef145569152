// Feeds arbitrary bytes to the analytics queue reader: an accepted file's body is a whole number
// of rows, each ending in a newline, and reading that body again gives the same rows.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/sdk/AnalyticsQueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  cubby::sdk::QueueFile file;
  std::string error;
  if (!cubby::sdk::ParseQueueFile(text, file, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (file.rows != std::count(file.body.begin(), file.body.end(), '\n')) std::abort();
  if (!file.body.empty() && file.body.back() != '\n') std::abort();
  if (file.body.size() > text.size()) std::abort();
  cubby::sdk::QueueFile again;
  if (!cubby::sdk::ParseQueueFile(file.body, again) || again.rows != file.rows ||
      again.body != file.body)
    std::abort();
  return 0;
}
