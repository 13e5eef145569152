// Builders for the paint objects: a puddle's trigger zone and a character's footprint emitters.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace cubby::effects {

class FootStepParticleController;
class PaintPuddle;

// Makes puddle a paint puddle: a trigger BoxCollider of unit size (the object's scale gives it
// the puddle's extent, 1 m tall around the surface) and a PaintPuddle showing color on surface.
PaintPuddle* AddPaintPuddle(GameObject& puddle, Renderer* surface, Color color);

// Gives character (its root, the object of its rigid body) a footprint trail, hidden until a
// puddle shows it:
//   "FootSteps"  the print emitter: World space, no emission of its own, flat quads of printSize
//                metres in the print material (FootPrintMaterial), at most 120 prints; carries
//                PaintFootStep
//   "FootSplat"  the splat emitter: a few paint drops thrown up and falling back at the feet
// and the FootStepParticleController on the root, whose `hider` is owner (the character's own
// component, naming it in the "footprint" event).
FootStepParticleController* AddFootSteps(GameObject& character, Component* owner,
                                         float printSize);

}  // namespace cubby::effects
