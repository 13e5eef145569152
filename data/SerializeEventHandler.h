// The scene component that loads the player record early and saves it when the app is paused or
// quits.
#pragma once

#include "engine/scene/Component.h"

namespace cubby::data {

// Place one in the game's first scene. On creation it yields to a handler already alive (its own
// object is destroyed); otherwise it keeps the record in its world's preference store (unless a
// store was set already, as tests do), loads the record (if no one has yet) and keeps its object
// across scene loads. A pause notice (paused = true) and the quit notice save the record; the
// resume notice does nothing.
class SerializeEventHandler : public Component {
 public:
  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // Saves the record and flushes the preference store to disk (the record's save already
  // flushes it; the store is flushed here only when no record was written).
  void SaveData();

 private:
  // This is the handler that stayed: the others destroyed themselves on creation.
  bool keeper_ = false;
  // The record's store is this handler's world's, set by it and unset when it goes.
  bool setStore_ = false;
};

}  // namespace cubby::data
