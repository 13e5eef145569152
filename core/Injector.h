// Fills the marked fields of objects with the objects a Context has registered under the fields'
// classes, caching each class's field list on first sight.
#pragma once

#include <unordered_map>
#include <vector>

#include "core/Context.h"
#include "core/Injectable.h"

namespace cubby::core {

class Injector : public Injectable {
 public:
  CUBBY_INJECTABLE(Injector, Injectable)

  // context resolves every field this injector fills; it must outlive the injector.
  explicit Injector(Context& context);
  Injector(const Injector&) = delete;
  Injector& operator=(const Injector&) = delete;

  // Sets every marked field of value (its concrete class's own and inherited ones: own fields in
  // the order listed, then the base's) to the object registered under the field's class. Null
  // does nothing. Throws MissingKeyError at the first field whose class has nothing registered;
  // the fields before it stay set. Injecting again sets the fields again.
  template <class T>
  void Inject(T* value) {
    InjectRef(RefOf(value));
  }
  void InjectRef(const ObjectRef& value);

  // The object registered under exactly T in this injector's context.
  template <class T>
  T* Get() const {
    return _context->Get<T>();
  }
  Context& GetContext() const { return *_context; }

  // How many classes have a cached field list (tests read this).
  int CachedClassCount() const { return static_cast<int>(_fieldsMap.size()); }

 private:
  // One marked field of a class's flattened list: level counts the steps from the concrete class
  // to the class that declares the field.
  struct CachedField {
    const FieldSetter* setter;
    int level;
  };
  struct CachedClass {
    std::vector<void* (*)(void*)> toBase;  // toBase[i] converts level i to level i + 1
    std::vector<CachedField> fields;
  };
  const CachedClass& FieldsOf(const ClassInfo& info);

  std::unordered_map<TypeKey, CachedClass> _fieldsMap;
  Context* _context;
};

}  // namespace cubby::core
