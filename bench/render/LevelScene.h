// A level-like test scene built from the game's models and mesh primitives: maze walls, doors, coins, puddles,
// a cage, six hiders, the seeker with its depth camera and floor cone, and the play camera.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/RenderTexture.h"

namespace cubby::bench {

struct LevelScene {
  struct Obj {
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    Mat4 model;
    int layer = 0;
  };
  std::vector<Obj> objects;
  RenderCamera playCamera;
  RenderCamera depthCamera;
  std::shared_ptr<Material> coneMaterial;
  RenderSettings settings;
  Vec3 seekerPos;
  float seekerHeading = 0;

  // Builds the scene; the play camera renders to the screen (or target, when given).
  static LevelScene Build(std::shared_ptr<RenderTexture> target);
  // Updates the cone material from the depth camera and renders depth camera then play camera.
  void RenderFrame(GraphicsDevice& device, float time);
  std::vector<DrawItem> Items() const;
};

}  // namespace cubby::bench
