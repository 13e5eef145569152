// The animator: state machine stepping, behaviour calls, pose sampling and blending, and the
// per-world list that advances every enabled animator in the Animate phase.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/PartTransformsTarget.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldSystem.h"

namespace cubby {

namespace {

// Every enabled animator of one world, advanced once per frame on game time.
class AnimatorSystem : public WorldSystem<AnimatorSystem> {
 public:
  explicit AnimatorSystem(World& world) : WorldSystem(world) {
    AddHook(Phase::Animate, [this] { Tick(); });
  }
  void Add(Animator* a) {
    // The search keeps an animator from being listed twice, which would advance it twice a frame.
    if (std::find(list_.begin(), list_.end(), a) == list_.end()) list_.push_back(a);
  }
  void Remove(Animator* a) {
    // Emptied in place: the list may be mid-iteration when a behaviour disables an animator.
    std::replace(list_.begin(), list_.end(), a, static_cast<Animator*>(nullptr));
  }

 private:
  void Tick() {
    const float dt = world_.time().deltaTime;
    // Goes by index and reads the size anew each time, because a behaviour may enable another
    // animator and so grow the list during the loop. An animator added that way is advanced in
    // this same frame.
    for (size_t i = 0; i < list_.size(); ++i)
      if (Animator* a = list_[i]) a->Advance(dt);
    // The slots emptied by Remove are dropped here, when no index into the list is in use any
    // more.
    list_.erase(std::remove(list_.begin(), list_.end(), nullptr), list_.end());
  }
  std::vector<Animator*> list_;
};

// Turns negative, infinite and NaN values into 0, so state clocks cannot run backwards or become
// NaN.
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

}  // namespace

Animator::Animator() : Animator(nullptr) {}

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
  SetController(std::move(controller));
}

Animator::~Animator() = default;

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // Has to come before the controller is replaced: Exit looks up the state's name and behaviours
  // through the old one.
  if (current_.state >= 0) Exit();
  // A null controller or one without states is replaced by the default one, so controller_ is not
  // left null. No state is entered here; the next Advance enters the default state. Behaviours are
  // kept by state name and stay attached across the change.
  controller_ = controller && !controller->states.empty() ? std::move(controller)
                                                          : AnimatorController::Default();
  values_.clear();
  // values_ runs parallel to the controller's parameters: the index FindParameter gives is also
  // the index here.
  for (const auto& p : controller_->parameters) values_.push_back(p.defaultValue);
  current_ = {};
  previous_ = {};
  layer1_ = {};
  blendFrom_ = -1;
}

void Animator::WarnUnknown(std::string_view name) const {
  // One warning per name, since callers may set the same parameter every frame.
  if (warned_.count(name)) return;
  warned_.emplace(name);
  std::string who = gameObject() ? gameObject()->name() : std::string("?");
  Log::Warning("animator of '" + who + "' (" + controller_->name + "): no parameter \"" +
               std::string(name) + "\"");
}

void Animator::SetBool(std::string_view name, bool value) {
  int i = controller_->FindParameter(name);
  if (i < 0) return WarnUnknown(name);
  values_[static_cast<size_t>(i)] = value;
}

bool Animator::GetBool(std::string_view name) const {
  int i = controller_->FindParameter(name);
  if (i < 0) {
    WarnUnknown(name);
    return false;
  }
  return values_[static_cast<size_t>(i)];
}

void Animator::SetSpeed(float speed) { speed_ = NonNegative(speed); }

bool Animator::IsInState(std::string_view state) const { return currentStateName() == state; }

std::string_view Animator::currentStateName() const {
  // Before the first state is entered, the default state is reported, the one the next Advance
  // will enter.
  int s = current_.state >= 0 ? current_.state : controller_->defaultState;
  return controller_->states[static_cast<size_t>(s)].name;
}

std::string_view Animator::currentStateName(int layer) const {
  if (layer == 0) return currentStateName();
  if (layer != 1 || layerCount() < 2) return {};
  const AnimatorController::Layer& l = controller_->layers[0];
  int s = layer1_.state >= 0 ? layer1_.state : l.defaultState;
  return l.states[static_cast<size_t>(s)].name;
}

float Animator::normalizedTime() const { return GetCurrentStateInfo().normalizedTime; }

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
  if (current_.state >= 0) return InfoFor(current_);
  // Nothing entered yet: describes the default state as if it were active, without entering it or
  // calling its behaviours.
  Active pending;
  pending.state = controller_->defaultState;
  pending.clip = FindPoseClip(controller_->states[static_cast<size_t>(pending.state)].motion);
  return InfoFor(pending);
}

AnimatorStateInfo Animator::InfoFor(const Active& a) const {
  const auto& s = controller_->states[static_cast<size_t>(a.state)];
  AnimatorStateInfo info;
  info.name = s.name;
  info.motion = s.motion;
  // A state without a clip counts as one second long, so its normalized time equals its seconds.
  // The time is not wrapped: 1.5 seconds into a 0.5 second clip gives 3.
  info.length = a.clip ? a.clip->length() : 1.0f;
  info.normalizedTime = static_cast<float>(a.seconds / info.length);
  info.speed = s.speed;
  info.loop = s.loop;
  return info;
}

Animator::BehaviourList* Animator::ListFor(int state) {
  auto it = behaviours_.find(controller_->states[static_cast<size_t>(state)].name);
  return it == behaviours_.end() ? nullptr : &it->second;
}

void Animator::AddBehaviour(std::string_view state,
                            std::unique_ptr<StateMachineBehaviour> behaviour) {
  if (!behaviour) return;
  if (!HasState(state))
    Log::Warning("animator (" + controller_->name + "): behaviour added to unknown state \"" +
                 std::string(state) + "\"; it runs if such a state appears");
  behaviours_[std::string(state)].push_back(std::move(behaviour));
}

// Only tells the behaviours; current_ stays as it is until the caller enters another state or
// clears it.
void Animator::Exit() {
  const int state = current_.state;
  BehaviourList* list = ListFor(state);
  if (!list) return;
  const AnimatorStateInfo info = InfoFor(current_);
  // An index is used because a behaviour may add another to this same list while it runs.
  for (size_t i = 0; i < list->size(); ++i) {
    (*list)[i]->OnStateExit(*this, info);
    if (current_.state != state) return;  // a behaviour switched state itself
  }
}

// Makes state the current one and then calls its behaviours. With a blend time, the outgoing state
// moves to previous_ with its clock and goes on playing while it fades; otherwise the change is a
// cut. Entering during a blend fades from current_ alone, and the older previous_ is dropped.
void Animator::Enter(int state, float normalizedTime, float blendSeconds) {
  if (blendSeconds > 0 && current_.state >= 0) {
    previous_ = current_;
    blendFrom_ = previous_.state;
    blendSeconds_ = blendSeconds;
    blendElapsed_ = 0.0f;
  } else {
    blendFrom_ = -1;
  }
  const auto& s = controller_->states[static_cast<size_t>(state)];
  current_.state = state;
  current_.clip = FindPoseClip(s.motion);
  // The start is a fraction of the clip: 0.25 of a 2 second clip starts at 0.5 seconds.
  current_.seconds = NonNegative(normalizedTime) * (current_.clip ? current_.clip->length() : 1.0f);
  // Each entry gets its own number. Comparing state indices would miss a behaviour that plays the
  // same state again, and the rest of the list would then run twice.
  const uint64_t epoch = ++epoch_;
  BehaviourList* list = ListFor(state);
  if (!list) return;
  const AnimatorStateInfo info = InfoFor(current_);
  for (size_t i = 0; i < list->size(); ++i) {
    (*list)[i]->OnStateEnter(*this, info);
    if (epoch_ != epoch) return;  // a behaviour played another state from its enter
  }
}

void Animator::Play(std::string_view state, float normalizedTime) {
  int index = controller_->FindState(state);
  if (index < 0) {
    std::string who = gameObject() ? gameObject()->name() : std::string("?");
    Log::Warning("animator of '" + who + "' (" + controller_->name + "): no state \"" +
                 std::string(state) + "\" to play");
    return;
  }
  // Runs even when the wanted state is already current, so playing it again restarts it with its
  // exit and enter calls.
  if (current_.state >= 0) Exit();
  Enter(index, normalizedTime, 0.0f);
  // Applies the new pose at once instead of leaving the old one until the next Advance.
  WritePose();
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (layer == 0) return Play(state, normalizedTime);
  int index = controller_->FindState(state, layer);
  if (index < 0) {
    std::string who = gameObject() ? gameObject()->name() : std::string("?");
    Log::Warning("animator of '" + who + "' (" + controller_->name + "): no state \"" +
                 std::string(state) + "\" on layer " + std::to_string(layer) + " to play");
    return;
  }
  // Layer 1 is stored at index 0 of layers, as the base layer lives in the controller itself. It
  // has neither behaviours nor blending, so a switch just replaces state, clip and clock.
  const auto& s = controller_->layers[0].states[static_cast<size_t>(index)];
  layer1_.state = index;
  layer1_.clip = FindPoseClip(s.motion);
  layer1_.seconds = NonNegative(normalizedTime) * (layer1_.clip ? layer1_.clip->length() : 1.0f);
  WritePose();
}

void Animator::Rebind() {
  // Parameters go back to their defaults before Exit and Enter, so the behaviours called there
  // already read the reset values.
  for (size_t i = 0; i < values_.size(); ++i) values_[i] = controller_->parameters[i].defaultValue;
  // Layer 1 has no state until the next Advance gives it its default; the pose written below is
  // the base alone.
  layer1_ = {};
  if (current_.state >= 0) Exit();
  Enter(controller_->defaultState, 0.0f, 0.0f);
  WritePose();
}

bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
  for (const auto& c : t.conditions)
    if (values_[static_cast<size_t>(c.parameter)] != c.equals) return false;
  // Compared with the unwrapped time, so an exit time of 0.9 holds from 90 percent of the first
  // pass onwards, in later loops too.
  if (t.hasExitTime && InfoFor(current_).normalizedTime < t.exitTime) return false;
  return true;
}

int Animator::FindTransition() const {
  const auto& ts = controller_->transitions;
  // Any-state transitions first, then the current state's, each in file order. An Any
  // transition never re-enters the state it leads to.
  for (size_t i = 0; i < ts.size(); ++i)
    if (ts[i].from == AnimatorController::kAnyState && ts[i].to != current_.state &&
        ConditionsHold(ts[i]))
      return static_cast<int>(i);
  for (size_t i = 0; i < ts.size(); ++i)
    if (ts[i].from == current_.state && ConditionsHold(ts[i])) return static_cast<int>(i);
  return -1;
}

// Steps layer 1, then the base clocks, then takes at most one transition or else updates the
// behaviours, and last writes the pose. The first call only enters the default state, at time 0,
// without using dt.
void Animator::Advance(float dt) {
  if (layerCount() > 1 && layer1_.state < 0) {
    const AnimatorController::Layer& l = controller_->layers[0];
    layer1_.state = l.defaultState;
    layer1_.clip = FindPoseClip(l.states[static_cast<size_t>(l.defaultState)].motion);
    layer1_.seconds = 0.0;
  } else if (layerCount() > 1 && current_.state >= 0) {
    const auto& s = controller_->layers[0].states[static_cast<size_t>(layer1_.state)];
    layer1_.seconds += static_cast<double>(NonNegative(dt) * speed_) * NonNegative(s.speed);
  }
  if (current_.state < 0) {
    Enter(controller_->defaultState, 0.0f, 0.0f);
    WritePose();
    return;
  }
  const float step = NonNegative(dt) * speed_;
  auto stateSpeed = [&](int s) {
    return NonNegative(controller_->states[static_cast<size_t>(s)].speed);
  };
  // The animator's speed and the state's own speed multiply: a 0.02 second frame at speeds 2 and
  // 0.5 moves the clock by 0.02 seconds.
  current_.seconds += static_cast<double>(step) * stateSpeed(current_.state);
  if (blendFrom_ >= 0) {
    previous_.seconds += static_cast<double>(step) * stateSpeed(previous_.state);
    // The fade follows the animator's speed but not the states' speeds, so a slow state does not
    // lengthen it.
    blendElapsed_ += step;
    if (blendElapsed_ >= blendSeconds_) blendFrom_ = -1;
  }
  // Tested after the clocks have moved, so an exit time reached in this frame takes effect in this
  // frame.
  int t = FindTransition();
  if (t >= 0) {
    const auto& tr = controller_->transitions[static_cast<size_t>(t)];
    const int to = tr.to;
    const float duration = tr.duration;
    Exit();
    Enter(to, 0.0f, duration);
  } else if (BehaviourList* list = ListFor(current_.state)) {
    const int state = current_.state;
    const AnimatorStateInfo info = InfoFor(current_);
    // Stops once a behaviour has switched to another state, as the remaining behaviours belong to
    // the state just left. In a frame that takes a transition, no update calls are made.
    for (size_t i = 0; i < list->size() && current_.state == state; ++i)
      (*list)[i]->OnStateUpdate(*this, info);
  }
  WritePose();
}

void Animator::Sample(const Active& a, const std::vector<AnimatorController::State>& states,
                      BodyPose& out) const {
  if (!a.clip) {
    out = {};
    return;
  }
  const double length = a.clip->length();
  const bool loop = states[static_cast<size_t>(a.state)].loop;
  // At 2.5 seconds in a 1 second clip, a looping state samples 0.5 and a non-looping one holds the
  // end at 1.
  double time = loop ? std::fmod(a.seconds, length) : std::min(a.seconds, length);
  a.clip->Sample(static_cast<float>(time), out);
}

void Animator::WritePose() {
  Sample(current_, controller_->states, pose_);
  if (blendFrom_ >= 0 && blendSeconds_ > 0) {
    BodyPose from;
    Sample(previous_, controller_->states, from);
    // The weight is the elapsed share of the fade: 0.1 of 0.25 seconds gives 0.4. Layer 1 comes
    // after this, so it lies over the blended result.
    pose_ = BodyPose::Blend(from, pose_, blendElapsed_ / blendSeconds_);
  }
  // Layer 1 over the base, part by part: its parts move towards its pose by its weight; a
  // state without a motion leaves the base as it is.
  if (layer1_.state >= 0 && layer1_.clip && layerCount() > 1) {
    const AnimatorController::Layer& l = controller_->layers[0];
    BodyPose over;
    Sample(layer1_, l.states, over);
    for (size_t p = 0; p < kBodyPartCount; ++p)
      if (l.parts[p]) pose_.parts[p] = PartOffset::Lerp(pose_.parts[p], over.parts[p], l.weight);
  }
  if (!target_ && !searchedTarget_ && gameObject()) {
    // Set even if the search finds no parts, so it is not repeated with every pose.
    searchedTarget_ = true;
    auto parts = std::make_unique<PartTransformsTarget>(transform());
    if (parts->partCount() > 0) ownTarget_ = std::move(parts);
  }
  // A target given by SetPoseTarget goes before the one found on the object; with neither, the
  // pose is only kept in pose_.
  if (IPoseTarget* t = target_ ? target_ : ownTarget_.get()) t->ApplyPose(pose_);
}

// The pointer is not owned, so the target has to outlive its use here or be cleared with null.
// Null also allows a new search of the object's parts at the next pose.
void Animator::SetPoseTarget(IPoseTarget* target) {
  target_ = target;
  searchedTarget_ = target != nullptr;
  ownTarget_.reset();
}

void Animator::OnEnable() { AnimatorSystem::Of(world()).Add(this); }
// Only leaves the list; state and clocks are kept, so enabling again carries on from the same
// point.
void Animator::OnDisable() { AnimatorSystem::Of(world()).Remove(this); }

}  // namespace cubby
