// A registry holding at most one object per class, keyed by each object's own concrete class.
#pragma once

#include <unordered_map>
#include <vector>

#include "core/Injectable.h"
#include "core/InjectionErrors.h"

namespace cubby::core {

// Context does not own what it holds: installed objects must outlive every lookup through it.
// Every context registers itself under Context, so that a marked field of class Context receives
// the context that resolved it. Main thread only.
class Context : public Injectable {
 public:
  CUBBY_INJECTABLE(Context, Injectable)

  // An empty root context (room for 100 classes) holding only itself.
  Context();
  // A child starting as a copy of parent's registrations at this moment, with itself in place of
  // the parent under Context. Later changes to either do not reach the other.
  explicit Context(const Context& parent);
  Context& operator=(const Context&) = delete;

  // Registers each object under its concrete class (its static class when it does not derive
  // from Injectable), in order, replacing whatever was registered under that class. A null
  // pointer is a programmer's mistake.
  template <class... Ts>
  void Install(Ts*... objects) {
    (InstallRef(RefOf(objects)), ...);
  }
  // Removes whatever is registered under each object's concrete class.
  template <class... Ts>
  void Uninstall(Ts*... objects) {
    (UninstallKey(RefOf(objects)), ...);
  }

  // Injects every registered object, in registration order (this context first, then what was
  // installed, a replacement in its predecessor's place), with the Injector registered here.
  // Called by the owner once its objects are installed. Throws MissingKeyError when no Injector
  // is registered or a marked field cannot be resolved: objects before the failing one stay
  // injected, the rest are not.
  void ApplyInstall();

  // The object registered under exactly T. Throws MissingKeyError when there is none.
  template <class T>
  T* Get() const {
    return Cast<T>(Get(KeyOf<T>(), TypeNameOf<T>()));
  }
  // The object registered under exactly the class key (name is used in the error message).
  // Throws MissingKeyError when there is none.
  ObjectRef Get(TypeKey key, std::string_view name = "?") const;
  // Whether anything is registered under key.
  bool Has(TypeKey key) const { return index_.count(key) != 0; }

  // Registered objects in registration order (a replaced object keeps its predecessor's place).
  const std::vector<ObjectRef>& Objects() const { return objects_; }

  // object as a T; throws InvalidCastError when object is not of class T exactly.
  template <class T>
  static T* Cast(const ObjectRef& object) {
    if (!object) return nullptr;
    if (object.info->key != KeyOf<T>()) throw InvalidCastError(object.info->name, TypeNameOf<T>());
    return static_cast<T*>(object.address);
  }

 private:
  void InstallRef(const ObjectRef& object);
  void UninstallKey(const ObjectRef& object);

  std::vector<ObjectRef> objects_;
  std::unordered_map<TypeKey, std::size_t> index_;
};

}  // namespace cubby::core
