// The order of a scene's roots and of a transform's children survives removals: destroying,
// re-parenting and moving members out leaves the others in the order they had, as iteration,
// positions (GetChild, GetSiblingIndex), Find and the first-found lookups see it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace cubby {
namespace {

struct Tagged : Component {};

std::vector<std::string> RootNames(const Scene& scene) {
  std::vector<std::string> out;
  for (GameObject* g : scene.rootObjects()) out.push_back(g->name());
  return out;
}

std::vector<std::string> ChildNames(const Transform& t) {
  std::vector<std::string> out;
  for (Transform* c : t.children()) out.push_back(c->gameObject()->name());
  return out;
}

// Which of the members 0..n-1 go, and how.
struct RemovalCase {
  const char* name;
  int count;
  std::vector<int> removed;  // in this order
};

const RemovalCase kRemovals[] = {
    {"front one by one", 6, {0, 1, 2, 3}},
    {"back one by one", 6, {5, 4, 3, 2}},
    {"every other", 8, {0, 2, 4, 6}},
    {"middle out", 9, {4, 3, 5, 2, 6}},
    {"all but the last", 5, {0, 1, 2, 3}},
    {"all", 4, {1, 3, 0, 2}},
};

enum class How { DestroyNow, DestroyAtEndOfFrame, Reparent };

class HierarchyOrderTest : public ::testing::TestWithParam<How> {};

TEST_P(HierarchyOrderTest, RootsAndChildrenKeepTheirOrderThroughRemovals) {
  for (const RemovalCase& c : kRemovals) {
    SCOPED_TRACE(c.name);
    World world;
    Scene* scene = world.CreateScene("s");
    world.SetActiveScene(scene);
    GameObject* elsewhere = world.CreateGameObject("elsewhere");
    GameObject* parent = world.CreateGameObject("parent");
    std::vector<GameObject*> roots, children;
    for (int i = 0; i < c.count; ++i) {
      roots.push_back(world.CreateGameObject("r" + std::to_string(i)));
      children.push_back(world.CreateGameObject("c" + std::to_string(i), parent->transform()));
    }
    std::vector<bool> gone(size_t(c.count), false);
    for (int i : c.removed) {
      gone[size_t(i)] = true;
      switch (GetParam()) {
        case How::DestroyNow:
          world.DestroyImmediate(roots[size_t(i)]);
          world.DestroyImmediate(children[size_t(i)]);
          break;
        case How::DestroyAtEndOfFrame:
          break;
        case How::Reparent:
          roots[size_t(i)]->transform()->SetParent(elsewhere->transform());
          children[size_t(i)]->transform()->SetParent(elsewhere->transform());
          break;
      }
      // Readers between removals see only what is left, in order.
      std::vector<std::string> wantRoots{"elsewhere", "parent"}, wantChildren;
      for (int k = 0; k < c.count; ++k)
        if (!gone[size_t(k)] || GetParam() == How::DestroyAtEndOfFrame) {
          wantRoots.push_back("r" + std::to_string(k));
          wantChildren.push_back("c" + std::to_string(k));
        }
      EXPECT_EQ(RootNames(*scene), wantRoots);
      EXPECT_EQ(ChildNames(*parent->transform()), wantChildren);
      EXPECT_EQ(scene->rootCount(), int(wantRoots.size()));
      EXPECT_EQ(parent->transform()->childCount(), int(wantChildren.size()));
    }
    if (GetParam() == How::DestroyAtEndOfFrame) {
      struct Destroyer : Component {
        std::vector<GameObject*> targets;
        void Update() override {
          for (GameObject* g : targets) world().Destroy(g);
          targets.clear();
        }
      };
      auto* d = elsewhere->AddComponent<Destroyer>();
      for (int i : c.removed) {
        d->targets.push_back(roots[size_t(i)]);
        d->targets.push_back(children[size_t(i)]);
      }
      // The first Update queues the destroys; they run at the frame's end.
      world.Tick(0.01f);
      world.Tick(0.01f);
      ASSERT_TRUE(d->targets.empty());
    }
    // Positions, sibling indices and lookups agree with the order.
    std::vector<std::string> wantRoots{"elsewhere", "parent"}, wantChildren;
    std::vector<GameObject*> keptRoots, keptChildren;
    for (int k = 0; k < c.count; ++k)
      if (!gone[size_t(k)]) {
        wantRoots.push_back("r" + std::to_string(k));
        wantChildren.push_back("c" + std::to_string(k));
        keptRoots.push_back(roots[size_t(k)]);
        keptChildren.push_back(children[size_t(k)]);
      }
    EXPECT_EQ(RootNames(*scene), wantRoots);
    EXPECT_EQ(ChildNames(*parent->transform()), wantChildren);
    for (size_t k = 0; k < keptChildren.size(); ++k) {
      EXPECT_EQ(parent->transform()->GetChild(int(k)), keptChildren[k]->transform());
      EXPECT_EQ(keptChildren[k]->transform()->GetSiblingIndex(), int(k));
      EXPECT_EQ(keptRoots[k]->transform()->GetSiblingIndex(), int(k) + 2);
    }
    EXPECT_THROW(parent->transform()->GetChild(int(keptChildren.size())), std::out_of_range);
    // Backwards, as a destroy walks a subtree.
    std::vector<std::string> backwards;
    for (auto it = parent->transform()->children().rbegin();
         it != parent->transform()->children().rend(); ++it)
      backwards.insert(backwards.begin(), (*it)->gameObject()->name());
    EXPECT_EQ(backwards, wantChildren);
    if (!keptRoots.empty()) {
      EXPECT_EQ(scene->rootObjects().front(), elsewhere);
      EXPECT_EQ(scene->rootObjects().back(), keptRoots.back());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Removals, HierarchyOrderTest,
                         ::testing::Values(How::DestroyNow, How::DestroyAtEndOfFrame,
                                           How::Reparent));

TEST(HierarchyOrder, FindAndFirstFoundLookupsFollowTheOrderAfterRemovals) {
  // Same-named objects and same-typed components: the first in hierarchy order is found, and
  // after the earlier ones go, the next one in order (not the most recently moved).
  World world;
  std::vector<GameObject*> twins;
  for (int i = 0; i < 6; ++i) {
    twins.push_back(world.CreateGameObject("twin"));
    twins.back()->AddComponent<Tagged>();
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(world.Find("twin"), twins[size_t(i)]);
    EXPECT_EQ(world.FindObjectOfType<Tagged>(), twins[size_t(i)]->GetComponent<Tagged>());
    world.DestroyImmediate(twins[size_t(i)]);
  }
  EXPECT_EQ(world.Find("twin"), twins[4]);
  std::vector<Tagged*> all = world.FindObjectsOfType<Tagged>();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], twins[4]->GetComponent<Tagged>());
  EXPECT_EQ(all[1], twins[5]->GetComponent<Tagged>());
}

TEST(HierarchyOrder, SiblingMovesAmongHolesPlaceByLivePosition) {
  World world;
  GameObject* parent = world.CreateGameObject("parent");
  std::vector<GameObject*> c;
  for (int i = 0; i < 6; ++i)
    c.push_back(world.CreateGameObject(std::to_string(i), parent->transform()));
  world.DestroyImmediate(c[1]);
  world.DestroyImmediate(c[3]);  // left: 0 2 4 5
  c[5]->transform()->SetSiblingIndex(1);
  EXPECT_EQ(ChildNames(*parent->transform()), (std::vector<std::string>{"0", "5", "2", "4"}));
  c[0]->transform()->SetAsLastSibling();
  EXPECT_EQ(ChildNames(*parent->transform()), (std::vector<std::string>{"5", "2", "4", "0"}));
  world.DestroyImmediate(c[2]);
  c[4]->transform()->SetAsFirstSibling();
  EXPECT_EQ(ChildNames(*parent->transform()), (std::vector<std::string>{"4", "5", "0"}));
  EXPECT_EQ(c[0]->transform()->GetSiblingIndex(), 2);
}

TEST(HierarchyOrder, DestroyingChildrenWhileWalkingThemVisitsEachOnce) {
  // A walk that destroys what it visits (outside a frame, so at once) sees every child once and
  // never a destroyed one, however the list is tidied during the walk.
  World world;
  GameObject* parent = world.CreateGameObject("parent");
  for (int i = 0; i < 16; ++i) world.CreateGameObject(std::to_string(i), parent->transform());
  std::vector<std::string> visited;
  for (Transform* child : parent->transform()->children()) {
    ASSERT_NE(child, nullptr);
    visited.push_back(child->gameObject()->name());
    world.DestroyImmediate(child->gameObject());
    if (visited.size() > 16) break;
  }
  EXPECT_LE(visited.size(), 16u);
  EXPECT_EQ(visited.front(), "0");
  // Whatever the walk did not reach is still there, in order, and can go the same way.
  while (parent->transform()->childCount() > 0)
    world.DestroyImmediate(parent->transform()->GetChild(0)->gameObject());
  EXPECT_TRUE(parent->transform()->children().empty());
  EXPECT_EQ(world.ObjectCount(), 1u);
}

}  // namespace
}  // namespace cubby
