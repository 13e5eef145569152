// Screens: builds the in-level screen and the start panel under a canvas, in the game's look,
// with every reference of their views wired. The game flow (or a test scene) calls these once
// and keeps the views.
#pragma once

namespace cubby {
class Button;
class Camera;
class Transform;
class World;
}  // namespace cubby

namespace cubby::ui {

class PlayView;
class StartView;

namespace Screens {

// Object names, for taps by name and for tests.
inline constexpr const char* kPlayView = "PlayView";
inline constexpr const char* kStartView = "StartView";
inline constexpr const char* kHideButton = "HideButton";
inline constexpr const char* kSeekButton = "SeekButton";

// The in-level screen stretched over canvasRoot: the joystick at the back; the top bar (hidden
// until the countdown ends) with the time bar and text and six hider icons, each in a slot with
// the icon first and its marker second; the countdown panel (hidden) with its big number; the
// seeker's edge pointer and listening mark (hidden). gameplayCamera may be null and set later.
PlayView* BuildPlayView(World& world, Transform* canvasRoot, Camera* gameplayCamera);

// The start panel stretched over canvasRoot, open: the level banner and the coin balance.
StartView* BuildStartView(World& world, Transform* canvasRoot);

// The start panel's two play controls, one per mode, side by side near the bottom of the panel
// (so they hide with it): "HideButton" (a hider's face, "躲藏") and "SeekButton" (the seeker's
// red, "寻找"). Whoever owns the level flow adds their click handlers.
struct PlayButtons {
  Button* hide = nullptr;
  Button* seek = nullptr;
};
PlayButtons BuildPlayButtons(World& world, StartView& startView);

}  // namespace Screens

}  // namespace cubby::ui
