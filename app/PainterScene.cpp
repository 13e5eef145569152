// The painter scene's content and its small save-and-colour control.
#include "app/PainterScene.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "effects/capture/CapturePng.h"
#include "effects/painter/PaintUVSpaceShader.h"
#include "effects/painter/PaintableMeshes.h"
#include "effects/painter/PaintedSubject.h"
#include "effects/painter/Painter.h"
#include "engine/input/InputSystem.h"
#include "engine/log/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace cubby::app {

namespace {

// Sets up a small painting scene and the controls that recolour the paint and save the result.
// BuildPainterScene makes the camera, floor and three subjects, hands the subjects to one Painter,
// then adds the canvas and a PaintingControls beside the painter. Keys and buttons end in the same
// two methods, NextColor and Save, which reach the painter through a Ref. The palette index and
// the painter's colour must stay in step, so both start at entry 0.
const Color kPalette[] = {Color::Hex(0xFF4F6D), Color::Hex(0x2FA8FF), Color::Hex(0xFFC629),
                          Color::Hex(0x3CCB7F), Color::Hex(0x8A5CFF)};
// Taken from the array itself, so a colour added to the palette joins the cycle without another
// edit.
constexpr int kPaletteSize = static_cast<int>(std::size(kPalette));

// A soft round brush: full paint in the inner 60% of the radius, fading to none at the edge.
std::shared_ptr<Texture2D> SoftRoundBrush() {
  constexpr int kSize = 64;
  Image img(kSize, kSize, 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Sampling at pixel centres keeps the brush symmetric: x = 0 gives dx = -0.984 and x = 63
      // gives +0.984.
      float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      // The fade covers the outer 40% of the radius: r = 0.8 gives 1 - 0.2 / 0.4 = 0.5. In the
      // corners r reaches about 1.39, where the formula turns negative, so max holds the alpha at
      // 0.
      float a = r <= 0.6f ? 1.0f : std::max(0.0f, 1.0f - (r - 0.6f) / 0.4f);
      img.SetPixel(x, y, Color{1, 1, 1, a});
    }
  return Texture2D::Create(img);
}

// Changes the painter's colour and saves the painted textures, from keys or the two buttons.
class PaintingControls : public Component {
 public:
  Ref<effects::Painter> painter;
  Ref<Text> colorLabel;

  // GetKeyDown fires on the press, so holding C does not run through the palette, nor does holding
  // S write files every frame.
  void Update() override {
    const InputSystem& input = InputSystem::Of(world());
    if (input.GetKeyDown("c")) NextColor();
    if (input.GetKeyDown("s")) Save();
  }

  void NextColor() {
    effects::Painter* p = painter.Get();
    // Leaves before the index moves, so the index never gets ahead of the colour in the painter.
    if (!p) return;
    // Wraps from the last entry to the first: with five colours, 4 becomes (4 + 1) % 5 = 0.
    colour_ = (colour_ + 1) % kPaletteSize;
    p->color = kPalette[colour_];
    if (Text* t = colorLabel.Get()) t->color = kPalette[colour_];
  }

  // Each subject's painted texture to painted-<name>.png in the data folder.
  void Save() {
    effects::Painter* p = painter.Get();
    GraphicsDevice* device = GraphicsDevice::Current();
    if (!p || !device) {
      Log::Warning("painter: nothing saved (no graphics device in this run)");
      return;
    }
    const DataFolder& folder = world().Service<DataFolder>();
    std::string error;
    // The folder is made ready once, before any pixels are read; on failure the reason is logged
    // and no subject is tried.
    if (!folder.Ensure(&error)) {
      Log::Warning("painter: nothing saved: " + error);
      return;
    }
    for (const Ref<effects::PaintedSubject>& ref : p->subjects) {
      effects::PaintedSubject* s = ref.Get();
      // A subject that is gone or has no texture is skipped, and the others are still saved.
      if (!s || !s->mainTexture) continue;
      // ReadPixels takes no texture and reads the current target, so each subject's texture is
      // bound for the read and the earlier target is put back straight after. Without that, later
      // drawing could land in a painted texture.
      std::shared_ptr<RenderTexture> previous = device->renderTarget();
      device->SetRenderTarget(s->mainTexture);
      Image img = device->ReadPixels();
      device->SetRenderTarget(previous);
      // The object's name is the only thing that tells the files apart, so subjects need distinct
      // names.
      effects::WriteCapturePng(folder.File("painted-" + s->gameObject()->name() + ".png"), img);
    }
  }

 private:
  int colour_ = 0;
};

// Makes one paintable object, turned by yaw degrees about the vertical axis, with a material of
// its own named after it. The caller must put the returned subject in the painter's list.
effects::PaintedSubject* AddSubject(World& world, const char* name, std::shared_ptr<Mesh> mesh,
                                    Vec3 position, float yaw) {
  GameObject* go = world.CreateGameObject(name);
  go->transform()->SetPositionAndRotation(position, Quat::Euler(0, yaw, 0));
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->SetSharedMaterial(Material::Lit(Color::White(), std::string(name) + "Material"));
  auto* subject = go->AddComponent<effects::PaintedSubject>();
  subject->textureSize = 1024;
  return subject;
}

// Builds a button in a bottom corner and hands its label back through text, which must not be
// null. The anchor also serves as the pivot and picks the margin's sign, so the button is pushed
// inwards: x = 0 gives +60, x = 1 gives -60.
RectTransform* AddButton(World& world, Transform* root, const char* name, const char* label,
                         Vec2 anchor, Color textColor, Text** text) {
  RectTransform* button = RectTransform::Create(world, name, root);
  button->SetAnchors(anchor, anchor);
  button->pivot = anchor;
  button->anchoredPosition = {anchor.x < 0.5f ? 60.0f : -60.0f, 80};
  button->sizeDelta = {400, 150};
  auto* image = button->gameObject()->AddComponent<UiImage>();
  image->shape = ImageShape::RoundedRect;
  // Half of the 150 height, which makes the ends full half circles.
  image->cornerRadius = 75;
  image->color = Color::White().WithAlpha(0.92f);
  image->shadowOffset = {0, -10};
  image->shadowColor = Color{0, 0, 0, 0.2f};
  button->gameObject()->AddComponent<Button>();
  RectTransform* labelRect =
      RectTransform::Create(world, std::string(name) + "Label", button->transform());
  labelRect->Stretch();
  auto* t = labelRect->gameObject()->AddComponent<Text>();
  t->SetText(label);
  t->fontSize = 72;
  t->color = textColor;
  // The label covers the whole button, so it must let presses through to the button beneath.
  t->raycastTarget = false;
  *text = t;
  return button;
}

}  // namespace

void BuildPainterScene(World& world) {
  GameObject* camObject = world.CreateGameObject("Main Camera");
  camObject->SetTag("MainCamera");
  auto* camera = camObject->AddComponent<Camera>();
  camera->backgroundColor = Color::Hex(0xDCE6F0);
  camera->fieldOfView = 50;
  camera->nearClip = 0.1f;
  camera->farClip = 60;
  camObject->transform()->SetPositionAndRotation({0, 3.4f, -10.5f}, Quat::Euler(13, 0, 0));

  RenderSettings& look = RenderSystem::Of(world).settings;
  look.fog = false;

  // The floor is not painted; it only stands under the objects.
  GameObject* floor = world.CreateGameObject("Floor");
  MeshBuilder fb;
  // Centred at -0.05 and 0.1 thick, the floor has its top at y = 0; each subject's height is
  // chosen to rest there, such as the 2.6 high board centred at 1.3.
  fb.AddBox({0, -0.05f, 0}, {14, 0.1f, 14}, Color::Hex(0xB9C4CF));
  auto* floorRenderer = floor->AddComponent<MeshRenderer>();
  floorRenderer->mesh = fb.Build("Floor");
  floorRenderer->SetSharedMaterial(Material::Lit(Color::White(), "FloorMaterial"));

  // A board, a crate in front of its right half (hiding part of it from the camera) and a ball.
  std::vector<Ref<effects::PaintedSubject>> subjects;
  subjects.push_back(AddSubject(world, "Board",
                                effects::PaintableBox({4.4f, 2.6f, 0.2f}, Color::Hex(0xF4F1EA)),
                                {0, 1.3f, 2.0f}, 0));
  subjects.push_back(AddSubject(world, "Crate",
                                effects::PaintableBox({1.3f, 1.3f, 1.3f}, Color::Hex(0xF1E3C8)),
                                {0.9f, 0.65f, -0.2f}, 20));
  MeshBuilder ball;
  ball.AddEllipsoid({0, 0, 0}, {0.7f, 0.7f, 0.7f}, Color::Hex(0xF4F1EA), 24, 40);
  subjects.push_back(AddSubject(world, "Ball", ball.Build("Ball"), {-1.6f, 0.7f, -0.6f}, 0));

  GameObject* painterObject = world.CreateGameObject("Painter");
  // Kept inactive until the material, brush and subjects are set, so the painter does not become
  // active half configured.
  painterObject->SetActive(false);
  auto* painter = painterObject->AddComponent<effects::Painter>();
  painter->uvSpaceMaterial = effects::MakeUVSpaceMaterial();
  painter->brushSize = 90;
  painter->color = kPalette[0];
  painter->brushTexture = SoftRoundBrush();
  // The local list is emptied by the move and must not be used below.
  painter->subjects = std::move(subjects);
  painterObject->SetActive(true);

  // The two buttons sit at the bottom corners, over the floor, so pressing them paints nothing.
  GameObject* canvasObject = world.CreateGameObject("Canvas");
  canvasObject->SetLayer(Layer::UI);
  canvasObject->AddComponent<Canvas>();
  Transform* root = canvasObject->transform();
  Text* colorText = nullptr;
  Text* saveText = nullptr;
  RectTransform* colorButton =
      AddButton(world, root, "ColorButton", "Colour", {0, 0}, kPalette[0], &colorText);
  RectTransform* saveButton =
      AddButton(world, root, "SaveButton", "Save", {1, 0}, Color::Hex(0x3B3552), &saveText);

  auto* controls = painterObject->AddComponent<PaintingControls>();
  controls->painter = painter;
  controls->colorLabel = colorText;
  // The listeners hold a Ref instead of a raw pointer, so a click after the controls are destroyed
  // does nothing.
  Ref<PaintingControls> ref(controls);
  colorButton->gameObject()->GetComponent<Button>()->onClick.AddListener([ref] {
    if (PaintingControls* c = ref.Get()) c->NextColor();
  });
  saveButton->gameObject()->GetComponent<Button>()->onClick.AddListener([ref] {
    if (PaintingControls* c = ref.Get()) c->Save();
  });
}

}  // namespace cubby::app
