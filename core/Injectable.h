// What the injector knows about a class: its key, its name, its base class and its marked
// fields, declared with CUBBY_INJECTABLE instead of being discovered at run time.
#pragma once

#include <string_view>
#include <type_traits>
#include <vector>

#include "core/TypeKey.h"

namespace cubby::core {

// One marked field of a class: the exact class it is resolved by and how to set it.
struct FieldSetter {
  TypeKey fieldClass;
  std::string_view fieldClassName;
  // object: the address of the declaring class's part of the object; value: an object of
  // exactly fieldClass, or null.
  void (*set)(void* object, void* value);
};

// The injection facts of one class. base is null for a class that inherits no marked fields;
// toBase converts the address of this class's part of an object to its base's part.
struct ClassInfo {
  TypeKey key;
  std::string_view name;
  const ClassInfo* base;
  void* (*toBase)(void*);
  std::vector<FieldSetter> fields;  // this class's own marked fields, in the order listed
};

// Base of every class that is installed into a Context by its concrete class or has marked
// fields. Each concrete class declares itself with CUBBY_INJECTABLE so that the framework can tell
// its class from a pointer to a base without run-time type information.
//
// Declaring a class and its injected fields:
//
//   class PlayState : public core::State {
//     CUBBY_INJECTABLE(PlayState, core::State, &PlayState::_timer, &PlayState::_model)
//     void Initialize() override;
//     void Dispose() override;
//    private:
//     core::Timer* _timer = nullptr;    // filled with the object registered under Timer
//     GameModel* _model = nullptr;      // filled with the object registered under GameModel
//   };
//
// The first argument is the class itself, the second the base whose marked fields it inherits
// (core::Injectable when there is none), then the marked (injected) fields: being listed here is
// what marks a field, there is no separate marker on the field itself. They are pointer members
// declared in this very class, each filled with the object registered under the pointee class
// exactly (no lookup by base class). The macro ends in a public section. A class that is installed
// but has no marked fields lists none: CUBBY_INJECTABLE(GameManager, core::Injectable).
class Injectable {
 public:
  virtual ~Injectable() = default;
  // The facts of this object's concrete class.
  virtual const ClassInfo& ConcreteClass() const = 0;
  // The address of this object's concrete-class part (differs from `this` under multiple
  // inheritance); what a field of the concrete class's type is set to.
  virtual void* ConcreteAddress() = 0;

  TypeKey ConcreteKey() const { return ConcreteClass().key; }
  std::string_view ConcreteName() const { return ConcreteClass().name; }

  static const ClassInfo& StaticClass() {
    static const ClassInfo info{
        KeyOf<Injectable>(), TypeNameOf<Injectable>(), nullptr, nullptr, {}};
    return info;
  }
};

namespace detail {
template <class M>
struct MemberField;
template <class C, class F>
struct MemberField<F * C::*> {
  using Owner = C;
  using Field = F;
};

template <class C, auto Member>
FieldSetter MakeFieldSetter() {
  using Traits = MemberField<decltype(Member)>;
  static_assert(std::is_same_v<typename Traits::Owner, C>,
                "a marked field must be a pointer member declared in the class itself; fields of "
                "a base class are inherited through the base named in CUBBY_INJECTABLE");
  using F = typename Traits::Field;
  return {
      KeyOf<std::remove_cv_t<F>>(), TypeNameOf<std::remove_cv_t<F>>(),
      [](void* object, void* value) { static_cast<C*>(object)->*Member = static_cast<F*>(value); }};
}

template <class C, class Base, auto... Members>
ClassInfo MakeClassInfo() {
  static_assert(std::is_base_of_v<Injectable, Base>,
                "the base named in CUBBY_INJECTABLE must be "
                "core::Injectable or derive from it");
  static_assert(std::is_base_of_v<Base, C>, "CUBBY_INJECTABLE names a base the class lacks");
  const ClassInfo* base = std::is_same_v<Base, Injectable> ? nullptr : &Base::StaticClass();
  void* (*toBase)(void*) = [](void* p) -> void* { return static_cast<Base*>(static_cast<C*>(p)); };
  return {KeyOf<C>(), TypeNameOf<C>(), base, toBase, {MakeFieldSetter<C, Members>()...}};
}

// Classes that do not derive from Injectable are registered under their static class and have
// no marked fields.
template <class T>
const ClassInfo& PlainClassInfo() {
  static const ClassInfo info{KeyOf<T>(), TypeNameOf<T>(), nullptr, nullptr, {}};
  return info;
}
}  // namespace detail

// A registered or injected object with its class facts: address is the concrete-class part.
struct ObjectRef {
  void* address = nullptr;
  const ClassInfo* info = nullptr;
  explicit operator bool() const { return address != nullptr; }
};

// The reference of object by its concrete class (Injectable) or its static class (any other).
template <class T>
ObjectRef RefOf(T* object) {
  if (!object) return {};
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_base_of_v<Injectable, U>) {
    U* o = const_cast<U*>(object);
    return {o->ConcreteAddress(), &o->ConcreteClass()};
  } else {
    return {const_cast<U*>(object), &detail::PlainClassInfo<U>()};
  }
}

}  // namespace cubby::core

#define CUBBY_INJECTABLE(Class, Base, ...)                                                 \
 public:                                                                                   \
  static const ::cubby::core::ClassInfo& StaticClass() {                                   \
    static const ::cubby::core::ClassInfo info =                                           \
        ::cubby::core::detail::MakeClassInfo<Class, Base __VA_OPT__(, ) __VA_ARGS__>();    \
    return info;                                                                           \
  }                                                                                        \
  const ::cubby::core::ClassInfo& ConcreteClass() const override { return StaticClass(); } \
  void* ConcreteAddress() override { return this; }
