// Loads the record on creation and saves it on the app's pause and quit notices.
#include "data/SerializeEventHandler.h"

#include "data/UserData.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/World.h"

namespace cubby::data {

void SerializeEventHandler::Awake() {
  // Only handlers that passed this step count: a duplicate destroys itself before it is enabled.
  for (SerializeEventHandler* other : world().FindObjectsOfType<SerializeEventHandler>()) {
    if (other != this && other->keeper_) {
      world().Destroy(gameObject());
      return;
    }
  }
  keeper_ = true;
  if (!UserData::HasStore()) {
    UserData::SetStore(&world().Service<PreferenceStore>());
    setStore_ = true;
  }
  UserData::Load(false);
  world().DontDestroyOnLoad(gameObject());
}

void SerializeEventHandler::OnApplicationPause(bool paused) {
  if (paused && keeper_) SaveData();
}

void SerializeEventHandler::OnApplicationQuit() {
  if (keeper_) SaveData();
}

void SerializeEventHandler::OnDestroy() {
  // The world's store goes with the world: the record must not keep pointing at it.
  if (setStore_) UserData::SetStore(nullptr);
}

void SerializeEventHandler::SaveData() {
  if (!UserData::Save()) UserData::Store().Save();
}

}  // namespace cubby::data
