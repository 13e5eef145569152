// The routine scheduler: starting, resuming, nesting and stopping component routines.
#include "engine/scene/Routine.h"

#include <algorithm>
#include <cassert>

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace cubby {

// Runs component routines as coroutines, each tracked by a RoutineEntry whose current handle is
// the innermost frame to resume. Awaiting a wait stores its kind and deadline in the entry and
// suspends; Tick later asks Ready about the entry and resumes it when due. Awaiting a child
// routine moves current to the child, and the child's end moves it back to the parent through the
// continuation. Stopping only marks an entry finished; Compact destroys it once no Tick is under
// way and the entry is not running.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) {
    p.entry->current = p.continuation;
    return p.continuation;
  }
  p.entry->finished = true;
  return std::noop_coroutine();
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds w) {
  RoutineWait wait;
  wait.kind = RoutineWait::Kind::GameTime;
  wait.until = w.seconds;
  return {std::move(wait)};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitRealSeconds w) {
  RoutineWait wait;
  wait.kind = RoutineWait::Kind::RealTime;
  wait.until = w.seconds;
  return {std::move(wait)};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
  RoutineWait wait;
  wait.kind = RoutineWait::Kind::Frame;
  return {std::move(wait)};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
  RoutineWait wait;
  wait.kind = RoutineWait::Kind::Condition;
  wait.condition = std::move(w.condition);
  return {std::move(wait)};
}

void Routine::promise_type::WaitAwaiter::await_suspend(Handle h) {
  RoutineEntry* e = h.promise().entry;
  World& world = e->scheduler->world();
  // The wait's seconds are turned into an absolute deadline now, when the routine suspends.
  double base =
      wait.kind == RoutineWait::Kind::RealTime ? world.preciseUnscaledTime() : world.preciseTime();
  e->wait = std::move(wait);
  // Ready asks for a later frame than this one, so even a wait of zero seconds lasts until the
  // next frame.
  e->wait.afterFrame = world.time().frameCount;
  // A wait of 2 seconds begun at time 10 gets deadline 12.
  e->deadline = base + e->wait.until;
}

// The child begins at once, without waiting for a Tick. It shares the parent's entry, so a wait
// inside the child holds up the whole chain.
std::coroutine_handle<> Routine::promise_type::ChildAwaiter::await_suspend(Handle parent) {
  promise_type& cp = child.handle_.promise();
  cp.entry = parent.promise().entry;
  cp.continuation = parent;
  cp.entry->current = child.handle_;
  return child.handle_;
}

void Routine::promise_type::ChildAwaiter::await_resume() {
  if (child.handle_ && child.handle_.promise().error) {
    // The child's failure surfaces at the parent's co_await, where the parent may catch it;
    // uncaught, it travels on up towards the root.
    std::exception_ptr error = child.handle_.promise().error;
    child.handle_.promise().error = nullptr;
    std::rethrow_exception(error);
  }
}

RoutineScheduler::~RoutineScheduler() {
  // Frames are destroyed with their entries; nothing resumes any more.
  entries_.clear();
}

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.handle_) return 0;
  auto entry = std::make_unique<RoutineEntry>();
  RoutineEntry* e = entry.get();
  e->id = nextId_++;
  e->owner = owner;
  e->scheduler = this;
  e->current = routine.handle_;
  // Must be set before the first resume, since the routine's first wait reaches the scheduler
  // through it.
  routine.handle_.promise().entry = e;
  e->root = std::move(routine);
  // Listed before it runs, so that a StopAll from the routine's own body finds it. e stays valid
  // if the list grows, as the list holds pointers.
  entries_.push_back(std::move(entry));
  Resume(*e);
  // Read before Compact, which may free e.
  RoutineId id = e->finished ? 0 : e->id;
  if (ticking_ == 0) Compact();
  return id;
}

void RoutineScheduler::Resume(RoutineEntry& e) {
  // While this is set, Compact leaves the entry alone, so a routine that stops itself keeps its
  // frame until it suspends.
  e.running = true;
  // Cleared before resuming, because the resumed code may store its next wait here.
  e.wait = {};
  e.current.resume();
  e.running = false;
  Routine::promise_type& root = e.root.handle_.promise();
  if (root.error) {
    std::exception_ptr error = root.error;
    root.error = nullptr;
    e.finished = true;
    std::string owner = e.owner && e.owner->gameObject() ? e.owner->gameObject()->name() : "?";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& ex) {
      Log::Error("routine of '" + owner + "' failed: " + ex.what());
    } catch (...) {
      Log::Error("routine of '" + owner + "' failed with an unknown exception");
    }
  }
  if (e.root.handle_.done()) e.finished = true;
}

void RoutineScheduler::Fail(RoutineEntry& e, const std::string& why) {
  e.finished = true;
  std::string owner = e.owner && e.owner->gameObject() ? e.owner->gameObject()->name() : "?";
  Log::Error("routine of '" + owner + "' stopped: " + why);
}

bool RoutineScheduler::Ready(const RoutineEntry& e) const {
  const Time& t = world_.time();
  switch (e.wait.kind) {
    case RoutineWait::Kind::None:
      return true;
    case RoutineWait::Kind::Frame:
      return t.frameCount > e.wait.afterFrame;
    case RoutineWait::Kind::GameTime:
      // The small slack accepts a deadline missed only by rounding: with deadline 12, a clock at
      // 11.9999995 is enough.
      return t.frameCount > e.wait.afterFrame && world_.preciseTime() + 1e-6 >= e.deadline;
    case RoutineWait::Kind::RealTime:
      return t.frameCount > e.wait.afterFrame && world_.preciseUnscaledTime() + 1e-6 >= e.deadline;
    case RoutineWait::Kind::Condition:
      // The condition is not called in the frame the wait began; an empty one counts as met.
      return t.frameCount > e.wait.afterFrame && (!e.wait.condition || e.wait.condition());
  }
  return true;
}

void RoutineScheduler::Tick() {
  // Holds back Compact during the pass, so indexes and references into the list stay valid when
  // routines stop others.
  ++ticking_;
  // Routines started during this pass lie beyond n; Start has already run them to their first
  // wait.
  size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    RoutineEntry& e = *entries_[i];
    if (e.finished || e.running) continue;
    bool ready = false;
    // A condition that throws ends only its own routine, and the pass goes on.
    try {
      ready = Ready(e);
    } catch (const std::exception& ex) {
      Fail(e, std::string("its wait condition failed: ") + ex.what());
    } catch (...) {
      Fail(e, "its wait condition failed with an unknown exception");
    }
    // A WaitUntil condition may itself have stopped this routine.
    if (ready && !e.finished) Resume(e);
  }
  --ticking_;
  if (ticking_ == 0) Compact();
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& e : entries_)
    if (e->id == id) e->finished = true;
  if (ticking_ == 0) Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
  bool any = false;
  for (auto& e : entries_)
    if (e->owner == owner && !e->finished) {
      e->finished = true;
      any = true;
    }
  if (any && ticking_ == 0) Compact();
}

// A null owner counts the unfinished routines of all components.
int RoutineScheduler::Count(const Component* owner) const {
  int n = 0;
  for (auto& e : entries_)
    if (!e->finished && (!owner || e->owner == owner)) ++n;
  return n;
}

void RoutineScheduler::Compact() {
  // A routine that stops itself is still on the stack: its frame is destroyed later.
  for (size_t i = 0; i < entries_.size();) {
    if (entries_[i]->finished && !entries_[i]->running) {
      // Taken off the list before its frame is destroyed, since destructors of the routine's
      // locals may call the scheduler and change the list.
      std::unique_ptr<RoutineEntry> dead = std::move(entries_[i]);
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      dead.reset();  // may run destructors of the routine's locals
    } else {
      ++i;
    }
  }
}

}  // namespace cubby
