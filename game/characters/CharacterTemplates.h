// The character templates the game spawns: a hider in one of the distinct hider colours and the
// seeker, each with its body, animator, trigger collider, kinematic body and effects.
#pragma once

#include "engine/scene/Template.h"

namespace cubby::game {

namespace CharacterTemplates {

// A hider in colour index (CharacterModels::HiderColor). The root carries the Hider and a
// kinematic Rigidbody (so coin triggers find the hider through the collider's body) and holds:
//   "Body"       the CharacterRenderer, the Animator (content/anim/hider.json, bool parameters
//                "move", "win", "sad") and its CharacterPoseTarget; the hider's one
//                seekerInvisibleObjects entry
//   "Trigger"    mainCollider: an upright trigger capsule the size of the body, tag "Hider"
//   the cage (CageEffect with PropModels::Cage()), the run dust (MovingEffect) and
//   "RewardRescue", the burst of particleRewardRescue; and the footprint trail
//   (effects::AddFootSteps: "FootSteps" and "FootSplat", a FootStepParticleController on the
//   root, prints 0.6 m across).
Template HiderTemplate(int index);
// The template the character manager spawns six times: instance k of every six takes colour k,
// so the hiders of a level wear six different colours, hider 0 always the first.
Template HiderTemplate();
// The seeker: the same layout with its own body and animator (content/anim/seeker.json), a
// trigger tagged "Seeker", "RewardCatch", the burst of particleRewardCatch, and a footprint trail
// of prints 0.8 m across.
Template SeekerTemplate();

}  // namespace CharacterTemplates

}  // namespace cubby::game
