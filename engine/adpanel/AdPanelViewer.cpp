// The ad panel and the banner strip, built from UI objects that live across scene loads.
#include "engine/adpanel/AdPanelViewer.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace cubby {

namespace {

// The canvas survives scene loads, so no scene change removes it: the viewer has to destroy it
// itself, in Close, SetBanner or the destructor.
GameObject* MakeCanvas(World& world, const char* name, int sortOrder) {
  GameObject* object = world.CreateGameObject(name);
  object->SetLayer(Layer::UI);
  object->AddComponent<Canvas>()->sortOrder = sortOrder;
  world.DontDestroyOnLoad(object);
  return object;
}

UiImage* AddImage(RectTransform* rect, Color colour, float corner = 0) {
  auto* image = rect->gameObject()->AddComponent<UiImage>();
  image->color = colour;
  if (corner > 0) {
    image->shape = ImageShape::RoundedRect;
    image->cornerRadius = corner;
  }
  return image;
}

Text* AddText(World& world, const char* name, Transform* parent, Vec2 at, Vec2 size,
              const std::string& text, float fontSize) {
  RectTransform* rect = RectTransform::Create(world, name, parent);
  rect->anchoredPosition = at;
  rect->sizeDelta = size;
  auto* t = rect->gameObject()->AddComponent<Text>();
  t->fontSize = fontSize;
  t->color = Color::White();
  // Labels lie over the ad body and the close button; ignoring touches lets a tap on the text
  // reach the button beneath.
  t->raycastTarget = false;
  t->SetText(text);
  return t;
}

}  // namespace

// Destroys the objects directly instead of calling Close, so no closed event is sent while the
// viewer goes away.
AdPanelViewer::~AdPanelViewer() {
  // The world may be tearing down its objects already; a Ref reads null once they are gone.
  if (GameObject* p = panel_.Get()) world_.Destroy(p);
  if (GameObject* b = banner_.Get()) world_.Destroy(b);
}

void AdPanelViewer::Open(const sdk::AdShowing& ad, sdk::AdViewerEvents events) {
  // The earlier ad's closed event has to go out before ad_ and events_ are overwritten below.
  if (open_) Close();
  ad_ = ad;
  events_ = std::move(events);
  open_ = true;
  watched_ = false;
  // A negative length becomes 0; such an ad is reported as watched by the first Advance, not here.
  remaining_ = std::max(0.0, ad.seconds);
  // No countdown yields -1, so the UpdateCountdown call at the end of this method is sure to write
  // the first text.
  shownSeconds_ = -1;

  GameObject* canvas = MakeCanvas(world_, "AdPanel", kPanelSortOrder);
  panel_ = canvas;
  Transform* root = canvas->transform();

  // The backdrop takes every touch, so nothing under the ad can be pressed.
  RectTransform* backdrop = RectTransform::Create(world_, "AdBackdrop", root);
  backdrop->Stretch();
  AddImage(backdrop, Color{0.02f, 0.03f, 0.06f, 0.96f});

  RectTransform* body = RectTransform::Create(world_, "AdBody", root);
  body->sizeDelta = {900, 1300};
  bool rewarded = ad.format == sdk::AdFormat::Rewarded;
  AddImage(body, rewarded ? Color::Hex(0x7C3AED) : Color::Hex(0x0EA5E9), 60);
  body->gameObject()->AddComponent<Button>()->onClick.AddListener([this] {
    if (open_ && events_.clicked) events_.clicked();
  });
  AddText(world_, "AdKind", body->transform(), {0, 420}, {840, 160},
          rewarded ? "Rewarded video" : "Advertisement", 96);
  AddText(world_, "AdPitch", body->transform(), {0, 120}, {840, 300},
          "cubby house ad network\nTap to learn more", 64);
  countdown_ = AddText(world_, "AdCountdown", body->transform(), {0, -330}, {840, 200}, "", 110);

  RectTransform* close = RectTransform::Create(world_, "AdClose", root);
  // Anchors and pivot all sit on the top-right corner, so the negative offset moves the button
  // inwards from there. Its corner radius of 85 is half its size of 170, which makes it round.
  close->anchorMin = close->anchorMax = {1, 1};
  close->pivot = {1, 1};
  close->anchoredPosition = {-40, -60};
  close->sizeDelta = {170, 170};
  AddImage(close, Color{1, 1, 1, 0.9f}, 85);
  Text* cross = AddText(world_, "AdCloseLabel", close->transform(), {0, 0}, {170, 170}, "X", 90);
  cross->color = Color::Hex(0x0F172A);
  close->gameObject()->AddComponent<Button>()->onClick.AddListener([this] { Close(); });
  UpdateCountdown();
}

void AdPanelViewer::Advance(double seconds) {
  if (!open_) return;
  remaining_ = std::max(0.0, remaining_ - seconds);
  if (!watched_ && remaining_ <= 0) {
    // Set before the callback, so the event goes out once per ad however often Advance runs after
    // the end.
    watched_ = true;
    if (events_.watchedToEnd) events_.watchedToEnd();
  }
  UpdateCountdown();
}

std::string AdPanelViewer::countdownText() const {
  if (!open_) return {};
  bool rewarded = ad_.format == sdk::AdFormat::Rewarded;
  if (watched_) return rewarded ? "Reward granted" : "Ad finished";
  // Rounded up, so 2.1 seconds left shows 3, and 0 cannot appear while time remains.
  std::string n = std::to_string(static_cast<int>(std::ceil(remaining_)));
  return rewarded ? "Reward in " + n : n;
}

void AdPanelViewer::UpdateCountdown() {
  // Rewritten only when the shown text changes.
  int shown = watched_ ? -2 : static_cast<int>(std::ceil(remaining_));
  if (shown == shownSeconds_) return;
  shownSeconds_ = shown;
  if (Text* t = countdown_.Get()) t->SetText(countdownText());
}

// Clears open_ first, so a second call does nothing. The events are moved to a local and closed is
// called last, when the state is already reset; the callback can then open the next ad without
// this method wiping the new ad's events.
void AdPanelViewer::Close() {
  if (!open_) return;
  open_ = false;
  if (GameObject* p = panel_.Get()) world_.Destroy(p);
  panel_ = nullptr;
  countdown_ = nullptr;
  sdk::AdViewerEvents events = std::move(events_);
  events_ = {};
  if (events.closed) events.closed();
}

void AdPanelViewer::SetBanner(bool shown, sdk::BannerPosition position, Color background) {
  if (!shown) {
    if (GameObject* b = banner_.Get()) world_.Destroy(b);
    banner_ = nullptr;
    return;
  }
  // A shown banner is rebuilt on each call, which is how a new position or colour takes effect.
  if (GameObject* b = banner_.Get()) world_.Destroy(b);
  GameObject* canvas = MakeCanvas(world_, "AdBanner", kBannerSortOrder);
  banner_ = canvas;
  RectTransform* strip = RectTransform::Create(world_, "AdBannerStrip", canvas->transform());
  bool top = position == sdk::BannerPosition::TopCenter;
  // The anchors span the full width, so a width delta of 0 means as wide as the screen. The pivot
  // lies on the same edge as the anchors, so the 150 units of height extend into the screen.
  strip->anchorMin = {0, top ? 1.0f : 0.0f};
  strip->anchorMax = {1, top ? 1.0f : 0.0f};
  strip->pivot = {0.5f, top ? 1.0f : 0.0f};
  strip->sizeDelta = {0, 150};
  AddImage(strip, background)->raycastTarget = false;
  AddText(world_, "AdBannerText", strip->transform(), {0, 0}, {1000, 140},
          "Ad  ·  cubby house ad network", 54)
      ->color = Color{1, 1, 1, 0.85f};
}

}  // namespace cubby
