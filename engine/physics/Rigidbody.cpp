// Rigidbody: hands out process-wide body ids.
#include "engine/physics/Rigidbody.h"

#include <atomic>

namespace cubby {

namespace {
std::atomic<BodyId> gNextBody{1};
}

Rigidbody::Rigidbody() : bodyId_(gNextBody++) {}

}  // namespace cubby
