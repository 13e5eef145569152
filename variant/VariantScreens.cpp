// The screens' layout: a canvas of 1080 x 1920 reference units.
#include "variant/VariantScreens.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "variant/MenuHud.h"

namespace cubby::variant {

namespace {

const Color kInk = Color::Hex(0x2F2A45);

RectTransform* Panel(World& world, const std::string& name, Transform* parent, Vec2 anchor,
                     Vec2 position, Vec2 size) {
  RectTransform* r = RectTransform::Create(world, name, parent);
  r->SetAnchors(anchor, anchor);
  r->pivot = anchor;
  r->anchoredPosition = position;
  r->sizeDelta = size;
  return r;
}

Text* Label(World& world, const std::string& name, Transform* parent, const std::string& text,
            float size, Color color) {
  RectTransform* r = RectTransform::Create(world, name, parent);
  r->Stretch();
  auto* t = r->gameObject()->AddComponent<Text>();
  t->SetText(text);
  t->fontSize = size;
  t->color = color;
  return t;
}

Button* BigButton(World& world, const std::string& name, Transform* parent, Vec2 anchor,
                  Vec2 position, Color fill, Color shade, const std::string& caption) {
  RectTransform* r = Panel(world, name, parent, anchor, position, {430, 170});
  auto* image = r->gameObject()->AddComponent<UiImage>();
  image->shape = ImageShape::RoundedRect;
  image->cornerRadius = 85;
  image->color = fill;
  image->shadowOffset = {0, -14};
  image->shadowColor = shade;
  auto* button = r->gameObject()->AddComponent<Button>();
  Text* t = Label(world, name + "Label", r->transform(), caption, 84, Color::White());
  t->outlineWidth = 6;
  t->outlineColor = shade;
  return button;
}

MenuHud* BuildMenu(World& world, Transform* canvas) {
  RectTransform* screen = RectTransform::Create(world, "MenuHud", canvas);
  screen->Stretch();
  auto* menu = screen->gameObject()->AddComponent<MenuHud>();

  RectTransform* banner =
      Panel(world, "LevelBanner", screen->transform(), {0.5f, 1.0f}, {0, -110}, {600, 150});
  auto* bannerImage = banner->gameObject()->AddComponent<UiImage>();
  bannerImage->shape = ImageShape::RoundedRect;
  bannerImage->cornerRadius = 75;
  bannerImage->color = Color::White().WithAlpha(0.92f);
  bannerImage->shadowOffset = {0, -10};
  bannerImage->shadowColor = Color{0, 0, 0, 0.18f};
  bannerImage->raycastTarget = false;
  menu->TxtLevelName = Label(world, "TxtLevelName", banner->transform(), "", 88, kInk);

  menu->BtnHide = BigButton(world, "BtnHide", screen->transform(), {0.5f, 0.0f}, {-245, 200},
                            Color::Hex(0x4CC38A), Color::Hex(0x2E8A5E), "HIDE");
  menu->BtnSeek = BigButton(world, "BtnSeek", screen->transform(), {0.5f, 0.0f}, {245, 200},
                            Color::Hex(0xFF6B8B), Color::Hex(0xC2405E), "SEEK");
  return menu;
}

}  // namespace

VariantScreens BuildScreens(World& world) {
  GameObject* canvasObject = world.CreateGameObject("Canvas");
  canvasObject->SetLayer(Layer::UI);
  canvasObject->AddComponent<Canvas>();
  VariantScreens screens;
  screens.menuHud = BuildMenu(world, canvasObject->transform());
  // Screens start hidden; the states show them.
  screens.menuHud->gameObject()->SetActive(false);
  return screens;
}

}  // namespace cubby::variant
