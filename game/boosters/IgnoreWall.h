// IgnoreWall: for a while the player's character walks through walls (and its trigger through
// doors) and is drawn with another body material.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace cubby {
class CharacterRenderer;
class Collider;
class GameObject;
class Material;
}  // namespace cubby

namespace cubby::game {

class Hider;
class Seeker;

// A scene component that outlives the levels. The routine turns off the collisions of the
// character's own layer with "Wall" and of its trigger's layer with "Door": layer-wide switches of
// the physics world that would outlive the level, so a routine stopped early (the level cleared,
// the app quitting, the component destroyed) puts both back, with the body material when the
// character still exists.
class IgnoreWall final : public Component {
 public:
  static constexpr const char* kName = "ignore_wall";

  // Seconds the effect lasts; the scene sets it (0 ends the effect on the next frame).
  float duration = 0.0f;
  std::shared_ptr<Material> material;

  // The routine for a hider or the seeker: the material swap and both layer switches at once,
  // then after seconds the switches back and the material back.
  Routine MakeHiderInvisibleForSeconds(Hider& hider, float seconds);
  Routine MakeHiderInvisibleForSeconds(Seeker& seeker, float seconds);
  // Start the routine with the component's own duration.
  void ApplyToTarget(Hider& hider);
  void ApplyToTarget(Seeker& seeker);

  void OnApplicationQuit() override { StopAllRoutines(); }

 private:
  Routine WalkThroughWalls(GameObject& character, CharacterRenderer* body, Collider* trigger,
                           float seconds);
};

}  // namespace cubby::game
