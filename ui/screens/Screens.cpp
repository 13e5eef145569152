// Screens: the layouts of the in-level screen and the start panel.
#include "ui/screens/Screens.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "ui/screens/PlayView.h"
#include "ui/screens/StartView.h"

namespace cubby::ui {

namespace {

// The screens' palette: a deep ink for outlines and shadows, soft translucent panels, warm
// accents (the coin gold, the seeker's red).
constexpr Color kInk = Color::Hex(0x2B2540);
constexpr Color kPanel{0.13f, 0.11f, 0.22f, 0.55f};
constexpr Color kTrack{0.08f, 0.07f, 0.15f, 0.6f};
constexpr Color kIconIdle{1.0f, 1.0f, 1.0f, 0.42f};
constexpr Color kMarker = Color::Hex(0xFF5A6E);
constexpr Color kGold = Color::Hex(0xFFC629);
constexpr Color kGoldDark = Color::Hex(0xC98A00);
constexpr Color kSeekerRed = Color::Hex(0xE8384F);
constexpr Color kShadow{0.0f, 0.0f, 0.0f, 0.25f};

RectTransform* Node(World& w, const char* name, Transform* parent, Vec2 anchor, Vec2 pos,
                    Vec2 size) {
  RectTransform* rt = RectTransform::Create(w, name, parent);
  rt->SetAnchors(anchor, anchor);
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

UiImage* Shape(RectTransform* rt, ImageShape shape, Color color) {
  auto* img = rt->gameObject()->AddComponent<UiImage>();
  img->shape = shape;
  img->color = color;
  img->raycastTarget = false;  // the overlay never takes a finger from the joystick
  return img;
}

Text* Label(World& w, const char* name, Transform* parent, float size, Color color, float outline) {
  RectTransform* rt = RectTransform::Create(w, name, parent);
  rt->Stretch();
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->fontSize = size;
  t->color = color;
  t->wrap = false;
  t->outlineWidth = outline;
  t->outlineColor = kInk;
  t->shadowOffset = {0, -outline * 0.8f};
  t->shadowColor = kShadow;
  return t;
}

// The top bar: a rounded panel with the time text over the time bar, and the six hider icons.
void BuildTopBar(World& w, PlayView& view, Transform* parent) {
  RectTransform* top = Node(w, "Top", parent, {0.5f, 1.0f}, {0, -170}, {900, 250});
  UiImage* panel = Shape(top, ImageShape::RoundedRect, kPanel);
  panel->cornerRadius = 60;
  panel->shadowOffset = {0, -8};
  panel->shadowColor = kShadow;
  view.topObject = top->gameObject();

  RectTransform* timeRow =
      Node(w, "TimeText", top->transform(), {0.5f, 1.0f}, {-300, -62}, {200, 90});
  Text* time = Label(w, "Label", timeRow->transform(), 68, PlayView::kWhite, 6);
  time->SetText("0:00");
  view.textTime = time;

  RectTransform* track = Node(w, "TimeTrack", top->transform(), {0.5f, 1.0f}, {90, -62}, {560, 44});
  UiImage* trackImage = Shape(track, ImageShape::RoundedRect, kTrack);
  trackImage->cornerRadius = 22;
  trackImage->outlineWidth = 4;
  trackImage->outlineColor = Color{1, 1, 1, 0.35f};
  RectTransform* fill = RectTransform::Create(w, "TimeFill", track->transform());
  fill->Stretch(6);
  UiImage* fillImage = Shape(fill, ImageShape::RoundedRect, PlayView::kWhite);
  fillImage->cornerRadius = 16;
  fillImage->fillMethod = FillMethod::Horizontal;
  fillImage->fillOrigin = FillOrigin::Left;
  view.imageTimeProgress = fillImage;

  constexpr float kIcon = 96, kGap = 128;
  for (int i = 0; i < 6; ++i) {
    const float x = (static_cast<float>(i) - 2.5f) * kGap;
    std::string name = "HiderSlot" + std::to_string(i);
    RectTransform* slot =
        Node(w, name.c_str(), top->transform(), {0.5f, 0.0f}, {x, 80}, {kIcon, kIcon});
    // Child 0: the hider's icon, a round head with a body below.
    RectTransform* icon = RectTransform::Create(w, "Icon", slot->transform());
    icon->Stretch();
    UiImage* head = Shape(icon, ImageShape::Circle, kIconIdle);
    head->outlineWidth = 5;
    head->outlineColor = kInk.WithAlpha(0.8f);
    view.imagesCount.push_back(head);
    // Child 1: the marker of the hiders beyond the level's minimum, a small dot under the icon.
    RectTransform* marker = Node(w, "Marker", slot->transform(), {0.5f, 0.0f}, {0, -16}, {22, 22});
    UiImage* dot = Shape(marker, ImageShape::Circle, kMarker);
    dot->outlineWidth = 3;
    dot->outlineColor = kInk;
    // Two eyes, so the icon reads as a little character.
    for (float ex : {-18.0f, 18.0f}) {
      RectTransform* eye = Node(w, "Eye", icon->transform(), {0.5f, 0.5f}, {ex, 8}, {16, 22});
      Shape(eye, ImageShape::Circle, kInk.WithAlpha(0.85f));
    }
  }
  top->gameObject()->SetActive(false);
}

// The countdown panel: a dim veil with the big number in the middle.
void BuildCountdown(World& w, PlayView& view, Transform* parent) {
  RectTransform* panel = RectTransform::Create(w, "Countdown", parent);
  panel->Stretch();
  RectTransform* disc = Node(w, "Disc", panel->transform(), {0.5f, 0.5f}, {0, 120}, {420, 420});
  UiImage* discImage = Shape(disc, ImageShape::Circle, kPanel);
  discImage->outlineWidth = 10;
  discImage->outlineColor = Color{1, 1, 1, 0.5f};
  RectTransform* numberRect =
      Node(w, "CountdownText", panel->transform(), {0.5f, 0.5f}, {0, 120}, {420, 420});
  auto* number = numberRect->gameObject()->AddComponent<Text>();
  number->fontSize = 300;
  number->color = kGold;
  number->wrap = false;
  number->boldness = 0.25f;
  number->outlineWidth = 16;
  number->outlineColor = kInk;
  number->shadowOffset = {0, -14};
  number->shadowColor = kShadow;
  number->SetText("3");
  view.textCountdown = number;
  panel->gameObject()->SetActive(false);
}

// The seeker's edge pointer: its pivot is the arrow's tip, on the +x side, so at the screen edge
// the tip touches the edge and the badge stays inside.
void BuildSeekerPointer(World& w, PlayView& view, Transform* parent) {
  RectTransform* pointer = Node(w, "SeekerPointer", parent, {0.5f, 0.5f}, {0, 0}, {190, 130});
  pointer->pivot = {1.0f, 0.5f};
  RectTransform* tip = Node(w, "Tip", pointer->transform(), {1.0f, 0.5f}, {-50, 0}, {70, 70});
  tip->transform()->SetLocalEulerAngles({0, 0, 45});
  UiImage* tipImage = Shape(tip, ImageShape::RoundedRect, kSeekerRed);
  tipImage->cornerRadius = 10;
  tipImage->outlineWidth = 6;
  tipImage->outlineColor = Color::White();
  RectTransform* badge = Node(w, "Badge", pointer->transform(), {0.0f, 0.5f}, {65, 0}, {130, 130});
  UiImage* badgeImage = Shape(badge, ImageShape::Circle, kSeekerRed);
  badgeImage->outlineWidth = 8;
  badgeImage->outlineColor = Color::White();
  badgeImage->shadowOffset = {0, -6};
  badgeImage->shadowColor = kShadow;
  // The seeker's face, kept round so it reads the same at any rotation of the pointer.
  RectTransform* face = Node(w, "Face", badge->transform(), {0.5f, 0.5f}, {0, 0}, {70, 70});
  Shape(face, ImageShape::Circle, kInk);
  RectTransform* band = Node(w, "Band", face->transform(), {0.5f, 0.5f}, {0, 0}, {36, 36});
  Shape(band, ImageShape::Circle, kSeekerRed);
  view.rectTransformSeekerPointer = pointer;
}

// The listening mark: a speech bubble with a question mark, its pivot at the bubble's foot.
void BuildHearMark(World& w, PlayView& view, Transform* parent) {
  RectTransform* mark = Node(w, "SeekerHear", parent, {0.5f, 0.5f}, {0, 0}, {130, 150});
  mark->pivot = {0.5f, 0.0f};
  RectTransform* foot = Node(w, "Foot", mark->transform(), {0.5f, 0.0f}, {0, 22}, {36, 36});
  foot->transform()->SetLocalEulerAngles({0, 0, 45});
  UiImage* footImage = Shape(foot, ImageShape::Rectangle, Color::White());
  footImage->outlineWidth = 5;
  footImage->outlineColor = kInk;
  RectTransform* bubble = Node(w, "Bubble", mark->transform(), {0.5f, 1.0f}, {0, -60}, {120, 120});
  UiImage* bubbleImage = Shape(bubble, ImageShape::Circle, Color::White());
  bubbleImage->outlineWidth = 6;
  bubbleImage->outlineColor = kInk;
  bubbleImage->shadowOffset = {0, -6};
  bubbleImage->shadowColor = kShadow;
  Text* q = Label(w, "Label", bubble->transform(), 92, kSeekerRed, 0);
  q->SetText("?");
  q->boldness = 0.3f;
  view.rectTransformSeekerHear = mark;
}

}  // namespace

PlayView* Screens::BuildPlayView(World& world, Transform* canvasRoot, Camera* gameplayCamera) {
  RectTransform* root = RectTransform::Create(world, kPlayView, canvasRoot);
  root->Stretch();
  GameObject* go = root->gameObject();
  // Built inactive so the view wakes with every reference in place.
  go->SetActive(false);
  auto* view = go->AddComponent<PlayView>();

  // The joystick's area lies under everything else, so UI on top keeps its touches.
  RectTransform* stickArea = RectTransform::Create(world, "Joystick", root->transform());
  stickArea->Stretch();
  view->joystick = stickArea->gameObject()->AddComponent<Joystick>();

  BuildTopBar(world, *view, root->transform());
  BuildCountdown(world, *view, root->transform());
  BuildSeekerPointer(world, *view, root->transform());
  BuildHearMark(world, *view, root->transform());

  auto* warning = go->AddComponent<AudioSource>();
  warning->SetClip(AudioSystem::Of(world).Sound("Warning"));
  view->audioSource10s = warning;
  view->cameraGameplay = gameplayCamera;
  go->SetActive(true);
  return view;
}

StartView* Screens::BuildStartView(World& world, Transform* canvasRoot) {
  RectTransform* root = RectTransform::Create(world, kStartView, canvasRoot);
  root->Stretch();
  auto* view = root->gameObject()->AddComponent<StartView>();

  RectTransform* panel = RectTransform::Create(world, "StartPanel", root->transform());
  panel->Stretch();
  view->inactiveOnPlayGame = panel->gameObject();

  RectTransform* banner =
      Node(world, "LevelBanner", panel->transform(), {0.5f, 1.0f}, {0, -300}, {640, 170});
  UiImage* bannerImage = Shape(banner, ImageShape::RoundedRect, Color::White().WithAlpha(0.94f));
  bannerImage->cornerRadius = 85;
  bannerImage->shadowOffset = {0, -12};
  bannerImage->shadowColor = kShadow;
  Text* level = Label(world, "LevelText", banner->transform(), 100, kInk, 0);
  level->shadowColor = Color::Clear();
  view->textLevel = level;

  RectTransform* coins =
      Node(world, "CoinPill", panel->transform(), {1.0f, 1.0f}, {-200, -110}, {300, 100});
  UiImage* pill = Shape(coins, ImageShape::RoundedRect, kPanel);
  pill->cornerRadius = 50;
  RectTransform* coinIcon =
      Node(world, "CoinIcon", coins->transform(), {0.0f, 0.5f}, {50, 0}, {76, 76});
  UiImage* coinImage = Shape(coinIcon, ImageShape::Circle, kGold);
  coinImage->outlineWidth = 7;
  coinImage->outlineColor = kGoldDark;
  RectTransform* coinTextRect =
      Node(world, "CoinText", coins->transform(), {0.5f, 0.5f}, {40, 0}, {200, 100});
  auto* coinText = coinTextRect->gameObject()->AddComponent<Text>();
  coinText->fontSize = 64;
  coinText->color = Color::White();
  coinText->alignment = TextAnchor::MiddleCenter;
  coinText->wrap = false;
  coinText->outlineWidth = 5;
  coinText->outlineColor = kInk;
  view->textCoin = coinText;

  view->SetLevel(1);
  view->SetCoin(0);
  return view;
}

namespace {

// One play control: a rounded button with a drop edge, a round badge on its left and a label.
Button* PlayButton(World& w, const char* name, Transform* parent, float x, Color face, Color edge,
                   const char* label) {
  RectTransform* rt = Node(w, name, parent, {0.5f, 0.0f}, {x, 330}, {440, 190});
  UiImage* image = Shape(rt, ImageShape::RoundedRect, face);
  image->raycastTarget = true;
  image->cornerRadius = 95;
  image->outlineWidth = 8;
  image->outlineColor = Color::White();
  image->shadowOffset = {0, -16};
  image->shadowColor = edge;
  auto* button = rt->gameObject()->AddComponent<Button>();
  RectTransform* badge = Node(w, "Badge", rt->transform(), {0.0f, 0.5f}, {95, 0}, {120, 120});
  UiImage* badgeImage = Shape(badge, ImageShape::Circle, Color::White().WithAlpha(0.95f));
  badgeImage->outlineWidth = 6;
  badgeImage->outlineColor = edge;
  for (float ex : {-22.0f, 22.0f}) {
    RectTransform* eye = Node(w, "Eye", badge->transform(), {0.5f, 0.5f}, {ex, 8}, {20, 28});
    Shape(eye, ImageShape::Circle, kInk);
  }
  RectTransform* textRect = Node(w, "Label", rt->transform(), {0.5f, 0.5f}, {55, 4}, {280, 150});
  auto* text = textRect->gameObject()->AddComponent<Text>();
  text->fontSize = 88;
  text->color = Color::White();
  text->alignment = TextAnchor::MiddleCenter;
  text->wrap = false;
  text->outlineWidth = 7;
  text->outlineColor = edge;
  text->SetText(label);
  return button;
}

}  // namespace

Screens::PlayButtons Screens::BuildPlayButtons(World& world, StartView& startView) {
  GameObject* panel = startView.inactiveOnPlayGame.Get();
  Transform* parent = panel ? panel->transform() : startView.transform();
  PlayButtons out;
  out.hide = PlayButton(world, kHideButton, parent, -235, Color::Hex(0x39B8FF),
                        Color::Hex(0x1F6FB8), "躲藏");
  out.seek = PlayButton(world, kSeekButton, parent, 235, kSeekerRed, Color::Hex(0x9E1B2E), "寻找");
  return out;
}

}  // namespace cubby::ui
