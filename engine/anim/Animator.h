// The animator component: runs an AnimatorController's state machine for one character, with
// its bool parameters, playback speed, the behaviours attached to states, and the blended body
// pose it writes to the character every frame (Phase::Animate, on game time).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/BodyPose.h"
#include "engine/anim/PoseClip.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/scene/Component.h"

namespace cubby {

class Animator : public Component {
 public:
  Animator();
  explicit Animator(std::shared_ptr<const AnimatorController> controller);
  ~Animator() override;

  // Replaces the state machine: parameters go to their defaults and the default state is entered
  // on the next update. nullptr means AnimatorController::Default().
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController& controller() const { return *controller_; }

  // --- parameters: an unknown name logs one warning (per name) and is otherwise ignored ---
  void SetBool(std::string_view name, bool value);
  // false for an unknown name.
  bool GetBool(std::string_view name) const;
  bool HasParameter(std::string_view name) const { return controller_->FindParameter(name) >= 0; }

  // Playback speed multiplying every state's own speed; 0 holds the current state (its time
  // stands still, so exit-time transitions wait). Negative and NaN count as 0.
  float speed() const { return speed_; }
  void SetSpeed(float speed);

  // --- states ---
  // Switches to the state at once (no blend), at normalizedTime: the current state's behaviours
  // get OnStateExit, the new state's OnStateEnter, and the pose is applied now. Also when the
  // state is the current one (it restarts). An unknown name logs a warning and changes nothing.
  void Play(std::string_view state, float normalizedTime = 0.0f);
  // The same on a layer: layer 0 is the one above; on layer 1 the state takes over at once and
  // the pose is applied now (layer 1 has no behaviours). An unknown state or layer logs a
  // warning and changes nothing.
  void Play(std::string_view state, int layer, float normalizedTime = 0.0f);
  bool HasState(std::string_view state) const { return controller_->FindState(state) >= 0; }
  bool HasState(std::string_view state, int layer) const {
    return controller_->FindState(state, layer) >= 0;
  }
  int layerCount() const { return controller_->layerCount(); }
  bool IsInState(std::string_view state) const;
  bool IsInState(std::string_view state, int layer) const {
    return layer >= 0 && layer < layerCount() && currentStateName(layer) == state;
  }
  // The current state's name; the default state's before the first update.
  std::string_view currentStateName() const;
  // On a layer (layer 0: the above); empty for a layer there is not.
  std::string_view currentStateName(int layer) const;
  float normalizedTime() const;
  AnimatorStateInfo GetCurrentStateInfo() const;
  bool IsInTransition() const { return blendFrom_ >= 0; }
  // Parameters back to their defaults and the default state entered at once (exit/enter run).
  void Rebind();

  // --- behaviours, by state name (they run for that state from its next entry) ---
  void AddBehaviour(std::string_view state, std::unique_ptr<StateMachineBehaviour> behaviour);
  template <typename T>
  std::vector<T*> GetBehaviours() const {
    std::vector<T*> out;
    for (const auto& [name, list] : behaviours_)
      for (const auto& b : list)
        if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    return out;
  }
  template <typename T>
  T* GetBehaviour() const {
    auto all = GetBehaviours<T>();
    return all.empty() ? nullptr : all.front();
  }

  // --- pose output ---
  // Where the pose goes each frame (not owned; must outlive the animator or be reset). Without
  // one, the animator drives child transforms named after the parts (see PartTransformsTarget)
  // when the object has any.
  void SetPoseTarget(IPoseTarget* target);
  const BodyPose& pose() const { return pose_; }

  // One frame of dt seconds of game time: enters the default state on the first call, advances
  // time, takes at most one transition, runs the behaviours and writes the pose. The world's
  // Animate phase calls this for every active, enabled animator.
  void Advance(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  using BehaviourList = std::vector<std::unique_ptr<StateMachineBehaviour>>;
  struct Active {
    int state = -1;
    double seconds = 0.0;  // time in the state, speeds applied
    std::shared_ptr<const PoseClip> clip;
  };

  AnimatorStateInfo InfoFor(const Active& a) const;
  void Enter(int state, float normalizedTime, float blendSeconds);
  void Exit();
  int FindTransition() const;
  bool ConditionsHold(const AnimatorController::Transition& t) const;
  void Sample(const Active& a, const std::vector<AnimatorController::State>& states,
              BodyPose& out) const;
  void WritePose();
  BehaviourList* ListFor(int state);
  void WarnUnknown(std::string_view name) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<bool> values_;
  float speed_ = 1.0f;
  Active current_;
  Active previous_;     // the state blended from during a transition
  int blendFrom_ = -1;  // previous_.state while blending, else -1
  Active layer1_;       // layer 1's state (-1: its default, not yet entered)
  float blendSeconds_ = 0.0f, blendElapsed_ = 0.0f;
  BodyPose pose_;
  std::map<std::string, BehaviourList, std::less<>> behaviours_;
  IPoseTarget* target_ = nullptr;
  std::unique_ptr<IPoseTarget> ownTarget_;
  bool searchedTarget_ = false;
  uint64_t epoch_ = 0;  // counts state entries, so callbacks notice a switch made under them
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace cubby
