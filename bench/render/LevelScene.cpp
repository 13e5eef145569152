// Builds and renders the level-like scene used by the rendering benchmark and screenshots.
#include "LevelScene.h"

#include <algorithm>
#include <cmath>

#include "effects/cone/VisionConeShader.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Shader.h"
#include "engine/scene/Layers.h"
#include "game/models/CharacterModels.h"
#include "game/models/ModelColors.h"
#include "game/models/PropModels.h"

namespace cubby::bench {

namespace {

std::shared_ptr<Material> White() { return Material::Lit(Color::White()); }

// Walls, floor and doors in the look the scene has always had: a wall block with a lighter, wider
// cap; a two-tone tiled floor; a door leaf with raised panels and knobs.
std::shared_ptr<Mesh> Wall(Vec3 size, Color color) {
  MeshBuilder b;
  // The cap takes 0.1 of the height, or a fifth of it for walls lower than 0.5. At height 1.4 the
  // body runs from 0 to 1.3 and the cap from there to 1.4, so the mesh stands on y = 0.
  float trim = std::min(0.1f, size.y * 0.2f);
  b.AddBox({0, (size.y - trim) * 0.5f, 0}, {size.x, size.y - trim, size.z}, color, color,
           game::Darker(color, 0.25f));
  // A slightly wider, lighter cap: from the play camera it outlines the maze.
  Color cap = game::Lighter(color, 0.22f);
  b.AddBox({0, size.y - trim * 0.5f, 0}, {size.x + 0.04f, trim, size.z + 0.04f},
           game::Lighter(color, 0.12f), cap, game::Lighter(color, 0.05f));
  return b.Build("Wall");
}

std::shared_ptr<Mesh> Floor(float width, float depth, Color a, Color c, float tile) {
  MeshBuilder b;
  // Keeps the divisions below from meeting a zero or negative tile size.
  tile = std::max(tile, 0.1f);
  int nx = std::clamp(static_cast<int>(std::ceil(width / tile)), 1, 128);
  int nz = std::clamp(static_cast<int>(std::ceil(depth / tile)), 1, 128);
  // The tile count is whole, so tiles are resized to fill the floor exactly: a width of 15 with
  // tile 2 gives 8 columns of 1.875 each.
  float tx = width / nx, tz = depth / nz;
  float x0 = -width * 0.5f, z0 = -depth * 0.5f;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < nz; ++j) {
      Color col = ((i + j) & 1) ? c : a;
      Vec3 p{x0 + i * tx, 0, z0 + j * tz};
      b.AddQuad(p, p + Vec3{tx, 0, 0}, p + Vec3{tx, 0, tz}, p + Vec3{0, 0, tz}, Vec3::Up(), col);
    }
  return b.Build("Floor");
}

std::shared_ptr<Mesh> Door(float width, float height, float thickness, Color color) {
  MeshBuilder b;
  // The leaf starts at x = 0 instead of being centred on it, so turning the model swings the door
  // about that edge.
  b.AddBox({width * 0.5f, height * 0.5f, 0}, {width, height, thickness}, color,
           game::Lighter(color, 0.35f), game::Darker(color, 0.3f));
  // Raised panels on both faces and a knob on each side.
  Color panel = game::Lighter(color, 0.15f);
  for (float side : {-1.0f, 1.0f}) {
    for (float y : {height * 0.3f, height * 0.72f})
      b.AddBox({width * 0.5f, y, side * (thickness * 0.5f + 0.01f)},
               {width * 0.62f, height * 0.3f, 0.02f}, panel);
    b.AddEllipsoid({width - 0.14f, height * 0.5f, side * (thickness * 0.5f + 0.04f)},
                   {0.05f, 0.05f, 0.05f}, Color::Hex(0xFFD54A), 6, 10);
  }
  return b.Build("Door");
}

}  // namespace

LevelScene LevelScene::Build(std::shared_ptr<RenderTexture> target) {
  LevelScene s;
  // One white lit material serves everything but the cone; the floor, wall and door colours go
  // into their meshes instead.
  auto white = White();
  const float W = 14, D = 24;
  s.objects.push_back({Floor(W, D, Color::Hex(0xF3E7D7), Color::Hex(0xEBDDCB), 2),
                       {white},
                       Mat4::Identity(),
                       Layer::Floor});
  Color wallColor = Color::Hex(0x8C8FF0);
  // center.y is where the wall's foot goes, since Wall builds upwards from y = 0.
  auto wall = [&](Vec3 center, Vec3 size) {
    s.objects.push_back({Wall(size, wallColor), {white}, Mat4::Translate(center), Layer::Wall});
  };
  const float h = 1.4f, t = 0.5f;
  // The extra t closes the corners: the side walls centred on x = 7 and -7 reach out to 7.25 on
  // each side, and so does a width of 14.5.
  wall({0, 0, D / 2}, {W + t, h, t});
  wall({0, 0, -D / 2}, {W + t, h, t});
  wall({W / 2, 0, 0}, {t, h, D});
  wall({-W / 2, 0, 0}, {t, h, D});
  // Rooms and corridors.
  wall({-3.5f, 0, 4}, {7, h, t});
  // The wall before this one ends at x = 0 and this one starts at x = 2, which leaves a doorway
  // two units wide at z = 4.
  wall({4.5f, 0, 4}, {5, h, t});
  wall({0, 0, 8}, {t, h, 8});
  wall({-2.5f, 0, -3}, {9, h, t});
  wall({3, 0, -7.5f}, {t, h, 9});
  auto doorMesh = Door(1.0f, 1.3f, 0.12f, Color::Hex(0xFF9F43));
  s.objects.push_back({doorMesh, {white}, Mat4::Translate({1.0f, 0, 4}), Layer::Door});
  s.objects.push_back({doorMesh,
                       {white},
                       Mat4::TRS({2.2f, 0, -3}, Quat::Euler(0, -35, 0), Vec3::One()),
                       Layer::Door});
  auto coin = game::PropModels::Coin();
  for (Vec3 p : {Vec3{-5, 0.5f, -8}, Vec3{-4, 0.5f, -8}, Vec3{-3, 0.5f, -8}, Vec3{5, 0.5f, 0},
                 Vec3{5, 0.5f, 1.2f}, Vec3{-5, 0.5f, 9}, Vec3{-4, 0.5f, 10}})
    s.objects.push_back({coin, {white}, Mat4::TRS(p, Quat::Euler(55, 0, 0), Vec3::One()), 0});
  s.objects.push_back({game::PropModels::Puddle(0.9f, Color::Hex(0x36C5F0), 3),
                       {white},
                       Mat4::Translate({-4.5f, 0, -0.5f}),
                       0});
  s.objects.push_back({game::PropModels::Puddle(0.7f, Color::Hex(0xFF5C8A), 7),
                       {white},
                       Mat4::Translate({4.8f, 0, -5}),
                       0});
  s.objects.push_back({game::PropModels::Cage(), {white}, Mat4::Translate({5, 0, 9}), 0});
  auto addCharacter = [&](const CharacterModel& m, Vec3 pos, float heading, int layer) {
    Mat4 root = Mat4::TRS(pos, Quat::Euler(0, heading, 0), Vec3::One());
    // Each part becomes an object of its own. The product applies the part's rest transform first,
    // then the character's heading and position.
    for (const auto& part : m.parts)
      s.objects.push_back({part.mesh, {white}, root * part.rest, layer});
  };
  // Entry i of both arrays belongs to hider i, so their lengths must match the loop count. Hider 0
  // also anchors the play camera, and hider 5 stands where the cage is.
  Vec3 hiders[] = {{0, 0, -7}, {-5, 0, -5}, {-1.5f, 0, -9}, {5, 0, -10}, {-5, 0, 7}, {5, 0, 9}};
  float headings[] = {20, 140, 300, 200, 90, 250};
  for (int i = 0; i < 6; ++i)
    addCharacter(game::CharacterModels::Hider(game::CharacterModels::HiderColor(i)), hiders[i],
                 headings[i], Layer::AI);
  s.seekerPos = {-2, 0, 1};
  s.seekerHeading = 160;
  addCharacter(game::CharacterModels::Seeker(), s.seekerPos, s.seekerHeading, Layer::AI);

  // The seeker's view: depth camera over its head, cone drawn on a floor quad around it.
  s.depthCamera.position = s.seekerPos + Vec3{0, 1.0f, 0};
  s.depthCamera.rotation = Quat::Euler(0, s.seekerHeading, 0);
  s.depthCamera.nearClip = 0.1f;
  s.depthCamera.farClip = 30;
  // Characters are on another layer, so they do not block the seeker's view. The cone must stay
  // out of this mask too, because its material samples the texture this camera draws into.
  s.depthCamera.cullingMask = Layers::MaskOf(Layer::Wall) | Layers::MaskOf(Layer::Door);
  s.depthCamera.backgroundColor = Color::Black();
  s.depthCamera.replacementShader = Shader::Find("Cubby/Depth");
  s.depthCamera.targetTexture = RenderTexture::Create(512, 256, 16, RenderTextureFormat::RFloat);
  s.depthCamera.depth = -1;
  s.coneMaterial = Material::Create(effects::VisionConeShader(), "cone");
  s.coneMaterial->SetBlend(BlendMode::Alpha);
  s.coneMaterial->cull = CullMode::Off;
  s.coneMaterial->SetColor(Color{1.0f, 0.93f, 0.35f, 0.55f});
  s.coneMaterial->SetFloat("_Range", 7.0f);
  s.coneMaterial->SetTexture("_DepthTex", s.depthCamera.targetTexture);
  MeshBuilder cone;
  // Half the quad's side, kept a little above the 7 passed as _Range so that the quad's edge does
  // not cut the cone short.
  float r = 7.5f;
  // Lifted 0.03 above the floor, which lies at y = 0, so the two surfaces do not fight in the
  // depth buffer.
  cone.AddQuad({-r, 0.03f, -r}, {r, 0.03f, -r}, {r, 0.03f, r}, {-r, 0.03f, r}, Vec3::Up(),
               Color::White());
  s.objects.push_back({cone.Build("cone"), {s.coneMaterial}, Mat4::Translate(s.seekerPos), 0});

  // The play camera: pitched 70 degrees, 20 m from the followed hider.
  Quat play = Quat::Euler(70, 0, 0);
  s.playCamera.rotation = play;
  // Stepping back along the view direction puts hider 0 in the centre; the added 4 in z then moves
  // the aim point on the floor from z = -7 to z = -3.
  s.playCamera.position = hiders[0] - (play * Vec3::Forward()) * 20.0f + Vec3{0, 0, 4};
  s.playCamera.fieldOfView = 60;
  s.playCamera.nearClip = 0.5f;
  s.playCamera.farClip = 80;
  s.playCamera.targetTexture = std::move(target);
  Color sky = Color::Hex(0x9ED8F5);
  s.playCamera.backgroundColor = sky;
  s.settings.fog = true;
  // Fog and background share one colour, so distant geometry fades into the sky. The fog ends at
  // 60, before the far plane at 80 can cut anything off visibly.
  s.settings.fogColor = sky;
  s.settings.fogStart = 24;
  s.settings.fogEnd = 60;
  return s;
}

// The items hold bare mesh pointers, so they must not outlive the entries in objects.
std::vector<DrawItem> LevelScene::Items() const {
  std::vector<DrawItem> items;
  items.reserve(objects.size());
  for (const Obj& o : objects)
    items.push_back({o.mesh.get(), o.model, o.materials, nullptr, o.layer});
  return items;
}

void LevelScene::RenderFrame(GraphicsDevice& device, float time) {
  device.BeginFrame(time);
  Vec3 p = depthCamera.position;
  Vec3 f = depthCamera.forward();
  // The view direction is flattened onto the floor plane and brought back to unit length, so a
  // camera pitch would not shorten it.
  Vec3 d = Vec3{f.x, 0, f.z}.Normalized();
  coneMaterial->SetVector("_CamPos", {p.x, p.z, d.x, d.z});
  // Passed as a cosine, 0.5 for 60 degrees. It is not taken from depthCamera's field of view, so
  // changing one does not change the other.
  coneMaterial->SetFloat("_FovCosine", std::cos(60 * kDeg2Rad));
  coneMaterial->SetMatrix("_V_Mat", depthCamera.WorldToCameraMatrix());
  coneMaterial->SetMatrix("_VP_Mat",
                          depthCamera.ProjectionMatrix() * depthCamera.WorldToCameraMatrix());
  std::vector<DrawItem> items = Items();
  // The depth camera goes first because the cone drawn by the play camera samples its texture; the
  // other way round, the cone would use the previous frame's depth.
  device.Render(depthCamera, items, settings);
  device.Render(playCamera, items, settings);
}

}  // namespace cubby::bench
