// Feeds arbitrary bytes to the settings panel's stored-form reader, and checks that what it reads
// is always in range and that its stored form reads back, without a problem, to the same choice.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/screens/SettingsView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using cubby::ui::PlayerSettings;
  std::string problems;
  PlayerSettings s = PlayerSettings::FromJson(
      std::string_view(reinterpret_cast<const char*>(data), size), &problems);
  auto percent = [](int p) { return p >= 0 && p <= 100; };
  if (!percent(s.musicPercent) || !percent(s.effectsPercent)) std::abort();
  if (s.frameRate != 0 && s.frameRate != 30 && s.frameRate != 60) std::abort();
  std::string back;
  if (!(PlayerSettings::FromJson(s.ToJson(), &back) == s) || !back.empty()) std::abort();
  return 0;
}
