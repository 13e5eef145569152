// The view cone's objects: visualizer, depth camera and floor quad.
#include "effects/cone/RadarRig.h"

#include <algorithm>
#include <cmath>

#include "effects/cone/VisionConeShader.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace cubby::effects {

// Assembles the view cone in code: a root with the visualizer, a depth camera and a floor quad
// below it. The function here turns the look's cosine into the degrees the visualizer takes,
// clamping first because acos is undefined outside -1 to 1; 0.5 gives 60. AddRadarVisualizer keeps
// the root inactive until the parts are connected, then returns the visualizer, which the world's
// root object holds.
float RadarFovForCosine(float halfAngleCosine) {
  return std::acos(std::clamp(halfAngleCosine, -1.0f, 1.0f)) * 180.0f / kPi;
}

RadarVisualizer* AddRadarVisualizer(World& world, const RadarLook& look) {
  GameObject* root = world.CreateGameObject("RadarVisualizer");
  root->SetActive(false);  // Awake runs once the camera and material are in place

  GameObject* camObject = world.CreateGameObject("DepthCamera", root->transform());
  auto* cam = camObject->AddComponent<Camera>();
  cam->fieldOfView = 60.0f;
  cam->nearClip = 0.05f;
  cam->farClip = 100.0f;
  // Only walls and doors enter the depth image, the same layers that stop RadarController's rays;
  // the floor quad is on Default and so stays out of it.
  cam->cullingMask = Layers::MaskOf(Layer::Wall) | Layers::MaskOf(Layer::Door);
  cam->clearFlags = CameraClear::SolidColor;
  cam->backgroundColor = Color{0, 0, 0, 0};
  cam->depth = -100.0f;

  auto material = Material::Create(VisionConeShader(), "VisionCone");
  material->SetBlend(BlendMode::Alpha);
  material->cull = CullMode::Off;
  material->SetColor(look.color);
  material->SetFloat("_Range", look.range);
  material->SetFloat("_RimWidth", look.rimWidth);

  GameObject* floor = world.CreateGameObject("ConeFloor", root->transform());
  floor->SetLayer(Layer::Default);
  // Relative to the root: with the root at eye height the quad lies floorLift above the ground. An
  // eyeHeight of 1.5 and a floorLift of 0.02 give -1.48.
  floor->transform()->SetLocalPosition({0, look.floorLift - look.eyeHeight, 0});
  MeshBuilder b;
  // Half the quad's side, so a circle of radius range just fits: a range of 5 makes a 10 x 10
  // quad.
  const float r = look.range;
  b.AddQuad({-r, 0, -r}, {r, 0, -r}, {r, 0, r}, {-r, 0, r}, Vec3::Up(), Color::White());
  auto* renderer = floor->AddComponent<MeshRenderer>();
  renderer->mesh = b.Build("ConeFloor");
  renderer->SetSharedMaterial(material);

  auto* radar = root->AddComponent<RadarVisualizer>();
  radar->offset = {0, look.eyeHeight, 0};
  radar->depthRenderCamera = cam;
  radar->fov = RadarFovForCosine(look.halfAngleCosine);
  radar->depthReplacementShader = Shader::Find("Cubby/Depth");
  // The same material object the floor renderer was given, so values set through materialView show
  // on the quad.
  radar->materialView = material;
  root->SetActive(true);
  return radar;
}

}  // namespace cubby::effects
