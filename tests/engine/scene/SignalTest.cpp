// Typed events: subscription order, changes made by subscribers during a dispatch, subscribers
// and signals destroyed mid-dispatch, and what the event-log bridge writes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/EventLogBridge.h"
#include "engine/scene/Signal.h"
#include "engine/scene/World.h"

namespace cubby {
namespace {

TEST(SignalTest, SubscribersGetTheValuesInSubscriptionOrderUntilTheyLetGo) {
  // Each Subscription token keeps its callback subscribed. The first Emit reaches a, b and c; by
  // the second, b was reset and c's token destroyed, so only "a2y" is added.
  Signal<int, std::string> changed;
  std::vector<std::string> calls;
  Subscription a = changed.Subscribe(
      [&](int n, std::string s) { calls.push_back("a" + std::to_string(n) + s); });
  Subscription b =
      changed.Subscribe([&](int n, std::string) { calls.push_back("b" + std::to_string(n)); });
  Subscription c = changed.Subscribe([&](int, std::string) { calls.push_back("c"); });
  changed.Emit(1, "x");
  b.Reset();
  { Subscription moved = std::move(c); }  // dropping the moved-to token unsubscribes c
  changed.Emit(2, "y");
  EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1", "c", "a2y"}));
  EXPECT_EQ(changed.subscriberCount(), 1u);
  EXPECT_TRUE(a.active());
  EXPECT_FALSE(b.active());
}

// What one subscriber does to the signal in the middle of a dispatch, and who is called.
TEST(SignalTest, ChangesMadeDuringADispatchFollowOneRule) {
  struct Case {
    const char* what;
    // Runs as the first subscriber's body on the first Emit only.
    std::function<void(Signal<int>&, std::vector<std::string>&, std::optional<Subscription>& self,
                       std::optional<Subscription>& second, std::optional<Subscription>& added)>
        act;
    // For the nested case, Emit(1) logs first1, then the inner Emit(9) logs first9 and second9,
    // and only then does the outer dispatch reach second1.
    std::vector<std::string> expected;  // calls over Emit(1) then Emit(2)
  };
  const std::vector<Case> cases = {
      {"a subscriber added mid-dispatch waits for the next Emit",
       [](Signal<int>& s, std::vector<std::string>& calls, auto&, auto&, auto& added) {
         // The token is stored in the caller's optional because one dropped at the end of this
         // lambda would unsubscribe the new callback before the next Emit.
         added = s.Subscribe([&calls](int n) { calls.push_back("new" + std::to_string(n)); });
       },
       {"first1", "second1", "first2", "second2", "new2"}},
      {"a later subscriber removed mid-dispatch is not called, even now",
       [](Signal<int>&, std::vector<std::string>&, auto&, auto& second, auto&) { second.reset(); },
       {"first1", "first2"}},
      {"a subscriber removing itself finishes and is gone after",
       [](Signal<int>&, std::vector<std::string>&, auto& self, auto&, auto&) { self.reset(); },
       {"first1", "second1", "second2"}},
      {"a nested Emit dispatches in full before the outer one goes on",
       [](Signal<int>& s, std::vector<std::string>&, auto&, auto&, auto&) { s.Emit(9); },
       {"first1", "first9", "second9", "second1", "first2", "second2"}},
  };
  for (const Case& c : cases) {
    Signal<int> signal;
    std::vector<std::string> calls;
    // Optionals let a case end a subscription with reset() from inside a dispatch; added stays
    // empty in the cases that subscribe nobody.
    std::optional<Subscription> self, second, added;
    bool acted = false;
    self = signal.Subscribe([&](int n) {
      calls.push_back("first" + std::to_string(n));
      if (!acted) {
        // Set before act runs, because the nested Emit calls this same subscriber again at once.
        // With the flag still false, Emit(9) would start another Emit(9) without end.
        acted = true;
        c.act(signal, calls, self, second, added);
      }
    });
    second = signal.Subscribe([&](int n) { calls.push_back("second" + std::to_string(n)); });
    signal.Emit(1);
    signal.Emit(2);
    EXPECT_EQ(calls, c.expected) << c.what;
  }
}

// A screen-like component whose subscription lives and dies with it.
struct Listener : Component {
  // Must be set before the signal emits, as the callback writes through it without a null check.
  std::vector<int>* seen = nullptr;
  Subscription subscription;
  void Listen(Signal<int>& s) {
    // The callback captures this, so it must not outlive the component. Keeping the token as a
    // member ties the two together: destroying the component drops the token and unsubscribes.
    subscription = s.Subscribe([this](int n) { seen->push_back(n); });
  }
};

TEST(SignalTest, ASubscriberDestroyedByAnEarlierOneIsNotCalled) {
  World world;
  Signal<int> signal;
  std::vector<int> seen;
  GameObject* target = world.CreateGameObject("screen");
  Listener* listener = target->AddComponent<Listener>();
  listener->seen = &seen;
  // Subscribed before the listener so that the dispatch reaches it first. DestroyImmediate
  // destroys the object within the call, which means the listener goes while the Emit that would
  // have called it is still running.
  Subscription killer = signal.Subscribe([&](int) { world.DestroyImmediate(target); });
  listener->Listen(signal);
  signal.Emit(1);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(world.Find("screen"), nullptr);
  // Only the killer is left; the listener's entry went with its component.
  EXPECT_EQ(signal.subscriberCount(), 1u);
}

TEST(SignalTest, ASignalDestroyedByItsSubscriberEndsTheDispatchAndOutlivingTokensAreHarmless) {
  // Held by pointer so that a subscriber can destroy the signal from inside its own Emit.
  auto signal = std::make_unique<Signal<>>();
  std::vector<std::string> calls;
  Subscription first = signal->Subscribe([&] {
    calls.push_back("first");
    signal.reset();
  });
  // Its token also outlives the signal and is dropped at the end of the test, when there is
  // nothing left to unsubscribe from.
  Subscription second = signal->Subscribe([&] { calls.push_back("second"); });
  signal->Emit();
  EXPECT_EQ(calls, std::vector<std::string>{"first"}) << "nobody hears from a signal that is gone";
  // A token reports inactive once its signal is gone, even though nobody reset it.
  EXPECT_FALSE(first.active());
  first.Reset();  // the signal is gone: nothing to do, nothing to crash
}

TEST(SignalTest, AThrowingSubscriberLeavesTheEmitAndTheSignalUsable) {
  Signal<int> signal;
  std::vector<int> calls;
  std::optional<Subscription> later;
  Subscription thrower = signal.Subscribe([&](int n) {
    if (n == 1) {
      later.reset();  // a removal made before the throw still takes effect
      throw std::runtime_error("bad");
    }
    calls.push_back(n);
  });
  later = signal.Subscribe([&](int n) { calls.push_back(100 + n); });
  // The signal does not swallow the exception: it comes out of Emit to the caller.
  EXPECT_THROW(signal.Emit(1), std::runtime_error);
  signal.Emit(2);
  // A 101 here would mean that the removed subscriber was still called during the failed Emit, and
  // a 102 that its removal was lost because of the throw.
  EXPECT_EQ(calls, std::vector<int>{2});
  EXPECT_EQ(signal.subscriberCount(), 1u);
}

class EventLogBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    observer_ = EventLog::AddObserver([this](std::string_view name, const Json& fields) {
      // Ordinary "log" entries are skipped, so that a message logged by the engine during a test
      // does not end up among the expected lines.
      if (name != "log") lines.push_back(std::string(name) + " " + fields.dump());
    });
  }
  // The observer captures the fixture and is registered with static functions of EventLog, so it
  // has to be removed before the fixture is destroyed.
  void TearDown() override { EventLog::RemoveObserver(observer_); }
  std::vector<std::string> lines;

 private:
  int observer_ = 0;
};

TEST_F(EventLogBridgeTest, WritesForwardedEventsAsNamedFieldsUntilItGoes) {
  Signal<int, std::string> collected;
  Signal<float, float> moved;
  Signal<> quiet;  // not forwarded: never written
  {
    EventLogBridge bridge;
    // The names pair with the signal's values by position: 4 becomes coin and "hider" becomes by.
    // The dumped text has its keys in alphabetical order, which is why by comes first below.
    bridge.Forward(collected, "coin_collected", {"coin", "by"});
    // A function builds the whole object when names alone are not enough, here to put both floats
    // in one array.
    bridge.Forward(moved, "moved", [](float x, float y) { return Json{{"at", {x, y}}}; });
    collected.Emit(4, "hider");
    moved.Emit(1.5f, -2.0f);
    quiet.Emit();
    EXPECT_EQ(bridge.forwardCount(), 2u);
  }
  // The bridge has gone out of scope and taken its subscriptions with it, so this Emit writes
  // nothing.
  collected.Emit(5, "gone");
  EXPECT_EQ(lines, (std::vector<std::string>{R"(coin_collected {"by":"hider","coin":4})",
                                             R"(moved {"at":[1.5,-2.0]})"}));
}

TEST_F(EventLogBridgeTest, AForwardedSignalThatGoesFirstJustStopsSending) {
  EventLogBridge bridge;
  {
    // Destroyed before the bridge, which is left holding a forward to a signal that no longer
    // exists; Clear must cope with that.
    Signal<bool> paused;
    bridge.Forward(paused, "paused", {"paused"});
    paused.Emit(true);
  }
  bridge.Clear();
  EXPECT_EQ(lines, std::vector<std::string>{R"(paused {"paused":true})"});
}

}  // namespace
}  // namespace cubby
