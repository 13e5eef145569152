// Instance ids and life tokens of scene objects.
#include "engine/scene/Object.h"

#include <atomic>

namespace cubby {

namespace {
std::atomic<int> gNextInstanceId{1};
}

Object::Object() : instanceId_(gNextInstanceId++), life_(std::make_shared<Life>()) {
  life_->object = this;
}

Object::~Object() { life_->object = nullptr; }

}  // namespace cubby
