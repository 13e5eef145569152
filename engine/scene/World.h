// The World: every open scene and object, the frame clock and the frame loop that drives the
// component lifecycle, the routines and delayed calls, and the engine modules' phase hooks.
//
// Frame order of Tick(dt): functions posted to the main thread → pending Start calls → Input hooks
// → Start calls of what input created → physics steps (components' FixedUpdate, then FixedStep hooks, every fixedDeltaTime of game
// time) → Update → AfterUpdate hooks (navigation) → routines and delayed calls → Animate hooks
// (tweens, animators, particles) → LateUpdate → Render hooks → deferred destroys → EndOfFrame hooks
// → deferred scene loads.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MainThreadQueue.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/scene/Time.h"

namespace cubby {

enum class Phase { Input, FixedStep, AfterUpdate, Animate, Render, EndOfFrame };

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world of the running program or test: the most recently constructed one still alive,
  // unless set explicitly.
  static World& Current();
  static World* CurrentOrNull();
  static void SetCurrent(World* world);

  // ------------------------------------------------------------------------------------------
  // Frame loop

  // Runs one frame of dt seconds (clamped to maximumDeltaTime, scaled by timeScale).
  void Tick(float dt);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  bool inFrame() const { return inFrame_; }

  // Queues fn to run on the thread that ticks this world, at the start of the next frame before
  // the Input phase. Callable from any thread (the platform clients' completions arrive here).
  void Post(std::function<void()> fn) { mainThread_.Post(std::move(fn)); }
  MainThreadQueue& mainThread() { return mainThread_; }

  // Adds fn to run at phase every frame (or every physics step for FixedStep), lower order
  // first. Returns an id for RemovePhaseHook.
  int AddPhaseHook(Phase phase, std::function<void()> fn, int order = 0);
  void RemovePhaseHook(int id);

  // Sends the application pause or quit notice to every active, enabled component.
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();

  // ------------------------------------------------------------------------------------------
  // Objects

  // A new empty object (with its Transform) in the active scene, or under parent.
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  // Runs the template's builder to make a new tree; under parent when given (local placement
  // from the builder), else a root of the active scene. Returns nullptr for an empty template.
  // A builder that throws is logged; every object it made is destroyed unwoken and nullptr is
  // returned.
  GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
  GameObject* Instantiate(const Template& tmpl, Vec3 position, Quat rotation,
                          Transform* parent = nullptr);
  // Destroys the object (with its children) or the component at the end of the frame (at once
  // when called outside a frame, or when the current activation or build ends). Destroying a
  // Transform is a programmer error (asserted).
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  // Destroys at once, running OnDisable/OnDestroy now. For engine use and tests. Called from
  // inside a lifecycle call of this world (an activation, a destroy, a routine's first run) it
  // waits until that call has returned, so nothing is freed while its code is still running.
  void DestroyImmediate(GameObject* object);

  // Moves the root of object into the scene that survives scene loads.
  void DontDestroyOnLoad(GameObject* object);

  // The first active, enabled component of type T in the loaded scenes (search order: scenes in
  // load order, each depth-first from its roots), or nullptr.
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    VisitObjects(includeInactive, [&](GameObject& go) {
      for (auto& c : go.components())
        if (auto* t = dynamic_cast<T*>(c.get());
            t && !c->IsDestroying() && (includeInactive || c->isActiveAndEnabled())) {
          found = t;
          return false;
        }
      return true;
    });
    return found;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitObjects(includeInactive, [&](GameObject& go) {
      for (auto& c : go.components())
        if (auto* t = dynamic_cast<T*>(c.get());
            t && !c->IsDestroying() && (includeInactive || c->isActiveAndEnabled()))
          out.push_back(t);
      return true;
    });
    return out;
  }
  // The first active object with this name, or a path "Root/Child/Leaf"; nullptr when none.
  GameObject* Find(std::string_view nameOrPath) const;
  // Every live object (for tools and tests).
  size_t ObjectCount() const { return objects_.size(); }
  // True while the world is being destroyed (OnDestroy calls of its last objects see it).
  bool isShuttingDown() const { return shuttingDown_; }

  // ------------------------------------------------------------------------------------------
  // Scenes

  // Makes a scene loadable by its build index and name.
  void RegisterScene(SceneDefinition definition);
  // How many scenes are registered: the scenes in the build, loaded or not.
  int sceneCountInBuild() const { return static_cast<int>(definitions_.size()); }
  // Loads a registered scene. Single unloads every other open scene first (objects kept across
  // loads stay). Inside a frame the load happens at the end of the frame; outside, at once.
  // Returns false when no scene has that index or name.
  bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Unloads an open scene, destroying its objects at once (end of frame inside a frame).
  bool UnloadScene(int buildIndex);
  // Open scenes in load order (not counting the kept-across-loads scene).
  std::vector<Scene*> LoadedScenes() const;
  Scene* GetSceneByBuildIndex(int buildIndex) const;
  Scene* activeScene() const { return active_; }
  void SetActiveScene(Scene* scene);
  // The scene holding objects kept across loads.
  Scene* persistentScene() const { return persistent_.get(); }
  // A scene with no definition, created and opened at once (tests and tools).
  Scene* CreateScene(std::string name);

  using SceneCallback = std::function<void(Scene&, LoadSceneMode)>;
  using SceneUnloadCallback = std::function<void(Scene&)>;
  int OnSceneLoaded(SceneCallback cb);
  int OnSceneUnloaded(SceneUnloadCallback cb);
  void RemoveSceneCallback(int id);

  // ------------------------------------------------------------------------------------------
  // Routines and per-world services

  RoutineScheduler& routines() { return *routines_; }
  // Game and real time totals in double precision (what routine waits compare against).
  double preciseTime() const { return timeD_; }
  double preciseUnscaledTime() const { return unscaledD_; }
  // Counts changes of any object's layer (GameObject::SetLayer), so that systems holding a copy
  // of layers (the physics' colliders) see a change before their next use, not a frame later.
  uint64_t layerChanges() const { return layerChanges_; }

  // The world's one T: the implementation given to Provide<T> when there is one; else the
  // default, made now on first use by T::MakeDefault(World&) when T declares it, or as T(World&)
  // when T is concrete and constructible from the world. Asking for a T that has neither (an
  // interface nobody provided) is a programmer error that stops the program with a message
  // naming T. Services are destroyed with the world, after its objects, newest first.
  template <typename T>
  T& Service() {
    const size_t key = ServiceKey<T>();
    if (key < services_.size() && services_[key].ptr) return *static_cast<T*>(services_[key].ptr);
    return MakeService<T>(key);
  }
  // The T when it has been provided or made already, else null; never makes one.
  template <typename T>
  T* FindService() const {
    const size_t key = ServiceKey<T>();
    return key < services_.size() ? static_cast<T*>(services_[key].ptr) : nullptr;
  }
  // Makes impl the world's I: Service<I>() returns it from now on, and it is destroyed with the
  // world. Provide before anything uses I: providing an I twice, after its default was made, or
  // a null impl is a programmer error that stops the program with a message naming I.
  //   world.Provide<AdNetwork>(std::make_unique<ScriptedAds>());
  template <typename I, typename Impl>
    requires std::derived_from<Impl, I>
  void Provide(std::unique_ptr<Impl> impl) {
    const size_t key = ServiceKey<I>();
    if (!impl) ServiceFailure("Provide", TypeName<I>(), "was given no implementation");
    if (key < services_.size() && services_[key].ptr)
      ServiceFailure("Provide", TypeName<I>(),
                     services_[key].provided
                         ? "was already provided; a world takes one implementation of a service"
                         : "is already in use (its default was made by an earlier Service call); "
                           "provide it before anything asks for it");
    I* ptr = impl.get();
    Install(key, std::make_unique<ServiceHolder<Impl>>(std::move(impl)), ptr, true);
  }

 private:
  friend class Component;
  friend class GameObject;
  friend class Transform;

  struct ServiceBase {
    virtual ~ServiceBase() = default;
  };
  template <typename T>
  struct ServiceHolder : ServiceBase {
    explicit ServiceHolder(std::unique_ptr<T> v) : value(std::move(v)) {}
    std::unique_ptr<T> value;
  };
  struct ServiceSlot {
    std::unique_ptr<ServiceBase> holder;
    void* ptr = nullptr;    // the service as the type it is asked for by
    bool provided = false;  // given by Provide rather than made as the default
    bool making = false;    // its default is being made (a service needing itself is an error)
  };
  static size_t NextServiceKey();
  template <typename T>
  static size_t ServiceKey() {
    static const size_t key = NextServiceKey();
    return key;
  }
  // The type's name as the compiler spells it, for the failure messages.
  template <typename T>
  static std::string_view TypeName() {
    std::string_view f = __PRETTY_FUNCTION__;
    size_t start = f.find("T = ");
    if (start == std::string_view::npos) return f;
    start += 4;
    size_t end = f.find_first_of(";]", start);
    return f.substr(start, end == std::string_view::npos ? f.size() - start : end - start);
  }
  [[noreturn]] static void ServiceFailure(std::string_view call, std::string_view type,
                                          std::string_view what);
  void Install(size_t key, std::unique_ptr<ServiceBase> holder, void* ptr, bool provided);
  template <typename T>
  T& MakeService(size_t key) {
    if (key >= services_.size()) services_.resize(key + 1);
    if (services_[key].making)
      ServiceFailure("Service", TypeName<T>(), "needs itself while its default is being made");
    std::unique_ptr<T> made;
    services_[key].making = true;
    struct MakingDone {  // also when the maker throws
      World& w;
      size_t key;
      ~MakingDone() { w.services_[key].making = false; }
    } done{*this, key};
    if constexpr (requires(World& w) {
                    { T::MakeDefault(w) } -> std::convertible_to<std::unique_ptr<T>>;
                  }) {
      made = T::MakeDefault(*this);
    } else if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, World&>) {
      made = std::make_unique<T>(*this);
    } else {
      ServiceFailure("Service", TypeName<T>(),
                     "has no default and nothing was provided; call world.Provide<T>(...) first");
    }
    // Making T may have made other services (and grown the table): index again below.
    T* ptr = made.get();
    if (!ptr) ServiceFailure("Service", TypeName<T>(), "default maker returned nothing");
    Install(key, std::make_unique<ServiceHolder<T>>(std::move(made)), ptr, false);
    return *ptr;
  }

  struct Hook {
    int id;
    Phase phase;
    int order;
    std::function<void()> fn;
  };
  struct DelayedCall {
    Component* owner;
    std::string name;
    double due;  // game time, in double so repeating calls keep their rate in long sessions
    float rate;  // <= 0: once
    std::function<void()> call;
    bool cancelled = false;
  };

  // Lifecycle plumbing used by GameObject and Component.
  void NoteLayerChange() { ++layerChanges_; }

  // Held around every lifecycle call made outside the frame loop: destroys asked for meanwhile
  // wait until the outermost scope ends, so no object is freed while its own code runs.
  struct ActivationScope {
    World& w;
    explicit ActivationScope(World& world) : w(world) { ++w.activating_; }
    ~ActivationScope() {
      if (--w.activating_ == 0 && !w.inFrame_ && w.building_ == 0) w.ProcessDestroys();
    }
    ActivationScope(const ActivationScope&) = delete;
    ActivationScope& operator=(const ActivationScope&) = delete;
  };
  // Marks go to be woken (Awake/OnEnable where due) when the current build ends.
  void WakeAfterBuild(GameObject& go);
  // Queues go and its subtree for the end-of-frame (or end-of-scope) destroy pass.
  void QueueDestroy(GameObject& go);
  bool DestroysDeferred() const;
  void OnComponentAttached(Component& c);
  void ActivateTree(GameObject& go);    // Awake + OnEnable where due
  void ActivateBuilt();                 // wakes what the finished build made
  void DeactivateTree(GameObject& go);  // OnDisable + stop routines where due
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void QueueStart(Component& c);
  void RunPendingStarts();
  void RemoveFromParentOrScene(GameObject& go);
  void DestroyNow(GameObject& go);
  void DestroyComponentNow(Component& c);
  void RunHooks(Phase phase);
  void RunDelayedCalls();
  void ProcessDestroys();
  void ProcessSceneLoads();
  bool DoLoadScene(const SceneDefinition& def, LoadSceneMode mode);
  void DoUnloadScene(Scene& scene);
  void VisitObjects(bool includeInactive, const std::function<bool(GameObject&)>& fn) const;
  Scene* TargetSceneForNewObjects();
  // Calls f on every active, enabled component whose entry has every bit of need (kStarted and
  // the phase bits), judged from the update list alone.
  template <typename F>
  void ForEachEnabled(uint8_t need, F&& f);

  MainThreadQueue mainThread_;
  Time time_;
  uint64_t layerChanges_ = 0;
  // Totals kept in double so long sessions and waits compare exactly; exposed as floats.
  double timeD_ = 0.0, unscaledD_ = 0.0, fixedTimeD_ = 0.0;
  bool shuttingDown_ = false;
  bool processingDestroys_ = false;
  int iterating_ = 0;
  int activating_ = 0;
  Scene* buildingScene_ = nullptr;
  bool inFrame_ = false;
  int building_ = 0;
  std::vector<GameObject*> builtRoots_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  // An active, enabled component with what the frame loop asks of it kept beside the pointer (its
  // overridden phases and whether it has started), so that a pass skips a component without
  // reading it: components live scattered over the heap, the list is contiguous.
  struct UpdateEntry {
    Component* component;
    uint8_t flags;
  };
  static constexpr uint8_t kStarted = 0x80;
  std::vector<UpdateEntry> enabled_;  // null entries compacted by the next pass
  size_t enabledLive_ = 0;
  std::vector<Component*> pendingStart_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<DelayedCall> delayed_;

  std::vector<Hook> hooks_;
  int nextHookId_ = 1;

  std::map<int, SceneDefinition> definitions_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  int nextSceneHandle_ = 1;
  struct PendingLoad {
    SceneDefinition def;
    LoadSceneMode mode;
    bool unload;
  };
  std::vector<PendingLoad> pendingLoads_;
  std::map<int, SceneCallback> loadedCallbacks_;
  std::map<int, SceneUnloadCallback> unloadedCallbacks_;
  int nextCallbackId_ = 1;

  std::unique_ptr<RoutineScheduler> routines_;
  std::vector<ServiceSlot> services_;  // by service key
  std::vector<size_t> serviceOrder_;  // keys in the order the services came
  World* previousCurrent_ = nullptr;
};

}  // namespace cubby
