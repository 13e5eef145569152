// The UI walk (layout of every element), geometry building, raycasts and the frame hooks.
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRenderer.h"

namespace cubby {

// Turns the world's canvases into laid-out screen elements, draws them and feeds input to the UI.
// A single depth-first walk serves both drawing and picking: BuildGeometry collects triangles from
// it, while Raycast keeps the last element hit, so the topmost one wins. Canvases and joysticks
// sit in a shared registry that components hold weakly. The input listener added here captures
// this object, so the destructor has to remove it.
UiSystem::UiSystem(World& world) : WorldSystem(world), registry_(std::make_shared<Registry>()) {
  InputSystem& input = world.Service<InputSystem>();
  world.Service<EventSystem>();
  inputListener_ = input.AddFrameListener([this] { OnInputFrame(); }, 0);
  AddHook(
      Phase::Render, [this] { Render(); }, kRenderOrder);
}

UiSystem::~UiSystem() {
  // Looks the service up without requiring it: if the input system has already gone, there is no
  // listener left to remove.
  if (InputSystem* input = world_.FindService<InputSystem>())
    input->RemoveFrameListener(inputListener_);
}

void UiSystem::Add(Canvas* canvas) {
  if (std::find(registry_->canvases.begin(), registry_->canvases.end(), canvas) !=
      registry_->canvases.end())
    return;
  // A canvas that is already registered keeps its serial. A new entry takes the next one, so among
  // canvases of equal sortOrder it draws last, on top.
  canvas->enableSerial_ = registry_->nextSerial++;
  registry_->canvases.push_back(canvas);
}

void UiSystem::Add(Joystick* joystick) {
  if (std::find(registry_->joysticks.begin(), registry_->joysticks.end(), joystick) ==
      registry_->joysticks.end())
    registry_->joysticks.push_back(joystick);
}

std::vector<Canvas*> UiSystem::Canvases() const {
  std::vector<Canvas*> out;
  for (Canvas* c : registry_->canvases) {
    // Only roots draw: a canvas under another UI element is laid out as part of that tree.
    Transform* parent = c->transform()->parent();
    // Only the direct parent is tested. That matches VisitChildren, which stops at an object
    // without a RectTransform, so a canvas below such an object still counts as a root.
    if (parent && parent->gameObject()->GetComponent<RectTransform>()) continue;
    if (c->isActiveAndEnabled()) out.push_back(c);
  }
  // For example, (sortOrder 0, serial 2), (0, 1) and (-1, 3) come out with serials 3, 1, 2.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder
                                        : a->enableSerial() < b->enableSerial();
  });
  return out;
}

namespace {

// Folds the object's own groups, in component order, into the state inherited from its parent.
CanvasGroup::State GroupsOf(const GameObject& go, CanvasGroup::State s) {
  for (CanvasGroup* g : go.GetComponents<CanvasGroup>()) s = g->Combine(s);
  return s;
}

void VisitChildren(const UiSystem::Node& parent, bool visual,
                   const std::function<void(const UiSystem::Node&)>& fn) {
  for (Transform* child : parent.object->transform()->children()) {
    GameObject* go = child->gameObject();
    // Skipping here drops the whole subtree, because the recursion below is never reached.
    if (!go->activeSelf() || go->IsDestroying()) continue;
    RectTransform* rt = go->GetComponent<RectTransform>();
    if (!rt) continue;  // not a UI object: nothing below it is laid out
    RectTransform::Placement pl = RectTransform::Place(
        parent.rect, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta);
    UiSystem::Node node;
    node.object = go;
    node.rectTransform = rt;
    node.rect = pl.local;
    node.toScreen = parent.toScreen * rt->MatrixInParent(pl);
    node.group = GroupsOf(*go, parent.group);
    if (visual) {
      if (Button* b = go->GetComponent<Button>(); b && b->enabled()) {
        float s = b->ApplyVisualState();
        // Multiplying on the right scales in the button's own space, about its pivot, and the
        // children inherit it through node. Raycast walks without this, so a held button keeps its
        // full hit area.
        if (s != 1.0f) node.toScreen = node.toScreen * Mat4::Scale(Vec3{s, s, 1.0f});
      }
    }
    fn(node);
    VisitChildren(node, visual, fn);
  }
}

}  // namespace

void UiSystem::Walk(bool visual, const std::function<void(const Node&)>& fn) const {
  for (Canvas* c : Canvases()) {
    GameObject* go = c->gameObject();
    RectTransform* rt = go->GetComponent<RectTransform>();
    if (!rt) continue;
    float s = c->scaleFactor();
    Vec2 size = c->size();
    Node root;
    root.object = go;
    root.rectTransform = rt;
    // The root rectangle is centred on its origin, and toScreen shifts it by half its size before
    // scaling. With size 360 x 640 and scale 2, corner (-180, -320) lands on pixel (0, 0) and
    // (180, 320) on (720, 1280).
    root.rect = Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    root.toScreen =
        Mat4::Scale(Vec3{s, s, 1.0f}) * Mat4::Translate(Vec3{size.x * 0.5f, size.y * 0.5f, 0});
    root.group = GroupsOf(*go, CanvasGroup::State{});
    fn(root);
    VisitChildren(root, visual, fn);
  }
}

void UiSystem::BuildGeometry(UiGeometry& out) const {
  out.Clear();
  Walk(true, [&](const Node& n) {
    // Skips only this element's graphics; the walk still goes on to its children.
    if (n.group.alpha <= 0) return;
    for (Graphic* g : n.object->GetComponents<Graphic>())
      if (g->enabled()) {
        out.UseMaterial(g->material);
        g->Populate(out, n.toScreen, n.rect, n.group.alpha);
      }
  });
}

GameObject* UiSystem::Raycast(Vec2 screen) const {
  GameObject* hit = nullptr;
  Walk(false, [&](const Node& n) {
    if (!n.group.blocksRaycasts) return;
    for (Graphic* g : n.object->GetComponents<Graphic>()) {
      if (!g->enabled() || !g->raycastTarget) continue;
      // An element scaled to zero on an axis covers no area and its matrix has no inverse, so it
      // is passed over before Inverse is called.
      float det = n.toScreen.m[0][0] * n.toScreen.m[1][1] - n.toScreen.m[1][0] * n.toScreen.m[0][1];
      if (std::fabs(det) < 1e-12f) continue;
      // Bringing the point into the element's own space lets a plain rectangle test work for
      // rotated and scaled elements too.
      Vec3 local = n.toScreen.Inverse().MultiplyPoint3x4(Vec3{screen.x, screen.y, 0});
      if (n.rect.Contains({local.x, local.y})) hit = n.object;  // later in drawing order wins
    }
  });
  return hit;
}

void UiSystem::Render() {
  GraphicsDevice* device = GraphicsDevice::Current();
  if (!device) return;
  BuildGeometry(geometry_);
  // With nothing to draw, the renderer is not created, which also puts off compiling the UI
  // shader.
  if (geometry_.vertexCount() == 0) return;
  if (!renderer_) renderer_ = std::make_unique<UiRenderer>();
  renderer_->Draw(*device, geometry_, Canvas::ScreenSize());
}

void UiSystem::OnInputFrame() {
  InputSystem& input = world_.Service<InputSystem>();
  EventSystem& events = world_.Service<EventSystem>();
  // Pointer events go first, so joysticks tick against an event system that has already handled
  // this frame's input.
  for (const WindowEvent& e : input.pointerEvents()) events.Process(e);
  std::vector<Joystick*> sticks = registry_->joysticks;  // a tick may disable a joystick
  for (Joystick* j : sticks)
    if (std::find(registry_->joysticks.begin(), registry_->joysticks.end(), j) !=
        registry_->joysticks.end())
      j->Tick(input, events);
}

}  // namespace cubby
