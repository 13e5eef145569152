// Feeds arbitrary bytes to the preference store as its prefs.json, in a private temporary folder,
// and checks that whatever it keeps saves to text that reads back to the same entries.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/log/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/PreferenceStore_internal.h"

namespace {
const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "cubby-fuzz-prefs-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    cubby::Log::SetStderrLevel(
        cubby::LogLevel::Error);  // one warning per damaged input is noise here
    return pattern;
  }();
  return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = Folder();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  {
    FILE* f = std::fopen((folder + "/prefs.json").c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  cubby::PreferenceStore store(folder);
  cubby::prefs_detail::Entries back;
  std::string problem;
  if (!cubby::prefs_detail::ParseEntries(store.Serialise(), back, problem)) std::abort();
  if (back != store.Entries()) std::abort();
  return 0;
}
