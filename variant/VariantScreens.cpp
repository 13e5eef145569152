// The screens' layout: a canvas of 1080 x 1920 reference units.
#include "variant/VariantScreens.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "variant/GameHud.h"
#include "variant/MenuHud.h"

namespace cubby::variant {

namespace {

// Builds the whole interface in code: BuildScreens makes one canvas, and four builders each hang a
// screen root under it, add the screen's HUD component there and fill that component's pointers
// with the widgets they create. Panel, Label, BigButton and Image are the shared pieces. Panel
// fixes a box's place and size, and the others put graphics or text on such a box. Creation order
// matters, since later siblings lie over earlier ones both for drawing and for touches. No game
// logic runs here; the HUD components get their widgets through the stored pointers.
const Color kInk = Color::Hex(0x2F2A45);

// Both anchors and the pivot are set to the same point, so position is the offset from that point
// of the parent to the same point of the panel, and size is the real size rather than a margin.
// With anchor {1, 1} and position {-40, -60}, the panel's top right corner sits 40 left of and 60
// below the parent's top right corner.
RectTransform* Panel(World& world, const std::string& name, Transform* parent, Vec2 anchor,
                     Vec2 position, Vec2 size) {
  RectTransform* r = RectTransform::Create(world, name, parent);
  r->SetAnchors(anchor, anchor);
  r->pivot = anchor;
  r->anchoredPosition = position;
  r->sizeDelta = size;
  return r;
}

// The text object stretches over its parent, so the parent's size is the text box. To move or
// resize a label, change the panel passed as parent.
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

// The caption is a child object, so the button's own object carries the image and Button but no
// Text. BuildEndGame depends on this when it searches for the label.
Button* BigButton(World& world, const std::string& name, Transform* parent, Vec2 anchor,
                  Vec2 position, Color fill, Color shade, const std::string& caption) {
  RectTransform* r = Panel(world, name, parent, anchor, position, {430, 170});
  auto* image = r->gameObject()->AddComponent<UiImage>();
  image->shape = ImageShape::RoundedRect;
  // Half the height of 170, which makes the ends full half circles. Change both together.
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
  // A decoration must not take touches. BigButton's image, by contrast, keeps the default value.
  bannerImage->raycastTarget = false;
  menu->TxtLevelName = Label(world, "TxtLevelName", banner->transform(), "", 88, kInk);

  // Both buttons are 430 wide and centred 245 either side of the middle, so they cover -460 to -30
  // and 30 to 460. That leaves a gap of 60 and fits the 1080 wide canvas.
  menu->BtnHide = BigButton(world, "BtnHide", screen->transform(), {0.5f, 0.0f}, {-245, 200},
                            Color::Hex(0x4CC38A), Color::Hex(0x2E8A5E), "HIDE");
  menu->BtnSeek = BigButton(world, "BtnSeek", screen->transform(), {0.5f, 0.0f}, {245, 200},
                            Color::Hex(0xFF6B8B), Color::Hex(0xC2405E), "SEEK");
  return menu;
}

// For graphics that only show something: touches are switched off, so they fall through to
// whatever lies beneath, such as the joystick. The corner value matters only for rounded shapes.
UiImage* Image(RectTransform* r, Color color, ImageShape shape = ImageShape::RoundedRect,
               float corner = 40) {
  auto* image = r->gameObject()->AddComponent<UiImage>();
  image->shape = shape;
  image->cornerRadius = corner;
  image->color = color;
  image->raycastTarget = false;
  return image;
}

GameHud* BuildGameHud(World& world, Transform* canvas) {
  RectTransform* screen = RectTransform::Create(world, "GameHud", canvas);
  screen->Stretch();
  auto* hud = screen->gameObject()->AddComponent<GameHud>();
  hud->_colors = screen->gameObject()->AddComponent<effects::TimeCounterColors>();
  hud->_colors->regular = Color::White();
  hud->_colors->green = Color::Hex(0x4CE38A);
  hud->_colors->pink = Color::Hex(0xFF6FB5);

  // The joystick under everything else, so the screen's other elements keep their touches.
  RectTransform* stick = RectTransform::Create(world, "Joystick", screen->transform());
  // Covers the full screen, so a drag can start anywhere that no later element claims.
  stick->Stretch();
  hud->Joystick = stick->gameObject()->AddComponent<Joystick>();

  // Countdown in the middle.
  RectTransform* count =
      Panel(world, "TimeToHide", screen->transform(), {0.5f, 0.5f}, {0, 120}, {400, 260});
  hud->_txtTimeToHide = Label(world, "TxtTimeToHide", count->transform(), "3", 220, Color::White());
  hud->_txtTimeToHide->outlineWidth = 10;
  hud->_txtTimeToHide->outlineColor = kInk;
  // The countdown box spans -10 to 250 around the screen's centre and this one 270 to 390, so the
  // caption sits 20 above the number.
  RectTransform* caption =
      Panel(world, "TimeToHideLabel", screen->transform(), {0.5f, 0.5f}, {0, 330}, {900, 120});
  hud->_txtTimeToHideLabel =
      Label(world, "TxtTimeToHideLabel", caption->transform(), "", 90, Color::White());
  hud->_txtTimeToHideLabel->outlineWidth = 8;
  hud->_txtTimeToHideLabel->outlineColor = kInk;

  // Level timer: a ring with the time inside, top left.
  RectTransform* ring =
      Panel(world, "TimeLeft", screen->transform(), {0.0f, 1.0f}, {40, -40}, {210, 210});
  Image(ring, kInk.WithAlpha(0.55f), ImageShape::Circle);
  RectTransform* fill = RectTransform::Create(world, "ImgTimeLeft", ring->transform());
  fill->Stretch();
  hud->_imgTimeLeft = Image(fill, Color::White(), ImageShape::Circle);
  // The white disc is drawn as a pie slice that starts at the top. The 160 wide disc laid over its
  // middle leaves a visible band 25 wide, (210 - 160) / 2.
  hud->_imgTimeLeft->fillMethod = FillMethod::Radial360;
  hud->_imgTimeLeft->fillOrigin = FillOrigin::Top;
  RectTransform* inner =
      Panel(world, "RingInner", ring->transform(), {0.5f, 0.5f}, {0, 0}, {160, 160});
  Image(inner, kInk.WithAlpha(0.85f), ImageShape::Circle);
  // A sibling of the ring made after it, so the text lies above all three discs. It repeats the
  // ring's anchor, position and size, and the two must be changed together.
  RectTransform* timeText =
      Panel(world, "TimeLeftText", screen->transform(), {0.0f, 1.0f}, {40, -40}, {210, 210});
  hud->_txtTimeLeft =
      Label(world, "TxtTimeLeft", timeText->transform(), "0:00", 62, Color::White());

  // Coins, top right.
  RectTransform* coins =
      Panel(world, "Coins", screen->transform(), {1.0f, 1.0f}, {-40, -60}, {260, 110});
  Image(coins, kInk.WithAlpha(0.55f), ImageShape::RoundedRect, 55);
  RectTransform* coinIcon =
      Panel(world, "CoinIcon", coins->transform(), {0.0f, 0.5f}, {18, 0}, {76, 76});
  Image(coinIcon, Color::Hex(0xFFC629), ImageShape::Circle);
  RectTransform* coinText =
      Panel(world, "CoinText", coins->transform(), {1.0f, 0.5f}, {-20, 0}, {150, 100});
  hud->_txtCoins = Label(world, "TxtCoins", coinText->transform(), "0", 70, Color::White());

  // The seeker marker: an arrow-like chip at the screen's edge.
  RectTransform* marker =
      Panel(world, "TrRadarIcon", screen->transform(), {0.0f, 0.0f}, {0, 0}, {110, 110});
  // Panel set the pivot to the corner. Moving it to the centre makes anchoredPosition the chip's
  // centre, measured from the screen's bottom left corner.
  marker->pivot = {0.5f, 0.5f};
  Image(marker, Color::Hex(0xFF5A5F), ImageShape::Circle);
  RectTransform* tip = Panel(world, "Tip", marker->transform(), {0.5f, 1.0f}, {0, -6}, {34, 40});
  // The pivot at the tip's bottom edge makes it stick out of the chip: it starts 6 below the
  // chip's top and rises 34 above it.
  tip->pivot = {0.5f, 0.0f};
  Image(tip, Color::Hex(0xFF5A5F), ImageShape::RoundedRect, 8);
  RectTransform* eye = Panel(world, "Eye", marker->transform(), {0.5f, 0.5f}, {0, 0}, {46, 46});
  Image(eye, Color::White(), ImageShape::Circle);
  marker->gameObject()->SetActive(false);
  hud->TrRadarIcon = marker;
  return hud;
}

UnitsHolderHud* BuildUnitsHolder(World& world, Transform* canvas) {
  // Starts 290 below the top, clear of the timer ring, which ends at 250, and of the menu's
  // banner, which ends at 260.
  RectTransform* screen =
      Panel(world, "UnitsHolderHud", canvas, {0.5f, 1.0f}, {0, -290}, {900, 200});
  auto* hud = screen->gameObject()->AddComponent<UnitsHolderHud>();
  const int kSlots = 7;
  const float step = 118;
  for (int i = 0; i < kSlots; ++i) {
    // Centres the row: with 7 slots the offsets run from (0 - 3) * 118 = -354 to 354, with 22
    // between neighbouring circles. The division by 2.0f keeps the half step that an even slot
    // count would need.
    RectTransform* slot = Panel(world, "Slot" + std::to_string(i), screen->transform(),
                                {0.5f, 1.0f}, {(i - (kSlots - 1) / 2.0f) * step, 0}, {96, 96});
    Image(slot, kInk.WithAlpha(0.35f), ImageShape::Circle);
    RectTransform* green = RectTransform::Create(world, "Green", slot->transform());
    green->Stretch();
    // Green and yellow are pushed once per pass, so index i in both lists means the same slot.
    // Yellow is made later at the same size and covers green when both show.
    hud->_greenHolders.push_back(Image(green, Color::Hex(0x4CE38A), ImageShape::Circle));
    RectTransform* yellow = RectTransform::Create(world, "Yellow", slot->transform());
    yellow->Stretch();
    hud->_yellowHolders.push_back(Image(yellow, Color::Hex(0xFFC629), ImageShape::Circle));
  }
  RectTransform* last =
      Panel(world, "OnlyOneLeft", screen->transform(), {0.5f, 0.0f}, {0, -40}, {900, 90});
  hud->_txtOnlyOneLeft =
      Label(world, "TxtOnlyOneLeft", last->transform(), "only one left", 64, Color::White());
  hud->_txtOnlyOneLeft->outlineWidth = 6;
  hud->_txtOnlyOneLeft->outlineColor = kInk;
  // Only the text's object is switched off, not its panel, so showing the message means activating
  // this same object.
  hud->_txtOnlyOneLeft->gameObject()->SetActive(false);
  return hud;
}

EndGameHud* BuildEndGame(World& world, Transform* canvas) {
  RectTransform* screen = RectTransform::Create(world, "EndGameHud", canvas);
  screen->Stretch();
  auto* hud = screen->gameObject()->AddComponent<EndGameHud>();
  // A tint over the whole screen on the root itself, so the result and the button, being children,
  // lie above it.
  Image(screen, Color{0.1f, 0.08f, 0.2f, 0.35f}, ImageShape::Rectangle);
  RectTransform* result =
      Panel(world, "Result", screen->transform(), {0.5f, 0.5f}, {0, 220}, {900, 200});
  hud->TxtResult = Label(world, "TxtResult", result->transform(), "", 130, Color::White());
  hud->TxtResult->outlineWidth = 10;
  hud->TxtResult->outlineColor = kInk;
  hud->BtnRestart = BigButton(world, "BtnRestart", screen->transform(), {0.5f, 0.0f}, {0, 260},
                              Color::Hex(0xFFC629), Color::Hex(0xC98A00), "NEXT");
  // Finds the caption BigButton made, the only Text below the button, so that the HUD can change
  // the wording.
  hud->TxtRestartLabel = hud->BtnRestart->gameObject()->GetComponentInChildren<Text>();
  return hud;
}

}  // namespace

// The build order sets the stacking, with the end screen on top. The returned pointers refer to
// components on objects created in world; cameraFollower is not set here and stays null.
VariantScreens BuildScreens(World& world) {
  GameObject* canvasObject = world.CreateGameObject("Canvas");
  canvasObject->SetLayer(Layer::UI);
  canvasObject->AddComponent<Canvas>();
  VariantScreens screens;
  Transform* root = canvasObject->transform();
  screens.gameHud = BuildGameHud(world, root);
  screens.unitsHolderHud = BuildUnitsHolder(world, root);
  screens.menuHud = BuildMenu(world, root);
  screens.endGameHud = BuildEndGame(world, root);
  // Screens start hidden; the states show them.
  screens.menuHud->gameObject()->SetActive(false);
  screens.gameHud->gameObject()->SetActive(false);
  screens.unitsHolderHud->gameObject()->SetActive(false);
  screens.endGameHud->gameObject()->SetActive(false);
  return screens;
}

}  // namespace cubby::variant
