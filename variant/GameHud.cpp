// The in-play screens.
#include "variant/GameHud.h"

#include <cmath>

#include "core/Timer.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace cubby::variant {

// Puts the state of a play on screen: countdown, time left, coins, unit markers and the restart
// label. Callers push values in through setters, which skip text and image pointers that are not
// set. The countdown remembers the last whole number it showed and restarts its animation only
// when that number changes, so it can be called every frame. UnitsHolderHud keeps a mode and a
// maximum that decide what a count shows, so SwitchToMode has to come before Count. Opening or
// closing a screen is logged only when its active state really changes.
void SetScreenOpen(Component& screen, bool open) {
  GameObject* go = screen.gameObject();
  if (go->activeSelf() == open) return;
  go->SetActive(open);
  EventLog::Emit("screen", Json{{"name", go->name()}, {"open", open}});
}

// ---- GameHud -------------------------------------------------------------------------------

void GameHud::TimeToHide(float v) {
  _time = v;
  // Rounded up, so 2.4 shows 3 and 2.0 shows 2. Anything above -1 still counts as 0 or more and
  // stays shown; from -1 down the texts are hidden.
  int rounded = static_cast<int>(std::ceil(v));
  bool shown = rounded >= 0;
  if (_txtTimeToHide) _txtTimeToHide->gameObject()->SetActive(shown);
  if (_txtTimeToHideLabel) _txtTimeToHideLabel->gameObject()->SetActive(shown);
  // Without this return a call per frame would kill and restart the pulse each time. _roundedTime
  // starts at -1000, so the first real countdown value gets through.
  if (rounded == _roundedTime) return;
  _roundedTime = rounded;
  if (!shown || !_txtTimeToHide) return;
  Transform* t = _txtTimeToHide->transform();
  Tweens::Kill(t);
  // A pulse cut short may leave the text enlarged, so the next one starts from normal size again.
  t->SetLocalScale(Vec3::One());
  _txtTimeToHide->SetText(std::to_string(_roundedTime));
  Tweens::Scale(t, 2.0f, 0.25f).SetLoops(2, LoopType::Yoyo);
  if (_roundedTime != 0) {
    // Stops a fade of the number left from an earlier 0, which would otherwise keep lowering the
    // alpha set on the next line.
    Tweens::Kill(static_cast<Component*>(_txtTimeToHide));
    _txtTimeToHide->SetAlpha(1);
    if (_txtTimeToHideLabel) _txtTimeToHideLabel->SetAlpha(1);
  } else {
    // The outlines keep their own colour, so the texts go away once they have faded.
    Text* number = _txtTimeToHide;
    Text* caption = _txtTimeToHideLabel;
    Tweens::Fade(number, 0.0f, 1.0f).OnComplete([number] {
      number->gameObject()->SetActive(false);
    });
    if (caption)
      Tweens::Fade(caption, 0.0f, 1.0f).OnComplete([caption] {
        caption->gameObject()->SetActive(false);
      });
  }
}

void GameHud::TimeToHideLabelText(const std::string& text) {
  if (_txtTimeToHideLabel) _txtTimeToHideLabel->SetText(text);
}

void GameHud::Coins(int n) {
  if (!_txtCoins) {
    // The count is kept even without a text, so Coins() still returns it.
    _coins = n;
    return;
  }
  Transform* parent = _txtCoins->transform()->parent();
  if (parent) Tweens::Kill(parent);
  _txtCoins->transform()->SetLocalScale(Vec3::One());
  _coins = n;
  _txtCoins->SetText(std::to_string(n));
  // The pulse runs on the parent object, so whatever shares that parent grows with the number.
  // Setting 0, as in a reset, does not pulse.
  if (n > 0 && parent) Tweens::Scale(parent, 1.2f, 0.25f).SetLoops(2, LoopType::Yoyo);
}

std::string GameHud::TimeText(float remaining) {
  // Negative time is raised to 0 first: -2 gives "0:00", and 4.2 rounds up to 5 and gives "0:05".
  int seconds = static_cast<int>(std::ceil(std::max(remaining, 0.0f)));
  std::string s = std::to_string(seconds);
  if (s.size() < 2) s = "0" + s;
  return "0:" + s;
}

bool GameHud::SetTimeLeft(float startTime, float duration, bool isGreenTimeRemain) {
  bool shown = duration > 0;
  if (_txtTimeLeft) _txtTimeLeft->gameObject()->SetActive(shown);
  if (_imgTimeLeft && _imgTimeLeft->transform()->parent())
    _imgTimeLeft->transform()->parent()->gameObject()->SetActive(shown);
  // Leaving here also keeps the division by duration below from meeting zero.
  if (!shown) return false;
  // With a start of 100, a duration of 30 and the clock at 122.5, 7.5 seconds remain: the text is
  // "0:08", the ring is a quarter full and the colour is the green or pink one.
  float remaining = std::max(startTime + duration - core::Timer::time(world()), 0.0f);
  Color color = _colors ? _colors->regular : Color::White();
  // Compares the rounded-up seconds, as the text does, so the colour changes at the moment "0:10"
  // appears.
  if (std::ceil(remaining) <= 10 && _colors)
    color = isGreenTimeRemain ? _colors->green : _colors->pink;
  if (_txtTimeLeft) {
    _txtTimeLeft->SetText(TimeText(remaining));
    _txtTimeLeft->color = color;
  }
  if (_imgTimeLeft) {
    _imgTimeLeft->SetFillAmount(remaining / duration);
    _imgTimeLeft->color = color;
  }
  return remaining <= 0;
}

// ---- UnitsHolderHud ------------------------------------------------------------------------

void UnitsHolderHud::Count(int n) {
  _count = n;
  if (_txtOnlyOneLeft)
    _txtOnlyOneLeft->gameObject()->SetActive(_count + 1 == _maxCount && _isGreen);
  std::vector<Component*>& markers = _isGreen ? _greenHolders : _yellowHolders;
  for (size_t i = 0; i < markers.size(); ++i)
    markers[i]->gameObject()->SetActive(static_cast<int>(i) < _count);
}

void UnitsHolderHud::SwitchToMode(bool isGreen, int maxCount) {
  // Count reaches one marker list at a time, so it runs once in each mode to clear both. The count
  // is 0 afterwards, and the caller has to set the new one.
  _isGreen = false;
  Count(0);
  _isGreen = true;
  Count(0);
  _maxCount = maxCount;
  _isGreen = isGreen;
  // Slots are the parents of the green markers and follow maxCount in either mode: with 6 markers
  // and a maximum of 4, the last two slots disappear.
  for (size_t i = 0; i < _greenHolders.size(); ++i)
    if (Transform* slot = _greenHolders[i]->transform()->parent())
      slot->gameObject()->SetActive(static_cast<int>(i) < maxCount);
}

// ---- EndGameHud ----------------------------------------------------------------------------

void EndGameHud::RestartLabel(const std::string& text) {
  if (TxtRestartLabel) TxtRestartLabel->SetText(text);
}

}  // namespace cubby::variant
