// The character manager: six typed hiders then the seeker, clearing in place, and templates that
// cannot make their character refused whole at spawn.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "game/characters/CharacterManager.h"

namespace cubby::game {
namespace {

// Both builders do the least that counts as a character: they add the component and note the
// root's instance id. The ids let a test compare the order in which the objects were made with the
// order of the manager's list. The lambdas write into this fixture's own vector, so they are only
// usable while the fixture lives.
class CharacterManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = world.CreateGameObject("CharacterManager")->AddComponent<CharacterManager>();
    manager->hiderTemplate = {"Hider", [this](GameObject& root) {
                                root.AddComponent<Hider>();
                                order.push_back(root.GetInstanceID());
                              }};
    manager->seekerTemplate = {"Seeker", [this](GameObject& root) {
                                 root.AddComponent<Seeker>();
                                 order.push_back(root.GetInstanceID());
                               }};
  }
  // Counts transforms to measure how many objects the world holds. The manager's own object is
  // among them, so a test compares two counts instead of expecting a fixed number.
  int LiveObjects() const {
    return static_cast<int>(world.FindObjectsOfType<Transform>(true).size());
  }
  World world;
  CharacterManager* manager = nullptr;
  // Grows with every spawn and is not reset by a clear, so the indices match the hider list only
  // after a single spawn.
  std::vector<int> order;  // instance ids of the created roots, in creation order
};

TEST_F(CharacterManagerTest, SpawnMakesSixHidersFirstThenTheSeeker) {
  manager->Spawn();
  ASSERT_EQ(manager->hiders.size(), 6u);
  ASSERT_TRUE(manager->seeker);
  ASSERT_EQ(order.size(), 7u);
  for (size_t i = 0; i < 6; ++i) {
    ASSERT_TRUE(manager->hiders[i]);
    EXPECT_EQ(manager->hiders[i]->gameObject()->GetInstanceID(), order[i]) << "hider " << i;
  }
  // Ids 0 to 5 belong to the hiders, so index 6, the last one made, has to be the seeker.
  EXPECT_EQ(manager->seeker->gameObject()->GetInstanceID(), order[6]);
}

TEST_F(CharacterManagerTest, ClearEmptiesTheSameListAndDestroysEveryCharacter) {
  manager->Spawn();
  // The address and the view are both taken before the clear, to show that the vector is emptied
  // in place and not replaced by a new one.
  const std::vector<Ref<Hider>>* list = &manager->hiders;
  HiderList view = manager->HidersView();
  manager->Clear();
  EXPECT_EQ(&manager->hiders, list);
  EXPECT_TRUE(manager->hiders.empty());
  EXPECT_TRUE(view.empty()) << "a kept view sees the clear";
  EXPECT_TRUE(world.FindObjectsOfType<Character>().empty());
  EXPECT_FALSE(manager->seeker) << "the seeker reference reads as destroyed";
  // The view is not fetched again: it has to show the six new hiders through the same list.
  manager->Spawn();
  EXPECT_EQ(manager->hiders.size(), 6u);
  EXPECT_EQ(view.size(), 6u);
  EXPECT_EQ(&view.list(), list);
  EXPECT_NE(manager->seeker.Get(), nullptr);
}

TEST_F(CharacterManagerTest, AKeptViewReadsEmptyOnceTheManagerIsGone) {
  manager->Spawn();
  HiderList view = manager->HidersView();
  ASSERT_EQ(view.size(), 6u);
  // The manager is destroyed within this call, so the view can be checked without a tick. Unlike
  // after a clear, the view is now unbound as well as empty.
  world.DestroyImmediate(manager->gameObject());
  EXPECT_FALSE(view.bound());
  EXPECT_TRUE(view.empty());
}

TEST_F(CharacterManagerTest, GetRefsFindsTheCharactersInTheScene) {
  manager->Spawn();
  const std::vector<Ref<Hider>>* list = &manager->hiders;
  // Only the manager's references are dropped here; the seven characters stay in the world, which
  // is where GetRefs has to find them again.
  manager->hiders.clear();
  manager->seeker = nullptr;
  manager->GetRefs();
  EXPECT_EQ(&manager->hiders, list);
  EXPECT_EQ(manager->hiders.size(), 6u);
  EXPECT_TRUE(manager->seeker);
}

// A template that cannot make its character stops the spawn with an error naming it; nothing it
// made stays, and the list stays as it was (empty), never short.
TEST_F(CharacterManagerTest, ATemplateThatCannotMakeItsCharacterIsAClearError) {
  struct Case {
    const char* what;
    Template hider, seeker;
    const char* message;
  };
  // Copies, because the loop below overwrites the manager's templates for each case.
  const Template goodHider = manager->hiderTemplate, goodSeeker = manager->seekerTemplate;
  const Template plain{"Plain", [](GameObject&) {}};
  const Template seekerAsHider{"SeekerBody", [](GameObject& root) { root.AddComponent<Seeker>(); }};
  const Template throws{"Broken", [](GameObject&) { throw std::runtime_error("boom"); }};
  // The hiders are built before the seeker, so when a seeker's builder fails after a good hider
  // template, hiders already made have to be undone too.
  const Case cases[] = {
      {"no hider template", {}, goodSeeker, "no hider template is set"},
      {"no seeker template", goodHider, {}, "no seeker template is set"},
      {"a hider template without a character", plain, goodSeeker,
       "the hider template 'Plain' makes no hider"},
      {"a seeker where a hider belongs", seekerAsHider, goodSeeker,
       "the hider template 'SeekerBody' makes no hider"},
      {"a seeker template that makes a hider", goodHider, goodHider,
       "the seeker template 'Hider' makes no seeker"},
      {"a builder that throws", goodHider, throws, "the seeker template 'Broken' failed to build"},
  };
  for (const Case& c : cases) {
    manager->hiderTemplate = c.hider;
    manager->seekerTemplate = c.seeker;
    // Both baselines are taken anew for each case, so errors logged by earlier cases do not count
    // towards this one.
    const int objects = LiveObjects();
    const int errors = Log::Count(LogLevel::Error);
    try {
      manager->Spawn();
      // Records the failure without leaving the test, so the state checks below still run for this
      // case. Only CharacterTemplateError is caught: the builder's plain runtime_error has to
      // reach the caller converted to that type.
      ADD_FAILURE() << c.what << ": Spawn went through";
    } catch (const CharacterTemplateError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
    EXPECT_TRUE(manager->hiders.empty()) << c.what;
    EXPECT_FALSE(manager->seeker) << c.what;
    // No tick runs between the spawn and this count, so the cleanup has to be finished by the time
    // the exception arrives.
    EXPECT_EQ(LiveObjects(), objects) << c.what << ": what the spawn made is gone";
    EXPECT_GT(Log::Count(LogLevel::Error), errors) << c.what;
  }
}

}  // namespace
}  // namespace cubby::game
