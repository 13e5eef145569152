// SettingsView: the settings panel opened from the start panel. Music and effects volume in
// steps of 10% (0% is silent), and a 30 or 60 frames-per-second cap to save battery. The choice
// is kept as compact JSON under its own preference key, read and applied when the panel is
// built (at start), and applied again at each change: the volumes through the mixer's exposed
// parameters, the cap through the world's FrameRateCap.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace cubby {
class Text;
class UiImage;
class World;
}  // namespace cubby

namespace cubby::ui {

// What the player chose.
struct PlayerSettings {
  static constexpr int kVolumeStep = 10;
  int musicPercent = 100;    // 0 .. 100
  int effectsPercent = 100;  // 0 .. 100
  // 30 or 60; 0 until the player picks one, when the program's own rate (its frameRate setting
  // or --frame-rate) stays and the toggle shows 60, that rate's default.
  int frameRate = 0;

  bool operator==(const PlayerSettings&) const = default;

  // Compact JSON: {"effects":100,"frameRate":60,"music":100}, without frameRate while it is 0.
  std::string ToJson() const;
  // Reads the stored form. Text that is not a JSON object gives the defaults; a field that is
  // missing keeps its default, one of the wrong type or out of range is dropped for its default.
  // Every problem is described in *problems (joined by "; "), which stays empty for good text.
  static PlayerSettings FromJson(std::string_view text, std::string* problems = nullptr);

  // The mixer's decibels for a volume: 0% silent (-80 dB), 100% full (0 dB), a linear gain
  // between.
  static float PercentToDb(int percent);
};

class SettingsView final : public Component {
 public:
  static constexpr const char* kScreenName = "SettingsView";
  // The preference key the settings are stored under.
  static constexpr const char* kPreferenceKey = "settings";

  Ref<Text> textMusic;    // "80%"
  Ref<Text> textEffects;
  Ref<UiImage> imageMusicFill;  // the level bars, filled to the volume
  Ref<UiImage> imageEffectsFill;
  Ref<UiImage> imageFrameRate30;  // the two halves of the toggle; the chosen one is lit
  Ref<UiImage> imageFrameRate60;

  // Reads the stored settings (a bad stored value is logged and the defaults used) and applies
  // them.
  void Load();
  // Applies the current settings to the mixer and (once a rate was picked) the frame-rate cap,
  // and shows them.
  void Apply();

  void Open();
  // Hides the panel and saves the preferences.
  void Close();

  void MusicDown() { SetMusic(settings_.musicPercent - PlayerSettings::kVolumeStep); }
  void MusicUp() { SetMusic(settings_.musicPercent + PlayerSettings::kVolumeStep); }
  void EffectsDown() { SetEffects(settings_.effectsPercent - PlayerSettings::kVolumeStep); }
  void EffectsUp() { SetEffects(settings_.effectsPercent + PlayerSettings::kVolumeStep); }
  void SetMusic(int percent);
  void SetEffects(int percent);
  // 30 or 60; any other value is ignored.
  void SetFrameRate(int framesPerSecond);

  const PlayerSettings& settings() const { return settings_; }

 private:
  void Changed();
  void Show();

  PlayerSettings settings_;
};

}  // namespace cubby::ui
