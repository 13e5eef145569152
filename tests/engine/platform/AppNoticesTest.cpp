// App notices: signals become a quit notice, pause posts reach the poller once per change.
#include <gtest/gtest.h>
#include <signal.h>

#include "engine/platform/AppNotices.h"

namespace cubby {
namespace {

// Raises real signals in the test process and posts pause changes, then reads them back the way a
// frame loop would. The signal tests run once for SIGINT and once for SIGTERM. The notices are
// static state, so each test starts from a reset and ends with one.
class AppNoticesSignal : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // Must succeed before any test raises a signal, or the default action would kill the test
    // program.
    ASSERT_TRUE(AppNotices::Install());
    AppNotices::Reset();
  }
  void TearDown() override { AppNotices::Reset(); }
};

TEST_P(AppNoticesSignal, BecomesAQuitNotice) {
  EXPECT_FALSE(AppNotices::QuitRequested());
  ASSERT_EQ(::raise(GetParam()), 0);
  EXPECT_TRUE(AppNotices::QuitRequested());
  EXPECT_EQ(AppNotices::QuitSignal(), GetParam());
  EXPECT_TRUE(AppNotices::QuitRequested()) << "the notice stays until reset";
}

TEST_P(AppNoticesSignal, ASecondSignalWhileQuitIsPendingEndsTheProcess) {
  int sig = GetParam();
  // The block runs in a child process, so its death does not end the test run. The first raise
  // leaves a quit pending and the second must kill; reaching _Exit(0) would mean it survived, and
  // the check fails.
  EXPECT_EXIT(
      {
        ::raise(sig);
        ::raise(sig);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(sig), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, AppNoticesSignal, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return i.param == SIGINT ? "Interrupt" : "Terminate";
                         });

TEST(AppNotices, RequestQuitNeedsNoSignal) {
  AppNotices::Reset();
  AppNotices::RequestQuit();
  EXPECT_TRUE(AppNotices::QuitRequested());
  // Zero tells a quit asked for by the program from one caused by a signal.
  EXPECT_EQ(AppNotices::QuitSignal(), 0);
  AppNotices::Reset();
}

TEST(AppNotices, PauseChangesAreTakenOncePerChange) {
  AppNotices::Reset();
  bool paused = true;
  EXPECT_FALSE(AppNotices::TakePauseChange(paused)) << "nothing posted yet";

  AppNotices::PostPause(true);
  // Two equal posts before a take count as one change.
  AppNotices::PostPause(true);
  ASSERT_TRUE(AppNotices::TakePauseChange(paused));
  EXPECT_TRUE(paused);
  EXPECT_FALSE(AppNotices::TakePauseChange(paused)) << "the same state is not delivered twice";

  AppNotices::PostPause(false);
  ASSERT_TRUE(AppNotices::TakePauseChange(paused));
  EXPECT_FALSE(paused);

  // A minimise and restore between two frames leaves nothing for the loop to do.
  AppNotices::PostPause(true);
  AppNotices::PostPause(false);
  // The state last taken was "not paused", and the posts end there again, so there is no
  // difference to report.
  EXPECT_FALSE(AppNotices::TakePauseChange(paused));
  AppNotices::Reset();
}

}  // namespace
}  // namespace cubby
