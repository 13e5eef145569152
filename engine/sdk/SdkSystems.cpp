/*
 * Builds each SDK client in its world system's constructor, with options read from the world's
 * services and a poster that sends completions through that world's queue. The ad client also
 * needs steady driving, so its system hooks the end of the frame and advances it while it has
 * work.
 */
#include "engine/sdk/SdkSystems.h"

#include "engine/log/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/sdk/SdkSettings.h"

namespace cubby::sdk {

namespace {
MainThreadPoster PosterOf(World& world) {
  // The world is held by reference, so the poster must not be called once that world is gone.
  return [&world](std::function<void()> fn) { world.Post(std::move(fn)); };
}
}  // namespace

RemoteConfigSystem::RemoteConfigSystem(World& world) : WorldSystem(world) {
  client_ = std::make_unique<RemoteConfigClient>(RemoteConfigOptionsFrom(world.Service<Settings>()),
                                                 PosterOf(world));
}

AnalyticsSystem::AnalyticsSystem(World& world) : WorldSystem(world) {
  const DataFolder& folder = world.Service<DataFolder>();
  std::string error;
  // A failure here is only logged; the client is still built on the same folder.
  if (!folder.Ensure(&error)) Log::Warning("analytics: the data folder cannot be made: " + error);
  client_ = std::make_unique<AnalyticsClient>(
      AnalyticsOptionsFrom(world.Service<Settings>(), folder), PosterOf(world));
}

AdNetworkSystem::AdNetworkSystem(World& world) : WorldSystem(world) {
  client_ = std::make_unique<AdNetworkClient>(AdNetworkOptionsFrom(world.Service<Settings>()),
                                              PosterOf(world), world.Service<AdViewer>());
  AddHook(Phase::EndOfFrame, [this] {
    if (!client_->Idle()) client_->Advance(world_.time().unscaledDeltaTime);
  });
}

}  // namespace cubby::sdk
