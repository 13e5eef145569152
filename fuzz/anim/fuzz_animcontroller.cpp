// fuzz_animcontroller: the controller reader must turn any bytes into a usable controller (its
// states, transitions and layers all in range, within the limits), and an animator must play
// every state of every layer of it without fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace {

// With a size of 0 even index 0 fails, so an empty list has no valid index.
bool InRange(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using cubby::AnimatorController;
  // The static initialiser runs on the first input only, so the log level is set once per process.
  static bool quiet = [] {
    cubby::Log::SetStderrLevel(cubby::LogLevel::Error);
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto c = AnimatorController::Parse(text, "fuzz.json");
  // There is no refusal path: even empty or garbage input must give a controller with at least one
  // state.
  if (!c || c->states.empty() || c->states.size() > AnimatorController::kMaxStates) __builtin_trap();
  if (!InRange(c->defaultState, c->states.size())) __builtin_trap();
  if (c->transitions.size() > AnimatorController::kMaxTransitions) __builtin_trap();
  for (const auto& t : c->transitions) {
    // A transition's source may be the any-state marker instead of an index; its target must be a
    // real state.
    if (t.from != AnimatorController::kAnyState && !InRange(t.from, c->states.size()))
      __builtin_trap();
    if (!InRange(t.to, c->states.size())) __builtin_trap();
    for (const auto& k : t.conditions)
      if (!InRange(k.parameter, c->parameters.size())) __builtin_trap();
  }
  if (static_cast<size_t>(c->layerCount()) > AnimatorController::kMaxLayers) __builtin_trap();
  for (const auto& l : c->layers) {
    if (l.states.empty() || l.states.size() > AnimatorController::kMaxStates) __builtin_trap();
    if (!InRange(l.defaultState, l.states.size())) __builtin_trap();
    // Negating the in-range test also traps NaN, which would slip past a test for below 0 or above
    // 1.
    if (!(l.weight >= 0.0f && l.weight <= 1.0f)) __builtin_trap();
  }

  cubby::World world;
  cubby::GameObject* go = world.CreateGameObject("fuzz");
  auto* a = go->AddComponent<cubby::Animator>(c);
  world.Tick(0.1f);
  for (int layer = 0; layer < c->layerCount(); ++layer) {
    // Layer 0 is the controller's own state list and layer n is layers[n - 1], so layer 2 reads
    // layers[1].
    const auto& states = layer == 0 ? c->states : c->layers[static_cast<size_t>(layer - 1)].states;
    // Playing at most 16 states per layer bounds the time one input takes.
    for (size_t i = 0; i < states.size() && i < 16; ++i) {
      a->Play(states[i].name, layer);
      // Play must take effect at once, so this is checked before Advance lets time pass.
      if (!a->IsInState(states[i].name, layer)) __builtin_trap();
      a->Advance(0.05f);
    }
  }
  // Flipping every default, zero to true and nonzero to false, lets the next tick meet conditions
  // the defaults left unmet.
  for (const auto& p : c->parameters) a->SetBool(p.name, !p.defaultValue);
  world.Tick(0.1f);
  a->Rebind();
  return 0;
}
