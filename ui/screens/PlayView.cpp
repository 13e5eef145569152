// PlayView: the in-level overlay's operations and its per-frame seeker marks.
#include "ui/screens/PlayView.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace cubby::ui {

namespace {

void SetShown(const Ref<RectTransform>& rt, bool shown) {
  if (rt) rt->gameObject()->SetActive(shown);
}

}  // namespace

// Update calls isHearing in every playing frame while the transform is present, so whatever it
// captures must stay valid that long.
void PlayView::SetSeeker(Transform* seekerTransform, std::function<bool()> isHearing) {
  seeker.transform = seekerTransform;
  seeker.isHearing = std::move(isHearing);
}

void PlayView::Awake() {
  SetShown(rectTransformSeekerPointer, false);
  SetShown(rectTransformSeekerHear, false);
  const Vec2 screen = Canvas::ScreenSize();
  // A screen of zero height falls back to 1 instead of dividing by zero.
  aspectRatio = screen.y > 0 ? screen.x / screen.y : 1.0f;
  // Sampled before SetCount recolours an icon, because SetCount paints this colour back.
  if (!imagesCount.empty() && imagesCount.front()) colorCountDefault = imagesCount.front()->color;
}

// UpdateSeekerHearingMark and UpdateSeekerPointer use this size to turn viewport fractions into
// canvas units.
void PlayView::Start() {
  if (RectTransform* rt = gameObject()->GetComponent<RectTransform>())
    canvasSize = rt->rect().size();
}

// Icons and their markers are left alone here; SetCount and SetMinCaught set those. The duration
// must be in place before SetTime can fill the bar.
void PlayView::OnGameStart(core::GameMode mode, float dur) {
  if (imageTimeProgress) imageTimeProgress->color = kWhite;
  if (textTime) textTime->color = kWhite;
  duration = dur;
  isPlaying = true;
  currentMode = mode;
}

void PlayView::SetMinCaught(int count) {
  for (size_t i = 0; i < imagesCount.size(); ++i) {
    UiImage* icon = imagesCount[i].Get();
    Transform* slot = icon ? icon->transform()->parent() : nullptr;
    // A slot without a second child has no marker to switch and is passed over. With count 2 and
    // four icons, the markers of icons 0 and 1 hide and those of 2 and 3 show.
    if (!slot || slot->childCount() < 2) continue;
    slot->GetChild(1)->gameObject()->SetActive(static_cast<int>(i) >= count);
  }
}

// Counts are one-based: 3 paints imagesCount[2] and leaves the icons before it as they are, so a
// caller that jumps from 1 to 3 leaves the second icon unpainted.
void PlayView::SetCount(int count, bool flag) {
  if (count == 0) {
    for (const Ref<UiImage>& icon : imagesCount)
      if (icon) icon->color = colorCountDefault;
    return;
  }
  if (count < 0 || static_cast<size_t>(count) > imagesCount.size()) return;
  Color c = colorCountDefault;
  if (flag) c = currentMode == core::GameMode::Seek ? kGreen : kYellow;
  if (UiImage* icon = imagesCount[static_cast<size_t>(count - 1)].Get()) icon->color = c;
}

void PlayView::SetTime(float time) {
  // Updated on every call, ahead of the early returns, so the bar moves smoothly while the text
  // changes once per second.
  if (imageTimeProgress) imageTimeProgress->SetFillAmount(duration != 0 ? time / duration : 0.0f);
  // A time that is not a number, or beyond what a whole second can hold, never reaches the text.
  if (!(std::fabs(time) < 2.0e9f)) return;
  // The range check above must come first, since converting a float that does not fit in int32_t
  // is undefined. 9.7 becomes 9.
  const int32_t s = static_cast<int32_t>(time);  // truncation towards zero
  if (s == timeInSecond) return;
  std::string text;
  if (s >= 10) {
    text = "0:" + std::to_string(s);
  } else {
    // timeInSecond still holds the previous value here, so a step from 10 to 9 triggers the
    // warning and one from 9 to 8 does not. That is why it is assigned last.
    if (timeInSecond > 9) {
      if (audioSource10s) audioSource10s->Play();
      const Color warn = currentMode == core::GameMode::Seek ? kRed : kGreen;
      if (imageTimeProgress) imageTimeProgress->color = warn;
      if (textTime) textTime->color = warn;
    }
    text = "0:0" + std::to_string(s);
  }
  if (textTime) textTime->SetText(std::move(text));
  timeInSecond = s;
}

GameObject* PlayView::CountdownPanel() const {
  Transform* parent = textCountdown ? textCountdown->transform()->parent() : nullptr;
  return parent ? parent->gameObject() : nullptr;
}

void PlayView::OnStartCountdown() {
  if (GameObject* panel = CountdownPanel()) panel->SetActive(true);
}

// Without anim only the text changes; a pop already running carries on.
void PlayView::SetCoutdownTime(int second, bool anim) {
  Text* text = textCountdown.Get();
  if (!text) return;
  text->SetText(std::to_string(second));
  if (!anim) return;
  // A number that comes before the last pop ended starts its own pop from the top.
  countdownPop_.Kill();
  // The tween is given only its end scale, so the starting size has to be set here first.
  text->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
  countdownPop_ = Tweens::Scale(text->transform(), 1.0f, 0.35f).SetEase(Ease::OutQuad);
}

void PlayView::OnFinishCountdown() {
  if (topObject) topObject->SetActive(true);
  if (GameObject* panel = CountdownPanel()) panel->SetActive(false);
}

void PlayView::OnGameEnd() {
  isPlaying = false;
  if (GameObject* panel = CountdownPanel()) panel->SetActive(false);
  if (topObject) topObject->SetActive(false);
  SetShown(rectTransformSeekerPointer, false);
  SetShown(rectTransformSeekerHear, false);
  if (audioSource10s && audioSource10s->isPlaying()) audioSource10s->Stop();
}

void PlayView::Update() {
  if (!isPlaying) return;
  UpdateSeekerHearingMark();
  UpdateSeekerPointer();
}

// Gives the position as viewport fractions, with 0.5 at the centre. On false, out is untouched and
// callers skip the frame, which keeps infinities and NaN out of the anchored positions.
bool PlayView::SeekerViewport(Vec3 offset, Vec2& out) const {
  const Transform* t = seeker.transform.Get();
  const Camera* cam = cameraGameplay.Get();
  if (!t || !cam) return false;
  const Vec3 p = cam->WorldToViewportPoint(t->position() + offset);
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  out = {p.x, p.y};
  return true;
}

// The mark is switched on or off only when the listening state changes, but is repositioned in
// each listening frame to follow the seeker.
void PlayView::UpdateSeekerHearingMark() {
  if (!seeker.transform) return;
  // An empty function counts as not listening; calling it would throw.
  const bool hearing = seeker.isHearing && seeker.isHearing();
  if (!hearing) {
    if (isSeekerHearing) {
      isSeekerHearing = false;
      SetShown(rectTransformSeekerHear, false);
    }
    return;
  }
  if (!isSeekerHearing) {
    isSeekerHearing = true;
    SetShown(rectTransformSeekerHear, true);
  }
  Vec2 p;
  if (!SeekerViewport({0, kHearMarkHeight, 0}, p)) return;
  if (RectTransform* mark = rectTransformSeekerHear.Get())
    mark->anchoredPosition = {(p.x - 0.5f) * canvasSize.x, (p.y - 0.5f) * canvasSize.y};
}

void PlayView::UpdateSeekerPointer() {
  Vec2 p;
  if (!SeekerViewport({}, p)) return;
  // The margin of 0.1 lets the seeker go a tenth of the screen past an edge before the pointer
  // takes over: 1.05 still counts as on screen.
  const bool onScreen = -0.1f < p.x && p.x < 1.1f && -0.1f < p.y && p.y < 1.1f;
  if (onScreen) {
    if (!seekerVisiblePrevious) {
      seekerVisiblePrevious = true;
      SetShown(rectTransformSeekerPointer, false);
    }
    return;
  }
  if (seekerVisiblePrevious) {
    seekerVisiblePrevious = false;
    SetShown(rectTransformSeekerPointer, true);
  }
  // d is in viewport fractions and c in canvas units. The angle is taken from c, because on a
  // canvas that is not square d would point in a different direction.
  const Vec2 d{p.x - 0.5f, p.y - 0.5f};
  const Vec2 c{d.x * canvasSize.x, d.y * canvasSize.y};
  const float angle = std::atan2(c.y, c.x);
  const float scale = Clamp(2.0f / (1.0f + 3.0f * d.Length()), 0.75f, 1.0f);
  // Off screen level with the centre (c.y = 0) the ratio is infinite: a side edge.
  Vec2 position;
  // The line from the centre to the seeker is cut at the edge it meets first. On a 1000 by 2000
  // canvas with aspect 0.5, c = (1000, 0) is scaled by 0.5 to (500, 0) on the right edge, while c
  // = (300, 2000) has ratio 0.15 and becomes (150, 1000) on the top edge. The choice of edge
  // assumes that aspectRatio matches the shape of canvasSize.
  if (std::fabs(c.x / c.y) > aspectRatio)
    position = c * (canvasSize.x / std::fabs(2.0f * c.x));
  else
    position = c * (canvasSize.y / std::fabs(2.0f * c.y));
  if (RectTransform* pointer = rectTransformSeekerPointer.Get()) {
    pointer->anchoredPosition = position;
    pointer->transform()->SetLocalScale({scale, scale, 1.0f});
    // The angle needs no offset because the pointer faces +x when unrotated; a seeker straight
    // above gives 90 degrees.
    pointer->transform()->SetLocalEulerAngles({0, 0, angle * kRad2Deg});
  }
}

}  // namespace cubby::ui
