// Callback equality (how unsubscribing finds a subscription) and multicast callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Callback.h"
#include "core/MulticastCallback.h"

namespace cubby::core {
namespace {

// Pins down when two callbacks count as equal and how a multicast list uses that to find a
// subscription. Callbacks are made from methods, free functions and lambdas, compared, and then
// added to a list with += and taken off with -=. The list tests log each call to a vector, so both
// the order and the number of calls are checked.
struct Counter {
  int hits = 0;
  int sum = 0;
  void Hit() { ++hits; }
  void Other() {}
  void Add(int a, int b, int c, int d) { sum += a + b + c + d; }
  void Peek() const {}
};
struct DerivedCounter : Counter {};

void FreeA() {}
void FreeB() {}

TEST(CallbackTest, EqualityIsSameMethodOnSameTarget) {
  Counter a, b;
  struct Case {
    const char* what;
    Callback<> x, y;
    bool equal;
  } cases[] = {
      {"fresh bind of the same method and object", Bind(&a, &Counter::Hit), Bind(&a, &Counter::Hit),
       true},
      {"same method, other object", Bind(&a, &Counter::Hit), Bind(&b, &Counter::Hit), false},
      {"same object, other method", Bind(&a, &Counter::Hit), Bind(&a, &Counter::Other), false},
      {"same free function", Callback<>(&FreeA), Callback<>(&FreeA), true},
      {"other free function", Callback<>(&FreeA), Callback<>(&FreeB), false},
      {"const method bound twice", Bind(static_cast<const Counter*>(&a), &Counter::Peek),
       Bind(static_cast<const Counter*>(&a), &Counter::Peek), true},
      {"two empty callbacks", Callback<>(), Callback<>(), true},
      {"empty and bound", Callback<>(), Bind(&a, &Counter::Hit), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.x == c.y, c.equal) << c.what;
}

TEST(CallbackTest, MethodOfABaseBoundToDerivedObjectEqualsTheBaseBinding) {
  DerivedCounter d;
  // The two targets differ in static type but are one object. Were they unequal, a subscription
  // made through the derived class could not be removed through the base.
  EXPECT_EQ(Bind(&d, &Counter::Hit), Bind(static_cast<Counter*>(&d), &Counter::Hit));
}

TEST(CallbackTest, LambdasCompareByTheStoredObject) {
  int calls = 0;
  auto body = [&calls] { ++calls; };
  Callback<> first(body);
  Callback<> copy = first;
  // Built from the same lambda but holding a stored object of its own, so it differs from first.
  // To unsubscribe a lambda, keep the callback or a copy of it.
  Callback<> second(body);
  EXPECT_EQ(first, copy);
  EXPECT_NE(first, second);
  copy();
  EXPECT_EQ(calls, 1);
}

TEST(CallbackTest, PassesAllFourArguments) {
  Counter c;
  Callback<int, int, int, int> add = Bind(&c, &Counter::Add);
  add(1, 2, 3, 4);
  EXPECT_EQ(c.sum, 10);
}

TEST(MulticastCallbackTest, CallsInSubscriptionOrderAndIsEmptyWithoutSubscribers) {
  std::vector<std::string> order;
  MulticastCallback<> event;
  EXPECT_FALSE(event);
  event.Invoke();  // nothing subscribed: a no-op
  Callback<> a([&] { order.push_back("a"); });
  Callback<> b([&] { order.push_back("b"); });
  event += a;
  event += b;
  // Subscribing twice gives two entries; duplicates are not merged.
  event += a;
  event.Invoke();
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a"}));

  order.clear();
  event -= a;  // the last subscription of a goes
  event.Invoke();
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  event -= a;
  event -= b;
  EXPECT_FALSE(event);
}

TEST(MulticastCallbackTest, ChangesDuringACallTakeEffectNextCall) {
  MulticastCallback<int> event;
  std::vector<int> seen;
  Callback<int> late([&](int v) { seen.push_back(100 + v); });
  // Declared before it is assigned so that the lambda can name it in order to unsubscribe itself.
  Callback<int> first;
  first = Callback<int>([&](int v) {
    seen.push_back(v);
    event -= first;
    event += late;
  });
  event += first;
  event.Invoke(1);
  event.Invoke(2);
  // The first call logs 1 but not 101, since late joined during it. The second logs only 102,
  // since first is gone by then.
  EXPECT_EQ(seen, (std::vector<int>{1, 102}));
}

}  // namespace
}  // namespace cubby::core
