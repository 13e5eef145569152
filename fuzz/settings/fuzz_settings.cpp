// Feeds arbitrary bytes to the settings loader as an overlay file and reads typed values back:
// a bad document must be reported and ignored, never crash or leave a non-object behind.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log/Log.h"
#include "engine/platform/Settings.h"

namespace {
std::string OverlayPath() {
  static const std::string path = [] {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "cubby-fuzz-settings-XXXXXX").string();
    std::string dir = mkdtemp(tmpl.data()) ? tmpl : std::string(".");
    return dir + "/overlay.json";
  }();
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cubby::Log::SetStderrLevel(cubby::LogLevel::Error);
  const std::string path = OverlayPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  cubby::Settings settings;
  if (!settings.Load(cubby::ContentFolder::File("settings.json"), path)) std::abort();
  if (!settings.All().is_object()) std::abort();
  // Typed reads of every shape of path must answer with a value or the fallback.
  settings.GetInt("window.width", 1);
  settings.GetNumber("window", 2.0);
  settings.GetString("defaultScene", "x");
  settings.GetBool("audio.enabled.deeper", true);
  settings.Get("");
  return 0;
}
