// App lifecycle service: notices reach the components at the start of a frame, quit only once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/AppLifecycleSystem.h"
#include "engine/platform/AppNotices.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/World.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby {
namespace {

// Posts pause and quit notices and checks what reaches the components and the preference file once
// the world ticks. AppNotices keeps its state for the whole process, so the tests reset it before
// and after use. A tick lets the lifecycle system take the pending notices, call the components
// and save stored preferences. The recorder writes each callback into one shared list, so the
// order of that list is the order of delivery.
struct NoticeRecorder : Component {
  std::vector<std::string>* calls = nullptr;
  void OnApplicationPause(bool paused) override { calls->push_back(paused ? "pause" : "resume"); }
  void OnApplicationQuit() override { calls->push_back("quit"); }
  void Update() override { calls->push_back("update"); }
};

class AppLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppNotices::Reset();
    GameObject* go = world.CreateGameObject("listener");
    // Set before the first tick, because the callbacks use the pointer without checking it.
    go->AddComponent<NoticeRecorder>()->calls = &calls;
  }
  void TearDown() override { AppNotices::Reset(); }
  World world;
  // Declared after world, since members are built in that order and this one takes a reference to
  // it.
  AppLifecycleSystem lifecycle{world};
  std::vector<std::string> calls;
};

TEST_F(AppLifecycleTest, PauseAndQuitArriveBeforeTheFramesUpdate) {
  world.Tick(0.02f);
  AppNotices::PostPause(true);
  world.Tick(0.02f);
  AppNotices::PostPause(false);
  world.Tick(0.02f);
  EXPECT_FALSE(lifecycle.quitting());
  AppNotices::RequestQuit();
  world.Tick(0.02f);
  EXPECT_TRUE(lifecycle.quitting());
  world.Tick(0.02f);
  // The last two entries are plain updates: the quit request is still pending in the final tick
  // but is not delivered again.
  EXPECT_THAT(calls, ::testing::ElementsAre("update", "pause", "update", "resume", "update", "quit",
                                            "update", "update"));
}

TEST_F(AppLifecycleTest, ASignalIsDeliveredLikeAnyOtherQuit) {
  // Without the installed handler, SIGTERM would end the test program itself.
  ASSERT_TRUE(AppNotices::Install());
  ASSERT_EQ(::raise(SIGTERM), 0);
  // Polling directly delivers the notice without a tick, so no "update" appears in the list.
  lifecycle.Poll();
  EXPECT_THAT(calls, ::testing::ElementsAre("quit"));
}

struct ProgressKeeper : Component {
  void OnApplicationQuit() override { world().Service<PreferenceStore>().SetInt("level", 7); }
};

TEST(AppLifecycleSystem, WhatComponentsStoreOnQuitReachesTheWorldsDataFolder) {
  testing::TempFolder dir;
  AppNotices::Reset();
  World world;
  world.Provide<DataFolder>(std::make_unique<DataFolder>(dir.path()));
  AppLifecycleSystem& lifecycle = AppLifecycleSystem::Of(world);
  world.CreateGameObject("keeper")->AddComponent<ProgressKeeper>();
  AppNotices::PostPause(true);
  world.Tick(0.02f);
  EXPECT_FALSE(lifecycle.lastSaveFailed());
  // A save that cannot write (its temporary file's name is taken by a folder) is kept, so the
  // program can end with an error; the next good save clears it.
  const std::string tmp = dir.File("prefs.json.tmp-" + std::to_string(::getpid()));
  std::filesystem::create_directory(tmp);
  AppNotices::PostPause(false);
  world.Tick(0.02f);
  AppNotices::RequestQuit();
  world.Tick(0.02f);
  EXPECT_TRUE(lifecycle.quitting());
  EXPECT_TRUE(lifecycle.lastSaveFailed());
  std::filesystem::remove(tmp);
  // The value stored during the failed quit save is still held in memory, and this pause gives it
  // another chance to be written.
  AppNotices::PostPause(true);
  world.Tick(0.02f);
  EXPECT_FALSE(lifecycle.lastSaveFailed());
  // A second store reads the folder afresh, so the 7 must come from disk.
  EXPECT_EQ(PreferenceStore(dir.path()).GetInt("level"), 7);
  AppNotices::Reset();
}

TEST(AppLifecycleSystem, AWorldThatNeverUsedPreferencesWritesNoFile) {
  testing::TempFolder dir;
  AppNotices::Reset();
  World world;
  world.Provide<DataFolder>(std::make_unique<DataFolder>(dir.path()));
  AppLifecycleSystem::Of(world);
  AppNotices::RequestQuit();
  world.Tick(0.02f);
  // FindService only looks. ProgressKeeper above got a store from Service without anyone providing
  // one, so asking that way here would spoil the check.
  EXPECT_EQ(world.FindService<PreferenceStore>(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.json")));
  AppNotices::Reset();
}

}  // namespace
}  // namespace cubby
