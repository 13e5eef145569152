// Proves that invoking a listener list allocates nothing, with a counting global allocator that
// replaces operator new in this test program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/OneListener.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// GCC pairs the built-in meaning of new with the free() inlined from these replacements and
// warns of a mismatch (seen in the sanitizer build); new and delete here do match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace cubby::core {
namespace {

struct Sink {
  long total = 0;
  void Take(int v) { total += v; }
};

TEST(InvokeAllocationTest, InvokeDoesNotAllocate) {
  Sink sinks[32];
  OneListener<int> list;
  for (Sink& s : sinks) list.Add(Bind(&s, &Sink::Take));
  int lambdaCalls = 0;
  list.Add(Callback<int>([&lambdaCalls](int) { ++lambdaCalls; }));
  // Removal before the pass leaves an empty slot, so the pass also compacts.
  list.Remove(Bind(&sinks[3], &Sink::Take));

  const long before = gAllocations.load();
  list.Invoke(2);
  list.Invoke(3);
  const long after = gAllocations.load();

  EXPECT_EQ(after - before, 0);
  EXPECT_EQ(sinks[0].total, 5);
  EXPECT_EQ(sinks[3].total, 0);
  EXPECT_EQ(lambdaCalls, 2);
}

}  // namespace
}  // namespace cubby::core
