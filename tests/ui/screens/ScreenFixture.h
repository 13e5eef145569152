// A world with a portrait canvas, the in-level screen and the start panel built on it, and a game
// camera at the origin looking along +z.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/SoundLibrary.h"
#include "engine/audio/SoundSynth.h"
#include "engine/json/Json.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/screens/PlayView.h"
#include "ui/screens/Screens.h"
#include "ui/screens/StartView.h"

namespace cubby::ui {

class ScreenFixture : public ::testing::Test {
 protected:
  ScreenFixture() {
    RenderCamera::SetScreenSize(1080, 1920);
    world.Provide<Settings>(std::make_unique<Settings>(Json{{"audio", {{"enabled", false}}}}));
    // The screens ask the sound library for the game's "Warning"; the game registers it at
    // start-up, so the tests register a short beep under that name (the first recipe stays).
    if (!SoundLibrary::Has("Warning"))
      SoundLibrary::Register("Warning", [] {
        SoundScore score(0.45f);
        score.Tone(0.0f, 0.18f, SoundScore::Midi(81), 0.6f, 0.5f, 0.004f);
        return score.Finish("Warning", 0.8f);
      });
    GameObject* camObject = world.CreateGameObject("GameCamera");
    camera = camObject->AddComponent<Camera>();
    GameObject* canvasObject = world.CreateGameObject("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    view = Screens::BuildPlayView(world, canvasObject->transform(), camera);
    start = Screens::BuildStartView(world, canvasObject->transform());
    seeker = world.CreateGameObject("Seeker")->transform();
    view->SetSeeker(seeker, [this] { return hearing; });
    world.Tick(0.02f);  // Start: the view reads its rectangle
  }
  ~ScreenFixture() override { RenderCamera::SetScreenSize(1080, 1920); }

  // Puts the seeker where the camera sees it at viewport point (vx, vy), 10 m in front.
  void SeekerAtViewport(float vx, float vy) {
    Vec3 origin, dir;
    camera->ViewportPointToRay({vx, vy}, origin, dir);
    const float along = 10.0f / dir.z;
    seeker->SetPosition(origin + dir * along);
  }
  bool Shown(const Ref<RectTransform>& rt) const { return rt->gameObject()->activeSelf(); }

  World world;
  Camera* camera = nullptr;
  Canvas* canvas = nullptr;
  PlayView* view = nullptr;
  StartView* start = nullptr;
  Transform* seeker = nullptr;
  bool hearing = false;
};

}  // namespace cubby::ui
