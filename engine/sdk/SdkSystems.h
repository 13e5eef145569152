// The clients as per-world services: options from the world's Settings and DataFolder,
// completions through the world's main-thread queue (World::Post, drained at the frame's start).
#pragma once

#include <memory>

#include "engine/scene/WorldSystem.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/RemoteConfig.h"

namespace cubby::sdk {

class RemoteConfigSystem : public WorldSystem<RemoteConfigSystem> {
 public:
  explicit RemoteConfigSystem(World& world);
  RemoteConfigClient& client() { return *client_; }

 private:
  std::unique_ptr<RemoteConfigClient> client_;
};

class AnalyticsSystem : public WorldSystem<AnalyticsSystem> {
 public:
  explicit AnalyticsSystem(World& world);
  AnalyticsClient& client() { return *client_; }

 private:
  std::unique_ptr<AnalyticsClient> client_;
};

// The ad network of a world: options from "ads.*", the world's AdViewer (provided, or the
// automatic one), advanced by the frame's unscaled time at the end of each frame.
class AdNetworkSystem : public WorldSystem<AdNetworkSystem> {
 public:
  explicit AdNetworkSystem(World& world);
  AdNetworkClient& client() { return *client_; }

 private:
  std::unique_ptr<AdNetworkClient> client_;
};

}  // namespace cubby::sdk
