// Scene loading: single and additive, notifications, and objects kept across loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace cubby {
namespace {

struct Marker : Component {
  std::string tag;
};

class ScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      world.RegisterScene(
          {i, "scene" + std::to_string(i), [i](World& w) {
             w.CreateGameObject("root" + std::to_string(i))->AddComponent<Marker>()->tag =
                 std::to_string(i);
           }});
    }
    world.OnSceneLoaded([this](Scene& s, LoadSceneMode m) {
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
  EXPECT_EQ(world.activeScene()->buildIndex(), 0);
  EXPECT_NE(world.Find("root1"), nullptr);
  EXPECT_EQ(world.Find("root1")->scene()->name(), "scene1");
  ASSERT_TRUE(world.LoadScene(2));
  EXPECT_EQ(world.LoadedScenes().size(), 1u);
  EXPECT_EQ(world.Find("root0"), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded scene0", "loaded scene1 +", "unloaded scene0",
                                              "unloaded scene1", "loaded scene2"}));
  EXPECT_FALSE(world.LoadScene(7));
}

TEST_F(ScenesTest, UnloadSceneDestroysItsObjectsAndKeptObjectsSurvive) {
  world.LoadScene(0);
  GameObject* kept = world.CreateGameObject("kept");
  world.DontDestroyOnLoad(kept);
  Ref<GameObject> keptRef(kept);
  world.LoadScene(1, LoadSceneMode::Additive);
  Ref<GameObject> root1(world.Find("root1"));
  EXPECT_TRUE(world.UnloadScene(1));
  EXPECT_FALSE(root1);
  world.LoadScene(2);
  EXPECT_TRUE(keptRef);
  EXPECT_EQ(kept->scene(), world.persistentScene());
}

TEST_F(ScenesTest, LoadInsideAFrameHappensAtTheEndOfTheFrame) {
  world.LoadScene(0);
  struct Loader : Component {
    bool loadedDuringUpdate = true;
    void Update() override {
      world().LoadScene(1, LoadSceneMode::Additive);
      loadedDuringUpdate = world().Find("root1") != nullptr;
      SetEnabled(false);
    }
  };
  auto* loader = world.CreateGameObject("loader")->AddComponent<Loader>();
  world.Tick(0.02f);
  EXPECT_FALSE(loader->loadedDuringUpdate);
  EXPECT_NE(world.Find("root1"), nullptr);
}

}  // namespace
}  // namespace cubby

namespace cubby {
namespace {

TEST(ServiceTest, OnePerWorldMadeOnFirstUseAndGoneAfterTheObjects) {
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
    world.Service<Registry>().uses++;
    world.Service<Registry>().uses++;
    EXPECT_EQ(world.Service<Registry>().uses, 2);
    world.CreateGameObject("u")->AddComponent<User>();
  }
  EXPECT_EQ(order, (std::vector<std::string>{"made", "object gone", "service gone"}));
}

}  // namespace
}  // namespace cubby
