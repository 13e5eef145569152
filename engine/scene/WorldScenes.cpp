// World: registering, loading and unloading scenes, the scene callbacks and the scene that
// survives loads.
#include "engine/scene/World.h"

#include <algorithm>
#include <exception>

#include "engine/log/Log.h"

namespace cubby {

void World::RegisterScene(SceneDefinition definition) {
  // Registering a build index again replaces the earlier definition.
  definitions_[definition.buildIndex] = std::move(definition);
}

bool World::LoadScene(int buildIndex, LoadSceneMode mode) {
  auto it = definitions_.find(buildIndex);
  if (it == definitions_.end()) {
    Log::Error("LoadScene: no scene has build index " + std::to_string(buildIndex));
    return false;
  }
  if (inFrame_) {
    // The queue holds a copy of the definition, so registering the index again before the load
    // runs doesn't alter it. True here means queued, not yet loaded.
    pendingLoads_.push_back({it->second, mode, false});
    return true;
  }
  return DoLoadScene(it->second, mode);
}

bool World::LoadScene(std::string_view name, LoadSceneMode mode) {
  // The map iterates by ascending build index, so if two scenes share a name the lowest index
  // wins.
  for (auto& [index, def] : definitions_)
    if (def.name == name) return LoadScene(index, mode);
  Log::Error("LoadScene: no scene is named '" + std::string(name) + "'");
  return false;
}

bool World::UnloadScene(int buildIndex) {
  Scene* s = GetSceneByBuildIndex(buildIndex);
  if (!s) return false;
  if (inFrame_) {
    // Only the index is used when this entry is processed; the scene is looked up again then,
    // since an earlier entry may already have closed it.
    pendingLoads_.push_back(
        {SceneDefinition{buildIndex, s->name_, nullptr}, LoadSceneMode::Single, true});
    return true;
  }
  DoUnloadScene(*s);
  return true;
}

void World::ProcessSceneLoads() {
  while (!pendingLoads_.empty()) {
    std::vector<PendingLoad> loads;
    // Swapping the queue out lets callbacks append requests without invalidating this iteration;
    // the outer loop picks those up in the same call.
    loads.swap(pendingLoads_);
    for (auto& l : loads) {
      if (l.unload) {
        if (Scene* s = GetSceneByBuildIndex(l.def.buildIndex)) DoUnloadScene(*s);
      } else {
        DoLoadScene(l.def, l.mode);
      }
    }
  }
}

bool World::DoLoadScene(const SceneDefinition& def, LoadSceneMode mode) {
  // The persistent scene is held outside scenes_, so its objects survive this loop.
  if (mode == LoadSceneMode::Single) {
    while (!scenes_.empty()) DoUnloadScene(*scenes_.front());
  }
  auto owned = std::make_unique<Scene>();
  Scene* scene = owned.get();
  scene->buildIndex_ = def.buildIndex;
  scene->name_ = def.name;
  scene->handle_ = nextSceneHandle_++;
  scenes_.push_back(std::move(owned));
  if (mode == LoadSceneMode::Single || !active_) active_ = scene;

  // Every object of the scene is built first, then all of them wake up.
  Scene* previousBuilding = buildingScene_;
  buildingScene_ = scene;
  // A nonzero count also makes Destroy defer, so a builder can't free objects halfway through the
  // build.
  ++building_;
  try {
    if (def.build) def.build(*this);
  } catch (const std::exception& e) {
    // A failed build isn't rolled back: the scene stays open with whatever was made, and the
    // callbacks still run.
    Log::Error("scene '" + def.name + "' failed to build: " + e.what());
  }
  --building_;
  buildingScene_ = previousBuilding;
  scene->loaded_ = true;
  // In a nested build the count is still above zero here, so waking is left to the outermost one.
  if (building_ == 0) ActivateBuilt();
  // Iterating a copy lets a callback add or remove callbacks; one removed meanwhile still gets
  // this call.
  auto callbacks = loadedCallbacks_;
  for (auto& [id, cb] : callbacks) cb(*scene, mode);
  return true;
}

void World::DoUnloadScene(Scene& scene) {
  while (!scene.roots_.empty()) DestroyNow(*scene.roots_.back());
  auto it = std::find_if(scenes_.begin(), scenes_.end(),
                         [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
  if (it == scenes_.end()) return;
  // Taking ownership keeps the Scene alive for the callbacks after it has left the open list; it
  // is freed on return.
  std::unique_ptr<Scene> owned = std::move(*it);
  scenes_.erase(it);
  owned->loaded_ = false;
  // The longest-open remaining scene takes over as active.
  if (active_ == owned.get()) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
  auto callbacks = unloadedCallbacks_;
  for (auto& [id, cb] : callbacks) cb(*owned);
}

std::vector<Scene*> World::LoadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

Scene* World::GetSceneByBuildIndex(int buildIndex) const {
  for (auto& s : scenes_)
    if (s->buildIndex_ == buildIndex) return s.get();
  return nullptr;
}

void World::SetActiveScene(Scene* scene) {
  if (scene && scene != persistent_.get()) active_ = scene;
}

Scene* World::CreateScene(std::string name) {
  auto owned = std::make_unique<Scene>();
  owned->name_ = std::move(name);
  owned->loaded_ = true;
  owned->handle_ = nextSceneHandle_++;
  Scene* s = owned.get();
  scenes_.push_back(std::move(owned));
  if (!active_) active_ = s;
  return s;
}

int World::OnSceneLoaded(SceneCallback cb) {
  // Both callback kinds draw from one counter, so an id exists in at most one map and
  // RemoveSceneCallback can erase from both.
  int id = nextCallbackId_++;
  loadedCallbacks_[id] = std::move(cb);
  return id;
}

int World::OnSceneUnloaded(SceneUnloadCallback cb) {
  int id = nextCallbackId_++;
  unloadedCallbacks_[id] = std::move(cb);
  return id;
}

void World::RemoveSceneCallback(int id) {
  loadedCallbacks_.erase(id);
  unloadedCallbacks_.erase(id);
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object->transform_->root()->gameObject();
  // Returning early keeps the root from being listed twice.
  if (root->scene_ == persistent_.get()) return;
  if (root->scene_) root->scene_->roots_.Remove(root);
  root->scene_ = persistent_.get();
  persistent_->roots_.push_back(root);
}

}  // namespace cubby
