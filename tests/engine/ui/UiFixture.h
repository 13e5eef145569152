// A world with one portrait canvas and helpers that build UI elements and feed pointer events.
#pragma once

#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/render/RenderCamera.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/input/PointerEvents.h"

namespace cubby::test {

using cubby::testing::PointerEvent;

inline WindowEvent Down(int id, Vec2 p) {
  return PointerEvent(WindowEvent::Type::PointerDown, id, p);
}
inline WindowEvent Move(int id, Vec2 p) {
  return PointerEvent(WindowEvent::Type::PointerMove, id, p);
}
inline WindowEvent Up(int id, Vec2 p) { return PointerEvent(WindowEvent::Type::PointerUp, id, p); }

class UiFixture : public ::testing::Test {
 protected:
  // The reference size as the screen, so canvas units are pixels unless a test changes it.
  explicit UiFixture(int screenW = 1080, int screenH = 1920) {
    RenderCamera::SetScreenSize(screenW, screenH);
    GameObject* go = world.CreateGameObject("Canvas");
    canvas = go->AddComponent<Canvas>();
    root = go->GetComponent<RectTransform>();
  }
  ~UiFixture() override { RenderCamera::SetScreenSize(1080, 1920); }

  // A rectangle of the given size centred at pos (canvas units from the canvas centre).
  RectTransform* Rect(const char* name, Vec2 pos, Vec2 size, Transform* parent = nullptr) {
    RectTransform* rt = RectTransform::Create(world, name, parent ? parent : root->transform());
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  }
  UiImage* Panel(const char* name, Vec2 pos, Vec2 size, Transform* parent = nullptr) {
    return Rect(name, pos, size, parent)->gameObject()->AddComponent<UiImage>();
  }
  Button* MakeButton(const char* name, Vec2 pos, Vec2 size, int* clicks,
                     Transform* parent = nullptr) {
    UiImage* img = Panel(name, pos, size, parent);
    Button* b = img->gameObject()->AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Screen point of a canvas position (canvas units from the centre).
  Vec2 Screen(Vec2 canvasPos) const {
    float s = canvas->scaleFactor();
    Vec2 size = canvas->size();
    return (canvasPos + size * 0.5f) * s;
  }
  void Frame(std::vector<WindowEvent> events = {}) { world.Service<InputSystem>().Feed(events); }

  World world;
  Canvas* canvas = nullptr;
  RectTransform* root = nullptr;
};

}  // namespace cubby::test
