// The frame pacer on a fake clock: sleeps fill each frame's slot, overruns start afresh.
#include <gtest/gtest.h>

#include <vector>

#include "engine/session/FramePacer.h"

namespace cubby {
namespace {

TEST(FramePacer, SleepsToTheEndOfEachSlotAndNeverRacesToCatchUp) {
  struct Case {
    const char* what;
    int fps;
    std::vector<double> work;   // seconds each frame takes before Wait
    std::vector<double> slept;  // what each Wait should sleep
  };
  const double p60 = 1.0 / 60, p30 = 1.0 / 30;
  const Case cases[] = {
      {"quick frames sleep out the rest of their slot",
       60,
       {0.001, 0.004, 0.004},
       {0, p60 - 0.004, p60 - 0.004}},
      {"30 frames a second on request", 30, {0.001, 0.010, 0.010}, {0, p30 - 0.010, p30 - 0.010}},
      {"a slow frame is made up by the next one's sleep",
       60,
       {0.001, 0.020, 0.002},
       {0, 0, 2 * p60 - 0.020 - 0.002}},
      {"far behind: the count starts afresh", 60, {0.001, 0.100, 0.004}, {0, 0, p60 - 0.004}},
      {"no rate: no sleep", 0, {0.001, 0.001}, {0, 0}},
  };
  for (const Case& c : cases) {
    double now = 100.0;
    std::vector<double> slept;
    FramePacer pacer(
        c.fps, [&] { return now; },
        [&](double s) {
          slept.back() += s;
          now += s;
        });
    for (double w : c.work) {
      now += w;
      slept.push_back(0);
      pacer.Wait();
    }
    ASSERT_EQ(slept.size(), c.slept.size()) << c.what;
    for (size_t i = 0; i < slept.size(); ++i)
      EXPECT_NEAR(slept[i], c.slept[i], 1e-9) << c.what << ", frame " << i;
  }
}

TEST(FramePacer, ARateChangedAtRunTimeTakesTheNextSlotAtTheNewPeriod) {
  double now = 100.0;
  std::vector<double> slept;
  FramePacer pacer(
      60, [&] { return now; },
      [&](double s) {
        slept.push_back(s);
        now += s;
      });
  pacer.Wait();  // first frame: no sleep
  now += 0.004;
  pacer.Wait();  // a 60 fps slot
  ASSERT_EQ(slept.size(), 1u);
  EXPECT_NEAR(slept[0], 1.0 / 60 - 0.004, 1e-9);
  pacer.SetFramesPerSecond(30);
  EXPECT_EQ(pacer.framesPerSecond(), 30);
  now += 0.004;
  pacer.Wait();  // the count starts afresh: no sleep against the old slot
  now += 0.004;
  pacer.Wait();
  ASSERT_EQ(slept.size(), 2u);
  EXPECT_NEAR(slept[1], 1.0 / 30 - 0.004, 1e-9);
  pacer.SetFramesPerSecond(-5);  // nothing paced
  EXPECT_EQ(pacer.framesPerSecond(), 0);
  now += 0.001;
  pacer.Wait();
  pacer.Wait();
  EXPECT_EQ(slept.size(), 2u);
}

}  // namespace
}  // namespace cubby
