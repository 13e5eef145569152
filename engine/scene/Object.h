// Base of scene objects and components: an instance id and a life token, and Ref<T>, a handle
// that reads null once its object has been destroyed.
#pragma once

#include <memory>
#include <string>

namespace cubby {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique per object for the life of the process; never reused.
  int GetInstanceID() const { return instanceId_; }

  // Shared with every Ref to this object; its pointer is cleared when the object is destroyed.
  struct Life {
    Object* object = nullptr;
  };
  const std::shared_ptr<Life>& life() const { return life_; }

 private:
  int instanceId_;
  std::shared_ptr<Life> life_;
};

// A non-owning handle to an Object (a GameObject or a Component) that reads as null once the
// object has been destroyed, so that stale references are detected instead of dangling.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) life_ = static_cast<const Object*>(object)->life();
  }
  template <typename U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  // The object, or nullptr when unset or destroyed.
  T* Get() const { return life_ && life_->object ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Object::Life> life_;
};

}  // namespace cubby
