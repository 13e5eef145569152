// The boosters' body materials, made in code like the rest of the game's look.
#pragma once

#include <memory>

namespace cubby {
class Material;
}  // namespace cubby

namespace cubby::game::BoosterMaterials {

// A pale, see-through ghost of the body: the player reads "the seeker cannot see me".
std::shared_ptr<Material> Invisibility();
// A bright violet glow that shows over walls: the player reads "I pass through them now".
std::shared_ptr<Material> IgnoreWall();

}  // namespace cubby::game::BoosterMaterials
