// The in-play screens: GameHud (countdown, level timer and ring, coin counter, joystick and the
// off-screen seeker marker), UnitsHolderHud (the hider slots and "only one left") and EndGameHud
// (the end of a play, with its one button).
#pragma once

#include <string>
#include <vector>

#include "effects/small/TimeCounterColors.h"
#include "engine/scene/Component.h"

namespace cubby {
class Button;
class Joystick;
class RectTransform;
class Text;
class UiImage;
}  // namespace cubby

namespace cubby::variant {

// Shows or hides a screen's object, logging "screen" {name, open} on a change.
void SetScreenOpen(Component& screen, bool open);

class GameHud : public Component {
 public:
  Text* _txtTimeToHide = nullptr;
  Text* _txtTimeToHideLabel = nullptr;
  effects::TimeCounterColors* _colors = nullptr;
  Text* _txtTimeLeft = nullptr;
  UiImage* _imgTimeLeft = nullptr;
  Text* _txtCoins = nullptr;
  cubby::Joystick* Joystick = nullptr;
  RectTransform* TrRadarIcon = nullptr;

  void Show() { SetScreenOpen(*this, true); }
  void Hide() { SetScreenOpen(*this, false); }

  int Coins() const { return _coins; }
  void Coins(int n);
  float TimeToHide() const { return _time; }
  void TimeToHide(float v);
  void TimeToHideLabelText(const std::string& text);
  // Shows the level timer for a limited play: "0:ss" with the seconds left rounded up, the ring
  // filled by the share left, in the regular colour, or in the last ten seconds green (the hider's
  // side) or pink. Hidden, returning false, when duration is 0 or less; true once time is up.
  bool SetTimeLeft(float startTime, float duration, bool isGreenTimeRemain);

  // The timer's text for the seconds left: "0:05", "0:42"; past 99 s the seconds run on
  // ("0:120"), as the minutes are always written as 0.
  static std::string TimeText(float remaining);

 private:
  int _roundedTime = -1000;
  int _coins = 0;
  float _time = 0;
};

class UnitsHolderHud : public Component {
 public:
  std::vector<Component*> _greenHolders;  // each one's parent object is its slot
  std::vector<Component*> _yellowHolders;
  Text* _txtOnlyOneLeft = nullptr;

  void Show() { SetScreenOpen(*this, true); }
  void Hide() { SetScreenOpen(*this, false); }
  int Count() const { return _count; }
  void Count(int n);
  void SwitchToMode(bool isGreen, int maxCount);
  int maxCount() const { return _maxCount; }
  bool isGreen() const { return _isGreen; }

 private:
  int _count = 0;
  int _maxCount = 0;
  bool _isGreen = false;
};

class EndGameHud : public Component {
 public:
  Button* BtnRestart = nullptr;
  Text* TxtRestartLabel = nullptr;
  Text* TxtResult = nullptr;  // "You win!" / "Caught!"

  void Show() { SetScreenOpen(*this, true); }
  void Hide() { SetScreenOpen(*this, false); }
  void RestartLabel(const std::string& text);
};

}  // namespace cubby::variant
