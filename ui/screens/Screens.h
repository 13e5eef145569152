// Screens: builds the in-level screen, the start, win and lose panels, the rating prompt and the
// toast under a canvas, in the game's look, with every reference of their views wired. The game
// flow (or a test scene) calls these once and keeps the views.
#pragma once

namespace cubby {
class Button;
class Camera;
class Transform;
class World;
}  // namespace cubby

namespace cubby::ui {

class LoseView;
class PlayView;
class RateView;
class SettingsView;
class StartView;
class ToastView;
class WinView;

namespace Screens {

// Object names, for taps by name and for tests.
inline constexpr const char* kPlayView = "PlayView";
inline constexpr const char* kStartView = "StartView";
inline constexpr const char* kHideButton = "HideButton";
inline constexpr const char* kSeekButton = "SeekButton";
inline constexpr const char* kWinView = "WinView";
inline constexpr const char* kLoseView = "LoseView";
inline constexpr const char* kRateView = "RateView";
inline constexpr const char* kToast = "Toast";
inline constexpr const char* kSettingsView = "SettingsView";
inline constexpr const char* kSettingsButton = "SettingsButton";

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
// The win panel over canvasRoot, hidden: a dimming veil, the "win" ribbon, the reward card (the
// count line and its coins, the coins picked up, the total), the multiplier dial with its needle
// and the spin button (WinReplayButton, NextButton, SpinButton), all wired to the view.
WinView* BuildWinView(World& world, Transform* canvasRoot);

// The lose panel over canvasRoot, hidden: a veil, the ribbon, the mode's message, the three booster
// offers (SpeedUpButton, IgnoreWallButton, InvisibleButton, one shown at a time), SkipButton and
// LoseReplayButton, wired to the view.
LoseView* BuildLoseView(World& world, Transform* canvasRoot);

// The rating prompt over canvasRoot, hidden: a veil and a card with five stars (Star1 .. Star5),
// RateSubmitButton and RateCloseButton, wired to the view.
RateView* BuildRateView(World& world, Transform* canvasRoot);

// The settings panel over canvasRoot, hidden: a veil and a card with the music and effects volume
// rows (MusicVolume, EffectsVolume: a level bar between a down and an up step, named
// MusicVolumeDown, MusicVolumeUp, EffectsVolumeDown, EffectsVolumeUp), the frame-rate toggle
// (FrameRate30, FrameRate60) and SettingsCloseButton, wired to the view. Reads the stored settings
// and applies them at once, so the program runs with them from its first frame.
SettingsView* BuildSettingsView(World& world, Transform* canvasRoot);

// The start panel's settings control, a round "设置" button in its top-left corner (so it hides
// with the panel), opening settingsView.
Button* BuildSettingsButton(World& world, StartView& startView, SettingsView& settingsView);

// The drawn toast over canvasRoot (hidden until a message comes), registered as the world's
// toast view. Built last, so it is drawn over every panel.
ToastView* BuildToastView(World& world, Transform* canvasRoot);

}  // namespace Screens

}  // namespace cubby::ui
