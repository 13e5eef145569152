// Delivers the app notices (quit, pause) to a World's components once per frame, and keeps the
// player's preferences saved when the app is paused or quits.
#pragma once

#include "engine/scene/WorldSystem.h"

namespace cubby {

// A per-world service: world.Service<AppLifecycleSystem>() installs it. At the start of every frame
// (Input phase, before other input) it takes the pending AppNotices:
//  - a pause change is sent to every component as OnApplicationPause(paused);
//  - the first quit notice is sent as OnApplicationQuit, once, and quitting() turns true so the
//    application loop finishes the frame and leaves.
// After either notice has been sent, the world's preference store is saved if the session used
// it, so progress the components stored while handling the notice reaches the disk.
class AppLifecycleSystem : public WorldSystem<AppLifecycleSystem> {
 public:
  explicit AppLifecycleSystem(World& world);
  ~AppLifecycleSystem();

  // True once the quit notice has been delivered.
  bool quitting() const { return quitting_; }
  // True between a delivered pause notice and the matching resume; the loop stops simulating.
  // Each change is also logged as a "pause" event.
  bool paused() const { return paused_; }
  // True when the latest of those saves failed (a later good save clears it): the program then
  // ends with an error, since the player's progress did not reach the disk.
  bool lastSaveFailed() const { return lastSaveFailed_; }
  // What the frame hook runs; the program may also call it outside a frame (e.g. while the loop
  // is blocked waiting for the window to be restored).
  void Poll();

 private:
  void SavePreferences();
  bool quitting_ = false;
  bool paused_ = false;
  bool lastSaveFailed_ = false;
};

}  // namespace cubby
