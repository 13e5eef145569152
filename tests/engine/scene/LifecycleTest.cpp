// Lifecycle order, activation, deferred destroy, handles and find-by-type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace cubby {
namespace {

// Records the callbacks that components receive from a World as "id:Callback" lines and compares
// them with the expected order. The fixture points this variable at its own log, and Recorders
// append to it through Note, so components made inside templates or by other components need no
// wiring. Tests usually clear the log after their setup, so that just the step under test is
// compared. The time passed to Tick matters too: 0.02 brings a FixedUpdate in these tests, while
// shorter first frames are used to keep it out of the expected lines.
std::vector<std::string>* gLog = nullptr;

struct Recorder : Component {
  // Read at the moment a callback fires. On an active object AddComponent runs Awake and OnEnable
  // before it returns, so an id assigned afterwards is missing from those two lines.
  std::string id = "r";
  void Note(const char* what) {
    if (gLog) gLog->push_back(id + ":" + what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Note("Quit"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog = &log; }
  // Runs before the fixture's members are destroyed, so callbacks fired while the world is torn
  // down find null and are not recorded.
  void TearDown() override { gLog = nullptr; }
  std::vector<std::string> log;
  World world;
};

TEST_F(LifecycleTest, DisablingAndEnablingBetweenFramesKeepsTheUpdateOrder) {
  // Components disabled between frames leave holes in the update list; whether few or most of
  // them are disabled, the rest update in their order and re-enabled ones come last.
  struct Case {
    // Both lists are applied in the order written. In the third case only 5 stays enabled, then 3
    // and 0 are enabled in turn and queue up behind it, giving 5, 3, 0.
    std::vector<int> disable, enable;
    std::vector<std::string> updates;
  } cases[] = {
      {{1}, {}, {"0", "2", "3", "4", "5"}},
      {{1, 2}, {1}, {"0", "3", "4", "5", "1"}},
      {{0, 1, 2, 3, 4}, {3, 0}, {"5", "3", "0"}},
      {{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {"5", "4", "3", "2", "1", "0"}},
  };
  for (const Case& c : cases) {
    // A new world for each case, so that components and update order from the case before cannot
    // leak in.
    World w;
    std::vector<Recorder*> r;
    for (int i = 0; i < 6; ++i) {
      r.push_back(w.CreateGameObject("o")->AddComponent<Recorder>());
      r.back()->id = std::to_string(i);
    }
    // Gets the first frame over with, so the disabling below acts on components that are already
    // being updated.
    w.Tick(0.001f);
    for (int i : c.disable) r[size_t(i)]->SetEnabled(false);
    for (int i : c.enable) r[size_t(i)]->SetEnabled(true);
    log.clear();
    w.Tick(0.001f);
    std::vector<std::string> updates;
    // The colon is part of the match: "3:LateUpdate" ends in "Update" but not in ":Update", so the
    // other phases drop out.
    for (const std::string& line : log)
      if (line.ends_with(":Update")) updates.push_back(line.substr(0, line.find(':')));
    EXPECT_EQ(updates, c.updates);
  }
}

TEST_F(LifecycleTest, FirstFrameRunsStartThenFixedThenUpdateThenLate) {
  GameObject* go = world.CreateGameObject("a");
  go->AddComponent<Recorder>();
  // Awake and OnEnable come from AddComponent itself, while Start waits for the first frame.
  EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  log.clear();
  world.Tick(0.02f);
  EXPECT_EQ(log,
            (std::vector<std::string>{"r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, TemplateFieldsAreSetBeforeAwakeAndChildrenWakeAfterParents) {
  Template tmpl{"hero", [](GameObject& root) {
                  auto* r = root.AddComponent<Recorder>();
                  // Assigned after AddComponent, yet the log below has "root:Awake" and not the
                  // default "r:Awake". That holds only if Instantiate keeps the callbacks back
                  // until this builder has returned.
                  r->id = "root";
                  GameObject* child = root.world().CreateGameObject("child", root.transform());
                  child->AddComponent<Recorder>()->id = "child";
                }};
  GameObject* go = world.Instantiate(tmpl, Vec3{1, 2, 3}, Quat::Identity());
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->name(), "hero");
  EXPECT_EQ(go->transform()->position(), (Vec3{1, 2, 3}));
  // The root gets both Awake and OnEnable before the child gets its Awake; the two calls are not
  // split into separate passes over the tree.
  EXPECT_EQ(log, (std::vector<std::string>{"root:Awake", "root:OnEnable", "child:Awake",
                                           "child:OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndDeactivationDisables) {
  GameObject* go = world.CreateGameObject("a");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  EXPECT_TRUE(log.empty());
  go->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  log.clear();
  // Deactivated before any frame has run, so Start is still owed. The tick that follows adds
  // nothing, and Start arrives in the first frame after reactivation, without a second Awake.
  go->SetActive(false);
  world.Tick(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"r:OnDisable"}));
  log.clear();
  go->SetActive(true);
  world.Tick(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"r:OnEnable", "r:Start", "r:FixedUpdate", "r:Update",
                                           "r:LateUpdate"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenAndActiveInHierarchy) {
  GameObject* parent = world.CreateGameObject("p");
  GameObject* child = world.CreateGameObject("c", parent->transform());
  child->AddComponent<Recorder>();
  log.clear();
  parent->SetActive(false);
  // activeSelf is the object's own flag and stays set; activeInHierarchy also takes the parent
  // into account.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(log, (std::vector<std::string>{"r:OnDisable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesAndStartWaitsForEnable) {
  GameObject* go = world.CreateGameObject("a");
  auto* r = go->AddComponent<Recorder>();
  // Disabled before its first frame, so Start must be held over and not lost.
  r->SetEnabled(false);
  log.clear();
  world.Tick(0.02f);
  EXPECT_TRUE(log.empty());
  r->SetEnabled(true);
  world.Tick(0.01f);  // no physics step this frame
  EXPECT_EQ(log, (std::vector<std::string>{"r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndRefsReadNull) {
  GameObject* go = world.CreateGameObject("a");
  auto* r = go->AddComponent<Recorder>();
  GameObject* child = world.CreateGameObject("c", go->transform());
  Ref<GameObject> ref(go);
  Ref<Recorder> rref(r);
  Ref<GameObject> childRef(child);
  // Gets Start out of the way, so the target is an ordinary running component when it is
  // destroyed.
  world.Tick(0.02f);
  log.clear();

  struct Killer : Component {
    GameObject* target = nullptr;
    bool sawAliveAfterDestroy = false;
    void Update() override {
      if (!target) return;
      // During a frame Destroy only queues the object, so its components can still be read on the
      // next line. Called outside a frame, it acts at once.
      world().Destroy(target);
      sawAliveAfterDestroy = target->GetComponent<Recorder>() != nullptr;
      target = nullptr;
    }
  };
  auto* killer = world.CreateGameObject("k")->AddComponent<Killer>();
  killer->target = go;
  world.Tick(0.02f);
  EXPECT_TRUE(killer->sawAliveAfterDestroy);
  // Destroying the object takes its components and children with it, and the Refs to them turn
  // null. The raw pointers go, r and child are not cleared and must not be used from here on.
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rref);
  EXPECT_FALSE(childRef);
  // Only the destroyed object carries a Recorder, so the last two lines are its teardown:
  // OnDisable, then OnDestroy.
  EXPECT_EQ(log.back(), "r:OnDestroy");
  EXPECT_EQ(log[log.size() - 2], "r:OnDisable");
}

TEST_F(LifecycleTest, DestroyComponentLeavesObjectAndFindSkipsIt) {
  GameObject* go = world.CreateGameObject("a");
  auto* r = go->AddComponent<Recorder>();
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), r);
  world.Destroy(r);  // outside a frame: at once
  // Looked up through the object, which outlives its component; r itself no longer points to
  // anything usable.
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(log.back(), "r:OnDestroy");
}

TEST_F(LifecycleTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
  GameObject* go = world.CreateGameObject("a");
  auto* r = go->AddComponent<Recorder>();
  go->SetActive(false);
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
  // Passing true includes components on inactive objects.
  EXPECT_EQ(world.FindObjectOfType<Recorder>(true), r);
  EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 1u);
}

TEST_F(LifecycleTest, PauseAndQuitNoticesReachEnabledComponents) {
  world.CreateGameObject("a")->AddComponent<Recorder>();
  log.clear();
  // No Tick follows, so the notices must be delivered within these calls and not at the next
  // frame.
  world.SendApplicationPause(true);
  world.SendApplicationPause(false);
  world.SendApplicationQuit();
  EXPECT_EQ(log, (std::vector<std::string>{"r:Pause", "r:Resume", "r:Quit"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateIsNotUpdatedThatFrame) {
  struct Late : Recorder {
    // Set in the constructor because AddComponent runs Awake before returning, which would be too
    // late for the spawner to name it.
    Late() { id = "late"; }
  };
  struct Spawner : Component {
    // Without this flag the second tick would add another newcomer, whose Awake and OnEnable would
    // spoil the second expected log.
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      gameObject()->AddComponent<Late>();
    }
  };
  world.CreateGameObject("s")->AddComponent<Spawner>();
  world.Tick(0.005f);
  // The newcomer has not started, so it got neither Update nor LateUpdate this frame.
  EXPECT_EQ(log, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
  log.clear();
  world.Tick(0.005f);
  EXPECT_EQ(log, (std::vector<std::string>{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(LifecycleTest, ThrowingUpdateIsLoggedAndOthersStillRun) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  // Created first so that its Update comes ahead of the Recorder's; an exception that escaped the
  // update loop would then cost the Recorder its calls.
  world.CreateGameObject("t")->AddComponent<Thrower>();
  world.CreateGameObject("a")->AddComponent<Recorder>();
  log.clear();
  world.Tick(0.01f);
  EXPECT_EQ(log, (std::vector<std::string>{"r:Start", "r:Update", "r:LateUpdate"}));
}

TEST(TransformTest, WorldAndLocalPlacementThroughParents) {
  World world;
  GameObject* parent = world.CreateGameObject("p");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetRotation(Quat::Euler(0, 90, 0));
  GameObject* child = world.CreateGameObject("c", parent->transform());
  child->transform()->SetLocalPosition({0, 0, 1});
  Vec3 p = child->transform()->position();
  // The parent's quarter turn about y carries local +z onto world +x, so the child lands at 10 + 1
  // = 11.
  EXPECT_NEAR(p.x, 11, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  // Re-parenting keeps the world placement.
  child->transform()->SetParent(nullptr);
  // With no parent, local and world position are the same, so the kept world x of 11 shows up as
  // the local one.
  EXPECT_NEAR(child->transform()->localPosition().x, 11, 1e-5);
  EXPECT_EQ(child->scene(), parent->scene());
  EXPECT_EQ(child->transform()->GetSiblingIndex(), 1);
  child->transform()->SetSiblingIndex(0);
  EXPECT_EQ(child->transform()->GetSiblingIndex(), 0);
  // Without worldPositionStays the local values are kept.
  child->transform()->SetParent(parent->transform(), false);
  // The local position (11, 0, 0) is now read in the parent's frame, where the quarter turn
  // carries +x onto -z, giving a world z of -11.
  EXPECT_NEAR(child->transform()->position().z, -11, 1e-4);
  EXPECT_EQ(parent->transform()->Find("c"), child->transform());
  // The slash makes the lookup descend from the object "p" to its child "c".
  EXPECT_EQ(world.Find("p/c"), child);
}

}  // namespace
}  // namespace cubby
