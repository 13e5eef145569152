// Lifecycle calls that destroy, activate, re-parent or add to objects while the World is
// still inside another lifecycle call, and what survives of a build that fails.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace cubby {
namespace {

// Set only while a test body runs. The fixture's World is destroyed after TearDown, and hooks that
// get their last calls then find null here and record nothing.
std::vector<std::string>* gLog = nullptr;

// Runs a test-chosen action from one lifecycle call and records every call it gets.
struct Hook : Component {
  std::string id = "h";
  // Compared with the name passed to On; while it is empty no call matches and the hook only
  // records.
  std::string when;  // the call that runs action
  std::function<void(Hook&)> action;
  // The call is logged before the action runs, so entries caused by the action come after it. The
  // action is moved out and cleared first, which makes it run once even when it sets off the same
  // call again, as SetActive or Destroy inside a callback can.
  void On(const char* what) {
    if (gLog) gLog->push_back(id + ":" + what);
    if (action && when == what) {
      auto a = std::move(action);
      action = nullptr;
      a(*this);
    }
  }
  void Awake() override { On("Awake"); }
  void OnEnable() override { On("OnEnable"); }
  void Start() override { On("Start"); }
  void Update() override { On("Update"); }
  void OnDisable() override { On("OnDisable"); }
  void OnDestroy() override { On("OnDestroy"); }
};

struct Newcomer : Hook {
  // Set in the constructor because AddComponent outside a build calls Awake before it returns; an
  // id assigned afterwards would leave that entry under "h".
  Newcomer() { id = "n"; }
};

class ReentrancyTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog = &log; }
  void TearDown() override { gLog = nullptr; }
  // The id is assigned after AddComponent has already run Awake and OnEnable, so those two are
  // logged as "h". Tests that compare the whole log clear it after calling Make.
  Hook* Make(const std::string& id, Transform* parent = nullptr) {
    auto* h = world.CreateGameObject(id, parent)->AddComponent<Hook>();
    h->id = id;
    return h;
  }
  std::vector<std::string> log;
  World world;
};

// Outside a frame a destroy runs as soon as the lifecycle call that asked for it has returned;
// inside a frame at the end of the frame. Either way the object is gone, once, with no call
// after its OnDestroy.
struct SelfDestroyCase {
  const char* name;
  const char* when;
  bool parent;                         // destroy the parent instead of the object itself
  bool inFrame;                        // trigger from inside a Tick
  std::function<void(Hook&)> trigger;  // makes the call happen (outside a frame)
};

// Each case builds a parent "p" with a child "c", destroys one of them from inside a callback of
// "c", then checks that "c" is gone, that it got exactly one OnDestroy and that the world ends
// empty.
TEST_F(ReentrancyTest, DestroyFromInsideOwnCallbacks) {
  const std::vector<SelfDestroyCase> cases = {
      {"OnDisable by SetActive(false)", "OnDisable", false, false,
       [](Hook& h) { h.gameObject()->SetActive(false); }},
      {"OnDisable of child by parent SetActive(false)", "OnDisable", true, false,
       [](Hook& h) { h.transform()->parent()->gameObject()->SetActive(false); }},
      {"OnDisable by SetEnabled(false)", "OnDisable", false, false,
       [](Hook& h) { h.SetEnabled(false); }},
      {"OnEnable by SetEnabled(true)", "OnEnable", false, false,
       [](Hook& h) {
         // The OnEnable from Make came before the action was set, so the component has to be
         // turned off and on to get another.
         h.SetEnabled(false);
         h.SetEnabled(true);
       }},
      {"OnEnable by SetActive(true)", "OnEnable", true, false,
       [](Hook& h) {
         h.gameObject()->SetActive(false);
         h.gameObject()->SetActive(true);
       }},
      {"OnDestroy destroys itself again", "OnDestroy", false, false,
       [](Hook& h) { h.world().Destroy(h.gameObject()); }},
      {"OnDestroy of child destroys the parent", "OnDestroy", true, false,
       [](Hook& h) { h.world().Destroy(h.gameObject()); }},
      {"OnDestroy of child immediately destroys the parent", "OnDestroy", true, false,
       [](Hook& h) { h.world().DestroyImmediate(h.gameObject()); }},
      {"Update", "Update", false, true, nullptr},
      {"Update destroys the parent", "Update", true, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    Hook* parent = Make("p");
    Hook* h = Make("c", parent->transform());
    // Raw pointers would dangle after the destroy; a Ref can still be tested and reads false once
    // its object is gone.
    Ref<GameObject> self(h->gameObject()), up(parent->gameObject());
    h->when = c.when;
    bool destroyParent = c.parent;
    h->action = [destroyParent](Hook& me) {
      GameObject* target = destroyParent ? me.transform()->parent()->gameObject() : me.gameObject();
      me.world().Destroy(target);
      // Still readable until the call returns.
      EXPECT_EQ(me.gameObject()->name(), me.id);
    };
    if (c.inFrame)
      world.Tick(0.01f);
    else
      c.trigger(*h);
    // For the in-frame cases the destroy was done at the end of the Tick above. This extra frame
    // would expose any late call to an object that is gone.
    world.Tick(0.01f);
    EXPECT_FALSE(self);
    EXPECT_EQ(!up, c.parent);
    // Cases that destroy only the child leave the parent behind. Removing it lets the object count
    // reach 0 and gives the next case an empty world.
    if (up) world.DestroyImmediate(up.Get());
    int destroyed = 0;
    for (size_t i = 0; i < log.size(); ++i)
      if (log[i] == "c:OnDestroy") {
        ++destroyed;
        // The entry right after "c:OnDestroy" may belong to the parent or not exist, but must not
        // start with "c:". The message reads log[i + 1] only on failure, when that entry exists.
        EXPECT_EQ(i + 1 == log.size() || log[i + 1].rfind("c:", 0) != 0, true)
            << "call after OnDestroy: " << log[i + 1];
      }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(world.ObjectCount(), 0u);
  }
}

TEST_F(ReentrancyTest, DestroyInAwakeOfAddComponentOutsideAFrame) {
  struct Quitter : Component {
    void Awake() override { world().Destroy(gameObject()); }
  };
  GameObject* go = world.CreateGameObject("q");
  Ref<GameObject> ref(go);
  // The object is destroyed as soon as Awake returns, before AddComponent does, so there is no
  // component left to hand back. Code that adds a component whose Awake may destroy its object has
  // to expect null.
  EXPECT_EQ(go->AddComponent<Quitter>(), nullptr);
  EXPECT_FALSE(ref);
}

TEST_F(ReentrancyTest, ComponentThenItsObjectDestroyedInOneFrameGetOneOnDestroyEach) {
  Hook* a = Make("a");
  Hook* b = a->gameObject()->AddComponent<Hook>();
  b->id = "b";
  world.Tick(0.01f);
  log.clear();
  Hook* killer = Make("k");
  killer->when = "Update";
  // The raw pointers stay usable through all four requests because a destroy asked for inside a
  // frame waits until its end. The repeated requests add nothing, and b, asked for first, goes
  // before its object.
  killer->action = [a, b](Hook& me) {
    me.world().Destroy(b);
    me.world().Destroy(a->gameObject());
    me.world().Destroy(b);
    me.world().Destroy(a->gameObject());
  };
  world.Tick(0.01f);
  std::vector<std::string> ends;
  // The killer's own Start and Update are in the log too, so only the teardown calls are kept.
  for (auto& s : log)
    if (s.find("OnDestroy") != std::string::npos || s.find("OnDisable") != std::string::npos)
      ends.push_back(s);
  EXPECT_EQ(ends,
            (std::vector<std::string>{"b:OnDisable", "b:OnDestroy", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(ReentrancyTest, ReactivatingFromOnDisableLeavesEveryComponentEnabled) {
  Hook* a = Make("a");
  Hook* b = a->gameObject()->AddComponent<Hook>();
  b->id = "b";
  // The action turns the object back on while SetActive(false) is still working through its
  // components. Whether or not b had been reached by then, both must end enabled.
  a->when = "OnDisable";
  a->action = [](Hook& me) { me.gameObject()->SetActive(true); };
  a->gameObject()->SetActive(false);
  EXPECT_TRUE(a->gameObject()->activeInHierarchy());
  EXPECT_TRUE(a->isActiveAndEnabled());
  EXPECT_TRUE(b->isActiveAndEnabled());
}

TEST_F(ReentrancyTest, DeactivatingInAwakeStopsTheRestOfTheObjectWaking) {
  Template tmpl{
      "t", [](GameObject& root) {
        auto* a = root.AddComponent<Hook>();
        a->id = "a";
        // Instantiate wakes the tree only after the builder has returned, so an action set here is
        // in time for Awake. Turning the object off there holds back a's OnEnable and everything
        // for b and the child.
        a->when = "Awake";
        a->action = [](Hook& me) { me.gameObject()->SetActive(false); };
        root.AddComponent<Hook>()->id = "b";
        root.world().CreateGameObject("child", root.transform())->AddComponent<Hook>()->id =
            "child";
      }};
  GameObject* go = world.Instantiate(tmpl);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake"}));
  log.clear();
  go->SetActive(true);
  // Awake comes once in a component's life: a has had its own and gets only OnEnable, while b and
  // the child get the pair they missed, each finished before the next component starts.
  EXPECT_EQ(log, (std::vector<std::string>{"a:OnEnable", "b:Awake", "b:OnEnable", "child:Awake",
                                           "child:OnEnable"}));
}

TEST_F(ReentrancyTest, ReparentingDuringDeactivationLeavesTheMovedChildActive) {
  Hook* parent = Make("p");
  Hook* first = Make("c1", parent->transform());
  Hook* moved = Make("c2", parent->transform());
  Hook* other = Make("o");
  first->when = "OnDisable";
  // Takes c2 out of the parent's list of children while the parent is still passing its
  // deactivation down. Since c2 now hangs under an active object, it must not be left disabled.
  first->action = [moved, other](Hook&) { moved->transform()->SetParent(other->transform()); };
  parent->gameObject()->SetActive(false);
  EXPECT_TRUE(moved->gameObject()->activeInHierarchy());
  EXPECT_TRUE(moved->isActiveAndEnabled());
}

TEST_F(ReentrancyTest, ReparentingIntoAndOutOfAnInactiveParent) {
  Hook* off = Make("off");
  off->gameObject()->SetActive(false);
  Hook* c = Make("c");
  log.clear();
  // The child's own active setting is not touched; only the parent's state differs. Moving under
  // an inactive parent therefore gives one OnDisable, and moving out to the root one OnEnable.
  c->transform()->SetParent(off->transform());
  EXPECT_EQ(log, (std::vector<std::string>{"c:OnDisable"}));
  log.clear();
  c->transform()->SetParent(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"c:OnEnable"}));
}

TEST_F(ReentrancyTest, ComponentAddedWhileItsObjectIsDestroyedNeverWakes) {
  Hook* a = Make("a");
  a->when = "OnDestroy";
  // The object is already being destroyed, so the newcomer must get no call at all, not even
  // Awake. The loop below looks for entries that start with "n:".
  a->action = [](Hook& me) { me.gameObject()->AddComponent<Newcomer>(); };
  world.Destroy(a->gameObject());
  for (auto& s : log) EXPECT_EQ(s.rfind("n:", 0), std::string::npos) << s;
  EXPECT_EQ(world.ObjectCount(), 0u);
}

// A component enabled by a Start is started in the same pass, before the frame's updates; one
// added by an Update waits for the next frame.
TEST_F(ReentrancyTest, AddComponentInsideStartAndUpdate) {
  struct Case {
    const char* when;
    // The expected log of two consecutive frames. In the Update case "n:Start" opens the second
    // frame, ahead of "a:Update", because pending starts run before updates.
    std::vector<std::string> frame1, frame2;
  };
  const std::vector<Case> cases = {
      {"Start",
       {"a:Start", "n:Awake", "n:OnEnable", "n:Start", "a:Update", "n:Update"},
       {"a:Update", "n:Update"}},
      {"Update",
       {"a:Start", "a:Update", "n:Awake", "n:OnEnable"},
       {"n:Start", "a:Update", "n:Update"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    Hook* a = Make("a");
    log.clear();
    // Can still be set here because Start waits for the first Tick, unlike Awake, which has
    // already run.
    a->when = c.when;
    a->action = [](Hook& me) { me.gameObject()->AddComponent<Newcomer>(); };
    world.Tick(0.01f);
    EXPECT_EQ(log, c.frame1);
    log.clear();
    world.Tick(0.01f);
    EXPECT_EQ(log, c.frame2);
    world.DestroyImmediate(a->gameObject());
  }
}

TEST_F(ReentrancyTest, InstantiateInsideAwakeWakesBothTrees) {
  Template inner{"inner", [](GameObject& root) { root.AddComponent<Hook>()->id = "inner"; }};
  Template outer{"outer", [&inner](GameObject& root) {
                   auto* h = root.AddComponent<Hook>();
                   h->id = "outer";
                   h->when = "Awake";
                   // Starts a second build and wake while the first tree is still waking. The
                   // inner tree wakes completely inside outer's Awake, so "inner:OnEnable" comes
                   // before "outer:OnEnable".
                   h->action = [&inner](Hook& me) { me.world().Instantiate(inner); };
                 }};
  ASSERT_NE(world.Instantiate(outer), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"outer:Awake", "inner:Awake", "inner:OnEnable",
                                           "outer:OnEnable"}));
}

TEST_F(ReentrancyTest, ThrowingBuilderLeavesNothingBehind) {
  Template broken{"broken", [](GameObject& root) {
                    root.AddComponent<Hook>()->id = "half";
                    // Made as a root of its own, not under the template's root, so removing the
                    // template's tree alone would leave it behind.
                    root.world().CreateGameObject("stray")->AddComponent<Hook>()->id = "stray";
                    throw std::runtime_error("bad template");
                  }};
  Template good{"good", [](GameObject& root) { root.AddComponent<Hook>()->id = "good"; }};
  // The exception does not leave Instantiate; the caller sees null. Neither "half" nor "stray"
  // wakes, since waking waits for the builder to finish.
  EXPECT_EQ(world.Instantiate(broken), nullptr);
  EXPECT_EQ(world.ObjectCount(), 0u);
  // A build that works right after the failed one shows that the world did not stay in its
  // building state.
  ASSERT_NE(world.Instantiate(good), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"good:Awake", "good:OnEnable"}));
  EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST_F(ReentrancyTest, ObjectsThatExistedBeforeABuildWakeWhenItEnds) {
  GameObject* keeper = world.CreateGameObject("keeper");
  GameObject* sleeper = world.CreateGameObject("sleeper");
  sleeper->SetActive(false);
  // An inactive object does not wake its components, so this one has had no Awake yet when the
  // build starts.
  sleeper->AddComponent<Hook>()->id = "sleeper";
  Template tmpl{"t", [&](GameObject&) {
                  // Outside a build this would wake at once and log "h:Awake". Here the wake waits
                  // for the builder's end, by which time the id is set, and the log follows the
                  // order of the builder's steps.
                  keeper->AddComponent<Hook>()->id = "keeper";
                  sleeper->SetActive(true);
                }};
  world.Instantiate(tmpl);
  EXPECT_EQ(log, (std::vector<std::string>{"keeper:Awake", "keeper:OnEnable", "sleeper:Awake",
                                           "sleeper:OnEnable"}));
}

TEST_F(ReentrancyTest, WorldGoesWithPendingDestroysRoutinesAndDelayedCalls) {
  int resumed = 0, called = 0;
  Ref<GameObject> ref;
  // Declared outside the block because a running routine reads its captures from the lambda
  // object, which therefore has to outlive the world.
  auto forever = [&]() -> Routine {
    for (;;) {
      co_await NextFrame{};
      ++resumed;
    }
  };
  {
    World local;
    Hook* a = local.CreateGameObject("a")->AddComponent<Hook>();
    ref = a->gameObject();
    a->StartRoutine(forever());
    a->Invoke("later", 1.0f, [&] { ++called; });
    // No Tick follows, so this action does not run; the world is torn down with the routine, the
    // delayed call and the hook all still waiting.
    a->when = "Update";
    a->action = [](Hook& me) { me.world().Destroy(me.gameObject()); };
    Hook* b = local.CreateGameObject("b")->AddComponent<Hook>();
    b->when = "OnDestroy";
    b->action = [](Hook& me) {
      // Creates and destroys an object while the world itself is being torn down, which must
      // neither crash nor keep the teardown going.
      me.world().Destroy(me.world().CreateGameObject("made in OnDestroy"));
    };
    // Makes the world the current one, so it is destroyed while still set as such.
    World::SetCurrent(&local);
  }
  EXPECT_FALSE(ref);
  EXPECT_EQ(resumed, 0);
  EXPECT_EQ(called, 0);
}

}  // namespace
}  // namespace cubby

namespace cubby {
namespace {

TEST(PendingStartTest, AStartThatDestroysAnotherPendingComponentAtOnceIsSafe) {
  World world;
  struct Victim : Component {
    bool started = false;
    void Start() override { started = true; }
  };
  struct Killer : Component {
    GameObject* target = nullptr;
    // DestroyImmediate does not wait for the end of the frame as Destroy would, so the victim is
    // freed while it is still waiting for its Start in this pass.
    void Start() override { world().DestroyImmediate(target); }
  };
  // The killer is enabled first, so its Start runs first in the same batch as the victim's.
  auto* killer = world.CreateGameObject("killer")->AddComponent<Killer>();
  GameObject* victimObject = world.CreateGameObject("victim");
  // Kept as a Ref because the component is gone after the Tick and a raw pointer could not be
  // checked.
  Ref<Victim> victim(victimObject->AddComponent<Victim>());
  killer->target = victimObject;
  world.Tick(0.02f);
  EXPECT_FALSE(victim);
}

}  // namespace
}  // namespace cubby
