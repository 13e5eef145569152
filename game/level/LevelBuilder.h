// LevelBuilder: turns a LevelData into a level Template, the scene-object tree the game flow
// instantiates for a level.
#pragma once

#include <memory>

#include "engine/navigation/NavMeshData.h"
#include "engine/scene/Template.h"
#include "game/level/LevelData.h"

namespace cubby::game {

class LevelBuilder {
 public:
  // The template of one level. Each instance is a root named after the level, placed at the
  // origin, carrying a LevelController (duration, minHiderSeekCount, characterPoints, data), with
  // these children:
  //   "Floor"            layer Floor; a box 0.1 m deep whose top is at y = 0 (scale = its size),
  //                      a unit BoxCollider and a MeshRenderer of the unit box in the floor
  //                      material, whose shader tiles the top face (about 2 m a tile)
  //   "Walls"            layer Wall, at the origin; a MeshRenderer in the wall material of every
  //                      wall's box merged into one mesh (none when the level has no walls)
  //   "Walls"/"Wall"     layer Wall, one per wall box (position = centre, turned about y,
  //                      scale = size), with a unit BoxCollider and no renderer of its own
  //   "Doors"/"Door"     layer Door, the same placement, with a DoorMarker, a unit BoxCollider
  //                      and a MeshRenderer of the unit box in the wall material
  //   "CharacterPoints"  at the start centre, with CharacterPoints (radius from the data)
  //   "HidePositions"    at the origin, with HidePositionManager; one "HidePoint" child per point
  //   "Coins"/"Coin"     at each coin (the coin's centre), with a CoinMarker and a lying coin
  //                      (CoinController::Build: spinning "Pivot", trigger, sparkle, burst, sound)
  //   "Puddles"/"Puddle" at each puddle (scale x/z = its size), with a PuddleMarker, the puddle
  //                      model (a unit blob in the shared white "Puddle" material, stretched by
  //                      the scale), a unit trigger BoxCollider and a PaintPuddle of its colour
  // data must not be null; the instances share it and navigationData (which may be null when the
  // level has not been baked, as in tools that only look at the tree).
  static Template MakeTemplate(std::shared_ptr<const LevelData> data,
                               std::shared_ptr<const NavMeshData> navigationData = nullptr);
};

}  // namespace cubby::game
