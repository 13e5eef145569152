// Scene loading: single and additive, notifications, and objects kept across loads.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace cubby {
namespace {

// The scene builders set the tag after AddComponent returns, so a test can tell which scene a
// found object came from.
struct Marker : Component {
  std::string tag;
};

// Registers scenes 0 to 2, where scene N builds one object "rootN" tagged "N", and keeps load and
// unload notifications in one list so their relative order can be checked.
class ScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      // The builder captures i by value because it runs when the scene is loaded, long after this
      // loop has ended.
      world.RegisterScene(
          {i, "scene" + std::to_string(i), [i](World& w) {
             w.CreateGameObject("root" + std::to_string(i))->AddComponent<Marker>()->tag =
                 std::to_string(i);
           }});
    }
    world.OnSceneLoaded([this](Scene& s, LoadSceneMode m) {
      // The " +" suffix marks an additive load, so the expected lists also check the mode passed
      // to the callback.
      events.push_back("loaded " + s.name() + (m == LoadSceneMode::Additive ? " +" : ""));
    });
    world.OnSceneUnloaded([this](Scene& s) { events.push_back("unloaded " + s.name()); });
  }
  World world;
  std::vector<std::string> events;
};

TEST_F(ScenesTest, AdditiveLoadsKeepOthersAndSingleReplacesThem) {
  ASSERT_TRUE(world.LoadScene(0));
  ASSERT_TRUE(world.LoadScene(1, LoadSceneMode::Additive));
  EXPECT_EQ(world.LoadedScenes().size(), 2u);
  // An additive load leaves the active scene alone, so scene 0 is still active here.
  EXPECT_EQ(world.activeScene()->buildIndex(), 0);
  EXPECT_NE(world.Find("root1"), nullptr);
  EXPECT_EQ(world.Find("root1")->scene()->name(), "scene1");
  // LoadScene without a mode replaces everything loaded: scene0 and scene1 are unloaded, in load
  // order, before scene2 is reported as loaded.
  ASSERT_TRUE(world.LoadScene(2));
  EXPECT_EQ(world.LoadedScenes().size(), 1u);
  EXPECT_EQ(world.Find("root0"), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded scene0", "loaded scene1 +", "unloaded scene0",
                                              "unloaded scene1", "loaded scene2"}));
  // Index 7 was never registered, so the load is refused with a false return.
  EXPECT_FALSE(world.LoadScene(7));
}

TEST_F(ScenesTest, SceneCountInBuildCountsRegisteredScenesLoadedOrNot) {
  EXPECT_EQ(world.sceneCountInBuild(), 3);
  world.LoadScene(1);
  EXPECT_EQ(world.sceneCountInBuild(), 3);
  world.RegisterScene({1, "again", nullptr});  // replacing an index adds nothing
  // Indices may have gaps: 0, 1, 2 and 9 count as 4 scenes, not 10.
  world.RegisterScene({9, "far", nullptr});
  EXPECT_EQ(world.sceneCountInBuild(), 4);
}

TEST_F(ScenesTest, UnloadSceneDestroysItsObjectsAndKeptObjectsSurvive) {
  world.LoadScene(0);
  GameObject* kept = world.CreateGameObject("kept");
  world.DontDestroyOnLoad(kept);
  // A Ref turns false once its object is destroyed, so the test can ask about an object that may
  // be gone without dereferencing a raw pointer.
  Ref<GameObject> keptRef(kept);
  // Additive, so that UnloadScene(1) below takes away one scene of two and leaves scene 0 running.
  world.LoadScene(1, LoadSceneMode::Additive);
  Ref<GameObject> root1(world.Find("root1"));
  EXPECT_TRUE(world.UnloadScene(1));
  EXPECT_FALSE(root1);
  // This single load unloads scene 0, where the object was created; it survives because
  // DontDestroyOnLoad moved it to the persistent scene.
  world.LoadScene(2);
  EXPECT_TRUE(keptRef);
  EXPECT_EQ(kept->scene(), world.persistentScene());
}

TEST_F(ScenesTest, LoadInsideAFrameHappensAtTheEndOfTheFrame) {
  world.LoadScene(0);
  struct Loader : Component {
    // Starts as true so that the check after the Tick can pass only if Update really ran and found
    // no root1.
    bool loadedDuringUpdate = true;
    void Update() override {
      world().LoadScene(1, LoadSceneMode::Additive);
      loadedDuringUpdate = world().Find("root1") != nullptr;
      // One request is enough; staying enabled would ask for another additive load of scene 1 on
      // each later frame.
      SetEnabled(false);
    }
  };
  auto* loader = world.CreateGameObject("loader")->AddComponent<Loader>();
  world.Tick(0.02f);
  EXPECT_FALSE(loader->loadedDuringUpdate);
  EXPECT_NE(world.Find("root1"), nullptr);
}

TEST_F(ScenesTest, SingleLoadFromAFrameKeepsKeptObjectsAndSurvivesDestroysInOnDestroy) {
  struct Chain : Component {
    Ref<GameObject> next;
    void OnDestroy() override {
      // This runs while the load is already tearing scene 0 down, so the world has to accept new
      // destroy requests in the middle of that work. The check skips a target that is already
      // gone, since its Ref then reads false.
      if (next) world().Destroy(next.Get());
    }
  };
  struct Loader : Component {
    void Update() override {
      world().LoadScene(1);
      SetEnabled(false);
    }
  };
  world.LoadScene(0);
  GameObject* a = world.CreateGameObject("a");
  GameObject* b = world.CreateGameObject("b");
  GameObject* kept = world.CreateGameObject("kept");
  a->AddComponent<Chain>()->next = b;
  b->AddComponent<Chain>()->next = kept;  // asks for a kept object to go too
  GameObject* keptLoader = world.CreateGameObject("loader");
  keptLoader->AddComponent<Loader>();
  // The loader has to outlive the load it asks for itself; without this it would go with scene 0
  // and the count below would be 1.
  world.DontDestroyOnLoad(keptLoader);
  world.Tick(0.02f);
  EXPECT_EQ(world.activeScene()->name(), "scene1");
  EXPECT_NE(world.Find("root1"), nullptr);
  EXPECT_NE(world.Find("loader"), nullptr);
  EXPECT_EQ(world.Find("kept"), nullptr);  // destroyed on request, not by the load
  // The two left are root1 in the new scene and the loader in the persistent one.
  EXPECT_EQ(world.ObjectCount(), 2u);
}

TEST_F(ScenesTest, UnloadingTheActiveSceneHandsActiveToAnotherOrANewOne) {
  world.LoadScene(0);
  world.LoadScene(1, LoadSceneMode::Additive);
  ASSERT_TRUE(world.UnloadScene(0));
  ASSERT_NE(world.activeScene(), nullptr);
  EXPECT_EQ(world.activeScene()->name(), "scene1");
  // The last scene may be unloaded too, which leaves the world with a null active scene.
  ASSERT_TRUE(world.UnloadScene(1));
  EXPECT_EQ(world.activeScene(), nullptr);
  // With no active scene to join, the new object must still end up in a scene that counts as
  // loaded.
  GameObject* go = world.CreateGameObject("after");
  ASSERT_NE(go->scene(), nullptr);
  EXPECT_TRUE(go->scene()->isLoaded());
  // Scene 1 is already gone, so a second unload reports false.
  EXPECT_FALSE(world.UnloadScene(1));
}

TEST_F(ScenesTest, ThrowingBuilderIsLoggedAndTheSceneKeepsWhatWasBuilt) {
  world.RegisterScene({5, "broken", [](World& w) {
                         w.CreateGameObject("made")->AddComponent<Marker>();
                         throw std::runtime_error("bad scene");
                       }});
  // The builder's exception does not reach the caller, and the load still counts as done: the
  // return is true and the scene becomes active.
  EXPECT_TRUE(world.LoadScene(5));
  EXPECT_EQ(world.activeScene()->name(), "broken");
  GameObject* made = world.Find("made");
  ASSERT_NE(made, nullptr);
  // The component made before the throw is fully active, not left half set up.
  EXPECT_TRUE(made->GetComponent<Marker>()->isActiveAndEnabled());
  EXPECT_TRUE(world.LoadScene(0));
  EXPECT_EQ(world.Find("made"), nullptr);
}

TEST_F(ScenesTest, FindObjectOfTypeSearchesScenesInLoadOrderDepthFirst) {
  world.LoadScene(2);
  // Loaded as 2 and then 0, so the expected order cannot be mistaken for build index order.
  world.LoadScene(0, LoadSceneMode::Additive);
  // The child is made last but hangs under root2. Creation order would give 2, 0, child; going
  // depth first through scene 2 before scene 0 gives 2, child, 0.
  GameObject* child = world.CreateGameObject("child", world.Find("root2")->transform());
  child->AddComponent<Marker>()->tag = "child";
  std::vector<std::string> tags;
  for (Marker* m : world.FindObjectsOfType<Marker>()) tags.push_back(m->tag);
  EXPECT_EQ(tags, (std::vector<std::string>{"2", "child", "0"}));
  EXPECT_EQ(world.FindObjectOfType<Marker>()->tag, "2");
}

}  // namespace
}  // namespace cubby

namespace cubby {
namespace {

TEST(ServiceTest, OnePerWorldMadeOnFirstUseAndGoneAfterTheObjects) {
  // Static because the member functions of a local class cannot use the test's automatic
  // variables. It is cleared next because a static keeps its contents if the test is repeated in
  // one process.
  static std::vector<std::string> order;
  order.clear();
  struct Registry {
    explicit Registry(World&) { order.push_back("made"); }
    ~Registry() { order.push_back("service gone"); }
    int uses = 0;
  };
  struct User : Component {
    void OnDestroy() override { order.push_back("object gone"); }
  };
  {
    World world;
    // The first call constructs the Registry and later calls return the same one, so uses reaches
    // 2 and "made" is recorded once.
    world.Service<Registry>().uses++;
    world.Service<Registry>().uses++;
    EXPECT_EQ(world.Service<Registry>().uses, 2);
    // Objects go before services when the world is destroyed, so a service still exists while
    // OnDestroy runs.
    world.CreateGameObject("u")->AddComponent<User>();
  }
  EXPECT_EQ(order, (std::vector<std::string>{"made", "object gone", "service gone"}));
}

}  // namespace
}  // namespace cubby

namespace cubby {
namespace {

struct ShutdownProbe : Component {
  // Points at a flag owned by the test, because the component is gone when the result is read. It
  // must be set before the object is destroyed, since OnDestroy writes through it unchecked.
  bool* sawShutdown = nullptr;
  void OnDestroy() override { *sawShutdown = world().isShuttingDown(); }
};

TEST(WorldShutdown, OnDestroyCanTellTheWorldGoingFromAnObjectGoing) {
  // Each flag starts at the opposite of its expected value, so a probe whose OnDestroy never ran
  // fails the test.
  bool early = true, late = false;
  {
    World world;
    world.CreateGameObject("a")->AddComponent<ShutdownProbe>()->sawShutdown = &early;
    world.CreateGameObject("b")->AddComponent<ShutdownProbe>()->sawShutdown = &late;
    world.Destroy(world.Find("a"));
    world.Tick(0.02f);
    EXPECT_FALSE(world.isShuttingDown());
  }
  EXPECT_FALSE(early);
  EXPECT_TRUE(late);
}

}  // namespace
}  // namespace cubby
