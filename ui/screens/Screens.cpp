// Screens: the layouts of the in-level screen, the start, win and lose panels, the rating prompt
// and the toast.
#include "ui/screens/Screens.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "ui/screens/LoseView.h"
#include "ui/screens/PlayView.h"
#include "ui/screens/RateView.h"
#include "ui/screens/SettingsView.h"
#include "ui/screens/StartView.h"
#include "ui/screens/ToastMessage.h"
#include "ui/screens/WinView.h"

namespace cubby::ui {

namespace {

// The screens' palette: a deep ink for outlines and shadows, soft translucent panels, warm
// accents (the coin gold, the seeker's red).
constexpr Color kInk = Color::Hex(0x2B2540);
// The translucent colours are written as four floats with the alpha last; 0.55 lets a little under
// half of the scene show through.
constexpr Color kPanel{0.13f, 0.11f, 0.22f, 0.55f};
constexpr Color kTrack{0.08f, 0.07f, 0.15f, 0.6f};
constexpr Color kIconIdle{1.0f, 1.0f, 1.0f, 0.42f};
constexpr Color kMarker = Color::Hex(0xFF5A6E);
constexpr Color kGold = Color::Hex(0xFFC629);
constexpr Color kGoldDark = Color::Hex(0xC98A00);
constexpr Color kSeekerRed = Color::Hex(0xE8384F);
constexpr Color kShadow{0.0f, 0.0f, 0.0f, 0.25f};

// Both anchors sit on one point of the parent, so size is the real size and pos is the offset of
// the pivot from that point, with y pointing up. An anchor of {0.5, 1.0} with a pos of {0, -170}
// puts the pivot 170 below the middle of the parent's top edge. The pivot stays as
// RectTransform::Create made it; callers that need another one set it afterwards.
RectTransform* Node(World& w, const char* name, Transform* parent, Vec2 anchor, Vec2 pos,
                    Vec2 size) {
  RectTransform* rt = RectTransform::Create(w, name, parent);
  rt->SetAnchors(anchor, anchor);
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

// Touches pass through the image unless the caller turns raycastTarget back on, as Veil,
// PlayButton and the rating stars do. RaisedButton adds its image itself and so does not get this
// setting.
UiImage* Shape(RectTransform* rt, ImageShape shape, Color color) {
  auto* img = rt->gameObject()->AddComponent<UiImage>();
  img->shape = shape;
  img->color = color;
  img->raycastTarget = false;  // the overlay never takes a finger from the joystick
  return img;
}

// Fills the whole parent, so the text follows it in place and size. The drop shadow is tied to the
// outline: an outline of 6 puts the shadow 4.8 below the text, and an outline of 0 leaves it
// directly behind. Callers on bright faces therefore clear the shadow colour themselves.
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
  // The bar is 250 high and centred 170 below the top edge, so it covers the strip from 45 to 295
  // below that edge.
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
  // An inset of 6 leaves a bar 32 high inside the 44 high track. The corner radius of 16 is half
  // of that, so the ends stay round; change the three numbers together.
  fill->Stretch(6);
  UiImage* fillImage = Shape(fill, ImageShape::RoundedRect, PlayView::kWhite);
  fillImage->cornerRadius = 16;
  // The fill amount cuts the bar from its right end, so showing less time needs no change to the
  // rectangle.
  fillImage->fillMethod = FillMethod::Horizontal;
  fillImage->fillOrigin = FillOrigin::Left;
  view.imageTimeProgress = fillImage;

  constexpr float kIcon = 96, kGap = 128;
  for (int i = 0; i < 6; ++i) {
    // Centres the six slots on the bar: i = 0 gives -320 and i = 5 gives 320. Neighbours are 128
    // apart, which leaves 32 between icons 96 wide.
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
    // Pushed in slot order, so imagesCount[i] is the head of HiderSlot i.
    view.imagesCount.push_back(head);
    // Child 1: the marker of the hiders beyond the level's minimum, a small dot under the icon.
    RectTransform* marker = Node(w, "Marker", slot->transform(), {0.5f, 0.0f}, {0, -16}, {22, 22});
    UiImage* dot = Shape(marker, ImageShape::Circle, kMarker);
    dot->outlineWidth = 3;
    dot->outlineColor = kInk;
    // Two eyes, so the icon reads as a little character.
    for (float ex : {-18.0f, 18.0f}) {
      // The eyes hang under the icon and not under the slot, so they move and hide with the head
      // and the slot keeps just its two children.
      RectTransform* eye = Node(w, "Eye", icon->transform(), {0.5f, 0.5f}, {ex, 8}, {16, 22});
      Shape(eye, ImageShape::Circle, kInk.WithAlpha(0.85f));
    }
  }
  // The bar has its own switch: activating the view's root at the end of BuildPlayView does not
  // show it, only activating topObject does.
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
  // The number is a sibling of the disc with the same place and size, so scaling or hiding the
  // number leaves the disc as it is.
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
  // Hidden until the countdown starts. The view is given only the number, whose direct parent is
  // this panel.
  panel->gameObject()->SetActive(false);
}

// The seeker's edge pointer: its pivot is the arrow's tip, on the +x side, so at the screen edge
// the tip touches the edge and the badge stays inside.
void BuildSeekerPointer(World& w, PlayView& view, Transform* parent) {
  RectTransform* pointer = Node(w, "SeekerPointer", parent, {0.5f, 0.5f}, {0, 0}, {190, 130});
  pointer->pivot = {1.0f, 0.5f};
  RectTransform* tip = Node(w, "Tip", pointer->transform(), {1.0f, 0.5f}, {-50, 0}, {70, 70});
  // A square of 70 turned by 45 degrees reaches 70 * 0.707 = 49.5 from its centre. The centre lies
  // 50 to the left of the pointer's right edge, so the corner, before rounding, ends almost
  // exactly on the pivot.
  tip->transform()->SetLocalEulerAngles({0, 0, 45});
  UiImage* tipImage = Shape(tip, ImageShape::RoundedRect, kSeekerRed);
  tipImage->cornerRadius = 10;
  tipImage->outlineWidth = 6;
  tipImage->outlineColor = Color::White();
  // The badge fills the left 130 of the 190 wide box. It is made after the tip and so is drawn
  // over the tip's inner corner, which leaves only the outer part of the turned square showing as
  // an arrow.
  RectTransform* badge = Node(w, "Badge", pointer->transform(), {0.0f, 0.5f}, {65, 0}, {130, 130});
  UiImage* badgeImage = Shape(badge, ImageShape::Circle, kSeekerRed);
  badgeImage->outlineWidth = 8;
  badgeImage->outlineColor = Color::White();
  badgeImage->shadowOffset = {0, -6};
  badgeImage->shadowColor = kShadow;
  // The seeker's face, kept round so it reads the same at any rotation of the pointer.
  RectTransform* face = Node(w, "Face", badge->transform(), {0.5f, 0.5f}, {0, 0}, {70, 70});
  Shape(face, ImageShape::Circle, kInk);
  // A red disc of 36 on the dark one of 70 leaves a dark ring 17 wide.
  RectTransform* band = Node(w, "Band", face->transform(), {0.5f, 0.5f}, {0, 0}, {36, 36});
  Shape(band, ImageShape::Circle, kSeekerRed);
  // Only the outer rectangle is handed over; moving or turning it carries the tip and the badge
  // along.
  view.rectTransformSeekerPointer = pointer;
}

// The listening mark: a speech bubble with a question mark, its pivot at the bubble's foot.
void BuildHearMark(World& w, PlayView& view, Transform* parent) {
  RectTransform* mark = Node(w, "SeekerHear", parent, {0.5f, 0.5f}, {0, 0}, {130, 150});
  mark->pivot = {0.5f, 0.0f};
  // The foot is a turned square that makes the bubble's point. Its corners reach 25.5 from its
  // centre, which is 22 above the pivot, so the lower corner ends 3.5 below the pivot. The bubble
  // begins 30 above the pivot and is drawn later, so it hides the upper corner.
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

// --- the panels' pieces ---

constexpr Color kVeil{0.07f, 0.06f, 0.13f, 0.72f};
constexpr Color kCard = Color::Hex(0xFFFFFF);
constexpr Color kCardInk = Color::Hex(0x3B3552);
constexpr Color kSoftInk = Color::Hex(0x8A84A3);
constexpr Color kDialPanel = Color::Hex(0x3A3362);
// From here on, a colour with a Dark partner is a button's face and the partner its edge, passed
// together to RaisedButton or BoosterOffer.
constexpr Color kGreen = Color::Hex(0x4CD964);
constexpr Color kGreenDark = Color::Hex(0x259B3C);
constexpr Color kBlue = Color::Hex(0x4DA3FF);
constexpr Color kBlueDark = Color::Hex(0x2A6FC9);
constexpr Color kOrange = Color::Hex(0xFF9F1C);
constexpr Color kOrangeDark = Color::Hex(0xC46A00);
// The same value as kMarker but a separate constant, so changing one leaves the other as it is.
constexpr Color kPink = Color::Hex(0xFF5A6E);
constexpr Color kPurple = Color::Hex(0x9B6BFF);
constexpr Color kPurpleDark = Color::Hex(0x6A3FD1);
constexpr Color kStarGray = Color::Hex(0xD9D6E4);

// A full-screen dim veil that also takes every touch, so nothing under the panel reacts.
void Veil(World& w, Transform* parent) {
  RectTransform* veil = RectTransform::Create(w, "Veil", parent);
  veil->Stretch(-40);  // past the edges, whatever the screen's shape
  UiImage* img = Shape(veil, ImageShape::Rectangle, kVeil);
  // Shape has switched this off. The builders call Veil before adding anything else, so the
  // buttons made later lie above it and still get their own touches.
  img->raycastTarget = true;
}

// A text in its own rectangle, placed like Node.
Text* PlacedLabel(World& w, const char* name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                  float fontSize, Color color, float outline, Color outlineColor) {
  // Where Label fills its parent, this text has a size of its own, takes its outline colour from
  // the caller and leaves the shadow at the component's default. The alignment is left alone too.
  // For left-aligned text, the line starts at pos.x minus half the width: 170 with a width of 340
  // starts on the anchor itself.
  RectTransform* rt = Node(w, name, parent, anchor, pos, size);
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->fontSize = fontSize;
  t->color = color;
  t->wrap = false;
  t->outlineWidth = outline;
  t->outlineColor = outlineColor;
  return t;
}

// A coin: a gold disc with a darker rim and a lighter inner ring.
void Coin(World& w, Transform* parent, Vec2 anchor, Vec2 pos, float size) {
  // All measures follow from size, so the coin keeps its look at any scale. A size of 120 gives a
  // rim of 10.8 and an inner ring 69.6 across, drawn with a line of 7.2.
  RectTransform* coin = Node(w, "Coin", parent, anchor, pos, {size, size});
  UiImage* disc = Shape(coin, ImageShape::Circle, kGold);
  disc->outlineWidth = size * 0.09f;
  disc->outlineColor = kGoldDark;
  RectTransform* inner =
      Node(w, "Inner", coin->transform(), {0.5f, 0.5f}, {0, 0}, {size * 0.58f, size * 0.58f});
  // With a clear fill only the outline is drawn, so the gold of the disc shows through the ring.
  UiImage* ring = Shape(inner, ImageShape::Circle, Color::Clear());
  ring->outlineWidth = size * 0.06f;
  ring->outlineColor = Color::Hex(0xFFE58A);
}

// A raised, rounded button: the face in its colour with a darker edge below, a label in white.
// Returns the button; its label is the child "Label".
Button* RaisedButton(World& w, const char* name, Transform* parent, Vec2 anchor, Vec2 pos,
                     Vec2 size, Color face, Color edge, const char* label, float fontSize) {
  // The corner radius is half the height, so the ends are semicircles and a square size gives a
  // round button, as with the 100 by 100 close buttons. The raised look comes from the image's
  // shadow, shifted 12 down and painted in the edge colour. The image is added here and not
  // through Shape, which would switch off raycastTarget.
  RectTransform* rt = Node(w, name, parent, anchor, pos, size);
  auto* img = rt->gameObject()->AddComponent<UiImage>();
  img->shape = ImageShape::RoundedRect;
  img->cornerRadius = size.y * 0.5f;
  img->color = face;
  img->shadowOffset = {0, -12};
  img->shadowColor = edge;
  img->outlineWidth = 5;
  img->outlineColor = Color::White().WithAlpha(0.9f);
  auto* button = rt->gameObject()->AddComponent<Button>();
  // Null leaves a bare face for callers that place their own texts, as BoosterOffer and the win
  // panel's spin button do.
  if (label) {
    Text* t = Label(w, "Label", rt->transform(), fontSize, Color::White(), 7);
    t->outlineColor = edge;
    t->shadowColor = Color::Clear();
    t->SetText(label);
  }
  return button;
}

// The little "AD" tag of a rewarded offer, at the button's upper-left corner.
void AdTag(World& w, Transform* button) {
  // The tag's centre is 8 below the button's top edge and the tag is 58 high, so it sticks out 21
  // above the button. Callers add it after the button's other children, which puts it on top of
  // them. Its pill takes no touches, so a tap on it does not stop there.
  RectTransform* tag = Node(w, "AdTag", button, {0.0f, 1.0f}, {44, -8}, {96, 58});
  UiImage* pill = Shape(tag, ImageShape::RoundedRect, kPink);
  pill->cornerRadius = 29;
  pill->outlineWidth = 4;
  pill->outlineColor = Color::White();
  Text* t = Label(w, "Label", tag->transform(), 36, Color::White(), 0);
  t->shadowColor = Color::Clear();
  t->boldness = 0.3f;
  t->SetText("AD");
}

// The ribbon across the top of a panel, with its title.
void Ribbon(World& w, Transform* parent, float y, Color face, Color edge, const char* title,
            bool glow) {
  if (glow) {
    // Rays of light behind a won level's ribbon: soft rings in the ribbon's colour.
    for (float size : {900.0f, 640.0f, 420.0f}) {
      RectTransform* ring = Node(w, "Glow", parent, {0.5f, 0.5f}, {0, y}, {size, size});
      // The three discs share a centre, so their faint layers add up inwards: one layer at the
      // rim, two inside the 640 circle and three inside the 420 one.
      Shape(ring, ImageShape::Circle, face.WithAlpha(0.12f));
    }
  }
  for (float side : {-1.0f, 1.0f}) {
    // Each tail reaches from 270 to 470 off the centre while the band ends at 380, so 90 of it
    // shows on either side. The tails have to be made before the band, which hides their inner
    // ends.
    RectTransform* tail =
        Node(w, "RibbonTail", parent, {0.5f, 0.5f}, {side * 370, y - 34}, {200, 120});
    UiImage* tailImage = Shape(tail, ImageShape::RoundedRect, edge);
    tailImage->cornerRadius = 24;
  }
  RectTransform* band = Node(w, "Ribbon", parent, {0.5f, 0.5f}, {0, y}, {760, 170});
  UiImage* bandImage = Shape(band, ImageShape::RoundedRect, face);
  bandImage->cornerRadius = 40;
  bandImage->shadowOffset = {0, -14};
  bandImage->shadowColor = edge;
  bandImage->outlineWidth = 6;
  bandImage->outlineColor = Color::White();
  Text* t = Label(w, "Title", band->transform(), 110, Color::White(), 9);
  t->outlineColor = edge;
  t->boldness = 0.3f;
  t->SetText(title);
}

// A white card with a soft shadow.
RectTransform* Card(World& w, const char* name, Transform* parent, Vec2 pos, Vec2 size) {
  // The card takes no touches itself; a tap that misses its buttons falls through to the veil
  // behind it.
  RectTransform* card = Node(w, name, parent, {0.5f, 0.5f}, pos, size);
  UiImage* img = Shape(card, ImageShape::RoundedRect, kCard);
  img->cornerRadius = 56;
  img->shadowOffset = {0, -16};
  img->shadowColor = Color{0, 0, 0, 0.3f};
  return card;
}

// A five-pointed star as a white picture (tinted by its image), drawn on the CPU with 4x4
// samples per pixel so its edges are smooth at any size it is shown.
std::shared_ptr<Texture> StarPicture() {
  // The picture is computed on the first call and the same texture is returned from then on. The
  // static keeps a reference of its own, so the texture stays alive when the panels using it are
  // destroyed.
  static std::shared_ptr<Texture> texture = [] {
    constexpr int kSize = 128;
    Vec2 corners[10];
    for (int i = 0; i < 10; ++i) {
      // Starts straight up at 90 degrees and steps by 36 degrees, so ten steps close the circle.
      // Even corners are the star's points at radius 0.48 and odd ones the notches at 0.2, in
      // units of the picture's width: corner 0 is a point at 90 degrees, corner 1 a notch at 126.
      const float a = 1.5707963f + static_cast<float>(i) * 0.6283185f;
      const float r = (i % 2 == 0) ? 0.48f : 0.2f;
      corners[i] = {0.5f + r * std::cos(a), 0.53f + r * std::sin(a)};
    }
    // Even-odd rule along each row of samples: the outline's crossings of the row are found once
    // for the row, and a sample is inside when an odd number of them lie to its right.
    std::vector<int> hits(static_cast<size_t>(kSize) * kSize, 0);
    for (int y = 0; y < kSize; ++y)
      for (int sy = 0; sy < 4; ++sy) {
        // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel. For y = 64 and sy = 0 this is 64.125
        // / 128, about 0.501.
        const float py = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4) / kSize;
        float crossings[10];
        int n = 0;
        // j trails i by one and starts at 9, so each pass handles the edge between neighbouring
        // corners, and the first pass joins the last corner to the first.
        for (int i = 0, j = 9; i < 10; j = i++) {
          const Vec2 a = corners[i], b = corners[j];
          // An edge counts when exactly one of its ends is strictly above the row. A corner lying
          // right on the row is therefore not counted twice where the outline passes through it,
          // and a level edge is skipped, which keeps the division below from dividing by zero. Ten
          // edges can give no more than ten crossings, so the array is large enough.
          if ((a.y > py) != (b.y > py))
            crossings[n++] = (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x;
        }
        for (int x = 0; x < kSize; ++x)
          for (int sx = 0; sx < 4; ++sx) {
            const float px = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4) / kSize;
            int right = 0;
            // The crossings need no sorting, because only the count matters. With crossings at 0.3
            // and 0.7, a sample at 0.5 has one to its right and is inside, while one at 0.2 has
            // two and is outside.
            for (int k = 0; k < n; ++k) right += px < crossings[k] ? 1 : 0;
            hits[static_cast<size_t>(y) * kSize + x] += right % 2;
          }
      }
    Image img(kSize, kSize, 4);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const int h = hits[static_cast<size_t>(y) * kSize + x];
        // h runs from 0 to 16, so a pixel with 4 samples inside gets an opacity of 0.25. The
        // colour is white throughout, so the image's tint comes out unchanged.
        img.SetPixel(x, y, Color{1, 1, 1, static_cast<float>(h) / 16.0f});
      }
    return std::shared_ptr<Texture>(Texture2D::Create(img));
  }();
  return texture;
}

// One line of the reward card: a label on the left and a coin with an amount on the right.
Text* RewardRow(World& w, Transform* card, const char* name, float y, Text** labelOut) {
  // y is measured from the card's top edge, so lower rows have more negative values. Counted from
  // the row's right end, the amount takes the last 200 and the coin lies between 215 and 285, so a
  // right-aligned number grows towards the coin without moving it.
  RectTransform* row = Node(w, name, card, {0.5f, 1.0f}, {0, y}, {760, 110});
  Text* label = PlacedLabel(w, "Label", row->transform(), {0.0f, 0.5f}, {170, 0}, {340, 110}, 64,
                            kCardInk, 0, kInk);
  label->alignment = TextAnchor::MiddleLeft;
  // labelOut may be null when the caller does not need the label. Neither text has a string yet;
  // the caller or the view has to set both.
  if (labelOut) *labelOut = label;
  Coin(w, row->transform(), {1.0f, 0.5f}, {-250, 0}, 70);
  Text* amount = PlacedLabel(w, "Amount", row->transform(), {1.0f, 0.5f}, {-100, 0}, {200, 110}, 68,
                             kGoldDark, 0, kInk);
  amount->alignment = TextAnchor::MiddleRight;
  amount->boldness = 0.28f;
  return amount;
}

// The multiplier dial: a half ring of four sectors (x2 on the left to x5 at the far right, as the
// needle's angle picks them), their labels, and the needle on its hub.
RectTransform* Dial(World& w, Transform* parent) {
  constexpr float kRing = 540, kHole = 330;
  // Angles in this function are the needle's rotation: 0 points straight up and positive turns
  // counter-clockwise, so +90 is the left end of the half ring and -90 the right end.
  RectTransform* dial = Node(w, "Dial", parent, {0.5f, 0.5f}, {0, -20}, {kRing, kRing});
  // Sectors sweep clockwise from the left (the needle's +90 degrees); each covers from there to
  // its own lower bound, so the later, shorter ones lie over the earlier ones.
  struct Sector {
    const char* name;
    float lowerDeg;  // the sector ends where the needle's angle reaches this
    Color color;
  };
  // The order is what makes this work: every sector starts at the left end, so the longest must be
  // drawn first and each shorter one then covers its beginning. What stays visible is x2 from 90
  // to 18, x3 down to -41, x4 down to -78 and x5 down to -90. The labels below have angles of
  // their own, so a changed bound needs a changed label angle as well.
  const Sector sectors[] = {{"SectorX5", -90, kPink},
                            {"SectorX4", -78, kOrange},
                            {"SectorX3", -41, kGreen},
                            {"SectorX2", 18, kBlue}};
  for (const Sector& sec : sectors) {
    RectTransform* rt = RectTransform::Create(w, sec.name, dial->transform());
    rt->Stretch();
    UiImage* img = Shape(rt, ImageShape::Circle, sec.color);
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = FillOrigin::Left;
    img->fillClockwise = true;
    // SectorX2 ends at 18, which gives (90 - 18) / 360 = 0.2 of the circle. SectorX5 ends at -90
    // and gives 0.5, the whole upper half.
    img->SetFillAmount((90.0f - sec.lowerDeg) / 360.0f);
  }
  // The hole is painted over the sectors, not cut out of them, in the same kDialPanel colour that
  // BuildWinView gives the panel behind. The two must stay equal or the hole shows as a disc.
  RectTransform* hole = Node(w, "Hole", dial->transform(), {0.5f, 0.5f}, {0, 0}, {kHole, kHole});
  Shape(hole, ImageShape::Circle, kDialPanel);
  // Labels halfway along each sector, in the ring's middle.
  struct Mark {
    const char* text;
    float deg;
  };
  // The mean of the outer radius 270 and the hole's radius 165: (540 + 330) * 0.25 = 217.5.
  const float r = (kRing + kHole) * 0.25f;
  for (const Mark& m : {Mark{"x2", 54}, Mark{"x3", -11.5f}, Mark{"x4", -59.5f}, Mark{"x5", -85}}) {
    const float a = m.deg * 0.01745329f;
    // The angle is counted counter-clockwise from straight up, hence -sin for x and cos for y. The
    // x2 label at 54 degrees, the middle of 90 and 18, lands at about (-176, 128), on the upper
    // left of the ring.
    Text* t =
        PlacedLabel(w, "Mark", dial->transform(), {0.5f, 0.5f}, {-std::sin(a) * r, std::cos(a) * r},
                    {110, 70}, 46, Color::White(), 5, kInk);
    t->boldness = 0.3f;
    t->SetText(m.text);
  }
  // The needle: pivot at its foot, on the dial's centre.
  RectTransform* needle = Node(w, "Needle", dial->transform(), {0.5f, 0.5f}, {0, 0}, {30, 245});
  // With the foot on the dial's centre, a plain rotation of the returned rectangle swings the
  // needle round the dial. At 245 long its tip ends inside the coloured ring, which runs from 165
  // to 270.
  needle->pivot = {0.5f, 0.0f};
  UiImage* needleImage = Shape(needle, ImageShape::RoundedRect, Color::White());
  needleImage->cornerRadius = 15;
  needleImage->outlineWidth = 5;
  needleImage->outlineColor = kInk;
  // Made after the needle and as its sibling, so the hub covers the needle's foot and does not
  // turn with it.
  RectTransform* hub = Node(w, "Hub", dial->transform(), {0.5f, 0.5f}, {0, 0}, {84, 84});
  UiImage* hubImage = Shape(hub, ImageShape::Circle, kGold);
  hubImage->outlineWidth = 7;
  hubImage->outlineColor = kInk;
  return needle;
}

// Connects a button to a view's method that takes no arguments. The listener keeps a Ref and not a
// bare pointer, so a click that comes after the view is gone finds null and does nothing. Buttons
// whose handler needs a value, such as the stars and the frame rates, add a listener of their own.
template <typename View>
void OnClick(Button* button, View* view, void (View::*method)()) {
  Ref<View> ref(view);
  button->onClick.AddListener([ref, method] {
    if (View* v = ref.Get()) (v->*method)();
  });
}

// A booster offer: a tile with a badge, the booster's name and what watching the ad gives.
GameObject* BoosterOffer(World& w, const char* name, Transform* parent, Color face, Color edge,
                         const char* badge, const char* title, LoseView* view,
                         void (LoseView::*method)()) {
  // Every offer gets the same place on its parent, so only one should be active at a time.
  // BuildLoseView leaves the first one on.
  Button* button =
      RaisedButton(w, name, parent, {0.5f, 0.5f}, {0, -30}, {760, 250}, face, edge, nullptr, 0);
  // RaisedButton has set the radius to half the height, 125 here; this replaces it, so the tile
  // has rounded corners and not round ends.
  UiImage* tile = button->gameObject()->GetComponent<UiImage>();
  tile->cornerRadius = 56;
  Transform* t = button->transform();
  RectTransform* disc = Node(w, "Badge", t, {0.0f, 0.5f}, {140, 0}, {170, 170});
  UiImage* discImage = Shape(disc, ImageShape::Circle, Color::White());
  discImage->outlineWidth = 8;
  discImage->outlineColor = edge;
  Text* glyph = Label(w, "Glyph", disc->transform(), 96, face, 0);
  glyph->boldness = 0.3f;
  glyph->shadowColor = Color::Clear();
  glyph->SetText(badge);
  // Title and subtitle are both 420 wide and centred at 470, so their left edges line up at 260,
  // past the badge, which ends at 225.
  Text* head =
      PlacedLabel(w, "Title", t, {0.0f, 0.5f}, {470, 40}, {420, 100}, 76, Color::White(), 7, edge);
  head->alignment = TextAnchor::MiddleLeft;
  head->boldness = 0.3f;
  head->SetText(title);
  Text* sub = PlacedLabel(w, "Subtitle", t, {0.0f, 0.5f}, {470, -50}, {420, 70}, 44,
                          Color::White().WithAlpha(0.92f), 0, edge);
  sub->alignment = TextAnchor::MiddleLeft;
  sub->SetText("看广告 带它重玩");
  AdTag(w, t);
  OnClick(button, view, method);
  // The object is returned and not the button, because the caller only has to switch the whole
  // offer on or off.
  return button->gameObject();
}

}  // namespace

// Children are drawn in the order they are made, so the calls below also set what lies on top: the
// joystick's area at the bottom, then the top bar, the countdown, the edge pointer and the
// listening mark. Unlike the win, lose, rating and settings panels, this view is active when it is
// returned; only its top bar and countdown are still hidden.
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

  // The sound source sits on the view's own object, so the view and its warning sound are switched
  // on and off together.
  auto* warning = go->AddComponent<AudioSource>();
  warning->SetClip(AudioSystem::Of(world).Sound("Warning"));
  view->audioSource10s = warning;
  view->cameraGameplay = gameplayCamera;
  go->SetActive(true);
  return view;
}

// All that is visible hangs under StartPanel, which becomes inactiveOnPlayGame, so the screen can
// be hidden while the view's own object stays active. BuildPlayButtons and BuildSettingsButton
// attach to that panel too, so they have to be called after this.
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

  // The pill is 300 by 100 and its centre is 200 left of and 110 below the upper-right corner,
  // which leaves 50 free at the side and 60 above.
  RectTransform* coins =
      Node(world, "CoinPill", panel->transform(), {1.0f, 1.0f}, {-200, -110}, {300, 100});
  UiImage* pill = Shape(coins, ImageShape::RoundedRect, kPanel);
  pill->cornerRadius = 50;
  RectTransform* coinIcon =
      Node(world, "CoinIcon", coins->transform(), {0.0f, 0.5f}, {50, 0}, {76, 76});
  UiImage* coinImage = Shape(coinIcon, ImageShape::Circle, kGold);
  coinImage->outlineWidth = 7;
  coinImage->outlineColor = kGoldDark;
  // Measured from the pill's left end, the coin icon covers 12 to 88 and this text's box 90 to
  // 290, so a centred number stays clear of the coin.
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

  // Starting values, set only after textLevel and textCoin have been assigned.
  view->SetLevel(1);
  view->SetCoin(0);
  return view;
}

namespace {

// One play control: a rounded button with a drop edge, a round badge on its left and a label.
Button* PlayButton(World& w, const char* name, Transform* parent, float x, Color face, Color edge,
                   const char* label) {
  // x is counted from the middle of the bottom edge. The two buttons are 440 wide and stand at
  // -235 and 235, which leaves a gap of 30 between them.
  RectTransform* rt = Node(w, name, parent, {0.5f, 0.0f}, {x, 330}, {440, 190});
  UiImage* image = Shape(rt, ImageShape::RoundedRect, face);
  // Shape has switched this off, and the button's face has to take touches for the button to be
  // pressed.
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
  // The buttons go under the panel that is hidden when play begins. If that reference is empty
  // they hang on the view itself and then do not disappear with the panel.
  GameObject* panel = startView.inactiveOnPlayGame.Get();
  Transform* parent = panel ? panel->transform() : startView.transform();
  PlayButtons out;
  // No listeners are added here; both buttons are returned so that the caller can connect them.
  out.hide = PlayButton(world, kHideButton, parent, -235, Color::Hex(0x39B8FF),
                        Color::Hex(0x1F6FB8), "躲藏");
  out.seek = PlayButton(world, kSeekButton, parent, 235, kSeekerRed, Color::Hex(0x9E1B2E), "寻找");
  return out;
}

// The panel is returned inactive, and whoever opens it has to activate it. The veil is made first
// and lies under everything; the ribbon, the reward card, the dial and the two lower buttons
// follow.
WinView* Screens::BuildWinView(World& world, Transform* canvasRoot) {
  RectTransform* root = RectTransform::Create(world, kWinView, canvasRoot);
  root->Stretch();
  GameObject* go = root->gameObject();
  go->SetActive(false);
  auto* view = go->AddComponent<WinView>();
  // This only stores the hooks. The ad manager is looked up in the world when an ad is asked for,
  // so building the panel does not create one.
  view->rewardedAds = RewardedAds::FromAdManager(world);
  Transform* r = root->transform();
  Veil(world, r);
  Ribbon(world, r, 770, kGold, kGoldDark, "胜利!", true);

  RectTransform* card = Card(world, "RewardCard", r, {0, 330}, {860, 540});
  Transform* c = card->transform();
  Text* countLabel = nullptr;
  // RewardRow returns the amount and hands its label back through the last argument. This row's
  // label goes to the view without a text, while the second row's label is fixed right below.
  view->textRescueReward = RewardRow(world, c, "CountRow", -90, &countLabel);
  view->textRescue = countLabel;
  Text* collectedLabel = nullptr;
  view->textCollectedReward = RewardRow(world, c, "CollectedRow", -200, &collectedLabel);
  collectedLabel->SetText("金币");
  RectTransform* rule = Node(world, "Rule", c, {0.5f, 1.0f}, {0, -262}, {740, 6});
  UiImage* ruleImage = Shape(rule, ImageShape::RoundedRect, kStarGray);
  ruleImage->cornerRadius = 3;
  Text* totalLabel = PlacedLabel(world, "TotalLabel", c, {0.5f, 1.0f}, {0, -310}, {400, 70}, 50,
                                 kSoftInk, 0, kInk);
  totalLabel->SetText("总奖励");
  // The coin and the total side by side, centred for the usual two- and three-digit totals.
  RectTransform* totalRow = Node(world, "TotalRow", c, {0.5f, 0.0f}, {0, 100}, {760, 170});
  Coin(world, totalRow->transform(), {0.5f, 0.5f}, {-120, 0}, 120);
  // The left-aligned text starts at 160 - 200 = -40, which is 20 past the coin's right edge at
  // -60. A longer total therefore grows to the right and the coin stays where it is.
  Text* total = PlacedLabel(world, "TotalText", totalRow->transform(), {0.5f, 0.5f}, {160, 0},
                            {400, 170}, 150, kGold, 10, kGoldDark);
  total->boldness = 0.3f;
  total->alignment = TextAnchor::MiddleLeft;
  view->textTotalReward = total;

  // The multiplier part: the dial on its panel and the spin button under it.
  RectTransform* spin = Node(world, "Spin", r, {0.5f, 0.5f}, {0, -260}, {860, 560});
  UiImage* spinPanel = Shape(spin, ImageShape::RoundedRect, kDialPanel);
  spinPanel->cornerRadius = 56;
  spinPanel->outlineWidth = 6;
  spinPanel->outlineColor = Color::White().WithAlpha(0.25f);
  // The dial, the spin button and its tag all hang under this one object, so switching it off
  // removes the whole multiplier part.
  view->spinObject = spin->gameObject();
  view->rectTransformNeedle = Dial(world, spin->transform());
  Button* spinButton = RaisedButton(world, "SpinButton", spin->transform(), {0.5f, 0.0f}, {0, 100},
                                    {600, 160}, kGreen, kGreenDark, nullptr, 0);
  // The button carries two texts in place of one label: only the multiplier is handed to the view,
  // so it can change while the word beside it stays.
  Text* claim = PlacedLabel(world, "Claim", spinButton->transform(), {0.5f, 0.5f}, {-70, 0},
                            {260, 150}, 76, Color::White(), 7, kGreenDark);
  claim->SetText("领取");
  Text* multiply = PlacedLabel(world, "Multiply", spinButton->transform(), {0.5f, 0.5f}, {120, 0},
                               {180, 150}, 100, kGold, 8, kInk);
  multiply->boldness = 0.32f;
  view->textMultiply = multiply;
  AdTag(world, spinButton->transform());
  OnClick(spinButton, view, &WinView::OnSpineClicked);

  Button* replay = RaisedButton(world, "WinReplayButton", r, {0.5f, 0.5f}, {-225, -720}, {360, 150},
                                kBlue, kBlueDark, "重玩", 70);
  OnClick(replay, view, &WinView::ReplayButtonClicked);
  Button* next = RaisedButton(world, "NextButton", r, {0.5f, 0.5f}, {225, -720}, {360, 150}, kGold,
                              kGoldDark, "下一关", 70);
  OnClick(next, view, &WinView::NextButtonClicked);

  // Called last, when every text and object the view was given is in place.
  view->SetRewardHideMode(0, 5, 0, 0);
  return view;
}

// Both messages and all three booster offers are built at once, each group stacked in one place,
// so that showing another is only a matter of switching objects on and off. The panel is returned
// inactive, with one message and one offer chosen.
LoseView* Screens::BuildLoseView(World& world, Transform* canvasRoot) {
  RectTransform* root = RectTransform::Create(world, kLoseView, canvasRoot);
  root->Stretch();
  GameObject* go = root->gameObject();
  go->SetActive(false);
  auto* view = go->AddComponent<LoseView>();
  view->rewardedAds = RewardedAds::FromAdManager(world);
  Transform* r = root->transform();
  Veil(world, r);
  Ribbon(world, r, 700, Color::Hex(0x7C8BA8), Color::Hex(0x4D5873), "失败", false);

  // What happened, per mode.
  struct Message {
    const char* name;
    const char* text;
    Color badge;
    // Points at the view's own member, so the loop can store each box where the view looks for it.
    Ref<GameObject>* slot;
  };
  for (const Message& m : {Message{"ModeHide", "你被抓住了!", kSeekerRed, &view->objectModeHide},
                           Message{"ModeSeek", "时间到了!", kOrange, &view->objectModeSeek}}) {
    RectTransform* box = Node(world, m.name, r, {0.5f, 0.5f}, {0, 450}, {860, 200});
    Text* t = Label(world, "Label", box->transform(), 84, Color::White(), 7);
    t->boldness = 0.28f;
    t->SetText(m.text);
    *m.slot = box->gameObject();
  }

  RectTransform* card = Node(world, "Offer", r, {0.5f, 0.5f}, {0, 70}, {900, 440});
  UiImage* cardImage = Shape(card, ImageShape::RoundedRect, kCard.WithAlpha(0.14f));
  cardImage->cornerRadius = 60;
  Text* hint = PlacedLabel(world, "Hint", card->transform(), {0.5f, 1.0f}, {0, -60}, {800, 80}, 52,
                           Color::White().WithAlpha(0.9f), 0, kInk);
  hint->SetText("带上道具再试一次");
  // The order fixes the indices: 0 is the speed-up offer, 1 the wall offer and 2 the invisible
  // one. The loop at the end of this function starts at 1 and so leaves index 0 showing.
  view->boosterButtons = {
      BoosterOffer(world, "SpeedUpButton", card->transform(), kOrange, kOrangeDark, "速", "加速",
                   view, &LoseView::SpeedUpButtonClicked),
      BoosterOffer(world, "IgnoreWallButton", card->transform(), kBlue, kBlueDark, "穿", "穿墙",
                   view, &LoseView::IgnoreWallButtonClicked),
      BoosterOffer(world, "InvisibleButton", card->transform(), kPurple, kPurpleDark, "隐", "隐身",
                   view, &LoseView::InvisibleButtonClicked)};

  Button* skip = RaisedButton(world, "SkipButton", r, {0.5f, 0.5f}, {0, -420}, {640, 170}, kGreen,
                              kGreenDark, "跳过本关", 76);
  AdTag(world, skip->transform());
  OnClick(skip, view, &LoseView::SkipButtonClicked);
  Button* replay = RaisedButton(world, "LoseReplayButton", r, {0.5f, 0.5f}, {0, -640}, {460, 150},
                                Color::Hex(0x7C8BA8), Color::Hex(0x4D5873), "重玩", 70);
  OnClick(replay, view, &LoseView::ReplayButtonClicked);

  // Until the first SetMode: the Hide content and the first offer. No random pick here, so
  // building the panel leaves the game's random sequence alone.
  view->objectModeSeek->SetActive(false);
  for (size_t i = 1; i < view->boosterButtons.size(); ++i)
    view->boosterButtons[i]->SetActive(false);
  return view;
}

// The panel is returned inactive and RateView::Open shows it. CloseAction is not set here; that is
// left to the caller.
RateView* Screens::BuildRateView(World& world, Transform* canvasRoot) {
  RectTransform* root = RectTransform::Create(world, kRateView, canvasRoot);
  root->Stretch();
  GameObject* go = root->gameObject();
  go->SetActive(false);
  auto* view = go->AddComponent<RateView>();
  // The group sits on the root, so a single alpha fades the veil and the card together. The slide
  // moves only main, the card, while the veil stays in place.
  view->canvasGroup = go->AddComponent<CanvasGroup>();
  Transform* r = root->transform();
  Veil(world, r);

  RectTransform* main = Card(world, "RateCard", r, {0, 20}, {880, 760});
  // The view records this card's position as its resting place when it wakes, so the card has to
  // be in its final position before the first Open.
  view->main = main;
  Transform* c = main->transform();
  // Centred on the card's top edge, so the upper 115 of the crest's 230 stands out above the card.
  RectTransform* crest = Node(world, "Crest", c, {0.5f, 1.0f}, {0, 0}, {230, 230});
  UiImage* crestImage = Shape(crest, ImageShape::Circle, kGold);
  crestImage->outlineWidth = 12;
  crestImage->outlineColor = Color::White();
  crestImage->shadowOffset = {0, -10};
  crestImage->shadowColor = kGoldDark;
  RectTransform* crestStar = RectTransform::Create(world, "CrestStar", crest->transform());
  // An inset of 34 leaves a star of 162 inside the crest of 230.
  crestStar->Stretch(34);
  UiImage* crestStarImage = Shape(crestStar, ImageShape::Rectangle, Color::White());
  crestStarImage->sprite = StarPicture();

  Text* title =
      PlacedLabel(world, "Title", c, {0.5f, 1.0f}, {0, -190}, {800, 100}, 74, kCardInk, 0, kInk);
  title->boldness = 0.3f;
  title->SetText("喜欢这个游戏吗?");
  Text* sub =
      PlacedLabel(world, "Subtitle", c, {0.5f, 1.0f}, {0, -275}, {800, 70}, 46, kSoftInk, 0, kInk);
  sub->SetText("给我们打个分吧");

  // Stars: each button holds its unlit and its lit picture.
  constexpr float kStar = 132, kStarGap = 150;
  for (int i = 0; i < 5; ++i) {
    const std::string name = "Star" + std::to_string(i + 1);
    // The stars stand at -300, -150, 0, 150 and 300. At 132 wide they leave 18 between neighbours,
    // and the row of 732 fits into the card's 880.
    RectTransform* star = Node(world, name.c_str(), c, {0.5f, 0.5f},
                               {(static_cast<float>(i) - 2.0f) * kStarGap, -20}, {kStar, kStar});
    auto* button = star->gameObject()->AddComponent<Button>();
    button->pressedScale = 0.85f;
    for (bool lit : {false, true}) {
      // The gray and gold pictures have the same place and size, and LightStars shows one and
      // hides the other. Both are active until the first Open, which is not seen because the panel
      // itself is off.
      RectTransform* pic = RectTransform::Create(world, lit ? "Gold" : "Gray", star->transform());
      pic->Stretch();
      UiImage* img = Shape(pic, ImageShape::Rectangle, lit ? kGold : kStarGray);
      img->sprite = StarPicture();
      img->raycastTarget = true;  // whichever picture shows takes the star's taps
      (lit ? view->imagesStarGold : view->imagesStarGray).push_back(img);
    }
    Ref<RateView> ref(view);
    // Held by value in the listener, so each star keeps its own number. The first star selects 1,
    // so taps can give 1 to 5 but never 0.
    const int stars = i + 1;
    button->onClick.AddListener([ref, stars] {
      if (RateView* v = ref.Get()) v->SelectStar(stars);
    });
  }

  Button* submit = RaisedButton(world, "RateSubmitButton", c, {0.5f, 0.0f}, {0, 130}, {560, 160},
                                kGold, kGoldDark, "提交", 74);
  OnClick(submit, view, &RateView::Submit);
  // The centre is 30 inside the card's upper-right corner and the button is 100 across, so it
  // sticks out 20 past both edges.
  Button* close = RaisedButton(world, "RateCloseButton", c, {1.0f, 1.0f}, {-30, -30}, {100, 100},
                               Color::Hex(0xB8B3CC), Color::Hex(0x7C7794), "×", 70);
  OnClick(close, view, &RateView::Close);
  return view;
}

namespace {

// One volume row of the settings card: its name and percentage over a level bar between a down
// and an up step.
void VolumeRow(World& w, Transform* card, const char* name, const char* title, float y,
               Text** percentOut, UiImage** fillOut, Button** downOut, Button** upOut) {
  // Builds the row and hands its parts back without connecting anything; the caller stores the
  // text and bar and wires the buttons. The four out pointers are written without a check, so none
  // may be null.
  RectTransform* row = Node(w, name, card, {0.5f, 1.0f}, {0, y}, {760, 210});
  Transform* r = row->transform();
  Text* label =
      PlacedLabel(w, "Title", r, {0.0f, 1.0f}, {150, -40}, {300, 80}, 56, kCardInk, 0, kInk);
  label->alignment = TextAnchor::MiddleLeft;
  label->SetText(title);
  Text* percent =
      PlacedLabel(w, "Percent", r, {1.0f, 1.0f}, {-150, -40}, {300, 80}, 56, kSoftInk, 0, kInk);
  percent->alignment = TextAnchor::MiddleRight;
  *percentOut = percent;

  // Gives the step buttons names such as MusicVolumeDown and MusicVolumeUp, so those of the two
  // rows can be told apart.
  const std::string base(name);
  *downOut = RaisedButton(w, (base + "Down").c_str(), r, {0.0f, 0.0f}, {55, 60}, {110, 110}, kBlue,
                          kBlueDark, "-", 84);
  *upOut = RaisedButton(w, (base + "Up").c_str(), r, {1.0f, 0.0f}, {-55, 60}, {110, 110}, kBlue,
                        kBlueDark, "+", 84);
  // The track covers 140 to 620 of the row's 760, and the step buttons take the first and last
  // 110, which leaves 30 on either side.
  RectTransform* track = Node(w, "Track", r, {0.5f, 0.0f}, {0, 60}, {480, 52});
  UiImage* trackImage = Shape(track, ImageShape::RoundedRect, kStarGray);
  trackImage->cornerRadius = 26;
  RectTransform* fill = RectTransform::Create(w, "Fill", track->transform());
  // An inset of 7 leaves a bar 38 high in the 52 high track, and the radius of 19 below is half of
  // that.
  fill->Stretch(7);
  UiImage* fillImage = Shape(fill, ImageShape::RoundedRect, kGold);
  fillImage->cornerRadius = 19;
  fillImage->fillMethod = FillMethod::Horizontal;
  fillImage->fillOrigin = FillOrigin::Left;
  *fillOut = fillImage;
}

}  // namespace

SettingsView* Screens::BuildSettingsView(World& world, Transform* canvasRoot) {
  RectTransform* root = RectTransform::Create(world, kSettingsView, canvasRoot);
  root->Stretch();
  GameObject* go = root->gameObject();
  go->SetActive(false);
  auto* view = go->AddComponent<SettingsView>();
  Transform* r = root->transform();
  Veil(world, r);

  RectTransform* card = Card(world, "SettingsCard", r, {0, 0}, {880, 960});
  Transform* c = card->transform();
  Text* title =
      PlacedLabel(world, "Title", c, {0.5f, 1.0f}, {0, -95}, {800, 110}, 80, kCardInk, 0, kInk);
  title->boldness = 0.3f;
  title->SetText("设置");

  // These four serve both rows, and each VolumeRow call overwrites them. The first row's parts
  // must therefore be stored and connected before the second call.
  Text* percent = nullptr;
  UiImage* fill = nullptr;
  Button* down = nullptr;
  Button* up = nullptr;
  VolumeRow(world, c, "MusicVolume", "音乐", -250, &percent, &fill, &down, &up);
  view->textMusic = percent;
  view->imageMusicFill = fill;
  OnClick(down, view, &SettingsView::MusicDown);
  OnClick(up, view, &SettingsView::MusicUp);
  VolumeRow(world, c, "EffectsVolume", "音效", -480, &percent, &fill, &down, &up);
  view->textEffects = percent;
  view->imageEffectsFill = fill;
  OnClick(down, view, &SettingsView::EffectsDown);
  OnClick(up, view, &SettingsView::EffectsUp);

  // The frame-rate toggle: two halves, the chosen one lit green.
  Text* rateTitle = PlacedLabel(world, "FrameRateTitle", c, {0.5f, 1.0f}, {-230, -650}, {300, 80},
                                56, kCardInk, 0, kInk);
  rateTitle->alignment = TextAnchor::MiddleLeft;
  rateTitle->SetText("帧率");
  Text* rateHint = PlacedLabel(world, "FrameRateHint", c, {0.5f, 1.0f}, {230, -650}, {300, 80}, 40,
                               kSoftInk, 0, kInk);
  rateHint->alignment = TextAnchor::MiddleRight;
  rateHint->SetText("30 帧更省电");
  Ref<SettingsView> ref(view);
  // Both halves are built in the same gray. The buttons are 340 wide at -190 and 190, which leaves
  // 40 between them.
  for (int fps : {30, 60}) {
    const std::string name = "FrameRate" + std::to_string(fps);
    const std::string label = std::to_string(fps) + " 帧";
    Button* button =
        RaisedButton(world, name.c_str(), c, {0.5f, 1.0f}, {fps == 30 ? -190.0f : 190.0f, -780},
                     {340, 130}, kStarGray, kSoftInk, label.c_str(), 62);
    // This is the face RaisedButton put on the button's own object. The view gets both faces so it
    // can colour the chosen half.
    UiImage* face = button->gameObject()->GetComponent<UiImage>();
    (fps == 30 ? view->imageFrameRate30 : view->imageFrameRate60) = face;
    button->onClick.AddListener([ref, fps] {
      if (SettingsView* v = ref.Get()) v->SetFrameRate(fps);
    });
  }

  Button* close = RaisedButton(world, "SettingsCloseButton", c, {1.0f, 1.0f}, {-30, -30},
                               {100, 100}, Color::Hex(0xB8B3CC), Color::Hex(0x7C7794), "×", 70);
  OnClick(close, view, &SettingsView::Close);

  // Comes last, so that every text, bar and button face is in place before the view loads.
  view->Load();
  return view;
}

// Needs both views to exist already. The button hangs under the start panel and disappears with
// it, falling back to the start view itself when the panel is gone. The click holds only a Ref to
// the settings view, so the button does not keep that view alive.
Button* Screens::BuildSettingsButton(World& world, StartView& startView,
                                     SettingsView& settingsView) {
  GameObject* panel = startView.inactiveOnPlayGame.Get();
  Transform* parent = panel ? panel->transform() : startView.transform();
  Button* button = RaisedButton(world, kSettingsButton, parent, {0.0f, 1.0f}, {130, -110},
                                {180, 100}, kPurple, kPurpleDark, "设置", 50);
  OnClick(button, &settingsView, &SettingsView::Open);
  return button;
}

ToastView* Screens::BuildToastView(World& world, Transform* canvasRoot) {
  RectTransform* root = RectTransform::Create(world, kToast, canvasRoot);
  root->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
  root->anchoredPosition = {0, 110};
  // With its centre 110 above the bottom edge and a height of 130, the toast covers the strip from
  // 45 to 175 above that edge.
  root->sizeDelta = {1000, 130};
  GameObject* go = root->gameObject();
  go->SetActive(false);
  auto* view = go->AddComponent<ToastView>();
  view->canvasGroup = go->AddComponent<CanvasGroup>();
  view->canvasGroup->blocksRaycasts = false;  // a toast never takes a touch
  RectTransform* pill = Node(world, "Pill", root->transform(), {0.5f, 0.5f}, {0, 0}, {600, 120});
  UiImage* pillImage = Shape(pill, ImageShape::RoundedRect, Color{0.12f, 0.11f, 0.16f, 0.9f});
  pillImage->cornerRadius = 60;
  pillImage->shadowOffset = {0, -6};
  pillImage->shadowColor = kShadow;
  view->body = pill;
  Text* t = Label(world, "Text", pill->transform(), 50, Color::White(), 0);
  t->shadowColor = Color::Clear();
  view->text = t;
  // Hands the finished view to the world's toast service, after its body, text and canvas group
  // are set, so code that wants a toast can go through the service and needs no pointer to this
  // view.
  world.Service<ToastMessage>().SetView(view);
  return view;
}

}  // namespace cubby::ui
