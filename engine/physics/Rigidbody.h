// A kinematic rigid body: moved by its object's transform (never by forces). Colliders on this
// object and its children attach to it, so that a trigger sees one moving thing and can find
// the body (and its object) an entering collider belongs to.
#pragma once

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace cubby {

class Rigidbody final : public Component {
 public:
  Rigidbody();
  // Always kinematic here; kept so that settings read like the game expects.
  bool isKinematic = true;
  // The id its colliders carry in the physics world; unique for the life of the process.
  BodyId bodyId() const { return bodyId_; }

 private:
  BodyId bodyId_;
};

}  // namespace cubby
