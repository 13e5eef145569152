// fuzz_fontlookup: the stored default-font lookup is read at every start from the data folder;
// whatever it holds must be refused or give an absolute path and a face index in range, without
// fault. The stamp it is checked against is the machine's own, as at start.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/FontLookupCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string stamp = cubby::FontConfigurationStamp();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto lookup = cubby::ReadFontLookup(text, ":lang=zh-cn", stamp)) {
    if (lookup->file.empty() || lookup->file[0] != '/') __builtin_trap();
    if (lookup->face < 0 || lookup->face > 0xffff) __builtin_trap();
  }
  return 0;
}
