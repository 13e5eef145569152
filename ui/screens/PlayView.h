// PlayView: the overlay shown while a level is played: remaining time as a text and a bar, one
// icon per hider that turns coloured when it is caught, the pre-start countdown, a pointer on the
// screen edge towards the seeker while it is off screen, a mark above the seeker while it
// listens, and the floating joystick the game flow hands to the player's controller.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/GameMode.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"

namespace cubby {
class AudioSource;
class Camera;
class GameObject;
class Joystick;
class RectTransform;
class Text;
class Transform;
class UiImage;
}  // namespace cubby

namespace cubby::ui {

// The game flow drives it entirely through the operations below (main thread). The screens sit
// below the game's characters, so the view does not know the seeker's class: the game flow hands
// it the seeker's transform and a question "is it listening now" (SetSeeker). Per frame, while
// playing, the listening mark is updated first, then the pointer; both skip a frame in which the
// seeker or the camera is missing.
class PlayView final : public Component {
 public:
  // The colours the view paints with.
  static constexpr Color kWhite{1, 1, 1, 1};
  static constexpr Color kGreen{0, 1, 0, 1};
  static constexpr Color kRed{1, 0, 0, 1};
  static constexpr Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
  // The listening mark floats this high above the seeker's position.
  static constexpr float kHearMarkHeight = 3.5f;

  // What the view reads of the level's seeker.
  struct SeekerLink {
    Ref<Transform> transform;
    // True while the seeker is in its listening state.
    std::function<bool()> isHearing;
  };

  // --- references, set where the screen is built ---
  // Played once when the last ten seconds begin.
  Ref<AudioSource> audioSource10s;
  // Points along its own +x at rotation 0.
  Ref<RectTransform> rectTransformSeekerPointer;
  Ref<RectTransform> rectTransformSeekerHear;
  // The camera the seeker's screen position is computed through.
  Ref<Camera> cameraGameplay;
  Ref<Text> textTime;
  // Its parent object is the countdown panel.
  Ref<Text> textCountdown;
  // The top bar (time and hider icons), shown from the end of the countdown to the level's end.
  Ref<GameObject> topObject;
  // Filled by remaining time over duration.
  Ref<UiImage> imageTimeProgress;
  // Not used by the view; the game flow passes it to the player's controller.
  Ref<Joystick> joystick;
  // One icon per hider slot. Each icon's parent has at least two children; the second is the
  // marker SetMinCaught shows.
  std::vector<Ref<UiImage>> imagesCount;

  // --- run-time state ---
  SeekerLink seeker;
  // Whether the seeker counted as on screen at the previous check.
  bool seekerVisiblePrevious = false;
  // The view's own rectangle, read before the first frame.
  Vec2 canvasSize{};
  // Screen width / height in pixels, read on creation.
  float aspectRatio = 0.0f;
  bool isSeekerHearing = false;
  float duration = 0.0f;
  bool isPlaying = false;
  core::GameMode currentMode = core::GameMode::Hide;
  // Whole seconds last written to the time text; kept from one level to the next.
  int32_t timeInSecond = 0;
  // The first icon's colour at creation: the colour of a hider not caught.
  Color colorCountDefault = kWhite;

  // The level's seeker; set by the game flow at level start, before OnGameStart.
  void SetSeeker(Transform* seekerTransform, std::function<bool()> isHearing);

  // Time bar and text white again; duration, isPlaying, currentMode set.
  void OnGameStart(core::GameMode mode, float dur);
  // The marker of icon i shows exactly when i >= count.
  void SetMinCaught(int count);
  // count 0: every icon takes the default colour. Otherwise icon count - 1 alone takes yellow
  // (Hide) or green (Seek) when flag is true, the default colour when it is false. A count
  // beyond the icons changes nothing (the game keeps counts within them).
  void SetCount(int count, bool flag);
  // Fill = time / duration; the text "0:ss" (minutes never formed) is rewritten only when the
  // whole second changes; entering the last ten seconds plays the warning and turns bar and text
  // red (Seek) or green (Hide).
  void SetTime(float time);
  // Shows the countdown panel.
  void OnStartCountdown();
  // The countdown number; with anim it pops from scale 1.5 to 1 over 0.35 s (out-quad).
  void SetCoutdownTime(int second, bool anim);
  // Top bar shown, countdown panel hidden.
  void OnFinishCountdown();
  // Stops the per-frame work; hides the countdown panel, the top bar, the pointer and the mark;
  // stops the warning sound.
  void OnGameEnd();

  // The per-frame parts, in the order Update runs them.
  void UpdateSeekerHearingMark();
  void UpdateSeekerPointer();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  GameObject* CountdownPanel() const;
  // Where the seeker is in the camera's viewport; false when either is missing or the point is
  // not finite.
  bool SeekerViewport(Vec3 offset, Vec2& out) const;
  TweenHandle countdownPop_;
};

}  // namespace cubby::ui
