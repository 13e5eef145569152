// The game's models built in code (walls, floors, doors, coins, puddles, cage, hider and seeker).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace cubby {

// A character made of separately posed parts, the way a skinned body is animated: part i is drawn
// with (object matrix x pose[i]); an animator overwrites pose entries, rest holds the bind pose.
struct CharacterModel {
  struct Part {
    std::string name;  // "body", "footL", "footR", "handL", "handR"
    std::shared_ptr<Mesh> mesh;
    Mat4 rest;
  };
  std::vector<Part> parts;
  float height = 1.0f;  // top of the model above its feet, metres
  float radius = 0.5f;  // horizontal extent from the centre
  // Index of a part by name, -1 when missing.
  int Find(std::string_view name) const;
};

// All meshes are vertex coloured: draw them with a white "Cubby/Lit" material (or tint it through
// "_Color"). Sizes are in metres; models stand on y = 0 and face +z.
namespace ProceduralModels {

// A wall block of the given size centred over the origin (bottom at y = 0), with a lighter top
// edge so wall tops read as outlines from a high camera.
std::shared_ptr<Mesh> Wall(Vec3 size, Color color);
// A floor of width x depth centred on the origin at y = 0 with a soft two-tone tile pattern.
std::shared_ptr<Mesh> Floor(float width, float depth, Color colorA, Color colorB,
                            float tile = 2.0f);
// A door leaf (width along x, hinge at x = 0 so it swings about its own origin) with a knob.
std::shared_ptr<Mesh> Door(float width, float height, float thickness, Color color);
// An upright gold coin (facing +z) with a darker rim and a raised centre, centred on the origin.
std::shared_ptr<Mesh> Coin(float radius = 0.3f, Color gold = Color::Hex(0xFFC629));
// A flat, irregular paint blob lying just above y = 0; seed varies the outline.
std::shared_ptr<Mesh> Puddle(float radius, Color color, uint32_t seed = 1);
// A round cage: bottom and top rings joined by vertical bars.
std::shared_ptr<Mesh> Cage(float radius = 0.7f, float height = 1.4f,
                           Color color = Color::Hex(0x8A8FA3), int bars = 12);
// A hider: small, round, big white eyes with dark pupils, in the given body colour.
CharacterModel Hider(Color bodyColor);
// The seeker: taller and bulkier, dark body, red headband, angry brows.
CharacterModel Seeker(Color bodyColor = Color::Hex(0x3B3552),
                      Color bandColor = Color::Hex(0xE8413A));

// Friendly, clearly distinct hider colours (index wraps around).
Color HiderColor(int index);

}  // namespace ProceduralModels

}  // namespace cubby
