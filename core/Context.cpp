// Registration and lookup of objects by class.
#include "core/Context.h"

#include <cassert>

#include "core/Injector.h"

namespace cubby::core {

Context::Context() {
  objects_.reserve(100);
  index_.reserve(100);
  Install(this);
}

Context::Context(const Context& parent)
    : Injectable(), objects_(parent.objects_), index_(parent.index_) {
  Install(this);
}

void Context::InstallRef(const ObjectRef& object) {
  assert(object && "Context::Install given a null object; install objects once they exist");
  auto [it, inserted] = index_.try_emplace(object.info->key, objects_.size());
  if (inserted) {
    objects_.push_back(object);
  } else {
    objects_[it->second] = object;
  }
}

void Context::UninstallKey(const ObjectRef& object) {
  if (!object) return;
  auto it = index_.find(object.info->key);
  if (it == index_.end()) return;
  const std::size_t removed = it->second;
  index_.erase(it);
  objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(removed));
  for (auto& [key, position] : index_) {
    if (position > removed) --position;
  }
}

ObjectRef Context::Get(TypeKey key, std::string_view name) const {
  auto it = index_.find(key);
  if (it == index_.end()) throw MissingKeyError(name);
  return objects_[it->second];
}

void Context::ApplyInstall() {
  Injector* injector = Get<Injector>();
  // Injecting only sets fields and runs none of the objects' code, so the registrations cannot
  // change during the pass. Objects installed later are injected by whoever installs them.
  for (const ObjectRef& object : objects_) injector->InjectRef(object);
}

}  // namespace cubby::core
