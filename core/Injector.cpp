// Field collection per class and the setting of marked fields.
#include "core/Injector.h"

#include <cassert>

namespace cubby::core {

Injector::Injector(Context& context) : _context(&context) { _fieldsMap.reserve(100); }

const Injector::CachedClass& Injector::FieldsOf(const ClassInfo& info) {
  auto it = _fieldsMap.find(info.key);
  if (it != _fieldsMap.end()) return it->second;
  CachedClass collected;
  int level = 0;
  for (const ClassInfo* c = &info; c; c = c->base, ++level) {
    for (const FieldSetter& f : c->fields) collected.fields.push_back({&f, level});
    if (c->base) collected.toBase.push_back(c->toBase);
  }
  if (collected.fields.empty()) collected.toBase.clear();
  return _fieldsMap.emplace(info.key, std::move(collected)).first->second;
}

void Injector::InjectRef(const ObjectRef& value) {
  if (!value) return;
  const CachedClass& cached = FieldsOf(*value.info);
  // Address of each level of the class chain, worked out as the fields reach that level.
  void* address = value.address;
  int level = 0;
  for (const CachedField& field : cached.fields) {
    while (level < field.level) address = cached.toBase[level++](address);
    const ObjectRef resolved =
        _context->Get(field.setter->fieldClass, field.setter->fieldClassName);
    field.setter->set(address, resolved.address);
  }
}

}  // namespace cubby::core
