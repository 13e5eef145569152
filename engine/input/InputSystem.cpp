// Per-frame touch, mouse and key state built from the window's events.
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cassert>

namespace cubby {

// Turns the queued window events into touch, mouse and key state once a frame. The Input hook
// takes the queue, passes the list to the registered sources and calls Feed. Feed has BeginFrame
// clear what lasts a single frame, applies the events in order, and only then runs the frame
// listeners, so they see the finished state. Held keys and live touches carry over from frame to
// frame.
InputSystem::InputSystem(World& world) : WorldSystem(world) {
  AddHook(
      Phase::Input,
      [this] {
        // Swapped out first: a frame listener may queue events for the next frame.
        feeding_.clear();
        feeding_.swap(queued_);
        // Copy: a source may add or remove sources.
        std::vector<std::pair<int, Source>> sources = sources_;
        for (auto& entry : sources) {
          // Only sources still registered: an earlier one may have removed this one.
          int id = entry.first;
          if (std::any_of(sources_.begin(), sources_.end(),
                          [id](const auto& s) { return s.first == id; }))
            entry.second(feeding_);
        }
        Feed(feeding_);
      },
      kHookOrder);
}

InputSystem::~InputSystem() = default;

// index is a place in the current list, not a finger id. The reference holds only until the
// touches next change, so code that follows a finger should keep its id and use FindTouch.
const Touch& InputSystem::GetTouch(int index) const {
  assert(index >= 0 && index < touchCount() && "GetTouch: index past touchCount()");
  return touches_[static_cast<size_t>(index)].touch;
}

const Touch* InputSystem::FindTouch(int fingerId) const {
  for (const Pointer& p : touches_)
    if (p.touch.fingerId == fingerId) return &p.touch;
  return nullptr;
}

InputSystem::Pointer* InputSystem::FindPointer(int fingerId) {
  for (Pointer& p : touches_)
    if (p.touch.fingerId == fingerId) return &p;
  return nullptr;
}

bool InputSystem::GetKey(std::string_view name) const { return keysHeld_.contains(name); }
// A key pressed and released within one frame is both down and up in that frame, while GetKey is
// already false.
bool InputSystem::GetKeyDown(std::string_view name) const { return keysDown_.contains(name); }
bool InputSystem::GetKeyUp(std::string_view name) const { return keysUp_.contains(name); }

// Opposite keys cancel, and a pair such as d and right counts once. The result is not normalized:
// w with d gives (1, 1), about 1.41 long.
Vec2 InputSystem::MoveKeys() const {
  auto held = [&](std::string_view a, std::string_view b) { return GetKey(a) || GetKey(b); };
  float x = (held("d", "right") ? 1.0f : 0.0f) - (held("a", "left") ? 1.0f : 0.0f);
  float y = (held("w", "up") ? 1.0f : 0.0f) - (held("s", "down") ? 1.0f : 0.0f);
  return {x, y};
}

// Not the same as a nonzero MoveKeys: with a and d held that is zero, but this is true.
bool InputSystem::AnyMoveKeyHeld() const {
  for (const char* k : {"w", "a", "s", "d", "up", "down", "left", "right"})
    if (GetKey(k)) return true;
  return false;
}

void InputSystem::BeginFrame() {
  ++frame_;
  mouseDown_ = mouseUp_ = false;
  keysDown_.clear();
  keysUp_.clear();
  pointerEvents_.clear();
  // Must come before the loop: touches that the loop turns to Ended have to last through this
  // frame, and would otherwise be erased before anyone saw them.
  std::erase_if(touches_, [](const Pointer& p) { return p.touch.phase == TouchPhase::Ended; });
  for (Pointer& p : touches_) {
    p.touch.deltaPosition = {};
    if (p.endPending) {
      p.endPending = false;
      p.touch.phase = TouchPhase::Ended;
    } else {
      p.touch.phase = TouchPhase::Stationary;
    }
  }
}

void InputSystem::Apply(const WindowEvent& e) {
  using T = WindowEvent::Type;
  Vec2 pos{e.x, e.y};
  switch (e.type) {
    case T::PointerDown: {
      pointerEvents_.push_back(e);
      if (e.pointerId == 0) {
        mousePosition_ = pos;
        if (!mouseHeld_) mouseDown_ = true;
        mouseHeld_ = true;
      }
      Pointer* p = FindPointer(e.pointerId);
      if (p && p->touch.phase != TouchPhase::Ended) {
        // Down again before the touch was seen to end: a lost release, or a release and press
        // inside the touch's first frame. Either way the finger is down now, so the touch goes on
        // (no Ended next frame) and the new point counts as a move.
        p->endPending = false;
        p->touch.deltaPosition += pos - p->touch.position;
        p->touch.position = pos;
        if (p->touch.phase == TouchPhase::Stationary) p->touch.phase = TouchPhase::Moved;
        break;
      }
      // The finger was lifted earlier in this frame. Its ended touch gives way to the new one,
      // which keeps one touch per finger id, as FindPointer expects.
      if (p)
        std::erase_if(touches_, [&](const Pointer& q) { return q.touch.fingerId == e.pointerId; });
      touches_.push_back({Touch{e.pointerId, pos, {}, TouchPhase::Began}, false});
      break;
    }
    case T::PointerMove: {
      pointerEvents_.push_back(e);
      if (e.pointerId == 0) mousePosition_ = pos;
      Pointer* p = FindPointer(e.pointerId);
      // A move without a live touch still updates the mouse position for pointer 0, but has no
      // touch to change.
      if (!p || p->touch.phase == TouchPhase::Ended || p->endPending) break;
      p->touch.deltaPosition += pos - p->touch.position;
      p->touch.position = pos;
      // Began is kept, so a finger that lands and moves in one frame is still seen to begin.
      if (p->touch.phase == TouchPhase::Stationary) p->touch.phase = TouchPhase::Moved;
      break;
    }
    case T::PointerUp: {
      pointerEvents_.push_back(e);
      if (e.pointerId == 0) {
        mousePosition_ = pos;
        if (mouseHeld_) mouseUp_ = true;
        mouseHeld_ = false;
      }
      Pointer* p = FindPointer(e.pointerId);
      if (!p || p->touch.phase == TouchPhase::Ended || p->endPending) break;
      p->touch.deltaPosition += pos - p->touch.position;
      p->touch.position = pos;
      // A tap inside one frame shows Began now, Ended in the next frame through endPending, and is
      // gone in the one after.
      if (p->touch.phase == TouchPhase::Began)
        p->endPending = true;
      else
        p->touch.phase = TouchPhase::Ended;
      break;
    }
    case T::KeyDown:
      if (e.repeat || e.key.empty()) break;
      if (keysHeld_.insert(e.key).second) keysDown_.insert(e.key);
      break;
    case T::KeyUp:
      if (keysHeld_.erase(e.key) > 0) keysUp_.insert(e.key);
      break;
    case T::Paused:
      Reset();
      break;
    default:
      break;
  }
}

void InputSystem::Feed(const std::vector<WindowEvent>& events) {
  BeginFrame();
  for (const WindowEvent& e : events) Apply(e);
  // Copy: a listener may add or remove listeners.
  std::vector<Listener> listeners = listeners_;
  // A listener removed by an earlier one is skipped; one added now first runs at the next Feed.
  for (const Listener& l : listeners)
    if (std::any_of(listeners_.begin(), listeners_.end(),
                    [&](const Listener& x) { return x.id == l.id; }))
      l.fn();
}

int InputSystem::AddFrameListener(std::function<void()> fn, int order) {
  int id = nextListenerId_++;
  Listener l{id, order, std::move(fn)};
  // upper_bound puts the new listener after those of equal order, so lower orders run first and
  // ties run in the order they were added.
  auto at = std::upper_bound(listeners_.begin(), listeners_.end(), order,
                             [](int o, const Listener& x) { return o < x.order; });
  listeners_.insert(at, std::move(l));
  return id;
}

void InputSystem::RemoveFrameListener(int id) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.id == id; });
}

int InputSystem::AddSource(Source source) {
  int id = nextSourceId_++;
  sources_.emplace_back(id, std::move(source));
  return id;
}

void InputSystem::RemoveSource(int id) {
  std::erase_if(sources_, [&](const auto& s) { return s.first == id; });
}

// Drops everything without an Ended touch or an up flag. A finger still down has no touch until it
// is pressed again, and the later release of a dropped key sets no up flag.
void InputSystem::Reset() {
  touches_.clear();
  mouseHeld_ = mouseDown_ = mouseUp_ = false;
  keysHeld_.clear();
  keysDown_.clear();
  keysUp_.clear();
}

}  // namespace cubby
