// Pointer presses, releases, clicks and drags delivered to UI handler components.
#include "engine/ui/EventSystem.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace cubby {

namespace {

// The nearest object from go upwards with an active, enabled component implementing T.
template <typename T>
GameObject* FindHandler(GameObject* go) {
  // An object whose only matching component is disabled or being destroyed does not stop the
  // search, so the event passes on to an ancestor. A null go gives null.
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject()->components())
      if (dynamic_cast<T*>(c.get()) && c->isActiveAndEnabled() && !c->IsDestroying())
        return t->gameObject();
  return nullptr;
}

template <typename T, typename F>
void ForEachHandler(GameObject* go, F&& f) {
  if (!go) return;
  // Handlers are gathered before the first one runs, because a callback that adds or removes
  // components could disturb a loop over components().
  std::vector<T*> handlers;
  for (auto& c : go->components())
    if (auto* h = dynamic_cast<T*>(c.get()); h && c->isActiveAndEnabled() && !c->IsDestroying())
      handlers.push_back(h);
  for (T* h : handlers) f(*h);
}

}  // namespace

EventSystem::EventSystem(World& world) : WorldSystem(world) {}

GameObject* EventSystem::Raycast(Vec2 screen) const {
  return world_.Service<UiSystem>().Raycast(screen);
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return false;
  // A finger can have an entry without being down, since a move alone creates one in Process.
  // Pointer 0 counts even when released.
  if (pointerId != 0 && !it->second.down) return false;
  return Raycast(it->second.position) != nullptr;
}

GameObject* EventSystem::pressedObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second.press.Get();
}

void EventSystem::Process(const WindowEvent& e) {
  using T = WindowEvent::Type;
  if (e.type != T::PointerDown && e.type != T::PointerMove && e.type != T::PointerUp) return;
  // Creates the entry on a pointer's first event. Inserting other pointers into a std::map leaves
  // this reference valid; erasing this entry does not.
  PointerState& st = pointers_[e.pointerId];
  Vec2 pos{e.x, e.y};
  PointerEventData data;
  data.pointerId = e.pointerId;
  data.position = pos;
  data.delta = pos - st.position;
  st.position = pos;

  if (e.type == T::PointerDown) {
    st.down = true;
    st.pressPosition = pos;
    data.pressPosition = pos;
    // A new pointer has no earlier position to measure from, so the difference computed above
    // means nothing for a press.
    data.delta = {};
    GameObject* hit = Raycast(pos);
    GameObject* press = FindHandler<IPointerDownHandler>(hit);
    GameObject* click = FindHandler<IPointerClickHandler>(hit);
    // Where nothing takes presses, the click handler's object counts as pressed, so it still gets
    // drags and the release. The two can also differ: a press handler nested inside a clickable
    // parent gets the press while the parent gets the click.
    st.press = press ? press : click;
    st.click = click;
    ForEachHandler<IPointerDownHandler>(press,
                                        [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    return;
  }
  data.pressPosition = st.pressPosition;
  if (e.type == T::PointerMove) {
    // Drags go to the pressed object alone, with no search up the hierarchy, so a drag handler on
    // its parent hears nothing.
    if (st.down)
      ForEachHandler<IDragHandler>(st.press.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
    return;
  }
  // Up: the pressed object hears the release wherever it happens; the click needs the release
  // over the same click handler as the press.
  GameObject* press = st.press.Get();
  GameObject* click = st.click.Get();
  // The release is delivered before the click, so a Button has already lowered its press count
  // when its onClick listeners run.
  ForEachHandler<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // The hit is resolved to its click handler again, so pressing a button's label and releasing on
  // its background still clicks: both lead up to the same object.
  if (click && FindHandler<IPointerClickHandler>(Raycast(pos)) == click)
    ForEachHandler<IPointerClickHandler>(click,
                                         [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  if (e.pointerId == 0) {
    // The mouse stays known (it still hovers); fingers are forgotten when lifted.
    st.down = false;
    st.press.Reset();
    st.click.Reset();
  } else {
    // Must come last, because st refers to the entry being erased.
    pointers_.erase(e.pointerId);
  }
}

bool EventSystem::ScreenPointOf(std::string_view name, Vec2& out) const {
  bool found = false;
  world_.Service<UiSystem>().Walk(false, [&](const UiSystem::Node& n) {
    if (n.object->name() != name) return;
    out = TransformRect(n.toScreen, n.rect).center();
    found = true;  // the last match is the one drawn on top
  });
  return found;
}

bool EventSystem::TapPoint(std::string_view name, Vec2& out) const {
  Vec2 centre;
  bool found = false, shown = false;
  world_.Service<UiSystem>().Walk(false, [&](const UiSystem::Node& n) {
    if (n.object->name() != name) return;
    centre = TransformRect(n.toScreen, n.rect).center();
    found = true;  // the last match is the one drawn on top
    // Overwritten along with centre on each match, so both describe the same element, the last one
    // walked.
    shown = n.group.alpha > 0;
  });
  if (!found || !shown) return false;
  Vec2 screen = Canvas::ScreenSize();
  // The far edges are exclusive: on a screen 1080 wide, x = 1080 is already outside. Written as a
  // negated test, it also rejects a NaN centre.
  if (!(centre.x >= 0 && centre.y >= 0 && centre.x < screen.x && centre.y < screen.y)) return false;
  GameObject* hit = Raycast(centre);
  if (!hit) return false;
  bool reaches = false;
  // Accepts a hit on the element itself or on anything below it, by looking for the name from the
  // hit upwards.
  for (Transform* t = hit->transform(); t && !reaches; t = t->parent())
    reaches = t->gameObject()->name() == name;
  if (!reaches) {
    GameObject* target = world_.Find(name);
    reaches = target && target->transform()->IsChildOf(hit->transform());
  }
  // Like ScreenPointOf, this writes out only on success, so the caller's value survives a false
  // return.
  if (reaches) out = centre;
  return reaches;
}

}  // namespace cubby
