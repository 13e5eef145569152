// SingletonComponent<T>: one registered instance per component type, found or made on demand
// through Instance (in the caller's world), kept across scene loads by default; later duplicates
// destroy themselves.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/scene/World.h"

namespace cubby::core {

// The bare class name of T, without namespaces or template arguments' qualifiers.
template <typename T>
std::string ShortTypeName() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
  // Strip the qualifying prefix, ignoring '::' inside template arguments.
  int depth = 0;
  size_t cut = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 2;
  }
  return name.substr(cut);
}

template <typename T>
class SingletonComponent : public Component {
 public:
  // When true, the registered instance's whole object survives the loading of another scene.
  bool dontDestroyOnLoad = true;

  // The registered T: the one already registered; else the first active T in world's loaded
  // scenes; else a new object in world named after T holding a fresh T. Never null. Components
  // pass their own world (Instance(world())), so the search and the new object are in the world
  // the caller belongs to.
  static T* Instance(World& world) {
    if (T* existing = instance_.Get()) return existing;
    instance_ = world.FindObjectOfType<T>();
    if (!instance_) {
      GameObject* go = world.CreateGameObject(ShortTypeName<T>());
      T* made = go->AddComponent<T>();
      // A derived class whose creation step skips the base one has not registered itself.
      if (!instance_) instance_ = made;
    }
    T* result = instance_.Get();
    if (result && result->dontDestroyOnLoad) world.DontDestroyOnLoad(result->gameObject());
    return result;
  }
  // Instance on the current World, for code that holds no object of a world. Never null while a
  // World exists.
  static T* Instance() { return Instance(World::Current()); }

  // Whether an instance is registered and alive. Never searches, never creates.
  static bool IsInstanceExisting() { return static_cast<bool>(instance_); }

  // The creation step: the first instance registers itself; a later one marks itself a
  // duplicate and destroys its whole object at the end of the frame.
  void Awake() override {
    if (T* existing = instance_.Get()) {
      if (existing->GetInstanceID() == GetInstanceID()) return;
      isDuplicateIntance = true;
      world().Destroy(gameObject());
      return;
    }
    instance_ = static_cast<T*>(this);
    if (dontDestroyOnLoad) world().DontDestroyOnLoad(gameObject());
  }

 protected:
  bool isDuplicateIntance = false;

 private:
  static inline Ref<T> instance_;
};

}  // namespace cubby::core
