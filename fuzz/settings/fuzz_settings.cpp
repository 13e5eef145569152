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
  if (!cubby::Settings::Load(cubby::ContentFolder::File("settings.json"), path)) std::abort();
  if (!cubby::Settings::All().is_object()) std::abort();
  // Typed reads of every shape of path must answer with a value or the fallback.
  cubby::Settings::GetInt("window.width", 1);
  cubby::Settings::GetNumber("window", 2.0);
  cubby::Settings::GetString("defaultScene", "x");
  cubby::Settings::GetBool("audio.enabled.deeper", true);
  cubby::Settings::Get("");
  return 0;
}
