// Frame hook that turns app notices into component lifecycle calls and preference saves.
#include "engine/platform/AppLifecycleSystem.h"

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/AppNotices.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/World.h"

namespace cubby {

namespace {
// Ahead of every other Input hook, so a frame that sees a quit sees it before any input.
constexpr int kHookOrder = -1000;
}  // namespace

AppLifecycleSystem::AppLifecycleSystem(World& world) : WorldSystem(world) {
  AddHook(
      Phase::Input, [this] { Poll(); }, kHookOrder);
}

AppLifecycleSystem::~AppLifecycleSystem() = default;

void AppLifecycleSystem::SavePreferences() {
  // Only a store the session opened: a world that never used preferences writes no file.
  if (PreferenceStore* store = world_.FindService<PreferenceStore>())
    lastSaveFailed_ = !store->Save();
}

void AppLifecycleSystem::Poll() {
  bool paused = false;
  if (AppNotices::TakePauseChange(paused) && paused != paused_) {
    paused_ = paused;
    EventLog::Emit("pause", Json{{"paused", paused}});
    world_.SendApplicationPause(paused);
    // A paused phone app may be killed without another word: save now.
    if (paused) SavePreferences();
  }
  if (!quitting_ && AppNotices::QuitRequested()) {
    quitting_ = true;
    world_.SendApplicationQuit();
    SavePreferences();
  }
}

}  // namespace cubby
