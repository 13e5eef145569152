// The game around the level flow: everything a scene needs to play levels, wired together once,
// so the program's main scene and the flow's tests run the same wiring.
#pragma once

#include <vector>

#include "engine/scene/Template.h"
#include "game/boosters/BoosterRig.h"

namespace cubby {
class Camera;
class GameObject;
class World;
}  // namespace cubby

namespace cubby::effects {
class RadarVisualizer;
}

namespace cubby::ui {
class LoseView;
class PlayView;
class RateView;
class SettingsView;
class StartView;
class WinView;
}  // namespace cubby::ui

namespace cubby::game {

class CameraFollowPlayer;
class CharacterManager;
class GameFlow;

// What BuildGameScene made, for its caller to reach.
struct GameScene {
  CharacterManager* manager = nullptr;
  Camera* camera = nullptr;
  CameraFollowPlayer* follow = nullptr;
  effects::RadarVisualizer* radar = nullptr;
  ui::PlayView* playView = nullptr;
  ui::StartView* startView = nullptr;
  GameObject* blocker = nullptr;
  ui::WinView* winView = nullptr;
  ui::LoseView* loseView = nullptr;
  ui::RateView* rateView = nullptr;
  ui::SettingsView* settingsView = nullptr;
  BoosterSet boosters;
  GameFlow* flow = nullptr;
};

// Builds the game into the world on these level templates: the characters' manager with the
// game's templates; the game camera ("MainCamera", with the looping music) that follows the
// player and draws what is hidden from the seeker player only where the seeker's view cone sees
// it; the fog; the view cone (hidden until a level runs); under a UI canvas the in-level screen,
// the start panel with its two play controls and settings control, the blocker, the win, lose,
// rating and settings panels and the toast; the boosters; and the level flow with its win and
// lose sounds and the player's see-through look, enabled last, so its first frame loads the
// record's level. The record's saver and the services are the caller's.
GameScene BuildGameScene(World& world, std::vector<Template> levels);

}  // namespace cubby::game
