// PaintFootStep: an empty marker on the object of a character's footprint emitter, so tools and
// tests can find the print emitters of a scene by type.
#pragma once

#include "engine/scene/Component.h"

namespace cubby::effects {

class PaintFootStep final : public Component {};

}  // namespace cubby::effects
