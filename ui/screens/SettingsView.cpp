// SettingsView: the stored form, applying it, and the panel's controls.
#include "ui/screens/SettingsView.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/session/FrameRateCap.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "ui/screens/ScreenEvent.h"

namespace cubby::ui {

namespace {

constexpr Color kToggleOn = Color::Hex(0x4CD964);
constexpr Color kToggleOff = Color::Hex(0xD9D6E4);

// A null problems pointer means the caller doesn't want the descriptions, so callers can report
// without checking it first.
void AddProblem(std::string* problems, const std::string& what) {
  if (!problems) return;
  if (!problems->empty()) *problems += "; ";
  *problems += what;
}

// A whole number field in [lo, hi] into out; out is left as it was when the field is missing or
// bad.
void ReadInt(const Json& object, const char* key, int lo, int hi, int& out,
             std::string* problems) {
  auto it = object.find(key);
  if (it == object.end()) return;
  // A quoted "80" and a fractional 80.5 both fail here, so neither is converted or rounded into a
  // setting.
  if (!it->is_number_integer()) {
    AddProblem(problems, std::string("\"") + key + "\" is not a whole number");
    return;
  }
  // Read as 64 bits so the range check sees the full number: 4294967346 cut to 32 bits first would
  // become 50 and pass as a volume.
  const auto v = it->get<int64_t>();
  if (v < lo || v > hi) {
    AddProblem(problems, std::string("\"") + key + "\" is out of range: " + std::to_string(v));
    return;
  }
  out = static_cast<int>(v);
}

}  // namespace

std::string PlayerSettings::ToJson() const {
  Json json{{"music", musicPercent}, {"effects", effectsPercent}};
  // Zero means no rate was picked. Written out, it would fail the 30 to 60 range in FromJson and
  // be reported as a problem at the next load.
  if (frameRate != 0) json["frameRate"] = frameRate;
  return DumpCompact(json);
}

PlayerSettings PlayerSettings::FromJson(std::string_view text, std::string* problems) {
  PlayerSettings out;
  if (problems) problems->clear();
  Json json;
  std::string error;
  if (!ParseJson(text, json, &error)) {
    AddProblem(problems, "not JSON (" + error + ")");
    return out;
  }
  if (!json.is_object()) {
    AddProblem(problems, "not a JSON object");
    return out;
  }
  ReadInt(json, "music", 0, 100, out.musicPercent, problems);
  ReadInt(json, "effects", 0, 100, out.effectsPercent, problems);
  // Starts at 0 so that a missing field, or one ReadInt has already reported, passes both tests
  // below and leaves the rate unpicked. A value such as 45 is within ReadInt's range, so it is
  // caught and reported here instead.
  int rate = 0;
  ReadInt(json, "frameRate", 30, 60, rate, problems);
  if (rate == 30 || rate == 60)
    out.frameRate = rate;
  else if (rate != 0)
    AddProblem(problems, "\"frameRate\" is neither 30 nor 60: " + std::to_string(rate));
  return out;
}

float PlayerSettings::PercentToDb(int percent) {
  // Zero gain has no finite decibel value, so silence uses the mixer's own floor.
  if (percent <= 0) return AudioMixer::kSilentDb;
  // The float division keeps the fraction: 50 becomes a gain of 0.5, about -6 dB, where
  // whole-number division would give 0.
  return AudioMixer::GainToDb(static_cast<float>(std::min(percent, 100)) / 100.0f);
}

void SettingsView::Load() {
  // Starting from the defaults means a repeated load with no stored key doesn't keep the earlier
  // choice.
  settings_ = PlayerSettings{};
  PreferenceStore& prefs = world().Service<PreferenceStore>();
  if (prefs.HasKey(kPreferenceKey)) {
    std::string problems;
    settings_ = PlayerSettings::FromJson(prefs.GetString(kPreferenceKey), &problems);
    if (!problems.empty())
      Log::Warning(std::string("settings: the stored \"") + kPreferenceKey +
                   "\" preference is bad (" + problems + "); using the defaults for it");
  }
  // Runs even when nothing was stored, so the mixer and the panel get the defaults too.
  Apply();
}

void SettingsView::Apply() {
  AudioMixer& mixer = world().Service<AudioSystem>().mixer();
  mixer.SetFloat("MusicVolume", PlayerSettings::PercentToDb(settings_.musicPercent));
  mixer.SetFloat("EffectVolume", PlayerSettings::PercentToDb(settings_.effectsPercent));
  if (settings_.frameRate != 0) world().Service<FrameRateCap>().Set(settings_.frameRate);
  Show();
}

void SettingsView::Show() {
  // Either reference may be unset and is then skipped. A volume of 80 shows as "80%" with the bar
  // filled to 0.8.
  auto show = [](int percent, Text* text, UiImage* fill) {
    if (text) text->SetText(std::to_string(percent) + "%");
    if (fill) fill->SetFillAmount(static_cast<float>(percent) / 100.0f);
  };
  show(settings_.musicPercent, textMusic.Get(), imageMusicFill.Get());
  show(settings_.effectsPercent, textEffects.Get(), imageEffectsFill.Get());
  const bool thirty = settings_.frameRate == 30;
  if (UiImage* i = imageFrameRate30.Get()) i->color = thirty ? kToggleOn : kToggleOff;
  if (UiImage* i = imageFrameRate60.Get()) i->color = thirty ? kToggleOff : kToggleOn;
}

// Each setter ends here: the new value goes into the preference store and takes effect at once,
// while Save() waits for Close().
void SettingsView::Changed() {
  world().Service<PreferenceStore>().SetString(kPreferenceKey, settings_.ToJson());
  Apply();
}

void SettingsView::SetMusic(int percent) {
  // The step buttons rely on this clamp: from a stored 95, one step up asks for 105 and gets 100.
  // It also keeps the value within the range FromJson accepts.
  settings_.musicPercent = std::clamp(percent, 0, 100);
  Changed();
}

void SettingsView::SetEffects(int percent) {
  settings_.effectsPercent = std::clamp(percent, 0, 100);
  Changed();
}

void SettingsView::SetFrameRate(int framesPerSecond) {
  if (framesPerSecond != 30 && framesPerSecond != 60) return;
  settings_.frameRate = framesPerSecond;
  Changed();
}

void SettingsView::Open() {
  // A second call while the panel is open must not emit another opening event.
  if (gameObject()->activeSelf()) return;
  Show();
  gameObject()->SetActive(true);
  EmitScreenEvent(kScreenName, true);
}

void SettingsView::Close() {
  // Closing a hidden panel emits no event and saves nothing.
  if (!gameObject()->activeSelf()) return;
  gameObject()->SetActive(false);
  EmitScreenEvent(kScreenName, false);
  PreferenceStore& prefs = world().Service<PreferenceStore>();
  // A failed save is only logged, since the choices were already applied when they were made.
  if (!prefs.Save())
    Log::Warning("settings: the preferences could not be saved; they are kept in memory");
}

}  // namespace cubby::ui
