// CharacterTrigger: a marker on the object of a character's trigger collider. It has no data and
// no behaviour; it only lets scene objects carry it.
#pragma once

#include "engine/scene/Component.h"

namespace cubby::game {

class CharacterTrigger final : public Component {};

}  // namespace cubby::game
