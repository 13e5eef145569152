// Code attached to one state of an animator: told when the state is entered, on every later frame
// it stays current, and when it is left. Behaviour graphs hang their nodes on states this way.
#pragma once

#include <string_view>

namespace cubby {

class Animator;

// What a behaviour is told about the state it belongs to.
struct AnimatorStateInfo {
  std::string_view name;
  std::string_view motion;  // the pose clip's name; empty for a state without one
  // Time in the state in cycles of its clip (1 s cycles without a clip); passes 1 and goes on
  // for looping states.
  float normalizedTime = 0.0f;
  float length = 1.0f;  // seconds of one cycle
  float speed = 1.0f;   // the state's own speed (the animator's speed multiplies it)
  bool loop = true;
  bool IsName(std::string_view n) const { return name == n; }
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  // Order for one state: enter (the frame it becomes current), update (each following frame it
  // is still current after transitions), exit (the frame it is left, before the next state's
  // enter). The animator may be changed from here: SetSpeed, SetBool, Play.
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
};

}  // namespace cubby
