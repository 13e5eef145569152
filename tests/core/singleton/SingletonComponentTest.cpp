// SingletonComponent: registration order, duplicates, keeping across loads, lazy creation.
#include <gtest/gtest.h>

#include "core/SingletonComponent.h"

namespace cubby::core {
namespace {

// Creates singleton components through scene loads, direct AddComponent calls and reads of
// Instance, then checks which object the class settles on and which scene and world hold it. Scene
// 0 places two CharacterManagerLike objects and scene 1 one more, so loading them produces
// duplicates. LazyManager does not register itself when it wakes, which makes Instance search for
// it, and Other serves the case of an instance that is not kept across loads.
struct CharacterManagerLike : SingletonComponent<CharacterManagerLike> {
  int value = 7;
  bool duplicate() const { return isDuplicateIntance; }
};

// Skips the base creation step, so only Instance registers it.
struct LazyManager : SingletonComponent<LazyManager> {
  int awakes = 0;
  void Awake() override { ++awakes; }
};

struct Other : SingletonComponent<Other> {};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The builder runs only on LoadScene, so tests that load nothing start without a manager.
    world.RegisterScene({0, "main", [](World& w) {
                           w.CreateGameObject("first")->AddComponent<CharacterManagerLike>();
                           w.CreateGameObject("second")->AddComponent<CharacterManagerLike>();
                         }});
    world.RegisterScene({1, "next", [](World& w) {
                           w.CreateGameObject("again")->AddComponent<CharacterManagerLike>();
                         }});
  }
  World world;
};

TEST_F(SingletonTest, FirstCreatedWinsAndDuplicateObjectIsDestroyed) {
  world.LoadScene(0);
  ASSERT_TRUE(CharacterManagerLike::IsInstanceExisting());
  EXPECT_EQ(CharacterManagerLike::Instance()->gameObject()->name(), "first");
  // The duplicate's whole GameObject goes, not just its component.
  EXPECT_EQ(world.Find("second"), nullptr);
  EXPECT_EQ(world.FindObjectsOfType<CharacterManagerLike>().size(), 1u);
}

TEST_F(SingletonTest, KeptInstanceSurvivesLoadAndNewSceneCopyIsADuplicate) {
  world.LoadScene(0);
  // A Ref instead of a plain pointer, so that the check after the load can tell whether the object
  // is still alive.
  Ref<CharacterManagerLike> kept(CharacterManagerLike::Instance());
  world.LoadScene(1);
  EXPECT_TRUE(kept);
  EXPECT_EQ(CharacterManagerLike::Instance(), kept.Get());
  EXPECT_EQ(world.Find("again"), nullptr);
}

TEST_F(SingletonTest, NotKeptInstanceGoesWithItsSceneAndIsRecreatedOnRead) {
  GameObject* go = world.CreateGameObject("holder");
  // Adding the component to an inactive object delays its Awake. On an active one Awake would run
  // inside AddComponent, before dontDestroyOnLoad is cleared, and the object would already have
  // been marked as kept.
  go->SetActive(false);
  auto* c = go->AddComponent<Other>();
  c->dontDestroyOnLoad = false;
  go->SetActive(true);  // wakes with the flag already off
  EXPECT_EQ(Other::Instance(), c);
  EXPECT_NE(go->scene(), world.persistentScene());
  world.LoadScene(1);
  EXPECT_FALSE(Other::IsInstanceExisting());
  // The holder went with its scene, so this read builds a new object. Its flag has the default
  // value again, which puts it in the persistent scene.
  Other* fresh = Other::Instance();
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->gameObject()->name(), "Other");
  EXPECT_EQ(fresh->gameObject()->scene(), world.persistentScene());
}

TEST_F(SingletonTest, ReadingInstanceCreatesNamedObjectWithDefaults) {
  EXPECT_FALSE(CharacterManagerLike::IsInstanceExisting());
  EXPECT_FALSE(CharacterManagerLike::IsInstanceExisting());  // reading never creates
  CharacterManagerLike* m = CharacterManagerLike::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject()->name(), "CharacterManagerLike");
  EXPECT_EQ(m->value, 7);
  EXPECT_TRUE(m->dontDestroyOnLoad);
  EXPECT_EQ(m->gameObject()->scene(), world.persistentScene());
}

TEST_F(SingletonTest, OverriddenCreationStepIsFoundOnFirstReadThenCached) {
  auto* lazy = world.CreateGameObject("lazy")->AddComponent<LazyManager>();
  // IsInstanceExisting does not search: it stays false although the component exists, until the
  // Instance read below finds and stores it.
  EXPECT_FALSE(LazyManager::IsInstanceExisting());
  EXPECT_EQ(LazyManager::Instance(), lazy);
  EXPECT_TRUE(LazyManager::IsInstanceExisting());
  world.CreateGameObject("lazy2")->AddComponent<LazyManager>();
  EXPECT_EQ(LazyManager::Instance(), lazy);  // no new search
}

// A component asks in its own world: the search and the new object are there, even while another
// world is the current one.
TEST_F(SingletonTest, InstanceInAGivenWorldSearchesAndMakesItThereNotInTheCurrentOne) {
  World other;  // made last, so it is the current world
  ASSERT_EQ(&World::Current(), &other);
  CharacterManagerLike* made = CharacterManagerLike::Instance(world);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(&made->world(), &world);
  EXPECT_EQ(made->gameObject()->scene(), world.persistentScene());
  // The current world stays empty, so the manager was not made there as well.
  EXPECT_TRUE(other.FindObjectsOfType<CharacterManagerLike>().empty());
  world.Destroy(made->gameObject());

  auto* placed = world.CreateGameObject("placed")->AddComponent<LazyManager>();
  // A second candidate in the current world: a search that ignored the argument would return this
  // one instead of placed.
  other.CreateGameObject("elsewhere")->AddComponent<LazyManager>();
  EXPECT_EQ(LazyManager::Instance(world), placed);
}

TEST_F(SingletonTest, DestroyedInstanceReadsAsMissing) {
  CharacterManagerLike* m = CharacterManagerLike::Instance();
  world.Destroy(m->gameObject());
  // The destroyed object counts as missing at once, with no frame or scene load in between.
  EXPECT_FALSE(CharacterManagerLike::IsInstanceExisting());
}

}  // namespace
}  // namespace cubby::core
