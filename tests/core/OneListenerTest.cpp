// The listener list's re-entrancy rules: subscribing, unsubscribing and clearing during a pass,
// and a callback that throws mid-pass.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/OneListener.h"

namespace cubby::core {
namespace {

// A named subscriber that records its calls and runs an optional action inside its call.
struct Subscriber {
  std::string name;
  std::vector<std::string>* log;
  // Left empty, the subscriber only records its name.
  std::function<void()> action;
  void Call() {
    log->push_back(name);
    if (action) action();
  }
  // Makes a new callback on each call. Tests can subscribe with one and remove with another
  // because both compare equal.
  Callback<> callback() { return Bind(this, &Subscriber::Call); }
};

// Keeps the list, its subscribers and one shared log. Callbacks hold a subscriber's address, so
// subscribers live behind unique_ptr and do not move when the vector grows.
class OneListenerTest : public ::testing::Test {
 protected:
  Subscriber& Make(const std::string& name) {
    subs_.push_back(std::make_unique<Subscriber>(Subscriber{name, &log_, {}}));
    return *subs_.back();
  }
  // Counts raw slots, emptied ones included, while Count() gives only live callbacks. The gap
  // between the two shows whether the list has been compacted.
  int Slots() const { return static_cast<int>(std::distance(list_.begin(), list_.end())); }

  OneListener<> list_;
  std::vector<std::string> log_;
  std::vector<std::unique_ptr<Subscriber>> subs_;
};

TEST_F(OneListenerTest, AddedDuringAPassIsCalledFromTheNextPass) {
  Subscriber& a = Make("a");
  Subscriber& late = Make("late");
  a.action = [&] { list_.Add(late.callback()); };
  list_.Add(a.callback());
  list_.Invoke();
  EXPECT_EQ(log_, (std::vector<std::string>{"a"}));
  // Without this the second pass would add late again.
  a.action = nullptr;
  list_.Invoke();
  EXPECT_EQ(log_, (std::vector<std::string>{"a", "a", "late"}));
}

TEST_F(OneListenerTest, RemovedBeforeItsTurnIsSkippedAndTheListCompactedAfterThePass) {
  Subscriber& a = Make("a");
  Subscriber& b = Make("b");
  Subscriber& c = Make("c");
  int countSeenInside = -1;
  a.action = [&] {
    list_.Remove(b.callback());  // a fresh callback finds the subscription
    // The count drops at once, from 3 to 2, although the emptied slot stays until the pass is
    // over.
    countSeenInside = list_.Count();
  };
  for (Subscriber* s : {&a, &b, &c}) list_.Add(s->callback());
  list_.Invoke();
  EXPECT_EQ(log_, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(countSeenInside, 2);
  EXPECT_EQ(list_.Count(), 2);
  EXPECT_EQ(Slots(), 2) << "the emptied slot is compacted once the pass is complete";
}

TEST_F(OneListenerTest, RemoveAllInsideACallbackEndsThePass) {
  Subscriber& a = Make("a");
  Subscriber& b = Make("b");
  a.action = [&] { list_.RemoveAll(); };
  list_.Add(a.callback());
  list_.Add(b.callback());
  list_.Invoke();
  EXPECT_EQ(log_, (std::vector<std::string>{"a"}));
  EXPECT_EQ(list_.Count(), 0);
  EXPECT_EQ(Slots(), 0);
}

TEST_F(OneListenerTest, ACallbackRemovingItselfRunsToCompletion) {
  int calls = 0;
  Callback<> self;
  self = Callback<>([&] {
    list_.Remove(self);
    // The list must keep the callable alive until it returns, or the next line would use captures
    // that are already destroyed.
    self = Callback<>();  // drops the last outside reference while the call is running
    ++calls;
  });
  list_.Add(self);
  list_.Invoke();
  list_.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(list_.Count(), 0);
}

TEST_F(OneListenerTest, ReAddMovesToTheEndUnlessOnlyLiveOneAndNeverRunsTwiceInAPass) {
  Subscriber& a = Make("a");
  Subscriber& b = Make("b");
  list_.Add(a.callback());
  list_.Add(a.callback());  // the only live callback: nothing changes
  EXPECT_EQ(Slots(), 1);
  list_.Add(b.callback());
  list_.Add(a.callback());  // moves a after b
  EXPECT_EQ(list_.Count(), 2);
  list_.Invoke();
  EXPECT_EQ(log_, (std::vector<std::string>{"b", "a"}));

  // Re-adding a during a's own call moves it beyond the pass: it is not called again.
  log_.clear();
  // The slots are b, a. The call empties a's slot and appends a third one, which lies past the end
  // fixed for this pass; compaction then brings the list back to two.
  a.action = [&] { list_.Add(a.callback()); };
  list_.Invoke();
  EXPECT_EQ(log_, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(list_.Count(), 2);
  EXPECT_EQ(Slots(), 2);
}

TEST_F(OneListenerTest, ReAddOfTheOnlyLiveCallbackBesideEmptySlotsChangesNothing) {
  Subscriber& a = Make("a");
  Subscriber& b = Make("b");
  list_.Add(a.callback());
  list_.Add(b.callback());
  list_.Remove(b.callback());  // outside a pass: the slot stays empty until the next pass
  ASSERT_EQ(Slots(), 2);
  list_.Add(a.callback());
  EXPECT_EQ(list_.Count(), 1);
  EXPECT_EQ(Slots(), 2) << "a is not moved behind the empty slot";
  // Had a been moved, the first slot would now be empty.
  EXPECT_EQ(*list_.begin(), a.callback());
}

TEST_F(OneListenerTest, ReAddingAListedSlotItselfMovesItToTheEnd) {
  Subscriber& a = Make("a");
  Subscriber& b = Make("b");
  list_.Add(a.callback());
  list_.Add(b.callback());
  // The list has to take its own copy before emptying the slot, or it would append an empty
  // callback.
  list_.Add(*list_.begin());  // the argument is the slot that the move empties
  list_.Invoke();
  EXPECT_EQ(log_, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(list_.Count(), 2);
  EXPECT_EQ(Slots(), 2);
}

TEST_F(OneListenerTest, RemovingWhatIsNotSubscribedChangesNothing) {
  Subscriber& a = Make("a");
  Subscriber& stranger = Make("stranger");
  list_.Add(a.callback());
  list_.Remove(stranger.callback());
  EXPECT_EQ(list_.Count(), 1);
  EXPECT_EQ(Slots(), 1);
  EXPECT_TRUE(list_.Contains(a.callback()));
  EXPECT_FALSE(list_.Contains(stranger.callback()));
}

TEST_F(OneListenerTest, AThrowingCallbackEndsThePassAndALaterCompletePassCompacts) {
  Subscriber& a = Make("a");
  Subscriber& b = Make("b");
  Subscriber& c = Make("c");
  bool fail = true;
  // Empties c's slot before b throws, so there is something left to compact.
  a.action = [&] { list_.Remove(c.callback()); };
  b.action = [&] {
    if (fail) throw std::runtime_error("boom");
  };
  for (Subscriber* s : {&a, &b, &c}) list_.Add(s->callback());
  EXPECT_THROW(list_.Invoke(), std::runtime_error);
  EXPECT_EQ(log_, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(list_.Count(), 2);
  EXPECT_EQ(Slots(), 3) << "an aborted pass leaves its emptied slots in place";

  fail = false;
  a.action = nullptr;
  log_.clear();
  // The list is usable after the throw: this pass reaches its end, skips c's empty slot and
  // compacts from three slots to two.
  list_.Invoke();
  EXPECT_EQ(log_, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Slots(), 2);
}

TEST(OneListenerArgsTest, PassesArgumentsToEverySubscriber) {
  OneListener<int, const std::string&> list;
  std::vector<std::string> seen;
  Callback<int, const std::string&> a(
      [&](int n, const std::string& s) { seen.push_back(s + std::to_string(n)); });
  Callback<int, const std::string&> b(
      [&](int n, const std::string& s) { seen.push_back(std::to_string(n) + s); });
  list.Add(a);
  list.Add(b);
  list.Invoke(7, "x");
  // Both callbacks get 7 and "x"; they join them in opposite order, which shows who ran first.
  EXPECT_EQ(seen, (std::vector<std::string>{"x7", "7x"}));
}

}  // namespace
}  // namespace cubby::core
