// The capture scene's content.
#include "app/CaptureScene.h"

#include <memory>

#include "effects/capture/CameraDumping.h"
#include "effects/capture/CaptureShaders.h"
#include "effects/capture/Demo.h"
#include "effects/capture/SaveRenderTarget.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace cubby::app {

namespace {

// Shows the dump's off-screen image in a UI picture once the dump has made it (in its Start).
class DumpPreview : public Component {
 public:
  // Both references are filled in by BuildCaptureScene, and LateUpdate does nothing while either
  // one is empty.
  Ref<effects::CameraDumping> dump;
  Ref<UiImage> picture;
  void LateUpdate() override {
    effects::CameraDumping* d = dump.Get();
    UiImage* p = picture.Get();
    // Compared every frame rather than set once, so the picture starts without an image, gets it
    // when it exists, and follows along if the dump ever replaces it.
    if (d && p && p->sprite != d->renderTarget) p->sprite = d->renderTarget;
  }
};

// The size is built into the mesh and the transform's scale is left alone. The position is the
// block's centre, so a block stands on the floor when its y minus half its height is -1.6, the
// floor's top: BlockA has -0.9 - 0.7 = -1.6.
void AddBlock(World& world, const char* name, Vec3 position, Vec3 size, float yaw, Color color) {
  GameObject* go = world.CreateGameObject(name);
  go->transform()->SetPositionAndRotation(position, Quat::Euler(0, yaw, 0));
  MeshBuilder b;
  b.AddBox({0, 0, 0}, size, color);
  auto* r = go->AddComponent<MeshRenderer>();
  // The material is white because the block's colour is already in its vertices.
  r->mesh = b.Build(name);
  r->SetSharedMaterial(Material::Lit(Color::White(), std::string(name) + "Material"));
}

// A ring of eight coloured blocks around the dump camera's view axis, 5 m ahead of it.
std::shared_ptr<Mesh> BlockRing() {
  MeshBuilder b;
  const Color colours[] = {Color::Hex(0xFF4F6D), Color::Hex(0xFFC629), Color::Hex(0x3CCB7F),
                           Color::Hex(0x2FA8FF)};
  for (int i = 0; i < 8; ++i) {
    float a = i * kPi / 4;
    // The angle is needed twice, in radians for the position and in degrees for the rotation. For
    // i = 2 the block is centred at (0, 1.4, 5) and turned by 90 degrees, so each block keeps one
    // face towards the ring's centre.
    b.SetTransform(Mat4::TRS({std::cos(a) * 1.4f, std::sin(a) * 1.4f, 5},
                             Quat::Euler(0, 0, i * 45.0f), Vec3::One()));
    // Neighbouring centres are about 1.07 apart, so sides of 0.7 leave a gap between blocks. With
    // four colours for eight blocks, opposite blocks share a colour.
    b.AddBox({0, 0, 0}, {0.7f, 0.7f, 0.7f}, colours[i % 4]);
  }
  return b.Build("BlockRing");
}

}  // namespace

// The order follows the references: the dump camera copies the main camera's background, and the
// previewer at the end needs both the dump and the picture.
void BuildCaptureScene(World& world) {
  GameObject* camObject = world.CreateGameObject("Main Camera");
  camObject->SetTag("MainCamera");
  auto* camera = camObject->AddComponent<Camera>();
  camera->backgroundColor = Color::Hex(0x2B3140);
  camera->fieldOfView = 60;

  AddBlock(world, "Floor", {0, -1.7f, 8}, {8, 0.2f, 12}, 0, Color::Hex(0x8C96A8));
  AddBlock(world, "BlockA", {-1.3f, -0.9f, 6}, {1.2f, 1.4f, 1.2f}, 25, Color::Hex(0xFF8A5C));
  AddBlock(world, "BlockB", {1.4f, -0.5f, 7.5f}, {1.0f, 2.2f, 1.0f}, -15, Color::Hex(0x5CC8FF));
  AddBlock(world, "BlockC", {0.1f, -1.2f, 9}, {2.4f, 0.8f, 1.0f}, 5, Color::Hex(0xA0E070));

  // A translucent ghost: alpha blended, and marked Transparent for the view shader's choice.
  GameObject* ghost = world.CreateGameObject("Ghost");
  ghost->transform()->SetPosition({0.2f, 0.2f, 5});
  MeshBuilder gb;
  gb.AddEllipsoid({0, 0, 0}, {0.6f, 0.8f, 0.6f}, Color::White(), 16, 24);
  auto* gr = ghost->AddComponent<MeshRenderer>();
  gr->mesh = gb.Build("Ghost");
  auto ghostMaterial = Material::Create(Shader::Find("Cubby/Unlit"), "GhostMaterial");
  ghostMaterial->SetColor(Color{0.85f, 0.95f, 1.0f, 0.5f});
  ghostMaterial->SetBlend(BlendMode::Alpha);
  ghostMaterial->SetOverrideTag("RenderType", "Transparent");
  gr->SetSharedMaterial(ghostMaterial);

  // The tools, on a second camera at the main camera's pose.
  GameObject* dumpObject = world.CreateGameObject("DumpCamera");
  // Neither camera object is given a position, so both stay at the origin. Field of view and
  // background are matched by hand, and a change to the main camera must be repeated here for
  // saved images to show the same view.
  auto* dumpCamera = dumpObject->AddComponent<Camera>();
  dumpCamera->fieldOfView = 60;
  dumpCamera->backgroundColor = camera->backgroundColor;
  auto* dump = dumpObject->AddComponent<effects::CameraDumping>();
  dump->mesh = BlockRing();
  dump->material = Material::Create(Shader::Find("Cubby/Unlit"), "BlockRingMaterial");
  dump->replacementShader = effects::CaptureViewShader();
  // The object is switched off while the saver is added, so the saver's camera is set before its
  // Awake runs.
  dumpObject->SetActive(false);
  auto* saver = dumpObject->AddComponent<effects::SaveRenderTarget>();
  saver->camera = dumpCamera;
  dumpObject->SetActive(true);
  dumpObject->AddComponent<effects::Demo>();

  GameObject* canvasObject = world.CreateGameObject("Canvas");
  canvasObject->SetLayer(Layer::UI);
  canvasObject->AddComponent<Canvas>();
  Transform* root = canvasObject->transform();
  RectTransform* hint = RectTransform::Create(world, "Keys", root);
  // Stretched along the top edge: the width is the canvas width less 80, which leaves 40 free on
  // each side, and the top of the box lies 60 below the edge.
  hint->SetAnchors({0, 1}, {1, 1});
  hint->pivot = {0.5f, 1};
  hint->anchoredPosition = {0, -60};
  hint->sizeDelta = {-80, 260};
  auto* text = hint->gameObject()->AddComponent<Text>();
  text->SetText(
      "Space: save the camera's view\nS: save the off-screen draw\nT: show surface kinds");
  text->fontSize = 56;
  text->color = Color::White();
  RectTransform* preview = RectTransform::Create(world, "DumpPreview", root);
  // Anchor and pivot are both the bottom-right corner, so the offset moves the 360-unit square 50
  // left and 60 up from it.
  preview->SetAnchors({1, 0}, {1, 0});
  preview->pivot = {1, 0};
  preview->anchoredPosition = {-50, 60};
  preview->sizeDelta = {360, 360};
  auto* picture = preview->gameObject()->AddComponent<UiImage>();
  // The picture is for looking at only and must not take pointer input.
  picture->raycastTarget = false;
  auto* previewer = canvasObject->AddComponent<DumpPreview>();
  previewer->dump = dump;
  previewer->picture = picture;
}

}  // namespace cubby::app
