// A model made of separately posed parts, the way a skinned body is animated.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Mesh.h"

namespace cubby {

// Part i is drawn with (object matrix x pose[i]); an animator overwrites pose entries, rest holds
// the bind pose. Body poses address parts by name ("body", "footL", "footR", "handL", "handR").
struct CharacterModel {
  struct Part {
    std::string name;
    std::shared_ptr<Mesh> mesh;
    Mat4 rest;
  };
  std::vector<Part> parts;
  float height = 1.0f;  // top of the model above its feet, metres
  float radius = 0.5f;  // horizontal extent from the centre
  // Index of a part by name, -1 when missing.
  int Find(std::string_view name) const;
};

}  // namespace cubby
