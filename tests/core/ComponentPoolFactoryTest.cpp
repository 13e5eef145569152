// The component pool: advance copies, re-use order, placement among siblings and the storage
// node rules.
#include <gtest/gtest.h>

#include <vector>

#include "core/ComponentPoolFactory.h"
#include "engine/scene/World.h"

namespace cubby::core {
namespace {

// Exercises a pool that copies a template, hands the copies out by component type and queues them
// again when they are released. The fixture supplies a world with a content node for copies in use
// and a storage node for idle ones. Tests hold the pool's two counts, handed out and idle, against
// what the scene shows: child order, active flags and the world's object total.
struct Marker : Component {};
struct Unused : Component {};

class ComponentPoolFactoryTest : public ::testing::Test {
 protected:
  ComponentPoolFactoryTest() {
    content_ = world_.CreateGameObject("content")->transform();
    storage_ = world_.CreateGameObject("storage")->transform();
  }
  // Each pool sits on a host object of its own. The count is how many copies are made in advance;
  // a null storage keeps idle copies under the content node.
  ComponentPoolFactory* MakePool(int count, Transform* storage) {
    GameObject* host = world_.CreateGameObject("pool");
    return host->AddComponent<ComponentPoolFactory>(markerTemplate_, count, content_, storage);
  }
  // Returns a snapshot, so a test can compare the order from before with what the pool does later.
  std::vector<GameObject*> Children(Transform* parent) const {
    std::vector<GameObject*> out;
    for (Transform* t : parent->children()) out.push_back(t->gameObject());
    return out;
  }

  World world_;
  Transform* content_ = nullptr;
  Transform* storage_ = nullptr;
  Template markerTemplate_{"marker", [](GameObject& root) { root.AddComponent<Marker>(); }};
};

TEST_F(ComponentPoolFactoryTest, AdvanceCopiesWaitInactiveUnderTheStorageNode) {
  ComponentPoolFactory* pool = MakePool(3, storage_);
  EXPECT_EQ(pool->CountInstances(), 0);
  EXPECT_EQ(pool->CountPooled(), 3);
  ASSERT_EQ(storage_->childCount(), 3);
  EXPECT_EQ(content_->childCount(), 0);
  for (GameObject* copy : Children(storage_)) EXPECT_FALSE(copy->activeSelf());
}

TEST_F(ComponentPoolFactoryTest, GettingReusesIdleCopiesOldestFirstThenMakesNewOnesAtTheEnd) {
  ComponentPoolFactory* pool = MakePool(3, storage_);
  const std::vector<GameObject*> idle = Children(storage_);
  // Taken once the host and the three advance copies exist, so only copies made by Get add to it.
  const size_t objectsBefore = world_.ObjectCount();

  std::vector<Marker*> got;
  for (int i = 0; i < 4; ++i) got.push_back(pool->Get<Marker>());
  for (Marker* m : got) ASSERT_NE(m, nullptr);
  EXPECT_EQ(world_.ObjectCount(), objectsBefore + 1) << "one new copy for the fourth";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i]->gameObject(), idle[i]) << i;
  EXPECT_EQ(pool->CountInstances(), 4);
  std::vector<GameObject*> expectedOrder;
  for (Marker* m : got) {
    EXPECT_TRUE(m->gameObject()->activeSelf());
    expectedOrder.push_back(m->gameObject());
  }
  EXPECT_EQ(Children(content_), expectedOrder) << "each lands at the end of the handed-out list";

  // Released copies come back in release order.
  pool->Release(got[2]);
  pool->Release(got[0]);
  EXPECT_EQ(pool->Get<Marker>(), got[2]);
  // By now the content node holds copies 1, 3 and 2. Index 0 puts copy 0 in front of them, where a
  // plain Get would have appended it.
  EXPECT_EQ(pool->Get<Marker>(0), got[0]);
  EXPECT_EQ(content_->GetChild(0)->gameObject(), got[0]->gameObject())
      << "placed at the index asked";
}

TEST_F(ComponentPoolFactoryTest, ReleasingTwiceOrReleasingAStrangerIsIgnored) {
  ComponentPoolFactory* pool = MakePool(0, storage_);
  Marker* m = pool->Get<Marker>();
  pool->Release(m);
  // The copy is already idle. Queuing it a second time would let two later callers receive the
  // same object.
  pool->Release(m);
  EXPECT_EQ(pool->CountPooled(), 1);
  Marker* stranger = world_.CreateGameObject("stranger")->AddComponent<Marker>();
  pool->Release(stranger);
  EXPECT_EQ(pool->CountPooled(), 1);
  EXPECT_TRUE(stranger->gameObject()->activeSelf());
}

TEST_F(ComponentPoolFactoryTest, WithoutStorageReleasedCopiesStayUnderContentInactive) {
  ComponentPoolFactory* pool = MakePool(2, nullptr);
  ASSERT_EQ(content_->childCount(), 2);
  for (GameObject* copy : Children(content_)) EXPECT_FALSE(copy->activeSelf());
  Marker* a = pool->Get<Marker>();
  Marker* b = pool->Get<Marker>();
  pool->ReleaseAllInstances();
  EXPECT_EQ(content_->childCount(), 2);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  // Releasing all keeps the order in which the copies were handed out, so a is first in the queue
  // again.
  EXPECT_EQ(pool->Get<Marker>(), a);
  EXPECT_EQ(a->transform()->parent(), content_);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(ComponentPoolFactoryTest, MissingComponentOrUncopyableTemplateYieldsNull) {
  ComponentPoolFactory* pool = MakePool(1, storage_);
  // The template adds only a Marker, so the lookup fails after the single idle copy has left the
  // queue.
  EXPECT_EQ(pool->Get<Unused>(), nullptr);
  EXPECT_EQ(pool->CountInstances(), 0);
  EXPECT_EQ(pool->CountPooled(), 0) << "the copy without the component is neither out nor idle";

  GameObject* host = world_.CreateGameObject("broken");
  // An empty template cannot be copied, so neither of the two advance copies appears, and the pool
  // still gets built.
  auto* broken = host->AddComponent<ComponentPoolFactory>(Template{}, 2, content_, storage_);
  EXPECT_EQ(broken->CountPooled(), 0);
  EXPECT_EQ(broken->Get<Marker>(), nullptr);
}

TEST_F(ComponentPoolFactoryTest, DisposeDestroysEveryCopy) {
  ComponentPoolFactory* pool = MakePool(2, storage_);
  pool->Get<Marker>();
  // One copy is out and one is idle here. Both must go, and without a world tick in between.
  const size_t before = world_.ObjectCount();
  pool->Dispose();
  EXPECT_EQ(world_.ObjectCount(), before - 2);
  EXPECT_EQ(pool->CountInstances(), 0);
  EXPECT_EQ(pool->CountPooled(), 0);
}

TEST_F(ComponentPoolFactoryTest, PutInstancesToPoolQueuesHandedOutCopiesFirstWithoutTouchingThem) {
  ComponentPoolFactory* pool = MakePool(1, storage_);
  Marker* a = pool->Get<Marker>();
  // The single advance copy went to a, so b is newly made.
  Marker* b = pool->Get<Marker>();
  pool->Release(a);
  pool->PutInstancesToPool();
  EXPECT_EQ(pool->CountInstances(), 0);
  EXPECT_EQ(pool->CountPooled(), 2);
  EXPECT_TRUE(b->gameObject()->activeSelf());
  // The queue is b, then a: the copy still handed out goes ahead of the one released earlier.
  EXPECT_EQ(pool->Get<Marker>(), b);
  // PutInstancesToPool leaves active flags alone, so this separate step sees to it that copies
  // still idle, here a, end up inactive.
  pool->HideUnusedInstances();
  EXPECT_FALSE(a->gameObject()->activeSelf());
}

}  // namespace
}  // namespace cubby::core
