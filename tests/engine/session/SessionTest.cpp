// Runs driven in-process through the session: the frame step and its limits, touches and taps
// through the same input path as a finger, scripts, waiting for events, and the end of a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/input/BotSwitch.h"
#include "engine/input/InputSystem.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/AppNotices.h"
#include "engine/render/RenderCamera.h"
#include "engine/scene/World.h"
#include "engine/session/FrameRateCap.h"
#include "engine/session/FrameSettings.h"
#include "engine/session/Session.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby {
namespace {

// Drives whole runs in-process: each test builds a Session on a fixed 0.02 s frame, so frame
// counts and elapsed times come out the same on each run. The fixture's seen vector is the shared
// record. Small components and button listeners append strings to it, tagged with the frame number
// where timing matters, and the tests compare the vector in order. Input, window events and
// settings are given between frames and show their effect in the next StepFrame. A run ends by
// frame limit or by script, and Finish then yields the exit code, the reason and the errors.
SessionOptions Fixed(std::optional<int64_t> frames = std::nullopt) {
  SessionOptions o;
  o.fixedDt = 0.02;
  o.frames = frames;
  return o;
}

// Records what the components of a run see: touches began, clicks, the quit notice.
struct Watcher : Component {
  // Must be set before the run delivers anything, since the callbacks write through it unchecked.
  // The vector belongs to the fixture and so outlives a Session local to a test body.
  std::vector<std::string>* seen = nullptr;
  void Update() override {
    InputSystem& in = world().Service<InputSystem>();
    // Only the Began phase is recorded, so a touch that stays down for several frames still leaves
    // one entry, carrying the frame in which it arrived.
    for (int i = 0; i < in.touchCount(); ++i)
      if (in.GetTouch(i).phase == TouchPhase::Began)
        seen->push_back("began@" + std::to_string(time().frameCount));
    if (in.GetKeyDown("space")) seen->push_back("space@" + std::to_string(time().frameCount));
  }
  void OnApplicationQuit() override { seen->push_back("quit"); }
};

// Emits "ready" on the given frame.
struct Announcer : Component {
  // Compared for equality with the frame count, so the event goes out in one frame and a later
  // wait for it finds nothing new.
  int64_t frame = 0;
  void Update() override {
    if (time().frameCount == frame) EventLog::Emit("ready");
  }
};

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The notices are process-wide state, so they are reset before and after each test; otherwise
    // a quit or pause notice from one run could leak into the next.
    AppNotices::Reset();
    // Fixes the layout: the 300 by 120 button in the middle of 1080 by 1920 lies well clear of the
    // raw touch at {10, 10}, so that touch gives no click.
    RenderCamera::SetScreenSize(1080, 1920);
  }
  void TearDown() override { AppNotices::Reset(); }
  Watcher* Watch(Session& s) {
    auto* w = s.world().CreateGameObject("watcher")->AddComponent<Watcher>();
    w->seen = &seen;
    return w;
  }
  // A button named Play in the middle of a full-screen canvas.
  void AddPlayButton(Session& s) {
    GameObject* go = s.world().CreateGameObject("Canvas");
    go->AddComponent<Canvas>();
    RectTransform* rt = RectTransform::Create(s.world(), "Play", go->transform());
    rt->sizeDelta = {300, 120};
    rt->gameObject()->AddComponent<UiImage>();
    // The listener captures the fixture and asks World::Current() for the frame number when the
    // click is delivered, not when the button is built.
    rt->gameObject()->AddComponent<Button>()->onClick.AddListener(
        [this] { seen.push_back("click@" + std::to_string(World::Current().time().frameCount)); });
  }
  std::vector<std::string> seen;
};

// A paced rate of 0 means the display's sync holds the rate and the pacer has nothing to do. The
// cap is read once a frame, hence the StepFrame after each Set before the rate is checked.
TEST_F(SessionTest, TheWorldsFrameRateCapReachesThePacerFromTheNextFrame) {
  struct Case {
    const char* what;
    int frameRate, displayRate, cap;
    int before, after;  // the paced rate at the start and after a frame with the cap set
  };
  // The cap replaces the run's own rate instead of only lowering it. In the third case a run of 30
  // on a 60 display is paced at 30; a cap of 60 matches the display, so the pacer drops to 0 and
  // the sync does the work.
  const Case cases[] = {
      {"a cap of 30 under a 60 run", 60, 0, 30, 60, 30},
      {"the display's sync holds 60 but not a cap of 30", 60, 60, 30, 0, 30},
      {"a cap at the display's rate is held by the sync", 30, 60, 60, 30, 0},
      {"no cap: the run's own rate", 60, 0, 0, 60, 60},
  };
  for (const Case& c : cases) {
    SessionOptions o = Fixed();
    o.frameRate = c.frameRate;
    o.displayRate = c.displayRate;
    Session s(o);
    EXPECT_EQ(s.pacedFrameRate(), c.before) << c.what;
    s.world().Service<FrameRateCap>().Set(c.cap);
    ASSERT_TRUE(s.StepFrame());
    EXPECT_EQ(s.pacedFrameRate(), c.after) << c.what;
    s.world().Service<FrameRateCap>().Set(0);  // back to the run's own rate
    ASSERT_TRUE(s.StepFrame());
    EXPECT_EQ(s.pacedFrameRate(), c.before) << c.what;
  }
}

// The order of precedence is the player's cap, then the FrameSettings target, then the run's own
// rate. The pacer rests only when the chosen rate equals a display rate whose sync is on.
TEST_F(SessionTest, TheWorldsFrameSettingsSetTheRateAndTheSyncFromTheNextFrame) {
  struct Case {
    const char* what;
    int frameRate, displayRate;  // the run's own
    int target;                  // FrameSettings' target (0: none)
    std::optional<bool> vsync;   // FrameSettings' sync (unset: none)
    int cap;                     // the player's pick (0: none)
    int paced;                   // the paced rate after one frame
    std::optional<int> swap;     // the swap interval asked of the window
  };
  // In the third case the rate and the display are both 60, but sync is off: the swap interval is
  // 0, the display counts as 0, and the pacer must hold 60 itself. With sync on, the same numbers
  // give a paced rate of 0 and an interval of 1.
  const Case cases[] = {
      {"nothing set: the run's own rate and sync", 30, 60, 0, std::nullopt, 0, 30, std::nullopt},
      {"a target of 60 under a 30 run", 30, 0, 60, std::nullopt, 0, 60, std::nullopt},
      {"60 without sync under a synced 60 run: the pacer holds it", 60, 60, 60, false, 0, 60, 0},
      {"sync on keeps the display holding 60", 60, 60, 60, true, 0, 0, 1},
      {"the player's 30 wins over the target", 60, 0, 60, false, 30, 30, 0},
  };
  for (const Case& c : cases) {
    SessionOptions o = Fixed();
    o.frameRate = c.frameRate;
    o.displayRate = c.displayRate;
    Session s(o);
    FrameSettings& fs = s.world().Service<FrameSettings>();
    fs.SetTargetFrameRate(c.target);
    // An unset value makes no call at all, which differs from false: the window is then asked for
    // no swap interval, and the result stays nullopt.
    if (c.vsync) fs.SetVsync(*c.vsync);
    if (c.cap) s.world().Service<FrameRateCap>().Set(c.cap);
    ASSERT_TRUE(s.StepFrame());
    EXPECT_EQ(s.pacedFrameRate(), c.paced) << c.what;
    EXPECT_EQ(s.requestedSwapInterval(), c.swap) << c.what;
    // An unset optional does not equal false, so only an explicit sync off expects a display rate
    // of 0.
    EXPECT_EQ(s.displayRate(), c.vsync == false ? 0 : c.displayRate) << c.what;
  }
}

TEST_F(SessionTest, AMinimisedWindowPausesTheRunUnlessItRunsInTheBackground) {
  using T = WindowEvent::Type;
  struct Case {
    const char* what;
    bool background;
    T lost, back;  // the event that takes the window away, and the one that brings it back
    bool pauses;
  };
  const Case cases[] = {
      {"minimised, not in the background: paused", false, T::Paused, T::Resumed, true},
      {"minimised, in the background: keeps stepping", true, T::Paused, T::Resumed, false},
      {"focus lost, not in the background: keeps stepping", false, T::FocusLost, T::FocusGained,
       false},
      {"focus lost, in the background: keeps stepping", true, T::FocusLost, T::FocusGained, false},
  };
  for (const Case& c : cases) {
    // Each case starts a fresh Session in the same process, so the notices left by the previous
    // case must go first.
    AppNotices::Reset();
    Session s(Fixed());
    s.world().Service<FrameSettings>().SetRunInBackground(c.background);
    s.StepFrames(2);
    WindowEvent e;
    e.type = c.lost;
    s.QueueWindowEvent(e);
    s.StepFrames(3);
    EXPECT_EQ(s.paused(), c.pauses) << c.what;
    // Two frames ran before the event. A paused run takes effect at once, so the three further
    // steps leave the count at 2; otherwise it reaches 2 + 3 = 5.
    EXPECT_EQ(s.world().time().frameCount, c.pauses ? 2 : 5) << c.what;
    e.type = c.back;
    s.QueueWindowEvent(e);
    s.StepFrame();
    EXPECT_FALSE(s.paused()) << c.what;
    // The frame that handles the return event already simulates, so the count moves from 2 to 3,
    // or from 5 to 6 where nothing was paused.
    EXPECT_EQ(s.world().time().frameCount, c.pauses ? 3 : 6) << c.what;
  }
  // The script's pause step stands for a minimised window and follows the same rule.
  AppNotices::Reset();
  Session s(Fixed());
  s.world().Service<FrameSettings>().SetRunInBackground(true);
  s.Pause(true);
  s.StepFrames(2);
  EXPECT_FALSE(s.paused());
  EXPECT_EQ(s.world().time().frameCount, 2);
}

TEST_F(SessionTest, AFrameLimitEndsTheRunWithTheQuitNoticeAndOnlyThen) {
  Session s(Fixed(5));
  Watch(s);
  // StepFrames returns the frames actually run: 3 of 3 here, then 2 of the 10 asked for, as the
  // limit is 5.
  EXPECT_EQ(s.StepFrames(3), 3);
  EXPECT_FALSE(s.over());
  EXPECT_EQ(s.StepFrames(10), 2) << "the limit stops the run after frame 5";
  EXPECT_TRUE(s.over());
  EXPECT_FALSE(s.StepFrame());
  EXPECT_EQ(s.world().time().frameCount, 5);
  // Five frames of 0.02 s make 0.1 s; the tolerance covers the rounding of the sum.
  EXPECT_NEAR(s.elapsed(), 0.1, 1e-9);
  // The notice is already out when the limit is reached, before Finish is called, and Finish must
  // not send it again.
  EXPECT_EQ(seen, std::vector<std::string>{"quit"});
  const SessionResult& r = s.Finish();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.quitReason, "frames");
  EXPECT_EQ(seen, std::vector<std::string>{"quit"}) << "the quit notice is delivered once";
}

TEST_F(SessionTest, InjectedTouchesKeysAndTapsArriveInTheNextFrameLikeAFingers) {
  Session s(Fixed());
  Watch(s);
  AddPlayButton(s);
  s.StepFrames(2);
  // Down and up are both queued before the same frame, yet the touch must still be seen as Began
  // in frame 3.
  s.TouchDown({10, 10});
  s.TouchUp({10, 10});
  s.Key("space");
  s.StepFrame();
  EXPECT_TRUE(s.Tap("Play"));
  // A tap on a name that isn't shown reports false straight away and adds no input, so frame 4
  // holds just the one click.
  EXPECT_FALSE(s.Tap("NoSuchButton"));
  s.StepFrame();
  // Two frames have run, so the first batch lands in frame 3 and the tap in frame 4. The click
  // comes before began@4 because the UI handles the frame's input before the components' Update.
  EXPECT_EQ(seen, (std::vector<std::string>{"began@3", "space@3", "click@4", "began@4"}));
}

// A screen that wires its button in Start, as screens do once they are shown.
struct WiresInStart : Component {
  std::vector<std::string>* seen = nullptr;
  void Start() override {
    // The button is used unchecked, so it must be on the same object before the first frame runs
    // Start.
    gameObject()->GetComponent<Button>()->onClick.AddListener([this] {
      seen->push_back("click@" + std::to_string(time().frameCount));
    });
  }
};

TEST_F(SessionTest, ATapInTheFirstFrameReachesAButtonWiredInStart) {
  // Components start before the frame's input is handled, so a tap given before the first
  // frame (a script's first step) reaches a screen that wires its buttons when it starts.
  Session s(Fixed());
  // The canvas is built by hand because AddPlayButton attaches its listener at once, which would
  // not exercise the wiring in Start.
  GameObject* go = s.world().CreateGameObject("Canvas");
  go->AddComponent<Canvas>();
  RectTransform* rt = RectTransform::Create(s.world(), "Play", go->transform());
  rt->sizeDelta = {300, 120};
  rt->gameObject()->AddComponent<UiImage>();
  rt->gameObject()->AddComponent<Button>();
  rt->gameObject()->AddComponent<WiresInStart>()->seen = &seen;
  ASSERT_TRUE(s.Tap("Play"));
  s.StepFrame();
  EXPECT_EQ(seen, (std::vector<std::string>{"click@1"}));
}

TEST_F(SessionTest, AScriptDrivesTheRunAndItsFailureEndsItWithCodeTwo) {
  struct Case {
    const char* what;
    const char* script;
    int exitCode;
    const char* reason;
    std::vector<std::string> seen;
  };
  // In the first case the wait covers frames 1 and 2, so the tap lands in frame 3. A failed script
  // still delivers the quit notice, but with exit code 2.
  const Case cases[] = {
      {"taps the button, then quits",
       "{\"wait_frames\":2}\n{\"tap\":\"Play\"}\n{\"wait_frames\":1}\n{\"quit\":true}\n",
       0,
       "script",
       {"click@3", "began@3", "quit"}},
      {"a tap on nothing shown",
       "{\"wait_frames\":1}\n{\"tap\":\"Missing\"}\n",
       2,
       "script failed",
       {"quit"}},
      {"an event that never comes",
       "{\"wait_event\":\"never\",\"timeout_seconds\":0.1}\n",
       2,
       "script failed",
       {"quit"}},
  };
  for (const Case& c : cases) {
    // The vector is shared by the whole test, so each case must begin with it empty.
    seen.clear();
    AppNotices::Reset();
    AutomationScript script = AutomationScript::Parse(c.script);
    ASSERT_TRUE(script.ok()) << c.what;
    // The limit is a backstop: a script that neither quits nor fails would stop after 100 frames
    // with the reason "frames" and miss the expected one.
    Session s(Fixed(100));
    Watch(s);
    AddPlayButton(s);
    s.SetScript(script.steps());
    s.Run();
    const SessionResult& r = s.Finish();
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(r.quitReason, c.reason) << c.what;
    EXPECT_EQ(seen, c.seen) << c.what;
    EXPECT_TRUE(r.errors.empty()) << c.what << ": the script's failure is logged once, not again";
  }
}

// Records the world's bot switch at every frame.
struct BotWatcher : Component {
  std::vector<bool>* seen = nullptr;
  void Update() override { seen->push_back(world().Service<BotSwitch>().on()); }
};

TEST_F(SessionTest, ScriptBotStepsSetTheWorldsBotSwitchBeforeTheirFrame) {
  AutomationScript script = AutomationScript::Parse(
      "{\"wait_frames\":1}\n{\"bot\":\"on\"}\n{\"wait_frames\":2}\n{\"bot\":\"off\"}\n");
  ASSERT_TRUE(script.ok()) << script.ErrorText();
  // Hides the fixture's vector of strings; this one holds a single flag per frame.
  std::vector<bool> seen;
  Session s(Fixed(5));
  s.world().CreateGameObject("w")->AddComponent<BotWatcher>()->seen = &seen;
  s.SetScript(script.steps());
  s.Run();
  // The first wait covers frame 1, "on" applies before frame 2, the second wait covers frames 2
  // and 3, and "off" applies before frame 4. The run then goes on to its limit of 5 with the
  // script used up.
  EXPECT_EQ(seen, (std::vector<bool>{false, true, true, false, false}));
  EXPECT_EQ(s.Finish().exitCode, 0);
}

TEST_F(SessionTest, RunUntilEventStopsAtTheEventOrAfterItsTimeoutOfFrameTime) {
  Session s(Fixed());
  s.world().CreateGameObject("a")->AddComponent<Announcer>()->frame = 7;
  // Returns after the frame that emitted the event, so the count stands at 7. The second wait must
  // not be satisfied by that earlier event; it runs 0.1 / 0.02 = 5 more frames and gives up.
  EXPECT_TRUE(s.RunUntilEvent("ready", 10.0));
  EXPECT_EQ(s.world().time().frameCount, 7);
  EXPECT_FALSE(s.RunUntilEvent("ready", 0.1));
  EXPECT_EQ(s.world().time().frameCount, 12) << "0.1 s at 0.02 s a frame";
}

TEST_F(SessionTest, PauseStopsTheSimulationButNotTheFrameCount) {
  Session s(Fixed());
  s.StepFrames(2);
  s.Pause(true);
  s.StepFrames(3);
  EXPECT_TRUE(s.paused());
  EXPECT_EQ(s.world().time().frameCount, 2);
  s.Pause(false);
  s.StepFrame();
  EXPECT_EQ(s.world().time().frameCount, 3);
  // frames() counts paused steps too: 2 + 3 + 1 = 6, while the world advanced only 2 + 0 + 1 = 3.
  EXPECT_EQ(s.frames(), 6);
}

TEST_F(SessionTest, TheEventLogTakesTheSessionsClockAndEndsWithQuit) {
  testing::TempFolder folder;
  std::string path = folder.File("events.jsonl");
  ASSERT_TRUE(EventLog::Open(path));
  {
    Session s(Fixed(4));
    s.Run();
    // The run ended at its limit, so this reason must not replace "frames" in the last log line.
    s.Stop("ignored: already over");
    EXPECT_EQ(s.Finish().exitCode, 0);
    // Finish closes the log, which lets the file be read back complete below.
    EXPECT_FALSE(EventLog::IsOpen());
  }
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  Json quit;
  ASSERT_TRUE(ParseJson(last, quit)) << last;
  EXPECT_EQ(quit["event"], "quit");
  EXPECT_EQ(quit["frame"], 4);
  EXPECT_EQ(quit["reason"], "frames");
  std::filesystem::remove(path);
}

TEST_F(SessionTest, OutputsThatCouldNotBeWrittenEndTheRunWithCodeOne) {
  struct Case {
    const char* what;
    const char* events;
    std::string shot;
    std::optional<int64_t> shotFrame;
    const char* mentions;
  };
  // On Linux /dev/full opens normally but fails writes for lack of space, so the fault shows only
  // once the log is written. Frame 9 lies past the limit of 3 and is never reached; frame 2 is
  // reached, but there is no picture to save.
  const Case cases[] = {
      {"an event log on a full disk", "/dev/full", "", std::nullopt,
       "cannot write the event log '/dev/full': No space left on device"},
      {"a screenshot frame the run never reached", "", "never.png", 9,
       "the screenshot 'never.png' of frame 9 was not taken: the run ended at frame 3"},
      {"a screenshot with nothing to draw it", "", "none.png", 2, "could not be written"},
  };
  for (const Case& c : cases) {
    AppNotices::Reset();
    if (*c.events) {
      ASSERT_TRUE(EventLog::Open(c.events));
    }
    SessionOptions o = Fixed(3);
    o.screenshotPath = c.shot;
    o.screenshotFrame = c.shotFrame;
    Session s(o);
    s.Run();
    const SessionResult& r = s.Finish();
    EXPECT_EQ(r.exitCode, 1) << c.what;
    // Stops the test here on a wrong count, since the next line reads the first error.
    ASSERT_EQ(r.errors.size(), 1u) << c.what;
    EXPECT_NE(r.errors[0].find(c.mentions), std::string::npos) << c.what << ": " << r.errors[0];
  }
}

TEST_F(SessionTest, WorkPostedFromAnotherThreadRunsInTheNextFrame) {
  Session s(Fixed());
  int ran = 0;
  int64_t frame = -1;
  std::thread worker([&] {
    s.world().Post([&] {
      ++ran;
      frame = s.world().time().frameCount;
    });
  });
  // Joining first makes sure the work is queued before the frame and that the two threads never
  // touch ran at the same time. It is still 0 afterwards, so Post only queues.
  worker.join();
  EXPECT_EQ(ran, 0);
  s.StepFrame();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(frame, 1) << "before the frame's input, inside frame 1";
}

}  // namespace
}  // namespace cubby
