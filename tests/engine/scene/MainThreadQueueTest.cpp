// The main-thread queue: work posted from other threads runs on the ticking thread, in order,
// at the start of a frame before input. Run under ThreadSanitizer by CI.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace cubby {
namespace {

TEST(MainThreadQueue, WorkersPostsRunOnTheTickingThreadInPostingOrder) {
  World world;
  constexpr int kWorkers = 4, kPosts = 500;
  const std::thread::id main = std::this_thread::get_id();
  // Written only by posted functions, so only by the main thread: no lock needed, and the
  // sanitizer reports a race if a function ever ran elsewhere.
  std::vector<std::vector<int>> seen(kWorkers);
  int offThread = 0;
  std::atomic<int> started{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w)
    workers.emplace_back([&, w] {
      ++started;
      for (int i = 0; i < kPosts; ++i)
        world.Post([&, w, i] {
          if (std::this_thread::get_id() != main) ++offThread;
          seen[w].push_back(i);
        });
    });
  // Tick while the workers post, so drains interleave with posts.
  while (started < kWorkers) world.Tick(0.01f);
  for (int frame = 0; frame < 100000; ++frame) {
    world.Tick(0.01f);
    size_t total = 0;
    for (auto& s : seen) total += s.size();
    if (total == size_t(kWorkers * kPosts)) break;
  }
  for (auto& t : workers) t.join();
  world.Tick(0.01f);
  EXPECT_EQ(offThread, 0);
  for (int w = 0; w < kWorkers; ++w) {
    ASSERT_EQ(seen[w].size(), size_t(kPosts)) << "worker " << w;
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(seen[w][i], i) << "worker " << w;
  }
}

TEST(MainThreadQueue, PostedWorkRunsBeforeTheFramesInputAndRepostsWaitAFrame) {
  World world;
  std::vector<std::string> order;
  world.AddPhaseHook(
      Phase::Input, [&] { order.push_back("input"); }, -5000);
  std::function<void()> again = [&] {
    order.push_back("posted");
    world.Post(again);  // posts itself: must not spin inside one drain
  };
  world.Post(again);
  EXPECT_TRUE(order.empty()) << "posted work runs in a frame, not at once";
  world.Tick(0.01f);
  world.Tick(0.01f);
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "input", "posted", "input"}));
}

TEST(MainThreadQueue, AThrowingFunctionIsLoggedAndTheRestStillRun) {
  World world;
  int ran = 0;
  int errors = Log::Count(LogLevel::Error);
  world.Post([&] { ++ran; });
  world.Post([] { throw std::runtime_error("client callback broke"); });
  world.Post([&] { ++ran; });
  world.Post(nullptr);
  world.Tick(0.01f);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(Log::Count(LogLevel::Error), errors + 1);
  EXPECT_TRUE(world.mainThread().empty());
}

}  // namespace
}  // namespace cubby
