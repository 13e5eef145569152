// The world's UI: the registered canvases and joysticks, the depth-first walk that lays out every
// element, the UI pass that builds and draws its triangles, and the hook-up to input and render.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/WorldSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiTypes.h"

namespace cubby {

class Canvas;
class GameObject;
class Joystick;
class RectTransform;
class UiRenderer;
class World;

// One per world (world.Service<UiSystem>()), created by the first Canvas that is enabled.
//
// Every frame: right after InputSystem::Feed (an input frame listener at order 0) the frame's
// pointer events go to the EventSystem and then every enabled Joystick reads the touches; on
// Phase::Render at kRenderOrder, after the 3D cameras, the canvases are drawn in sort order over
// the screen.
class UiSystem : public WorldSystem<UiSystem> {
 public:
  // The Render-phase order of the UI pass: after the scene's cameras (which use lower orders).
  static constexpr int kRenderOrder = 1000;

  // What components hold to unregister themselves (a weak reference, since the world destroys its
  // services before its objects).
  struct Registry {
    std::vector<Canvas*> canvases;
    std::vector<Joystick*> joysticks;
    int nextSerial = 1;
  };

  explicit UiSystem(World& world);
  ~UiSystem();

  void Add(Canvas* canvas);
  void Add(Joystick* joystick);
  std::weak_ptr<Registry> registry() const { return registry_; }

  // Enabled root canvases in drawing order (sortOrder, then enable order).
  std::vector<Canvas*> Canvases() const;

  // One laid-out element of the walk.
  struct Node {
    GameObject* object = nullptr;
    RectTransform* rectTransform = nullptr;
    Mat4 toScreen;  // own space (pivot at origin) to screen pixels
    Rect rect;      // own rectangle
    CanvasGroup::State group;
  };
  // Visits every active UI element of every canvas depth-first in drawing order (parents before
  // children, siblings in order). visual adds the pressed look of held buttons and applies their
  // tints; hit tests walk without it.
  void Walk(bool visual, const std::function<void(const Node&)>& fn) const;

  // Builds the triangles of all canvases in drawing order (no GL needed).
  void BuildGeometry(UiGeometry& out) const;
  // The UI pass: builds and draws over the active target of the current graphics device. Does
  // nothing without a device (headless).
  void Render();
  // The topmost raycast-target object under the screen point, or null.
  GameObject* Raycast(Vec2 screen) const;

  // The geometry of the last Render (tests and benchmarks read it).
  const UiGeometry& lastGeometry() const { return geometry_; }

 private:
  void OnInputFrame();
  std::shared_ptr<Registry> registry_;
  int inputListener_ = 0;
  UiGeometry geometry_;
  std::unique_ptr<UiRenderer> renderer_;
};

}  // namespace cubby
