// Timed routines: C++20 coroutines owned by a component that wait game seconds, real seconds,
// a frame or a condition, and resume on later frames. A routine may co_await another routine,
// which runs to completion before the caller continues.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cubby {

class Component;
class World;
struct RoutineEntry;

// Awaitables. A wait never resumes in the frame that started it.
struct WaitSeconds {
  float seconds;
};
struct WaitRealSeconds {
  float seconds;
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, Frame, GameTime, RealTime, Condition } kind = Kind::None;
  int64_t afterFrame = 0;  // resumes only in a frame later than this
  float until = 0.0f;
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineEntry* entry = nullptr;
    Handle continuation;  // the routine awaiting this one, if any
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct WaitAwaiter {
      RoutineWait wait;
      bool await_ready() { return false; }
      void await_suspend(Handle h);
      void await_resume() {}
    };
    WaitAwaiter await_transform(WaitSeconds w);
    WaitAwaiter await_transform(WaitRealSeconds w);
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(WaitUntil w);

    struct ChildAwaiter {
      Routine& child;
      bool await_ready() { return !child.handle_ || child.handle_.done(); }
      std::coroutine_handle<> await_suspend(Handle parent);
      void await_resume();
    };
    ChildAwaiter await_transform(Routine& child) { return {child}; }
    ChildAwaiter await_transform(Routine&& child) { return {child}; }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Destroy(); }
  bool Valid() const { return static_cast<bool>(handle_); }

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle h) : handle_(h) {}
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Identifies a started routine so it can be stopped on its own. 0 is "none".
using RoutineId = uint64_t;

struct RoutineEntry {
  RoutineId id = 0;
  Component* owner = nullptr;
  Routine root;             // owns the outermost coroutine frame
  Routine::Handle current;  // the innermost coroutine that runs next
  RoutineWait wait;
  double deadline = 0.0;  // absolute game or real time of a seconds wait
  bool running = false;
  bool finished = false;
  class RoutineScheduler* scheduler = nullptr;
};

// Runs the routines of one World. Main thread only.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : world_(world) {}
  ~RoutineScheduler();

  // Starts routine for owner and runs it at once up to its first wait. Returns 0 when the
  // routine finished (or failed) without waiting. An exception thrown by the routine (or by a
  // WaitUntil condition) is logged and ends that routine; it never reaches the caller.
  RoutineId Start(Component* owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const Component* owner);
  // Number of routines that are waiting (of owner, or of all when owner is null).
  int Count(const Component* owner = nullptr) const;
  // Resumes every routine whose wait is over. Called once a frame by the World.
  void Tick();

  World& world() { return world_; }

 private:
  void Resume(RoutineEntry& e);
  bool Ready(const RoutineEntry& e) const;
  void Fail(RoutineEntry& e, const std::string& why);
  void Compact();

  World& world_;
  std::vector<std::unique_ptr<RoutineEntry>> entries_;
  RoutineId nextId_ = 1;
  int ticking_ = 0;
};

}  // namespace cubby
