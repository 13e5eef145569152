// The ray-fan and depth-test scenes.
#include "app/ConeScenes.h"

#include "effects/cone/DepthTest.h"
#include "effects/cone/RadarController.h"
#include "effects/cone/VisionConeShader.h"
#include "effects/small/Rotate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace cubby::app {

namespace {

// Builds two small scenes that show what can be seen from a turning point among walls: one as a
// mesh fan, the other as a cone that a shader paints on the floor from a depth camera's image.
// Both start with the same room and overhead camera, then add the turning object and hand the
// effect component the objects it works on. Layers tie the parts together, since walls and doors
// get colliders and are also what the depth camera draws. The builders only add objects and clear
// nothing, so each is meant for a world without another main camera.
GameObject* Block(World& world, const char* name, int layer, Vec3 center, Vec3 size, Color color,
                  float heading = 0.0f) {
  GameObject* go = world.CreateGameObject(name);
  go->SetLayer(layer);
  go->transform()->SetLocalPosition(center);
  go->transform()->SetLocalRotation(Quat::Euler(0, heading, 0));
  // The mesh is a unit cube and the scale gives it its size. The collider below gets no size of
  // its own here, so the scale must stay in step with what is drawn.
  go->transform()->SetLocalScale(size);
  MeshBuilder b;
  b.AddBox({0, 0, 0}, {1, 1, 1}, color);
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = b.Build(name);
  r->SetSharedMaterial(Material::Lit(Color::White()));
  // The floor and the radar target get no collider, so no physics query can hit the target that
  // stands at the fan's own centre.
  if (layer == Layer::Wall || layer == Layer::Door) go->AddComponent<BoxCollider>();
  return go;
}

// A floor, three walls and a door around the origin, all within 3 m.
void BuildRoom(World& world) {
  // Centred half its thickness below zero, so the floor's top is at y = 0. The walls and the door
  // are 1.5 high with centres at 0.75 and so stand exactly on it.
  Block(world, "Floor", Layer::Floor, {0, -0.05f, 0}, {12, 0.1f, 12}, Color::Hex(0xE8E2D6));
  Block(world, "WallNorth", Layer::Wall, {0.6f, 0.75f, 2.0f}, {2.4f, 1.5f, 0.25f},
        Color::Hex(0x8E9BB5));
  Block(world, "WallEast", Layer::Wall, {2.2f, 0.75f, -0.6f}, {0.25f, 1.5f, 2.0f},
        Color::Hex(0x8E9BB5));
  Block(world, "WallSouthWest", Layer::Wall, {-1.6f, 0.75f, -1.6f}, {1.6f, 1.5f, 0.25f},
        Color::Hex(0x8E9BB5), 45.0f);
  Block(world, "Door", Layer::Door, {-1.5f, 0.75f, 0.9f}, {0.15f, 1.5f, 1.0f},
        Color::Hex(0xC07A3E));
}

Camera* MainCamera(World& world) {
  GameObject* go = world.CreateGameObject("MainCamera");
  go->SetTag("MainCamera");
  // From 9.5 up and pitched down by 64 degrees, the view axis meets the floor about 9.5 / tan(64°)
  // = 4.6 ahead, at z of about 0.1, which keeps the room's middle in the centre of the picture.
  go->transform()->SetPositionAndRotation({0, 9.5f, -4.5f}, Quat::Euler(64, 0, 0));
  auto* cam = go->AddComponent<Camera>();
  cam->fieldOfView = 60.0f;
  cam->backgroundColor = Color::Hex(0x30384A);
  return cam;
}

}  // namespace

void BuildRadarFanScene(World& world) {
  BuildRoom(world);
  MainCamera(world);

  // The target turns on the spot, so the fan sweeps over the walls and the door.
  GameObject* target = Block(world, "Target", Layer::Default, {0, 0.3f, 0}, {0.3f, 0.6f, 0.3f},
                             Color::Hex(0xE04848));
  target->AddComponent<effects::Rotate>();

  // The fan's vertices are world positions: its object stays at the origin.
  GameObject* fanObject = world.CreateGameObject("RadarFan");
  auto* fanRenderer = fanObject->AddComponent<MeshRenderer>();
  auto material = Material::Create(Shader::Find("Cubby/Unlit"), "RadarFan");
  material->SetColor(Color{1.0f, 0.32f, 0.22f, 0.55f});
  material->SetBlend(BlendMode::Alpha);
  // With culling off the fan shows whichever way its triangles wind.
  material->cull = CullMode::Off;
  fanRenderer->SetSharedMaterial(material);
  auto* fan = fanObject->AddComponent<effects::RadarController>();
  fan->target = target->transform();
  fan->offset = {0, -0.28f, 0};  // a little over the floor
  fan->meshFilter = fanRenderer;
  // Long enough to reach the walls: the near face of WallNorth is at z = 2.0 - 0.125 = 1.875.
  fan->radius = 3.0f;
  fan->fov = 90.0f;
  fan->resolution = 64;
}

void BuildDepthTestScene(World& world) {
  BuildRoom(world);
  MainCamera(world);

  // The depth camera turns on the spot at eye height and sees only walls and doors.
  GameObject* eye = world.CreateGameObject("DepthTest");
  eye->transform()->SetLocalPosition({0, 0.3f, 0});
  eye->AddComponent<effects::Rotate>();
  auto* depthCam = eye->AddComponent<Camera>();
  depthCam->fieldOfView = 60.0f;
  depthCam->nearClip = 0.05f;
  depthCam->farClip = 100.0f;
  // The floor quad that displays the cone is on neither layer, so it cannot appear in the depth
  // image it is painted from.
  depthCam->cullingMask = Layers::MaskOf(Layer::Wall) | Layers::MaskOf(Layer::Door);
  depthCam->backgroundColor = Color{0, 0, 0, 0};
  // Far below the main camera, whose depth is left at its default, so that the depth image is
  // drawn before the view that uses it.
  depthCam->depth = -100.0f;

  // The cone it sees, on a floor quad around it.
  auto view = Material::Create(effects::VisionConeShader(), "DepthTestView");
  view->SetBlend(BlendMode::Alpha);
  view->cull = CullMode::Off;
  view->SetColor(Color{1.0f, 0.32f, 0.22f, 0.6f});
  // Matches the quad below, which reaches 4 from the centre on each side. A longer range would be
  // cut off at the quad's edges.
  view->SetFloat("_Range", 4.0f);
  view->SetFloat("_RimWidth", 0.07f);
  GameObject* floor = world.CreateGameObject("DepthTestFloor");
  // Raised slightly above the room's floor, whose top is at y = 0, because two surfaces at the
  // same height would flicker against each other.
  floor->transform()->SetLocalPosition({0, 0.01f, 0});
  MeshBuilder b;
  b.AddQuad({-4, 0, -4}, {4, 0, -4}, {4, 0, 4}, {-4, 0, 4}, Vec3::Up(), Color::White());
  auto* floorRenderer = floor->AddComponent<MeshRenderer>();
  floorRenderer->mesh = b.Build("DepthTestFloor");
  floorRenderer->SetSharedMaterial(view);

  // The depth image in the top-left corner, at the target's 2:1 shape.
  GameObject* canvasObject = world.CreateGameObject("Canvas");
  canvasObject->SetLayer(Layer::UI);
  canvasObject->AddComponent<Canvas>();
  RectTransform* frame = RectTransform::Create(world, "DepthImage", canvasObject->transform());
  frame->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  frame->pivot = {0.0f, 1.0f};
  frame->anchoredPosition = {40, -40};
  frame->sizeDelta = {512, 256};
  auto* image = frame->gameObject()->AddComponent<UiImage>();
  // The image is only a display and should not catch pointer input.
  image->raycastTarget = false;

  eye->SetActive(false);  // Awake runs once everything is in place
  auto* rig = eye->AddComponent<effects::DepthTest>();
  rig->camera = depthCam;
  rig->depthReplacementShader = Shader::Find("Cubby/Depth");
  rig->materialView = view;
  // The image gets no sprite here. It is handed to the rig, which is why the canvas is built
  // first.
  rig->rawImage = image;
  eye->SetActive(true);
}

}  // namespace cubby::app
