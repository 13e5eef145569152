// Provided services: an implementation given before first use wins over the default, a concrete
// service gets its default, the wiring mistakes stop with the service named, and services go
// newest first with the ones they were built on outliving them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/scene/WorldSystem.h"

namespace cubby {
namespace {

// One log is shared by every test here and outlives each of them, so a test that compares it
// clears it first. Without that, the "scripted clock gone" entries of earlier tests would still be
// in front.
std::vector<std::string> gEvents;

// An interface with no default: only a provided implementation can answer.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;
};

class ScriptedClock : public Clock {
 public:
  explicit ScriptedClock(double at) : at_(at) {}
  ~ScriptedClock() override { gEvents.push_back("scripted clock gone"); }
  double Now() const override { return at_; }

 private:
  double at_;
};

// A concrete service whose default is made from the world.
class Counter {
 public:
  // Making one by hand logs "counter made" just as a default does, so the number of entries tells
  // how many Counters were built in total.
  explicit Counter(World&) { gEvents.push_back("counter made"); }
  ~Counter() { gEvents.push_back("counter gone"); }
  int value = 0;
};

// A service whose default comes from its own maker, preferred over its World& constructor.
class Greeting {
 public:
  explicit Greeting(World&) : text("constructor") {}
  explicit Greeting(std::string t) : text(std::move(t)) {}
  // The two ways to build a Greeting leave different texts, "maker" here and "constructor" above,
  // so the text alone shows which one the world chose.
  static std::unique_ptr<Greeting> MakeDefault(World&) {
    return std::make_unique<Greeting>("maker");
  }
  std::string text;
};

// A system built on another: the one it asks for in its constructor must outlive it.
class Base : public WorldSystem<Base> {
 public:
  explicit Base(World& world) : WorldSystem(world) {}
  ~Base() { gEvents.push_back("base gone"); }
};
class Dependent : public WorldSystem<Dependent> {
 public:
  // Base is asked for in the initializer list, so it is complete before Dependent is. Newest-first
  // destruction then keeps the reference in base_ valid through Dependent's destructor.
  explicit Dependent(World& world) : WorldSystem(world), base_(Base::Of(world)) {
    AddHook(Phase::Animate, [this] { ++ticks; });
  }
  ~Dependent() {
    // Base must still be whole here.
    gEvents.push_back(world_.FindService<Base>() == &base_ ? "dependent gone, base alive"
                                                           : "dependent gone, base missing");
  }
  int ticks = 0;

 private:
  Base& base_;
};

class SelfNeeding {
 public:
  // Asks for the very type being constructed, so the request comes back into the world before the
  // first one has finished.
  explicit SelfNeeding(World& world) { world.Service<SelfNeeding>(); }
};

TEST(ProvidedServicesTest, AProvidedImplementationAnswersForItsInterface) {
  World world;
  auto clock = std::make_unique<ScriptedClock>(12.5);
  // Taken before the move, which leaves clock null; it is the only way to compare identities
  // later.
  ScriptedClock* raw = clock.get();
  // The service is filed under the type named in the template argument, not under ScriptedClock,
  // which is why looking up Clock finds it.
  world.Provide<Clock>(std::move(clock));
  EXPECT_EQ(&world.Service<Clock>(), raw);
  EXPECT_EQ(world.Service<Clock>().Now(), 12.5);
  EXPECT_EQ(world.FindService<Clock>(), raw);
}

TEST(ProvidedServicesTest, AProvidedConcreteServiceReplacesItsDefault) {
  gEvents.clear();
  World world;
  auto mine = std::make_unique<Counter>(world);
  // Any value other than the 0 a fresh Counter starts with would do; it tells this instance from a
  // default one.
  mine->value = 41;
  world.Provide<Counter>(std::move(mine));
  EXPECT_EQ(world.Service<Counter>().value, 41);
  EXPECT_EQ(gEvents, std::vector<std::string>{"counter made"}) << "no second, default counter";
}

TEST(ProvidedServicesTest, DefaultsAreMadeOnceOnFirstUseWithTheirOwnMakerFirst) {
  gEvents.clear();
  World world;
  EXPECT_EQ(world.FindService<Counter>(), nullptr) << "finding never makes one";
  EXPECT_TRUE(gEvents.empty());
  // Two separate lookups each add one. The sum reaches 2 only if both got the same instance.
  world.Service<Counter>().value++;
  world.Service<Counter>().value++;
  EXPECT_EQ(world.Service<Counter>().value, 2);
  EXPECT_EQ(gEvents, std::vector<std::string>{"counter made"});
  EXPECT_EQ(world.Service<Greeting>().text, "maker");
}

TEST(ProvidedServicesTest, WorldsDoNotShareServices) {
  World a;
  World b;
  a.Provide<Clock>(std::make_unique<ScriptedClock>(1.0));
  b.Provide<Clock>(std::make_unique<ScriptedClock>(2.0));
  // Writing 5 here and reading 0 from b shows that b made a Counter of its own.
  a.Service<Counter>().value = 5;
  EXPECT_EQ(a.Service<Clock>().Now(), 1.0);
  EXPECT_EQ(b.Service<Clock>().Now(), 2.0);
  EXPECT_EQ(b.Service<Counter>().value, 0);
}

TEST(ProvidedServicesTest, ServicesGoNewestFirstAndWhatTheyWereBuiltOnOutlivesThem) {
  gEvents.clear();
  {
    World world;
    world.Provide<Clock>(std::make_unique<ScriptedClock>(0.0));
    // Makes two services, Base first and then Dependent. With the clock before them and the
    // counter after, the build order is clock, Base, Dependent, Counter, and the expected log is
    // that order reversed.
    Dependent& d = Dependent::Of(world);
    world.Service<Counter>();
    world.Tick(0.1f);
    world.Tick(0.1f);
    EXPECT_EQ(d.ticks, 2) << "the system's hook runs every frame";
  }
  EXPECT_EQ(gEvents,
            (std::vector<std::string>{"counter made", "counter gone", "dependent gone, base alive",
                                      "base gone", "scripted clock gone"}));
}

using ProvidedServicesDeathTest = ::testing::Test;

TEST_F(ProvidedServicesDeathTest, WiringMistakesStopWithTheServiceNamed) {
  // In this style the child process runs the test program afresh up to the death statement,
  // instead of going on from a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    // Plain function pointers are enough because the lambdas capture nothing; each builds its own
    // World, so no case depends on another.
    void (*run)();
    // A regular expression searched for in the child's error output. The ".*" covers the unnamed
    // namespace, which compilers spell differently.
    const char* message;
  };
  const Case cases[] = {
      {"an interface nobody provided",
       [] {
         World w;
         w.Service<Clock>();
       },
       "Service<cubby::.*Clock>: the service has no default and nothing was provided"},
      {"providing twice",
       [] {
         World w;
         w.Provide<Clock>(std::make_unique<ScriptedClock>(1.0));
         w.Provide<Clock>(std::make_unique<ScriptedClock>(2.0));
       },
       "Provide<cubby::.*Clock>: the service was already provided"},
      {"providing after the default was made",
       [] {
         World w;
         // The default exists from here on, so the Provide below fails as "already in use", not as
         // "already provided".
         w.Service<Counter>();
         w.Provide<Counter>(std::make_unique<Counter>(w));
       },
       "Provide<cubby::.*Counter>: the service is already in use"},
      {"providing nothing",
       [] {
         World w;
         w.Provide<Clock>(std::unique_ptr<ScriptedClock>());
       },
       "Provide<cubby::.*Clock>: the service was given no implementation"},
      {"a default that needs itself",
       [] {
         World w;
         w.Service<SelfNeeding>();
       },
       "Service<cubby::.*SelfNeeding>: the service needs itself"},
  };
  for (const Case& c : cases) EXPECT_DEATH(c.run(), c.message) << c.what;
}

}  // namespace
}  // namespace cubby
