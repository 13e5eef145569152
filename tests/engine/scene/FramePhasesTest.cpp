// The frame loop calls Update, FixedUpdate and LateUpdate on every component whose type overrides
// them, however the override is reached (the type itself, a base between it and Component, a
// private override), and keeps calling them across disable/enable and deactivation once started.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace cubby {
namespace {

struct Calls {
  int fixed = 0, update = 0, late = 0;
  bool operator==(const Calls&) const = default;
};

struct Counting : Component {
  Calls* calls = nullptr;
};

struct Direct : Counting {
  void Update() override { ++calls->update; }
};
struct OnlyLate : Counting {
  void LateUpdate() override { ++calls->late; }
};
struct OnlyFixed : Counting {
  void FixedUpdate() override { ++calls->fixed; }
};
struct AllThree : Counting {
  void FixedUpdate() override { ++calls->fixed; }
  void Update() override { ++calls->update; }
  void LateUpdate() override { ++calls->late; }
};
struct MiddleBase : Counting {
  void Update() override { ++calls->update; }
};
struct FromMiddle : MiddleBase {};  // inherits the middle base's Update
struct PrivateOverride : Counting {
 private:
  void Update() override { ++calls->update; }
  void LateUpdate() override { ++calls->late; }
};
struct OverloadedName : Counting {
  void Update() override { ++calls->update; }
  void Update(int times) { calls->update += times; }
};
struct NoneOverridden : Counting {};

struct PhaseCase {
  const char* name;
  std::function<Counting*(GameObject&)> add;
  Calls perFrame;  // with one physics step a frame
};

const PhaseCase kPhaseCases[] = {
    {"own Update", [](GameObject& g) { return g.AddComponent<Direct>(); }, {0, 1, 0}},
    {"only LateUpdate", [](GameObject& g) { return g.AddComponent<OnlyLate>(); }, {0, 0, 1}},
    {"only FixedUpdate", [](GameObject& g) { return g.AddComponent<OnlyFixed>(); }, {1, 0, 0}},
    {"all three", [](GameObject& g) { return g.AddComponent<AllThree>(); }, {1, 1, 1}},
    {"from a middle base", [](GameObject& g) { return g.AddComponent<FromMiddle>(); }, {0, 1, 0}},
    {"private override", [](GameObject& g) { return g.AddComponent<PrivateOverride>(); },
     {0, 1, 1}},
    {"overloaded name", [](GameObject& g) { return g.AddComponent<OverloadedName>(); }, {0, 1, 0}},
    {"none", [](GameObject& g) { return g.AddComponent<NoneOverridden>(); }, {0, 0, 0}},
};

TEST(FramePhases, EveryOverriddenCallArrivesAcrossDisableAndDeactivation) {
  for (const PhaseCase& c : kPhaseCases) {
    SCOPED_TRACE(c.name);
    World world;
    world.time().fixedDeltaTime = 0.02f;
    GameObject* go = world.CreateGameObject("o");
    Calls calls;
    Counting* comp = c.add(*go);
    comp->calls = &calls;
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) world.Tick(0.02f);
    };
    auto times = [&](int n) {
      return Calls{c.perFrame.fixed * n, c.perFrame.update * n, c.perFrame.late * n};
    };
    frames(3);
    EXPECT_EQ(calls, times(3));
    // Disabled: nothing; enabled again: the calls resume without a second Start.
    comp->SetEnabled(false);
    frames(2);
    EXPECT_EQ(calls, times(3));
    comp->SetEnabled(true);
    frames(2);
    EXPECT_EQ(calls, times(5));
    // The same through the object's activation.
    go->SetActive(false);
    frames(2);
    go->SetActive(true);
    frames(1);
    EXPECT_EQ(calls, times(6));
  }
}

TEST(FramePhases, ComponentDisabledByAnEarlierOneThisFrameGetsNoFurtherCalls) {
  // A's Update disables B (later in the update list): B gets no Update or LateUpdate this frame,
  // and both again once B is enabled.
  struct Disabler : Component {
    Component* target = nullptr;
    void Update() override {
      if (target) target->SetEnabled(false);
      target = nullptr;
    }
  };
  World world;
  world.time().fixedDeltaTime = 0;
  Calls calls;
  auto* a = world.CreateGameObject("a")->AddComponent<Disabler>();
  auto* b = world.CreateGameObject("b")->AddComponent<AllThree>();
  b->calls = &calls;
  world.Tick(0.02f);
  EXPECT_EQ(calls, (Calls{0, 1, 1}));
  a->target = b;
  world.Tick(0.02f);
  EXPECT_EQ(calls, (Calls{0, 1, 1}));
  b->SetEnabled(true);
  world.Tick(0.02f);
  EXPECT_EQ(calls, (Calls{0, 2, 2}));
}

}  // namespace
}  // namespace cubby
