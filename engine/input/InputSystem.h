// Per-world input state: touches with finger ids and phases, the mouse as touch 0, and keys
// that went down, are held or went up this frame; fed once per frame from the window's events.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "engine/platform/Window.h"
#include "engine/scene/WorldSystem.h"

namespace cubby {

class World;

enum class TouchPhase { Began, Moved, Stationary, Ended };

// One finger (or the held mouse button) as seen in the current frame.
struct Touch {
  int fingerId = 0;    // 0 is the mouse; real fingers count from 1 as the window reports them
  Vec2 position;       // screen pixels, origin bottom-left
  Vec2 deltaPosition;  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// The world's input, one per world (world.Service<InputSystem>()).
//
// Frame model: Input feeds itself once per frame on Phase::Input (its own phase hook, after the
// app notices) with the events queued since the last frame: the window's events and whatever a
// driver (the session's script, taps, tests) injected, in the order they were queued, followed by
// the events of the sources (synthetic fingers, asked at each feed, in the order they were
// added). Feed starts
// a new input frame: "down this frame" and "up this frame" flags are cleared, touches that ended
// last frame are dropped, the others become Stationary; then the events are applied in order and
// the frame listeners run.
//
// A press and release inside one frame still shows both phases: Began in that frame and Ended in
// the next, so per-frame readers never miss a quick tap. A pointer that goes down again before
// its touch was seen to end (a lost release, or press, release, press in one frame) keeps its
// touch going: the finger is down, so no Ended follows.
class InputSystem : public WorldSystem<InputSystem> {
 public:
  explicit InputSystem(World& world);
  ~InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // The Input-phase order of the feed hook (the app notices run before it, at -1000).
  static constexpr int kHookOrder = 0;

  // Queues an event for the next frame's feed (main thread only; other threads post to the
  // World's main-thread queue).
  void Queue(const WindowEvent& event) { queued_.push_back(event); }
  void Queue(const std::vector<WindowEvent>& events) {
    queued_.insert(queued_.end(), events.begin(), events.end());
  }
  // Events queued for the next frame.
  const std::vector<WindowEvent>& queued() const { return queued_; }

  // A source adds its events for the frame about to be fed, after the queued ones: code that
  // drives a finger every frame (SyntheticPointer) goes through the same events as a real one.
  // Sources are asked in the order they were added, only by the frame hook (not by a direct
  // Feed). Returns an id for RemoveSource.
  using Source = std::function<void(std::vector<WindowEvent>& events)>;
  int AddSource(Source source);
  void RemoveSource(int id);
  // Expires when the system is destroyed, for holders of a source id that may outlive it.
  std::weak_ptr<const void> lifetime() const { return alive_; }

  // Starts the next input frame with these events (pointer and key events are used, the rest
  // ignored). The frame hook calls it with the queued events; tests may call it directly.
  void Feed(const std::vector<WindowEvent>& events);
  // Number of Feed calls so far.
  int frame() const { return frame_; }

  // --- touches (the mouse counts as finger 0 while its button is held) ---
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Touches in the order their fingers went down. index out of range is a programmer error.
  const Touch& GetTouch(int index) const;
  // The touch with this finger id, or null.
  const Touch* FindTouch(int fingerId) const;

  // --- mouse (button 0 only: the window reports one button) ---
  bool GetMouseButton(int button) const { return button == 0 && mouseHeld_; }
  bool GetMouseButtonDown(int button) const { return button == 0 && mouseDown_; }
  bool GetMouseButtonUp(int button) const { return button == 0 && mouseUp_; }
  // Last known pointer position of the mouse in screen pixels (bottom-left origin).
  Vec2 mousePosition() const { return mousePosition_; }

  // --- keys, by the window's lower-case names ("space", "w", "up", "escape") ---
  bool GetKey(std::string_view name) const;
  bool GetKeyDown(std::string_view name) const;
  bool GetKeyUp(std::string_view name) const;
  bool anyKeyDown() const { return !keysDown_.empty(); }

  // WASD and the arrow keys as a direction: x right, y up, each -1, 0 or 1 (opposite keys cancel).
  Vec2 MoveKeys() const;
  bool AnyMoveKeyHeld() const;

  // Pointer events of the current frame in arrival order (the UI event system replays them).
  const std::vector<WindowEvent>& pointerEvents() const { return pointerEvents_; }

  // Runs fn after every Feed, lower order first (the UI event system at 0, joysticks at 100).
  // Returns an id for RemoveFrameListener.
  int AddFrameListener(std::function<void()> fn, int order = 0);
  void RemoveFrameListener(int id);

  // Forgets every touch, key and button (the app was paused and may have missed releases).
  void Reset();

 private:
  struct Pointer {
    Touch touch;
    bool endPending = false;  // released in the frame it went down: Ended next frame
  };
  struct Listener {
    int id;
    int order;
    std::function<void()> fn;
  };
  Pointer* FindPointer(int fingerId);
  void BeginFrame();
  void Apply(const WindowEvent& e);

  std::vector<WindowEvent> queued_, feeding_;
  std::vector<Pointer> touches_;
  Vec2 mousePosition_;
  bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
  std::set<std::string, std::less<>> keysHeld_, keysDown_, keysUp_;
  std::vector<WindowEvent> pointerEvents_;
  std::vector<Listener> listeners_;
  int nextListenerId_ = 1;
  std::vector<std::pair<int, Source>> sources_;
  int nextSourceId_ = 1;
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
  int frame_ = 0;
};

}  // namespace cubby
