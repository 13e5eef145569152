// The handler component: it loads the record on creation, keeps one instance across scene loads,
// and saves on the pause and quit notices but not on resume.
#include <gtest/gtest.h>

#include <memory>

#include "data/SerializeEventHandler.h"
#include "data/UserData.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/World.h"
#include "tests/data/RecordFixture.h"

namespace cubby::data {
namespace {

// Adds a live world to the record fixture, so a test can drive the component through scene loads
// and application notices and compare the record in memory with what reached the disk. As a member
// of the derived class, the world is destroyed before anything the base fixture holds.
class HandlerTest : public RecordTest {
 protected:
  // Counts the store's completed writes.
  struct SaveCounter {
    // The lambda captures this, so a counter must stay at one address while it is registered; the
    // destructor removes the observer by its id before the object goes.
    SaveCounter() {
      id = EventLog::AddObserver([this](std::string_view name, const Json&) {
        if (name == "saved") ++saves;
      });
    }
    ~SaveCounter() { EventLog::RemoveObserver(id); }
    int id = 0;
    int saves = 0;
  };

  World world;
};

TEST_F(HandlerTest, CreationLoadsTheRecordAndTheHandlerOutlivesSceneLoads) {
  StartWith(R"({"session":2,"coin":30})");
  world.RegisterScene({0, "main", [](World& w) {
                         w.CreateGameObject("Saver")->AddComponent<SerializeEventHandler>();
                       }});
  world.RegisterScene({1, "other", [](World& w) { w.CreateGameObject("Thing"); }});
  ASSERT_TRUE(world.LoadScene(0));
  ASSERT_TRUE(UserData::current);
  // Loading adds one to the stored session, 2 + 1 = 3, while the coins come through unchanged.
  EXPECT_EQ(UserData::current->session, 3);
  EXPECT_EQ(UserData::current->coin, 30);
  EXPECT_FALSE(UserData::Load(false));  // already loaded by the handler
  Ref<SerializeEventHandler> handler(world.FindObjectOfType<SerializeEventHandler>());
  ASSERT_TRUE(handler);
  // The handler has moved its object out of scene 0 into the persistent scene, which is why the
  // load of scene 1 below leaves it alive.
  EXPECT_EQ(handler->gameObject()->scene(), world.persistentScene());
  ASSERT_TRUE(world.LoadScene(1));
  EXPECT_TRUE(handler);
  EXPECT_EQ(world.FindObjectsOfType<SerializeEventHandler>().size(), 1u);
}

TEST_F(HandlerTest, PauseAndQuitSaveTheRecordAndResumeWritesNothing) {
  world.CreateGameObject("Saver")->AddComponent<SerializeEventHandler>();
  ASSERT_TRUE(UserData::current);
  // Counting starts after the handler exists, so only writes caused by the notices are seen.
  SaveCounter counter;

  UserData::current->coin = 5;
  // Moving the clock lets the stored time prove that the save stamped it at the pause.
  now = At(2026, 12, 23, 11, 0, 0);
  world.SendApplicationPause(true);
  EXPECT_EQ(counter.saves, 1);  // the record's save is the flush: one write, not two
  auto onDisk = UserData::Parse(OnDisk());
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(onDisk->coin, 5);
  EXPECT_EQ(onDisk->lastActiveTime, "2026-12-23T11:00:00Z");

  UserData::current->coin = 9;
  // The change to 9 coins is still unsaved here, so a write on resume would alter this text as
  // well as the count.
  const std::string before = OnDisk();
  world.SendApplicationPause(false);
  EXPECT_EQ(counter.saves, 1);
  EXPECT_EQ(OnDisk(), before);

  now = At(2026, 12, 24, 9, 0, 0);
  world.SendApplicationQuit();
  EXPECT_EQ(counter.saves, 2);
  onDisk = UserData::Parse(OnDisk());
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(onDisk->coin, 9);
  EXPECT_EQ(onDisk->lastActiveTime, "2026-12-24T09:00:00Z");
}

TEST_F(HandlerTest, ALaterHandlerDestroysItsOwnObjectSoOnlyOneSaves) {
  // One built alongside the first in the same scene, one added later to a new object.
  world.RegisterScene({0, "main", [](World& w) {
                         w.CreateGameObject("First")->AddComponent<SerializeEventHandler>();
                         GameObject* second = w.CreateGameObject("Second");
                         second->AddComponent<SerializeEventHandler>();
                       }});
  ASSERT_TRUE(world.LoadScene(0));
  GameObject* late = world.CreateGameObject("Late");
  Ref<GameObject> lateRef(late);
  // The second handler destroys its object while it is being added, so the caller gets null back
  // and the object is already gone on the next line, with no tick needed.
  EXPECT_EQ(late->AddComponent<SerializeEventHandler>(), nullptr);
  EXPECT_FALSE(lateRef);
  EXPECT_EQ(world.Find("Second"), nullptr);
  auto handlers = world.FindObjectsOfType<SerializeEventHandler>();
  ASSERT_EQ(handlers.size(), 1u);
  EXPECT_EQ(handlers[0]->gameObject()->name(), "First");
  // Three handlers were created, but the session was counted once.
  EXPECT_EQ(UserData::current->session, 1);

  SaveCounter counter;
  world.SendApplicationPause(true);
  EXPECT_EQ(counter.saves, 1);
}

TEST_F(HandlerTest, SaveDataStillFlushesTheStoreWhenNoRecordIsLoaded) {
  auto* handler = world.CreateGameObject("Saver")->AddComponent<SerializeEventHandler>();
  ASSERT_NE(handler, nullptr);
  // Another preference set during play, with the record forgotten (as before any load).
  UserData::current.reset();
  // This changes the store in memory only; SaveData has to write it out even though there is no
  // record to save.
  store->SetInt("volume", 3);
  handler->SaveData();
  // A new store opened on the same folder reads the file, so this cannot pass on the value in
  // memory alone.
  EXPECT_EQ(PreferenceStore(dir.path()).GetInt("volume"), 3);
  EXPECT_EQ(OnDisk(), "<none>");
}

TEST_F(HandlerTest, WithNoStoreSetTheRecordLivesInTheWorldsDataFolderUntilTheHandlerGoes) {
  testing::TempFolder data;
  {
    // The block ends this store before the world opens its own on the same folder.
    PreferenceStore file(data.path());
    file.SetString(UserData::kStoreKey, R"({"coin":9})");
    ASSERT_TRUE(file.Save());
  }
  // The reset comes before the handler is created, so no store is set and the handler has to
  // supply one; the clock is set again after it.
  UserData::ResetForTesting();
  UserData::SetClock([this] { return now; });
  World session;
  session.Provide<DataFolder>(std::make_unique<DataFolder>(data.path()));
  GameObject* saver = session.CreateGameObject("Saver");
  saver->AddComponent<SerializeEventHandler>();
  ASSERT_TRUE(UserData::HasStore());
  // Comparing addresses shows that the record uses the world's own store and not a second one over
  // the same file.
  EXPECT_EQ(&UserData::Store(), &session.Service<PreferenceStore>());
  ASSERT_TRUE(UserData::current);
  EXPECT_EQ(UserData::current->coin, 9);
  // The object is destroyed while the session is still alive, so the check below sees the
  // handler's own clean-up and not that of the whole world.
  session.DestroyImmediate(saver);
  EXPECT_FALSE(UserData::HasStore()) << "the record must not keep the world's store once it goes";
}

}  // namespace
}  // namespace cubby::data
