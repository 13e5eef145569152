// The objects the small effects drive, built in code: the cage of a caught hider with its smoke,
// text burst, rescue sparkles and sounds, the run smoke, and the speed-boost sparks at the feet.
#pragma once

#include <memory>

#include "effects/small/CageEffect.h"
#include "effects/small/MovingEffect.h"
#include "effects/small/SpeedBoostEffect.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"

namespace cubby::effects {

// The text of the burst over a caught hider ("Help!").
inline constexpr const char* kCageBurstText = "救命!";
// The names the cage's sounds are found under in SoundLibrary.
inline constexpr const char* kCaughtSound = "Catch";
inline constexpr const char* kRescuedSound = "Rescue";

// Adds a CageEffect to hider with its pieces as children, all at the hider's feet: "Cage" (a mesh
// renderer of cageModel, hidden until a catch), "Smoke" (a grey puff), "Text" (the burst text
// rising over the head again and again while caught; hidden until a catch), "Recure" (sparkles)
// and the "Caught" and "Rescued" sounds, whose clips are the SoundLibrary's kCaughtSound and
// kRescuedSound (the game registers them). A null cageModel leaves the cage without a renderer
// (with a warning), an unregistered sound leaves its source silent (with a warning); everything
// else still works.
CageEffect* AddCageEffect(GameObject& hider, std::shared_ptr<Mesh> cageModel);

// Adds a MovingEffect to hider with its "RunSmoke" child: a small puff of dust at the feet.
MovingEffect* AddMovingEffect(GameObject& hider);

// Adds a SpeedBoostEffect to character, disabled (the speed booster enables it), with two hidden
// children "BoostLeft" and "BoostRight": streams of sparks left behind in world space, kept at
// footLeft and footRight while the effect is enabled.
SpeedBoostEffect* AddSpeedBoostEffect(GameObject& character, Transform* footLeft,
                                      Transform* footRight);

}  // namespace cubby::effects
