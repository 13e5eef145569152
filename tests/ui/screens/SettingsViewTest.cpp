// The settings panel: its stored form and how a stored value is read back (good, missing, bad),
// and, in a real session driven by taps, the start panel's button opening it, its steps reaching
// the mixer's exposed parameters, its toggle reaching the frame pacer, and the choice being saved
// and applied again when the program starts next.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/AppNotices.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/session/Session.h"
#include "engine/ui/Canvas.h"
#include "tests/engine/platform/TempFolder.h"
#include "ui/screens/Screens.h"
#include "ui/screens/SettingsView.h"
#include "ui/screens/StartView.h"

namespace cubby::ui {
namespace {

// ToJson is compared as exact text, so key order, spacing and omission are all part of the stored
// form: keys run alphabetically, without spaces, and frameRate is left out while it is 0. A volume
// of 0 is a real choice and is still written, as the effects of 0 in the chosen settings show.
TEST(PlayerSettings, TheStoredFormReadsBackAndABadFieldFallsBackToItsDefault) {
  const PlayerSettings chosen{70, 0, 30};
  EXPECT_EQ(chosen.ToJson(), R"({"effects":0,"frameRate":30,"music":70})");
  EXPECT_EQ(PlayerSettings::FromJson(chosen.ToJson()), chosen);
  EXPECT_EQ(PlayerSettings{}.ToJson(), R"({"effects":100,"music":100})") << "no rate picked";

  struct Case {
    const char* text;
    PlayerSettings want;
    bool problems;
  };
  // Fields are judged one by one. An out-of-range volume goes back to 100 rather than to the
  // nearest limit, so both 140 and -1 read as 100. A missing rate is fine, but a stored 0 is a
  // problem, as are 45 and 120. Unknown keys are passed over quietly. Text that is not a whole
  // JSON object yields defaults throughout: the cut-off one loses its music of 20.
  const Case cases[] = {
      {R"({"music":40,"effects":100,"frameRate":60})", {40, 100, 60}, false},
      // Missing fields keep their defaults; no rate: none picked yet.
      {R"({"music":40})", {40, 100, 0}, false},
      {R"({})", {100, 100, 0}, false},
      {R"({"music":40,"future":"kept apart"})", {40, 100, 0}, false},
      {R"({"music":140,"effects":-1,"frameRate":30})", {100, 100, 30}, true},
      {R"({"music":"loud","effects":50.5,"frameRate":true})", {100, 100, 0}, true},
      {R"({"music":20,"frameRate":45})", {20, 100, 0}, true},
      {R"({"music":20,"frameRate":120})", {20, 100, 0}, true},
      {R"({"music":20,"frameRate":0})", {20, 100, 0}, true},
      {R"([30,60])", {100, 100, 0}, true},
      {R"(60)", {100, 100, 0}, true},
      {R"({"music":20,)", {100, 100, 0}, true},
      {"", {100, 100, 0}, true},
  };
  for (const Case& c : cases) {
    // Filled beforehand so that a good value has to clear the string; if FromJson wrote to it only
    // on failure, the good cases would fail here.
    std::string problems = "left over";
    const PlayerSettings got = PlayerSettings::FromJson(c.text, &problems);
    EXPECT_EQ(got.musicPercent, c.want.musicPercent) << c.text;
    EXPECT_EQ(got.effectsPercent, c.want.effectsPercent) << c.text;
    EXPECT_EQ(got.frameRate, c.want.frameRate) << c.text;
    EXPECT_EQ(!problems.empty(), c.problems) << c.text << ": " << problems;
  }
}

// A percentage p maps to 20 * log10(p / 100), so 50 gives about -6.02 dB and 10 gives -20 dB. Zero
// has no finite logarithm and needs its own value, kSilentDb, which must turn back into a gain of
// exactly 0.
TEST(PlayerSettings, VolumesMapToDecibelsWithNothingAsSilence) {
  EXPECT_FLOAT_EQ(PlayerSettings::PercentToDb(100), 0.0f);
  EXPECT_NEAR(PlayerSettings::PercentToDb(50), 20.0f * std::log10(0.5f), 1e-4);
  EXPECT_NEAR(PlayerSettings::PercentToDb(10), -20.0f, 1e-4);
  EXPECT_FLOAT_EQ(PlayerSettings::PercentToDb(0), AudioMixer::kSilentDb);
  EXPECT_FLOAT_EQ(AudioMixer::DbToGain(PlayerSettings::PercentToDb(0)), 0.0f);
}

// A session on a data folder of its own, with the start panel (and its play buttons), the
// settings panel and its button built on a canvas, as the program builds them.
class SettingsSessionTest : public ::testing::Test {
 protected:
  // The observer is in place before a test builds its session, and keeps the fields of "screen"
  // events only, as compact JSON. It captures this fixture, so TearDown has to remove it before
  // the fixture is destroyed.
  void SetUp() override {
    AppNotices::Reset();
    RenderCamera::SetScreenSize(1080, 1920);
    observer = EventLog::AddObserver([this](std::string_view name, const Json& fields) {
      if (name == "screen") events.push_back(DumpCompact(fields));
    });
  }
  void TearDown() override {
    EventLog::RemoveObserver(observer);
    AppNotices::Reset();
  }

  // frameRate: the program's own rate (its setting or --frame-rate).
  std::unique_ptr<Session> Start(int frameRate = 60) {
    SessionOptions o;
    o.fixedDt = 0.02;
    o.frameRate = frameRate;
    SessionServices services;
    services.settings = std::make_unique<Settings>(Json{{"audio", {{"enabled", false}}}});
    // Each session gets a new DataFolder over the same temporary path, which is how a second Start
    // finds what the first one saved.
    services.dataFolder = std::make_unique<DataFolder>(folder.path());
    auto s = std::make_unique<Session>(o, std::move(services));
    World& w = s->world();
    GameObject* canvas = w.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    StartView* start = Screens::BuildStartView(w, canvas->transform());
    Screens::BuildPlayButtons(w, *start);
    // The view lives in the returned session's world, so this pointer is good only while that
    // session is alive, and the next Start replaces it.
    view = Screens::BuildSettingsView(w, canvas->transform());
    Screens::BuildSettingsButton(w, *start, *view);
    return s;
  }
  // Taps the named control and runs the frame that delivers it.
  void Tap(Session& s, const char* name) {
    // A failed ASSERT leaves only this helper, so the calling test carries on with its next line.
    ASSERT_TRUE(s.Tap(name)) << name << " cannot be tapped";
    ASSERT_TRUE(s.StepFrame());
  }
  static float Db(Session& s, const char* parameter) {
    // Starts at an absurd level so that a parameter that is not found also fails the caller's
    // comparison instead of passing as 0 dB.
    float db = 1e9f;
    EXPECT_TRUE(s.world().Service<AudioSystem>().mixer().GetFloat(parameter, db)) << parameter;
    return db;
  }
  // Call this before Start: building the settings view is what reads and applies the stored value.
  void Store(const std::string& text) {
    PreferenceStore prefs(folder.path());
    prefs.SetString(SettingsView::kPreferenceKey, text);
    ASSERT_TRUE(prefs.Save());
  }

  testing::TempFolder folder;
  SettingsView* view = nullptr;
  std::vector<std::string> events;
  int observer = 0;
};

TEST_F(SettingsSessionTest, TapsReachTheMixerAndThePacerAndTheChoiceIsAppliedAtTheNextStart) {
  {
    // 45 is neither of the rates tapped on the panel, so the program's own rate cannot be mistaken
    // for a picked one.
    std::unique_ptr<Session> s = Start(45);
    ASSERT_TRUE(s->StepFrame());
    EXPECT_FALSE(s->Tap("MusicVolumeDown")) << "the panel starts hidden";
    Tap(*s, "SettingsButton");
    EXPECT_TRUE(view->gameObject()->activeSelf());
    EXPECT_FALSE(s->Tap(Screens::kHideButton)) << "the panel's veil takes the start panel's touches";

    for (int i = 0; i < 3; ++i) Tap(*s, "MusicVolumeDown");
    // Each tap moves the volume by 10, so three leave 70, about -3.10 dB. The effects level is
    // checked too, to show that the two volumes move separately.
    EXPECT_NEAR(Db(*s, "MusicVolume"), 20.0f * std::log10(0.7f), 1e-3);
    EXPECT_FLOAT_EQ(Db(*s, "EffectVolume"), 0.0f);
    for (int i = 0; i < 11; ++i) Tap(*s, "EffectsVolumeDown");  // one past nothing stays there
    EXPECT_EQ(view->settings().effectsPercent, 0);
    EXPECT_FLOAT_EQ(Db(*s, "EffectVolume"), AudioMixer::kSilentDb);
    EXPECT_FLOAT_EQ(s->world().Service<AudioSystem>().mixer().OutputGain(AudioGroup::Effects), 0.0f);
    // One step up from the floor must give 10. Had the eleventh tap down gone on to -10 unseen,
    // this would land on 0.
    Tap(*s, "EffectsVolumeUp");
    EXPECT_NEAR(Db(*s, "EffectVolume"), -20.0f, 1e-3);
    Tap(*s, "MusicVolumeUp");
    Tap(*s, "MusicVolumeUp");
    Tap(*s, "MusicVolumeUp");
    Tap(*s, "MusicVolumeUp");  // capped at full
    // From 70, three taps reach 100 and the fourth changes nothing, so one step down gives 90;
    // without the cap it would give 100.
    Tap(*s, "MusicVolumeDown");
    EXPECT_EQ(view->settings().musicPercent, 90);

    EXPECT_EQ(s->pacedFrameRate(), 45) << "the program's own rate until one is picked";
    Tap(*s, "FrameRate30");
    EXPECT_EQ(s->pacedFrameRate(), 30);

    Tap(*s, "SettingsCloseButton");
    EXPECT_FALSE(view->gameObject()->activeSelf());
    EXPECT_EQ(events, (std::vector<std::string>{R"({"name":"SettingsView","open":true})",
                                                R"({"name":"SettingsView","open":false})"}));
    // Closing saved it, under its own key.
    PreferenceStore onDisk(folder.path());
    // Read through a second store while the session is still running, so the value must have
    // reached the disk on closing the panel, not on ending the session.
    EXPECT_EQ(onDisk.GetString(SettingsView::kPreferenceKey),
              R"({"effects":10,"frameRate":30,"music":90})");
    EXPECT_FALSE(onDisk.HasKey("user_data"));
  }
  // The first session ended with the block above, so the choice can only have come from the
  // folder.
  std::unique_ptr<Session> next = Start(45);
  EXPECT_EQ(view->settings(), (PlayerSettings{90, 10, 30}));
  // The mixer is checked before any frame has run, because building the view already applies the
  // volumes; the pacer is checked after one frame.
  EXPECT_NEAR(Db(*next, "MusicVolume"), 20.0f * std::log10(0.9f), 1e-3);
  EXPECT_NEAR(Db(*next, "EffectVolume"), -20.0f, 1e-3);
  ASSERT_TRUE(next->StepFrame());
  EXPECT_EQ(next->pacedFrameRate(), 30);
}

TEST_F(SettingsSessionTest, AStoredValueIsAppliedAtStartAndABadOneIsLoggedAndLeftForTheDefaults) {
  struct Case {
    const char* what;
    std::optional<std::string> stored;
    PlayerSettings want;
    int warnings;
    int paced;  // the session runs at 60 unless a rate was picked
  };
  // The last case holds two unusable fields, a rate of 24 and a text for music, yet expects one
  // warning: problems are logged once per stored value. Its effects of 50 still apply.
  const Case cases[] = {
      {"nothing stored", std::nullopt, {100, 100, 0}, 0, 60},
      {"a good value", R"({"effects":50,"frameRate":30,"music":0})", {0, 50, 30}, 0, 30},
      {"not JSON", "{music:", {100, 100, 0}, 1, 60},
      {"one bad field", R"({"effects":50,"frameRate":24,"music":"max"})", {100, 50, 0}, 1, 60},
  };
  for (const Case& c : cases) {
    {
      // Empties the folder on disk so that the previous case's value cannot reach this one. The
      // block closes this store before the session opens its own.
      PreferenceStore prefs(folder.path());
      prefs.DeleteAll();
      ASSERT_TRUE(prefs.Save());
    }
    if (c.stored) Store(*c.stored);
    // The log's count keeps running across cases, so only the difference around Start is compared.
    const int before = Log::Count(LogLevel::Warning);
    std::unique_ptr<Session> s = Start();
    EXPECT_EQ(Log::Count(LogLevel::Warning) - before, c.warnings) << c.what;
    EXPECT_EQ(view->settings(), c.want) << c.what;
    EXPECT_NEAR(Db(*s, "MusicVolume"), PlayerSettings::PercentToDb(c.want.musicPercent), 1e-3)
        << c.what;
    EXPECT_NEAR(Db(*s, "EffectVolume"), PlayerSettings::PercentToDb(c.want.effectsPercent), 1e-3)
        << c.what;
    ASSERT_TRUE(s->StepFrame());
    EXPECT_EQ(s->pacedFrameRate(), c.paced) << c.what;
    // A bad stored value is not thrown away by reading it: only a change replaces it.
    if (c.stored) {
      EXPECT_EQ(s->world().Service<PreferenceStore>().GetString(SettingsView::kPreferenceKey),
                *c.stored)
          << c.what;
    }
  }
}

}  // namespace
}  // namespace cubby::ui
