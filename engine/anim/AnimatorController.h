// An animator's state machine as data: bool parameters with defaults, named states with a pose
// clip, speed and looping, transitions guarded by conditions on the bools, and the default state.
// Read from JSON:
//
//   { "parameters": {"move": false, "sad": false},
//     "defaultState": "Idle",
//     "states": [ {"name": "Idle", "motion": "idle"},
//                 {"name": "Move", "motion": "walk", "speed": 1.2, "loop": true} ],
//     "transitions": [
//       {"from": "Idle", "to": "Move", "conditions": ["move"], "duration": 0.15},
//       {"from": "Any", "to": "Sad", "conditions": [{"param": "sad", "equals": true}]},
//       {"from": "Move", "to": "Idle", "conditions": ["!move"], "exitTime": 0.5} ] }
//
// A state may list behaviours, {"type": "Name", other members...}: the type and the other members
// are kept for the program to make the behaviour from (Animator::AddBehaviour).
//
// A condition is a parameter name (true), "!name" (false) or {"param", "equals"}. "exitTime" (in
// cycles of the from-state) makes the transition wait until the state has played that far;
// "duration" is the blend time in seconds.
//
// The states above make layer 0, the base layer. A controller may add one layer over it
// (layer 1), with states of its own that are only ever played by name (no transitions, no
// behaviours):
//
//   "layers": [ { "name": "Arms", "weight": 1, "parts": ["handL", "handR"],
//                 "defaultState": "Idle",
//                 "states": [ {"name": "Idle"}, {"name": "Walk", "motion": "pump"} ] } ]
//
// Layer 1 overrides the base pose part by part: each part in "parts" (every part when the list
// is left out) becomes the blend of the base's offset and layer 1's by "weight" (0 to 1, default
// 1). A layer 1 state without a motion overrides nothing, so the base shows through. A layer
// that is not well formed is reported and left out whole.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/BodyPose.h"

namespace cubby {

struct AnimatorController {
  struct Parameter {
    std::string name;
    bool defaultValue = false;
  };
  // A behaviour named in the file for a state: its type and its other members (a JSON object,
  // compact), for whoever makes behaviours of that type (the engine makes none itself).
  struct BehaviourSpec {
    std::string type;
    std::string parameters;
  };
  struct State {
    std::string name;
    std::string motion;  // a pose clip name, or empty for a state without a pose
    float speed = 1.0f;
    bool loop = true;
    std::vector<BehaviourSpec> behaviours;
  };
  struct Condition {
    int parameter = 0;
    bool equals = true;
  };
  struct Transition {
    int from = kAnyState;
    int to = 0;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;
  };
  // A layer over the base: its states, the parts it overrides and by how much.
  struct Layer {
    std::string name;
    float weight = 1.0f;
    std::array<bool, kBodyPartCount> parts{true, true, true, true, true, true};
    std::vector<State> states;  // never empty
    int defaultState = 0;
    int FindState(std::string_view stateName) const;
  };
  static constexpr int kAnyState = -1;
  // Limits of a controller document; more is reported and that part is not read. Shipped
  // controllers have a handful of each.
  static constexpr size_t kMaxFileBytes = size_t{1} << 20;
  static constexpr size_t kMaxParameters = 256;
  static constexpr size_t kMaxStates = 256;
  static constexpr size_t kMaxTransitions = 1024;
  static constexpr size_t kMaxBehaviours = 16;  // per state
  static constexpr size_t kMaxLayers = 2;       // the base and one layer over it

  std::string name;  // where it was read from, for messages
  std::vector<Parameter> parameters;
  std::vector<State> states;  // never empty once read
  std::vector<Transition> transitions;
  int defaultState = 0;
  std::vector<Layer> layers;  // over the base: layers[0] is layer 1

  // 1 + the layers over the base.
  int layerCount() const { return 1 + static_cast<int>(layers.size()); }
  // Index by name, -1 when missing (on layer 0, or on the given layer; -1 for a layer there is
  // not).
  int FindState(std::string_view stateName) const;
  int FindState(std::string_view stateName, int layer) const;
  int FindParameter(std::string_view parameterName) const;

  // Reads a controller from JSON text. Every problem is logged as a warning naming source and
  // the field, appended to problems when given, and answered with a safe default: a bad entry is
  // skipped, a bad value takes its default, and a document without usable states becomes
  // Default(). Never fails, never throws.
  static std::shared_ptr<AnimatorController> Parse(std::string_view text, const std::string& source,
                                                   std::vector<std::string>* problems = nullptr);
  // Reads the file at path (a missing file is a problem like any other).
  static std::shared_ptr<AnimatorController> Load(const std::string& path,
                                                  std::vector<std::string>* problems = nullptr);
  // One looping "Idle" state with the idle pose and no parameters.
  static std::shared_ptr<AnimatorController> Default();
};

}  // namespace cubby
