// Feeds arbitrary bytes to the remote-configuration document reader and checks what it keeps:
// a refused document leaves the values alone, an accepted one obeys the key and size limits and
// reads back the same through a JSON object of its text values.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/json/Json.h"
#include "engine/sdk/RemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  cubby::sdk::ConfigValues values{{"sentinel", "kept"}};
  std::string error;
  bool ok = cubby::sdk::ParseConfigDocument(body, values, &error);
  if (!ok) {
    if (error.empty() || values.size() != 1 || values["sentinel"] != "kept") std::abort();
    return 0;
  }
  if (values.size() > cubby::sdk::kMaxKeys) std::abort();
  cubby::Json again = cubby::Json::object();
  for (const auto& [k, v] : values) {
    if (k.empty() || k.size() > cubby::sdk::kMaxKeyBytes) std::abort();
    again[k] = v;
  }
  cubby::sdk::ConfigValues back;
  if (!cubby::sdk::ParseConfigDocument(cubby::DumpCompact(again), back) || back != values)
    std::abort();
  return 0;
}
