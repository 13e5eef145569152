// The ui module: a canvas with a rounded panel, a text and two buttons, and a tap.
// The "Plus" button is tapped twice by name through the session (as the automation script's
// tap does); its click counts up the number shown and turns the panel green. The screenshot shows
// "Taps: 2" on a green panel.
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "examples/common/Example.h"

using namespace cubby;

// A rounded button of size at anchoredPosition under parent, with a white label.
Button* AddButton(World& world, const char* name, Transform* parent, Vec2 at, const char* label,
                  Color colour) {
  RectTransform* rect = RectTransform::Create(world, name, parent);
  rect->anchoredPosition = at;
  rect->sizeDelta = {360, 160};
  auto* image = rect->gameObject()->AddComponent<UiImage>();
  image->shape = ImageShape::RoundedRect;
  image->cornerRadius = 80;
  image->color = colour;
  RectTransform* text =
      RectTransform::Create(world, std::string(name) + "Label", rect->transform());
  text->Stretch();
  auto* t = text->gameObject()->AddComponent<Text>();
  t->SetText(label);
  t->fontSize = 72;
  t->color = Color::White();
  return rect->gameObject()->AddComponent<Button>();
}

int main(int argc, char** argv) {
  examples::Example ex(argc, argv);
  World& world = ex.world();
  ex.AddCamera({0, 0, -10}, {0, 0, 0}, Color::Hex(0x0F172A));

  GameObject* canvasObject = world.CreateGameObject("Canvas");
  canvasObject->SetLayer(Layer::UI);
  canvasObject->AddComponent<Canvas>();  // 1080x1920 reference units, scaled to the screen
  Transform* root = canvasObject->transform();

  RectTransform* panel = RectTransform::Create(world, "Panel", root);
  panel->sizeDelta = {900, 1100};
  auto* panelImage = panel->gameObject()->AddComponent<UiImage>();
  panelImage->shape = ImageShape::RoundedRect;
  panelImage->cornerRadius = 60;
  panelImage->color = Color::Hex(0x334155);
  panelImage->raycastTarget = false;

  RectTransform* count = RectTransform::Create(world, "Count", panel->transform());
  count->anchoredPosition = {0, 300};
  count->sizeDelta = {800, 200};
  auto* countText = count->gameObject()->AddComponent<Text>();
  countText->fontSize = 110;
  countText->color = Color::White();
  countText->SetText("Taps: 0");

  int taps = 0;
  Button* plus = AddButton(world, "Plus", panel->transform(), {0, 0}, "+1", Color::Hex(0xF97316));
  Button* reset =
      AddButton(world, "Reset", panel->transform(), {0, -260}, "Reset", Color::Hex(0x64748B));
  plus->onClick.AddListener([&] {
    countText->SetText("Taps: " + std::to_string(++taps));
    panelImage->color = Color::Hex(0x15803D);
  });
  reset->onClick.AddListener([&] {
    taps = 0;
    countText->SetText("Taps: 0");
    panelImage->color = Color::Hex(0x334155);
  });

  ex.RunFrames(2);  // lay the canvas out once
  // Each tap presses and releases the button's centre in the next frame, as a finger would;
  // it is refused when no finger could reach the button.
  for (int i = 0; i < 2; ++i) {
    if (!ex.session().Tap("Plus")) return 1;
    ex.RunFrames(2);
  }
  return taps == 2 ? ex.Finish() : 1;
}
