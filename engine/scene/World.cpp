// World: construction, the frame loop, the component lifecycle and object creation. Destroys are
// in WorldDestroy.cpp, scene loading and unloading in WorldScenes.cpp.
#include "engine/scene/World.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "engine/log/Log.h"
#include "engine/scene/World_internal.h"

namespace cubby {

using world_detail::Guarded;

namespace {
World* gCurrent = nullptr;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

World::World() {
  previousCurrent_ = gCurrent;
  gCurrent = this;
  routines_ = std::make_unique<RoutineScheduler>(*this);
  persistent_ = std::make_unique<Scene>();
  persistent_->name_ = "DontDestroyOnLoad";
  persistent_->loaded_ = true;
  persistent_->handle_ = nextSceneHandle_++;
}

World::~World() {
  shuttingDown_ = true;
  // Objects go first (their OnDestroy may still use services), then services, newest first.
  while (!objects_.empty()) {
    GameObject* root = objects_.back()->transform()->root()->gameObject();
    DestroyNow(*root);
  }
  routines_.reset();
  // A service's destructor may still ask for another service: each slot is cleared before its
  // holder goes, so nothing reaches a half-destroyed one, and one made meanwhile goes too.
  while (!serviceOrder_.empty()) {
    const size_t key = serviceOrder_.back();
    serviceOrder_.pop_back();
    std::unique_ptr<ServiceBase> dead = std::move(services_[key].holder);
    services_[key].ptr = nullptr;
    dead.reset();
  }
  if (gCurrent == this) gCurrent = previousCurrent_;
}

World& World::Current() {
  assert(gCurrent && "World::Current() called with no World alive");
  return *gCurrent;
}
World* World::CurrentOrNull() { return gCurrent; }
void World::SetCurrent(World* world) { gCurrent = world; }

size_t World::NextServiceKey() {
  static size_t next = 0;
  return next++;
}

void World::ServiceFailure(std::string_view call, std::string_view type, std::string_view what) {
  // A missing or doubly provided service is a wiring mistake of the program or test: stop at
  // once with the service named rather than run on with the wrong one.
  std::string text = "World::" + std::string(call) + "<" + std::string(type) + ">: the service " +
                     std::string(what) + "\n";
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  std::abort();
}

void World::Install(size_t key, std::unique_ptr<ServiceBase> holder, void* ptr, bool provided) {
  if (key >= services_.size()) services_.resize(key + 1);
  ServiceSlot& slot = services_[key];
  slot.holder = std::move(holder);
  slot.ptr = ptr;
  slot.provided = provided;
  serviceOrder_.push_back(key);
}

// ---------------------------------------------------------------------------------------------
// Frame loop

template <typename F>
void World::ForEachEnabled(uint8_t need, F&& f) {
  ++iterating_;
  size_t n = enabled_.size();
  for (size_t i = 0; i < n && i < enabled_.size(); ++i) {
    const UpdateEntry e = enabled_[i];
    if (e.component && (e.flags & need) == need) f(*e.component);
  }
  --iterating_;
  if (iterating_ == 0 && enabledLive_ != enabled_.size()) {
    size_t out = 0;
    for (const UpdateEntry& e : enabled_)
      if (e.component) {
        e.component->updateSlot_ = static_cast<int>(out);
        enabled_[out++] = e;
      }
    enabled_.resize(out);
  }
}

void World::Tick(float dt) {
  inFrame_ = true;
  time_.frameCount++;
  // A negative or NaN frame time or scale counts as zero, so the clocks never run backwards.
  if (!(time_.timeScale >= 0)) time_.timeScale = 0;
  if (!(dt > 0)) dt = 0;
  float unscaled = std::min(dt, std::max(0.0f, time_.maximumDeltaTime));
  float delta = unscaled * time_.timeScale;
  time_.unscaledDeltaTime = unscaled;
  time_.deltaTime = delta;
  timeD_ += delta;
  unscaledD_ += unscaled;
  time_.time = static_cast<float>(timeD_);
  time_.unscaledTime = static_cast<float>(unscaledD_);

  mainThread_.Drain();
  // What was created since the last frame starts before the frame's input is handled, so a
  // touch or tap of this frame reaches handlers that components wire up in Start; what input
  // handling creates starts right after it.
  RunPendingStarts();
  RunHooks(Phase::Input);
  RunPendingStarts();

  // Physics steps catch up with game time in fixed increments.
  const double fixed = time_.fixedDeltaTime;
  int steps = 0;
  while (fixed > 0 && fixedTimeD_ + fixed <= timeD_ + 1e-7 && steps < 32) {
    fixedTimeD_ += fixed;
    time_.fixedTime = static_cast<float>(fixedTimeD_);
    time_.inFixedStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    ForEachEnabled(kStarted | kPhaseFixedUpdate,
                   [](Component& c) { Guarded(c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
    RunHooks(Phase::FixedStep);
    time_.inFixedStep = false;
    time_.deltaTime = delta;
    ++steps;
  }
  if (steps == 32) fixedTimeD_ = timeD_;

  ForEachEnabled(kStarted | kPhaseUpdate,
                 [](Component& c) { Guarded(c, "Update", [&] { c.Update(); }); });
  RunHooks(Phase::AfterUpdate);
  routines_->Tick();
  RunDelayedCalls();
  RunHooks(Phase::Animate);
  ForEachEnabled(kStarted | kPhaseLateUpdate,
                 [](Component& c) { Guarded(c, "LateUpdate", [&] { c.LateUpdate(); }); });
  RunHooks(Phase::Render);
  ProcessDestroys();
  RunHooks(Phase::EndOfFrame);
  inFrame_ = false;
  ProcessSceneLoads();
}

int World::AddPhaseHook(Phase phase, std::function<void()> fn, int order) {
  int id = nextHookId_++;
  Hook h{id, phase, order, std::move(fn)};
  auto it = std::upper_bound(hooks_.begin(), hooks_.end(), h, [](const Hook& a, const Hook& b) {
    return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
  });
  hooks_.insert(it, std::move(h));
  return id;
}

void World::RemovePhaseHook(int id) {
  for (auto& h : hooks_)
    if (h.id == id) h.fn = nullptr;
}

void World::RunHooks(Phase phase) {
  // Hooks may add or remove hooks; removed ones are emptied and swept here.
  for (size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
    auto fn = hooks_[i].fn;
    fn();
  }
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return !h.fn; }),
               hooks_.end());
}

void World::RunDelayedCalls() {
  const double now = timeD_ + 1e-6;
  size_t n = delayed_.size();
  for (size_t i = 0; i < n && i < delayed_.size(); ++i) {
    if (delayed_[i].cancelled || delayed_[i].due > now) continue;
    auto call = delayed_[i].call;
    if (delayed_[i].rate > 0)
      delayed_[i].due += delayed_[i].rate;
    else
      delayed_[i].cancelled = true;
    Component* owner = delayed_[i].owner;
    Guarded(*owner, "delayed call", [&] { call(); });
  }
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                [](const DelayedCall& d) { return d.cancelled; }),
                 delayed_.end());
}

void World::SendApplicationPause(bool paused) {
  ForEachEnabled(0, [paused](Component& c) {
    Guarded(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
  });
}

void World::SendApplicationQuit() {
  ForEachEnabled(
      0, [](Component& c) { Guarded(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); }); });
}

// ---------------------------------------------------------------------------------------------
// Lifecycle plumbing

void World::WakeAfterBuild(GameObject& go) {
  if (go.wakeQueued_) return;
  go.wakeQueued_ = true;
  builtRoots_.push_back(&go);
}

void World::OnComponentAttached(Component& c) {
  GameObject& go = *c.gameObject();
  if (go.tornDown_) return;
  if (building_ > 0) {
    // Also for an object made before the build: it wakes with everything the build made.
    WakeAfterBuild(go);
    return;
  }
  if (!go.activeInHierarchy()) return;
  ActivationScope scope(*this);
  c.awoken_ = true;
  Guarded(c, "Awake", [&] { c.Awake(); });
  if (c.enabled_ && !c.destroying_ && !c.enabledActive_ && c.gameObject()->activeInHierarchy())
    EnableComponent(c);
}

void World::ActivateTree(GameObject& go) {
  if (!go.activeInHierarchy() || go.destroying_) return;
  ActivationScope scope(*this);
  // Components added during Awake are handled by OnComponentAttached.
  for (size_t i = 0; i < go.components_.size(); ++i) {
    // An Awake or OnEnable may have deactivated or destroyed the object: the rest waits.
    if (go.destroying_ || !go.activeInHierarchy()) return;
    Component& c = *go.components_[i];
    if (c.destroying_) continue;
    if (!c.awoken_) {
      c.awoken_ = true;
      Guarded(c, "Awake", [&] { c.Awake(); });
    }
    if (go.destroying_) return;
    if (c.enabled_ && !c.enabledActive_ && !c.destroying_ && go.activeInHierarchy())
      EnableComponent(c);
  }
  std::vector<Ref<GameObject>> children;
  for (Transform* child : go.transform_->children()) children.emplace_back(child->gameObject());
  for (auto& child : children)
    if (child && child->transform_->parent_ == go.transform_) ActivateTree(*child);
}

void World::ActivateBuilt() {
  // Every object made by the finished build wakes now, in the order it was made.
  std::vector<GameObject*> built;
  built.swap(builtRoots_);
  std::vector<Ref<GameObject>> refs(built.begin(), built.end());
  for (auto& r : refs)
    if (r) r->wakeQueued_ = false;
  for (auto& r : refs)
    if (r) ActivateTree(*r);
}

void World::DeactivateTree(GameObject& go) {
  ActivationScope scope(*this);
  for (size_t i = 0; i < go.components_.size(); ++i) {
    // An OnDisable may have activated the object again: it stays as that left it.
    if (!go.tornDown_ && go.activeInHierarchy()) return;
    Component& c = *go.components_[i];
    if (c.enabledActive_) DisableComponent(c);
    routines_->StopAll(&c);
  }
  std::vector<Ref<GameObject>> children;
  for (Transform* child : go.transform_->children()) children.emplace_back(child->gameObject());
  // A child moved elsewhere by an OnDisable is no longer this tree's business.
  for (auto& child : children)
    if (child && child->transform_->parent_ == go.transform_ && child->activeSelf_)
      DeactivateTree(*child);
}

void World::EnableComponent(Component& c) {
  if (dynamic_cast<Transform*>(&c)) return;
  ActivationScope scope(*this);
  c.enabledActive_ = true;
  c.updateSlot_ = static_cast<int>(enabled_.size());
  enabled_.push_back({&c, static_cast<uint8_t>(c.phases_ | (c.started_ ? kStarted : 0))});
  ++enabledLive_;
  Guarded(c, "OnEnable", [&] { c.OnEnable(); });
  if (!c.started_) QueueStart(c);
}

void World::DisableComponent(Component& c) {
  if (!c.enabledActive_) return;
  ActivationScope scope(*this);
  c.enabledActive_ = false;
  if (c.updateSlot_ >= 0 && static_cast<size_t>(c.updateSlot_) < enabled_.size() &&
      enabled_[static_cast<size_t>(c.updateSlot_)].component == &c) {
    enabled_[static_cast<size_t>(c.updateSlot_)] = {nullptr, 0};
    --enabledLive_;
  }
  c.updateSlot_ = -1;
  Guarded(c, "OnDisable", [&] { c.OnDisable(); });
  // The emptied slot is swept by the next pass over the list. Sweeping here at every disable
  // made disabling or destroying n components one by one (a scene unloading) cost n x n; a list
  // that is mostly holes without a pass in between is swept at once, so it stays within twice
  // the live components.
  if (iterating_ == 0 && enabledLive_ * 2 < enabled_.size()) ForEachEnabled(0, [](Component&) {});
}

void World::QueueStart(Component& c) {
  if (c.startQueued_) return;
  c.startQueued_ = true;
  pendingStart_.push_back(&c);
}

void World::RunPendingStarts() {
  // Start runs once, before the component's first update, while it is active and enabled.
  while (!pendingStart_.empty()) {
    // Held as Refs: a Start may destroy (even immediately) another component of the batch.
    std::vector<Ref<Component>> batch(pendingStart_.begin(), pendingStart_.end());
    pendingStart_.clear();
    for (auto& ref : batch) {
      Component* c = ref.Get();
      if (!c) continue;
      c->startQueued_ = false;
      if (c->started_ || !c->enabledActive_) continue;
      c->started_ = true;
      if (const auto slot = static_cast<size_t>(c->updateSlot_);
          slot < enabled_.size() && enabled_[slot].component == c)
        enabled_[slot].flags |= kStarted;
      Guarded(*c, "Start", [&] { c->Start(); });
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Objects

Scene* World::TargetSceneForNewObjects() {
  if (buildingScene_) return buildingScene_;
  if (!active_) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = "Untitled";
    scene->loaded_ = true;
    scene->handle_ = nextSceneHandle_++;
    active_ = scene.get();
    scenes_.push_back(std::move(scene));
  }
  return active_;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* go = owned.get();
  go->ownerSlot_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent && parent->gameObject()->tornDown_) {
    Log::Warning("CreateGameObject: parent '" + parent->gameObject()->name() +
                 "' is being destroyed; '" + go->name() + "' is made a root instead");
    parent = nullptr;
  }
  if (parent) {
    go->transform_->parent_ = parent;
    parent->children_.push_back(go->transform_);
  } else {
    go->scene_ = TargetSceneForNewObjects();
    go->scene_->roots_.push_back(go);
  }
  if (building_ > 0) WakeAfterBuild(*go);
  return go;
}

GameObject* World::Instantiate(const Template& tmpl, Transform* parent) {
  if (!tmpl.Valid()) return nullptr;
  size_t firstBuilt = builtRoots_.size();
  ++building_;
  GameObject* go = CreateGameObject(tmpl.name, parent);
  Ref<GameObject> ref(go);
  const int firstId = go->GetInstanceID();
  bool failed = false;
  try {
    tmpl.build(*go);
  } catch (const std::exception& e) {
    Log::Error("template '" + tmpl.name + "' failed to build: " + e.what());
    failed = true;
  } catch (...) {
    Log::Error("template '" + tmpl.name + "' failed to build with an unknown exception");
    failed = true;
  }
  --building_;
  if (failed) {
    // Nothing half-built may wake later: every object this build made goes, unwoken. Objects
    // made before it (ids below the root's) only got queued to wake and stay.
    std::vector<Ref<GameObject>> made;
    for (size_t i = firstBuilt; i < builtRoots_.size(); ++i)
      if (builtRoots_[i] && builtRoots_[i]->GetInstanceID() >= firstId)
        made.emplace_back(builtRoots_[i]);
    for (auto& m : made)
      if (m) DestroyNow(*m);
  }
  if (building_ == 0) ActivateBuilt();
  return failed ? nullptr : ref.Get();
}

GameObject* World::Instantiate(const Template& tmpl, Vec3 position, Quat rotation,
                               Transform* parent) {
  if (!tmpl.Valid()) return nullptr;
  // The placement is applied before Awake runs, as if the template had been built there.
  Template placed{tmpl.name, [&](GameObject& root) {
                    tmpl.build(root);
                    root.transform()->SetPosition(position);
                    root.transform()->SetRotation(rotation);
                  }};
  return Instantiate(placed, parent);
}

void World::VisitObjects(bool includeInactive, const std::function<bool(GameObject&)>& fn) const {
  std::vector<Scene*> order;
  for (auto& s : scenes_) order.push_back(s.get());
  order.push_back(persistent_.get());
  // Depth-first, parents before children; returns false to stop.
  std::function<bool(GameObject&)> visit = [&](GameObject& go) -> bool {
    if (go.destroying_) return true;
    if (!includeInactive && !go.activeSelf_) return true;
    if (!fn(go)) return false;
    for (Transform* c : go.transform_->children())
      if (!visit(*c->gameObject())) return false;
    return true;
  };
  for (Scene* s : order)
    for (GameObject* root : s->roots_)
      if (!visit(*root)) return;
}

GameObject* World::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  size_t slash = path.find('/');
  GameObject* found = nullptr;
  if (slash == std::string_view::npos) {
    VisitObjects(false, [&](GameObject& go) {
      if (go.name() == path) {
        found = &go;
        return false;
      }
      return true;
    });
    return found;
  }
  std::string_view first = path.substr(0, slash);
  std::string_view rest = path.substr(slash + 1);
  VisitObjects(false, [&](GameObject& go) {
    if (!go.transform_->parent_ && go.name() == first) {
      if (Transform* t = go.transform_->Find(rest); t && t->gameObject()->activeInHierarchy()) {
        found = t->gameObject();
        return false;
      }
    }
    return true;
  });
  return found;
}

}  // namespace cubby
