// The cubby program: its command line; runs driven in-process through its session (the same
// input path as a finger); and the whole program as a tool sees it: exit codes, what it prints,
// quitting on signals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/AppOptions.h"
#include "app/Application.h"
#include "engine/json/Json.h"
#include "engine/platform/Settings.h"
#include "engine/scene/World.h"
#include "engine/session/Session.h"
#include "tests/app/ProgramRun.h"

// Checks the program at three levels: the option parser on its own, a Program built and stepped
// inside the test process, and the built executable started as a child. In-process tests go from
// StartProgram through startCode, the session and Finish, then read back the event log and files
// left in a folder of their own. Child tests go through Spawn and Wait and judge the exit code,
// the captured output and the same kind of log. Exit code 2 stands for input refused or a script
// that failed, 1 for a run that could not write what was asked of it.
extern char** environ;

namespace cubby::app {
namespace {

namespace fs = std::filesystem;

// The path is put together from a build-time macro, so the executable has to be built before the
// child tests run. The argv arrays below point into this string, which lives as long as the test
// process.
const std::string kProgram = std::string(CUBBY_BINARY_DIR) + "/app/cubby";

using testing::RunFolder;
using testing::StartProgram;
using testing::StoredRecord;

// Starts the program; its standard output and error go to the files named, when named.
pid_t Spawn(const std::vector<std::string>& args, const std::string& out = "",
            const std::string& err = "") {
  // The pointers borrow the characters of kProgram and args, which both outlive the posix_spawn
  // call. The const_cast is there because posix_spawn takes char* const[]; it does not write
  // through them.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(kProgram.c_str()));
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The file actions are carried out in the child, so the test's own output is left alone. O_TRUNC
  // lets one file serve several runs in turn, each reading back just its own text.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!out.empty())
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!err.empty())
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // posix_spawn returns the error number itself, 0 meaning success, and does not report through
  // errno. The last argument hands the child this process's environment.
  EXPECT_EQ(posix_spawn(&pid, kProgram.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// A file that cannot be opened gives an empty string, so a missing output file shows up as text
// not found.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The search resumes one character after each match's start, so overlapping matches count too:
// "aa" in "aaa" gives 2.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Blocks until the child ends and reaps it. A child killed by a signal gives 128 plus the signal
// number, as a shell does: an unhandled SIGTERM, 15, gives 143, which cannot be mistaken for the
// 0, 1 or 2 the tests expect.
int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The child shares the test's output streams here; use Spawn and Wait directly when the text
// matters.
int RunProgram(const std::vector<std::string>& args) { return Wait(Spawn(args)); }

// Every line has to parse, or the test fails; the unparsed one still takes its place in the list.
// A missing file gives an empty list, which lets ASecondCopyOnABusyDataFolderExitsTwo poll a log
// before it exists.
std::vector<Json> ReadEvents(const fs::path& file) {
  std::vector<Json> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    Json j;
    EXPECT_TRUE(ParseJson(line, j)) << line;
    out.push_back(j);
  }
  return out;
}

// Width and height from a PNG's header chunk.
std::pair<int, int> PngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // 24 bytes reach just to the end of the two sizes: 8 of signature, 4 of chunk length, 4 of chunk
  // type, then width at 16 and height at 20. The zero fill makes an absent file read as 0 by 0.
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  // PNG numbers are stored with the highest byte first. A width of 540 is the bytes 0, 0, 2, 28,
  // and 2 * 256 + 28 = 540.
  auto be32 = [&](int at) {
    return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3];
  };
  return {be32(16), be32(20)};
}

// Leaves out log and heartbeat events by default, so tests can compare the whole order of the
// remaining events exactly. An event without a name is kept as an empty string, so it still upsets
// such a comparison.
std::vector<std::string> Names(const std::vector<Json>& events, bool skipLogs = true) {
  std::vector<std::string> names;
  for (auto& e : events) {
    std::string n = e.value("event", "");
    if (skipLogs && (n == "log" || n == "heartbeat")) continue;
    names.push_back(n);
  }
  return names;
}

TEST(OptionsTest, ParsesEveryFlagAndRejectsBadValues) {
  // The two level files stand last, as bare words after --check-levels, and must both end up in
  // levelFiles.
  const char* good[] = {"cubby",
                        "--headless",
                        "--seed",
                        "7",
                        "--fixed-dt",
                        "0.02",
                        "--frames",
                        "10",
                        "--seconds",
                        "1.5",
                        "--data-dir",
                        "d",
                        "--scene",
                        "showcase",
                        "--script",
                        "s.jsonl",
                        "--events",
                        "e.jsonl",
                        "--screenshot",
                        "a.png@5",
                        "--level",
                        "3",
                        "--frame-rate",
                        "30",
                        "--remote-config-url",
                        "file:///tmp/rc.json",
                        "--analytics-url",
                        "https://c.example/",
                        "--ad-policy",
                        "close-early",
                        "--bot",
                        "--check-levels",
                        "x.json",
                        "y.json"};
  AppOptions o;
  std::string error;
  // Neither this array nor those in the bad cases end in a null pointer as main's argv does, so
  // the count passed in is the parser's only bound.
  ASSERT_TRUE(ParseOptions(static_cast<int>(std::size(good)), good, o, error)) << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(*o.seed, 7u);
  EXPECT_DOUBLE_EQ(*o.fixedDt, 0.02);
  EXPECT_EQ(*o.frames, 10);
  EXPECT_EQ(o.scene, "showcase");
  // One argument fills two fields: "a.png@5" gives the file "a.png" and the frame 5.
  EXPECT_EQ(o.screenshotFile, "a.png");
  EXPECT_EQ(*o.screenshotFrame, 5);
  EXPECT_EQ(*o.level, 3);
  EXPECT_EQ(*o.frameRate, 30);
  EXPECT_EQ(*o.remoteConfigUrl, "file:///tmp/rc.json");
  EXPECT_EQ(*o.analyticsUrl, "https://c.example/");
  EXPECT_EQ(*o.adPolicy, "close-early");
  EXPECT_TRUE(o.bot);
  EXPECT_TRUE(o.checkLevels);
  EXPECT_EQ(o.levelFiles, (std::vector<std::string>{"x.json", "y.json"}));

  // Each case holds a refused command line and a piece of the error it must give. Only that piece
  // is searched for, so the rest of the wording can change without breaking the test.
  struct Bad {
    std::vector<const char*> args;
    const char* mentions;
  } bad[] = {
      {{"cubby", "--frames"}, "--frames needs a value"},
      {{"cubby", "--frames", "-1"}, "--frames"},
      {{"cubby", "--fixed-dt", "0"}, "--fixed-dt"},
      {{"cubby", "--fixed-dt", "nan"}, "--fixed-dt"},
      {{"cubby", "--seed", "x"}, "--seed"},
      {{"cubby", "--screenshot", "a.png@0"}, "--screenshot"},
      {{"cubby", "--level", "0"}, "--level"},
      {{"cubby", "--frame-rate", "0"}, "--frame-rate"},
      {{"cubby", "--what"}, "unknown argument '--what'"},
      {{"cubby", "--ad-policy", "sometimes"}, "--ad-policy: 'sometimes' is not fill, nofill"},
      {{"cubby", "--ad-policy"}, "--ad-policy needs a value"},
      {{"cubby", "--analytics-url", "file:///tmp/x"}, "--analytics-url"},
      {{"cubby", "--analytics-url", "ftp://h/"}, "--analytics-url"},
      {{"cubby", "--remote-config-url", "http://"}, "--remote-config-url"},
      {{"cubby", "--remote-config-url", "http://h/a b"}, "--remote-config-url"},
      {{"cubby", "--remote-config-url", "-rm"}, "--remote-config-url"},
  };
  for (auto& b : bad) {
    // Options and error are new for each case, so a message left by one case cannot satisfy the
    // next.
    AppOptions x;
    std::string e;
    EXPECT_FALSE(ParseOptions(static_cast<int>(b.args.size()), b.args.data(), x, e));
    EXPECT_NE(e.find(b.mentions), std::string::npos) << e;
  }
}

// --- runs driven in-process through the program's session ---

TEST(InProcessRun, HeadlessRunLogsStartSavedQuitAndEndsNormally) {
  RunFolder dir;
  fs::path events = dir.path / "events.jsonl";
  auto program = StartProgram(dir, {"--headless", "--scene", "showcase", "--fixed-dt", "0.02", "--frames",
                             "60", "--seed", "3", "--events", events.string()});
  // A start code of -1 means the program is set up and may run. ASSERT leaves the test on anything
  // else, before the session is used.
  ASSERT_EQ(program->startCode(), -1);
  program->session().Run();
  EXPECT_EQ(program->Finish(), 0);
  // The program is destroyed before its log is read, so whatever it still writes out on the way
  // down is in the file.
  program.reset();
  auto all = ReadEvents(events);
  // The exact list also shows that one save happens on the way out, between the last frame and the
  // quit event.
  EXPECT_EQ(Names(all), (std::vector<std::string>{"start", "saved", "quit"}));
  EXPECT_EQ(all.back()["reason"], "frames");
  EXPECT_EQ(all.back()["frame"], 60);
  EXPECT_TRUE(fs::exists(dir.path / "data" / "prefs.json"));
}

// The cone's stand-alone scenes boot by name and run their frames to a normal end.
TEST(InProcessRun, ConeScenesBootByNameAndRun) {
  for (const char* scene : {"radar-fan", "depth-test"}) {
    RunFolder dir;
    fs::path events = dir.path / "events.jsonl";
    auto program = StartProgram(dir, {"--headless", "--scene", scene, "--fixed-dt", "0.02", "--frames",
                               "90", "--events", events.string()});
    ASSERT_EQ(program->startCode(), -1) << scene;
    program->session().Run();
    EXPECT_EQ(program->Finish(), 0) << scene;
    program.reset();
    auto all = ReadEvents(events);
    EXPECT_EQ(Names(all), (std::vector<std::string>{"start", "saved", "quit"})) << scene;
    // Heartbeats are counted from the raw events, since Names drops them. With 90 frames of 0.02
    // seconds the run covers 1.8 simulated seconds, and at least one heartbeat must fall in that
    // time.
    int heartbeats = 0;
    for (const Json& e : all) {
      if (e.value("event", "") == "start") {
        EXPECT_EQ(e.value("scene", ""), scene);
      }
      heartbeats += e.value("event", "") == "heartbeat";
    }
    EXPECT_GE(heartbeats, 1) << scene << ": the frame loop ran";
    EXPECT_EQ(all.back()["frame"], 90) << scene;
  }
}

TEST(InProcessRun, ServiceOptionsGoOverTheSettingsAndHeadlessAdsFill) {
  // The first case gives no service options and pins the defaults: both addresses empty and ads
  // that fill. The second gives all three and expects each to reach its setting unchanged.
  struct Case {
    std::vector<std::string> args;
    const char* remote;
    const char* collector;
    const char* policy;
  } cases[] = {
      {{}, "", "", "fill"},
      {{"--remote-config-url", "file:///r.json", "--analytics-url", "http://127.0.0.1:9/",
        "--ad-policy", "nofill"},
       "file:///r.json",
       "http://127.0.0.1:9/",
       "nofill"},
  };
  for (const Case& c : cases) {
    RunFolder dir;
    std::vector<std::string> args = {"--headless", "--frames", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto program = StartProgram(dir, args);
    ASSERT_EQ(program->startCode(), -1);
    // The settings are read before any frame runs, so the options have to be applied while the
    // program is being set up.
    Settings& settings = program->session().world().Service<Settings>();
    EXPECT_EQ(settings.GetString("sdk.remoteConfigAddress"), c.remote);
    EXPECT_EQ(settings.GetString("sdk.collectorAddress"), c.collector);
    EXPECT_EQ(settings.GetString("ads.policy"), c.policy);
    program->session().Run();
    EXPECT_EQ(program->Finish(), 0);
  }
}

TEST(InProcessRun, AFingerTapOnTheShowcaseButtonPressesIt) {
  RunFolder dir;
  auto program = StartProgram(dir, {"--headless", "--fixed-dt", "0.02", "--scene", "showcase"});
  ASSERT_EQ(program->startCode(), -1);
  Session& session = program->session();
  session.StepFrames(2);
  // A name that is not in the scene makes Tap return false, and the test carries on with the same
  // session.
  EXPECT_FALSE(session.Tap("NoSuchButton"));
  ASSERT_TRUE(session.Tap("PlayButton"));
  EXPECT_TRUE(session.RunUntilEvent("button", 1.0));
  // Two frames were stepped before the taps, so a count of 3 means the button event needed just
  // one more, and that the refused tap used up none.
  EXPECT_EQ(session.world().time().frameCount, 3);
  EXPECT_EQ(program->Finish(), 0);
}

// The painter scene end to end: a finger drawn over the board is reported as painting it (and
// nothing else), and the save button writes each subject's texture to the data folder as a PNG.
TEST(InProcessRun, PaintingInThePainterSceneIsSavedByItsButton) {
  RunFolder dir;
  fs::path events = dir.path / "events.jsonl";
  // There is no --headless here or in the screenshot test, the two in-process tests that expect
  // images to be written.
  auto program = StartProgram(dir, {"--fixed-dt", "0.02", "--scene", "painter", "--events",
                             events.string()});
  ASSERT_EQ(program->startCode(), -1);
  Session& session = program->session();
  session.StepFrames(2);
  // The board's left half, above the ball, on the 540 x 960 window.
  session.TouchDown({150, 610});
  // Frames are stepped after the touch goes down, after it moves and after it lifts, so the scene
  // gets to see each state. Sent without frames between them, the stroke could be over before a
  // frame had looked at it.
  session.StepFrames(2);
  session.TouchMove({190, 600});
  session.StepFrames(2);
  session.TouchUp({190, 600});
  session.StepFrames(1);
  ASSERT_TRUE(session.Tap("SaveButton"));
  EXPECT_TRUE(session.RunUntilEvent("capture", 1.0));
  EXPECT_EQ(program->Finish(), 0);
  program.reset();
  std::vector<Json> painted, captures;
  for (const Json& e : ReadEvents(events)) {
    if (e.value("event", "") == "painted") painted.push_back(e);
    if (e.value("event", "") == "capture") captures.push_back(e);
  }
  // The whole stroke gives one painted event, although the finger was held at two places for two
  // frames each. ASSERT guards the indexing on the next line.
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0]["subject"], "Board");
  // One capture is expected for each subject: Board, Crate and Ball, whose files are checked
  // below.
  ASSERT_EQ(captures.size(), 3u);
  for (const Json& c : captures) EXPECT_TRUE(c.value("ok", false)) << c.dump();
  std::ifstream png(dir.path / "data" / "painted-Board.png", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 8u);
  // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the offset of 1. The
  // size check above rules out a file with nothing after its 8-byte signature.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_TRUE(fs::exists(dir.path / "data" / "painted-Crate.png"));
  EXPECT_TRUE(fs::exists(dir.path / "data" / "painted-Ball.png"));
}

TEST(InProcessRun, ScriptDrivesPauseAndQuit) {
  RunFolder dir;
  fs::path script = dir.path / "run.jsonl";
  // The first line starts with # and must be skipped as a remark. The steps then run in order,
  // each wait holding back the ones after it.
  std::ofstream(script) << "# pause and come back, then quit\n"
                        << "{\"wait_frames\":5}\n{\"pause\":true}\n{\"wait_frames\":2}\n"
                        << "{\"pause\":false}\n{\"wait_seconds\":0.1}\n{\"quit\":true}\n";
  fs::path events = dir.path / "events.jsonl";
  auto program = StartProgram(dir, {"--headless", "--scene", "showcase", "--fixed-dt", "0.02", "--script",
                             script.string(),
                             "--events", events.string()});
  ASSERT_EQ(program->startCode(), -1);
  program->session().Run();
  EXPECT_EQ(program->Finish(), 0);
  program.reset();
  auto all = ReadEvents(events);
  // Going into the pause and coming out of it are both logged as "pause", but only the first is
  // followed by a save. The second save belongs to the quit.
  EXPECT_EQ(Names(all),
            (std::vector<std::string>{"start", "pause", "saved", "pause", "saved", "quit"}));
  auto firstPause = std::find_if(all.begin(), all.end(),
                                 [](const Json& e) { return e.value("event", "") == "pause"; });
  ASSERT_NE(firstPause, all.end());
  // The script waited five frames first, so the pause has to carry frame 5.
  EXPECT_EQ((*firstPause)["frame"], 5);
  EXPECT_EQ(all.back()["reason"], "script");
}

TEST(InProcessRun, TheBotFlagStartsTheBuiltInPlayerAndAScriptStepStopsIt) {
  RunFolder dir;
  fs::path script = dir.path / "run.jsonl";
  std::ofstream(script) << "{\"wait_frames\":3}\n{\"bot\":\"off\"}\n{\"wait_frames\":2}\n"
                        << "{\"bot\":\"on\"}\n{\"wait_frames\":2}\n{\"quit\":true}\n";
  fs::path events = dir.path / "events.jsonl";
  auto program = StartProgram(dir, {"--headless", "--fixed-dt", "0.02", "--bot", "--script",
                             script.string(), "--events", events.string()});
  ASSERT_EQ(program->startCode(), -1);
  program->session().Run();
  EXPECT_EQ(program->Finish(), 0);
  program.reset();
  std::vector<std::pair<int64_t, bool>> switches;
  for (const Json& e : ReadEvents(events))
    if (e.value("event", "") == "bot")
      switches.emplace_back(e["frame"].get<int64_t>(), e["on"].get<bool>());
  // The flag shows as a switch on at frame 1. Three waited frames put the off step at 4, and two
  // more put the on step at 6. The pause test's wait of five is logged at frame 5, so a bot switch
  // shows one frame later than a pause does.
  EXPECT_EQ(switches, (std::vector<std::pair<int64_t, bool>>{{1, true}, {4, false}, {6, true}}));
}

TEST(InProcessRun, ShowcaseScreenshotIsWrittenAtTheAskedFrame) {
  RunFolder dir;
  fs::path shot = dir.path / "shot.png";
  fs::path events = dir.path / "events.jsonl";
  auto program = StartProgram(dir, {"--scene", "showcase", "--fixed-dt", "0.02", "--frames", "8",
                             "--screenshot", shot.string() + "@5", "--events", events.string()});
  ASSERT_EQ(program->startCode(), -1);
  program->session().Run();
  EXPECT_EQ(program->Finish(), 0);
  // Besides completing the log, this frees the data folder for the second program below. Assigning
  // over a live pointer would build the new program while the old one still existed, and a folder
  // in use is refused.
  program.reset();
  EXPECT_GT(fs::file_size(shot), 1000u);
  // The flag is needed because the check inside the loop never runs, and so cannot fail, when no
  // screenshot event was logged.
  bool sawShot = false;
  for (auto& e : ReadEvents(events))
    if (e.value("event", "") == "screenshot") {
      sawShot = true;
      EXPECT_EQ(e["frame"], 5);
    }
  EXPECT_TRUE(sawShot);
  // Window sizes out of range keep the shipped size rather than losing the window.
  fs::path settings = dir.path / "settings.json";
  std::ofstream(settings) << R"({"window": {"width": -5, "height": 100000}})";
  // This time the screenshot names no frame and goes over the first picture, so the size read
  // below comes from the run with the bad window settings.
  program = StartProgram(dir, {"--scene", "showcase", "--fixed-dt", "0.02", "--frames", "2",
                        "--screenshot", shot.string(), "--settings", settings.string()});
  ASSERT_EQ(program->startCode(), -1);
  program->session().Run();
  EXPECT_EQ(program->Finish(), 0);
  program.reset();
  EXPECT_EQ(PngSize(shot), std::make_pair(540, 960));
}

// --- the whole program: exit codes, signals, what it prints ---

TEST(ProgramTest, BadArgumentsAndUnknownSceneExitTwo) {
  RunFolder dir;
  EXPECT_EQ(RunProgram({"--frames", "x"}), 2);
  EXPECT_EQ(RunProgram({"--headless", "--frames", "1", "--scene", "nowhere", "--data-dir",
                        dir.path.string()}),
            2);
  // A settings file that does not exist is refused, while one that exists but cannot be used is
  // ignored and the run goes on, as FoldersAndDevicesAreBadInputsNotEndlessReads checks.
  EXPECT_EQ(RunProgram({"--headless", "--frames", "1", "--settings",
                        (dir.path / "missing.json").string(), "--data-dir", dir.path.string()}),
            2);
  EXPECT_EQ(RunProgram({"--help"}), 0);
}

TEST(ProgramTest, SigtermIsAQuitNoticeThatSaves) {
  RunFolder dir;
  fs::path events = dir.path / "events.jsonl";
  // No frame or time limit is given, so the run goes on until the signal ends it.
  pid_t pid = Spawn(
      {"--headless", "--data-dir", (dir.path / "data").string(), "--events", events.string()});
  // Wait until the loop is running (the start event is written before the first frame).
  for (int i = 0; i < 200 && !fs::exists(events); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The loop above gives up after 200 waits of 10 ms, about two seconds, and sees only that the
  // log exists. This further wait lets the start event be written and some frames run before the
  // signal comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(pid, SIGTERM);
  // Exit code 0 shows that the signal was handled; a process simply killed by it would give 143
  // here.
  EXPECT_EQ(Wait(pid), 0);
  auto all = ReadEvents(events);
  auto names = Names(all);
  ASSERT_GE(names.size(), 3u);
  // Counted from the end, because other events may come between the start and the save.
  EXPECT_EQ(names[names.size() - 2], "saved");
  EXPECT_EQ(all.back()["reason"], "signal");
}

TEST(ProgramTest, MainSceneKeepsThePlayerRecordAcrossRunsEndedBySignalOrFrames) {
  RunFolder dir;
  fs::path data = dir.path / "data";
  fs::path events = dir.path / "events.jsonl";
  pid_t pid = Spawn(
      {"--headless", "--scene", "main", "--data-dir", data.string(), "--events", events.string()});
  for (int i = 0; i < 200 && !fs::exists(events); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // SIGINT, which a terminal sends on Ctrl-C, has to save and end the run normally just as SIGTERM
  // does.
  kill(pid, SIGINT);
  ASSERT_EQ(Wait(pid), 0);
  // StoredRecord gives null when the file or the record in it is missing, so the is_object check
  // tells "nothing saved" apart from wrong values.
  Json first = StoredRecord(data);
  ASSERT_TRUE(first.is_object()) << "no record saved on SIGINT";
  EXPECT_EQ(first["session"], 1);
  EXPECT_EQ(first["dayActive"], 1);
  // The time itself depends on the clock, so only its length is checked. A missing field reads as
  // an empty string and fails with 0.
  EXPECT_EQ(first.value("lastActiveTime", "").size(), 20u) << first.dump();

  ASSERT_EQ(
      RunProgram({"--headless", "--scene", "main", "--frames", "3", "--data-dir", data.string()}),
      0);
  Json second = StoredRecord(data);
  ASSERT_TRUE(second.is_object());
  // A session number of 2 proves that the second run read the first one's record and went on from
  // it; a fresh record would say 1 again.
  EXPECT_EQ(second["session"], 2);
  EXPECT_EQ(second["level"], 1);
}

// Two copies on one data folder would overwrite each other's saves: the second exits 2 at once,
// saying why, and the first runs on and saves as usual.
TEST(ProgramTest, ASecondCopyOnABusyDataFolderExitsTwo) {
  RunFolder dir;
  fs::path events = dir.path / "events.jsonl";
  std::string data = (dir.path / "data").string();
  pid_t first = Spawn({"--headless", "--data-dir", data, "--events", events.string()});
  // Waits for the first copy's start event and not just for its file, so the folder is already
  // taken when the second copy comes. The limit is 500 waits of 10 ms, about five seconds.
  for (int i = 0; i < 500 && Names(ReadEvents(events)).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(Names(ReadEvents(events)).empty()) << "the first copy never started";

  fs::path err = dir.path / "second.err";
  fs::path events2 = dir.path / "events2.jsonl";
  std::vector<std::string> args = {"--headless", "--frames",      "5", "--data-dir", data,
                                   "--events",   events2.string()};
  std::vector<char*> argv = {const_cast<char*>(kProgram.c_str())};
  // a.data() gives a writable pointer without a cast, since args is not const here. The vector
  // must not change between this loop and the spawn, or the pointers could dangle.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t second = 0;
  ASSERT_EQ(posix_spawn(&second, kProgram.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(Wait(second), 2);
  std::ifstream in(err);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("is in use by another cubby"), std::string::npos) << text;
  // An event log that was never created and one without events both read as an empty list, and
  // either is right for a copy that was turned away.
  EXPECT_EQ(Names(ReadEvents(events2)), std::vector<std::string>{}) << "it never started";

  // The first copy is stopped only after the second has gone, so its normal exit and its save show
  // that the refused start did it no harm.
  kill(first, SIGTERM);
  EXPECT_EQ(Wait(first), 0);
  auto names = Names(ReadEvents(events));
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "saved");
  // Once the first has gone the folder is free again.
  EXPECT_EQ(RunProgram({"--headless", "--frames", "2", "--data-dir", data}), 0);
}

TEST(ProgramTest, FoldersAndDevicesAreBadInputsNotEndlessReads) {
  RunFolder dir;
  std::string data = (dir.path / "data").string();
  // A script or level that is not a regular file is a bad argument, whatever it would read as.
  EXPECT_EQ(RunProgram(
                {"--headless", "--frames", "1", "--script", dir.path.string(), "--data-dir", data}),
            2);
  EXPECT_EQ(
      RunProgram({"--headless", "--frames", "1", "--script", "/dev/zero", "--data-dir", data}), 2);
  // /dev/zero never reaches an end of file, so a reader that took in the whole input first would
  // hang here and not exit.
  EXPECT_EQ(RunProgram({"--check-levels", "/dev/zero"}), 2);
  // A settings overlay that cannot be used is reported and ignored, as a malformed one is.
  EXPECT_EQ(
      RunProgram({"--headless", "--frames", "1", "--settings", "/dev/zero", "--data-dir", data}),
      0);
}

TEST(ProgramTest, AFailedScriptExitsTwoAndSaysWhyOnce) {
  RunFolder dir;
  fs::path script = dir.path / "run.jsonl";
  fs::path err = dir.path / "stderr.txt";
  std::ofstream(script) << "{\"wait_frames\":1}\n{\"tap\":\"NoSuchButton\"}\n";
  // The limit of 100 frames would end the run with 0 if the failed tap were passed over, so code 2
  // has to come from the script.
  EXPECT_EQ(Wait(Spawn({"--headless", "--fixed-dt", "0.02", "--frames", "100", "--script",
                        script.string(), "--data-dir", (dir.path / "data").string()},
                       "", err.string())),
            2);
  // The message is counted, not just looked for, because the same failure reported twice must fail
  // the test.
  EXPECT_EQ(Count(ReadText(err), "tap on \"NoSuchButton\""), 1u) << ReadText(err);
  // An unknown step is refused as well, even when the run is limited to a single frame.
  std::ofstream(script, std::ios::trunc) << "{\"wait_frames\":1}\n{\"jump\":true}\n";
  EXPECT_EQ(RunProgram({"--headless", "--frames", "1", "--script", script.string(), "--data-dir",
                        (dir.path / "data").string()}),
            2);
}

TEST(ProgramTest, WhatTheRunCouldNotWriteEndsItWithCodeOneAndAReason) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  };
  RunFolder dir;
  // The folder inside keeps prefs.json from being empty, so a plain remove or a file renamed onto
  // it cannot take its place.
  fs::path blocked = dir.path / "blocked";
  // A prefs.json that cannot be read (a folder by that name) is left alone: nothing is saved.
  fs::create_directories(blocked / "prefs.json" / "inside");
  std::string data = (dir.path / "data").string();
  // /dev/full opens normally and then fails each write with "No space left on device", which
  // imitates a full disk without filling one. The last case asks for frame 10 of a run that ends
  // at 3, so the picture can never be taken.
  const Case cases[] = {
      {"an event log on a full disk",
       {"--headless", "--fixed-dt", "0.02", "--frames", "3", "--events", "/dev/full", "--data-dir",
        data},
       "cannot write the event log '/dev/full': No space left on device"},
      {"a last save that failed",
       {"--headless", "--fixed-dt", "0.02", "--frames", "3", "--data-dir", blocked.string()},
       "preferences were not saved"},
      {"a screenshot frame past the end",
       {"--scene", "showcase", "--fixed-dt", "0.02", "--frames", "3", "--screenshot",
        (dir.path / "late.png").string() + "@10", "--data-dir", data},
       "of frame 10 was not taken: the run ended at frame 3"},
  };
  for (const Case& c : cases) {
    fs::path err = dir.path / "stderr.txt";
    // The code is 1 and not 2: the arguments were accepted and the run took place, but something
    // asked of it was not delivered.
    EXPECT_EQ(Wait(Spawn(c.args, "", err.string())), 1) << c.what;
    EXPECT_NE(ReadText(err).find(c.says), std::string::npos) << c.what << ":\n" << ReadText(err);
  }
  EXPECT_FALSE(fs::exists(dir.path / "late.png"));
}

TEST(ProgramTest, EventsDashWritesTheLogToStandardOutput) {
  RunFolder dir;
  fs::path out = dir.path / "stdout.txt";
  EXPECT_EQ(Wait(Spawn({"--headless", "--scene", "showcase", "--fixed-dt", "0.02", "--frames", "2",
                        "--events", "-",
                        "--data-dir", (dir.path / "data").string()},
                       out.string())),
            0);
  // ReadEvents demands that each line parse, so this also shows that nothing but events goes to
  // standard output in this mode.
  EXPECT_EQ(Names(ReadEvents(out)), (std::vector<std::string>{"start", "saved", "quit"}));
  // The child works in the test's current folder, so a dash taken for a file name would have left
  // a file there.
  EXPECT_FALSE(fs::exists(fs::current_path() / "-"));
}

TEST(ProgramTest, RealTimeRunsAreHeldToTheFrameRate) {
  // An upper bound only: a loaded machine may draw fewer frames, never more.
  struct Case {
    std::vector<std::string> rate;
    int most;
  };
  // Half a second at 60 frames a second is 30 frames, and at 30 it is 15; three spare frames make
  // the limits 33 and 18. The first case gives no rate and so pins the default at 60.
  const Case cases[] = {{{}, 60 / 2 + 3}, {{"--frame-rate", "30"}, 30 / 2 + 3}};
  for (const Case& c : cases) {
    RunFolder dir;
    fs::path events = dir.path / "events.jsonl";
    // There is no --fixed-dt, so the half second is real time and the frame rate is what holds the
    // count down.
    std::vector<std::string> args = {"--headless",
                                     "--seconds",
                                     "0.5",
                                     "--events",
                                     events.string(),
                                     "--data-dir",
                                     (dir.path / "data").string()};
    args.insert(args.end(), c.rate.begin(), c.rate.end());
    ASSERT_EQ(RunProgram(args), 0);
    auto all = ReadEvents(events);
    ASSERT_FALSE(all.empty());
    // The last event's frame stands for the number of frames run. c.rate[1] is the number after
    // the flag, read only when a rate was given.
    EXPECT_LE(all.back()["frame"].get<int>(), c.most) << (c.rate.empty() ? "default" : c.rate[1]);
  }
}

TEST(ProgramTest, CheckLevelsSaysWhatItCheckedAndNamesFaults) {
  RunFolder dir;
  fs::path out = dir.path / "stdout.txt";
  // With no files named, the program checks its own set of levels.
  EXPECT_EQ(Wait(Spawn({"--check-levels"}, out.string())), 0);
  std::string text = ReadText(out);
  // The count and the first name are fixed here, so adding or removing a level means changing this
  // line.
  EXPECT_NE(text.find("levels: checked 8 files (level01.json,"), std::string::npos) << text;
  EXPECT_NE(text.find("levels: all pass"), std::string::npos) << text;
  fs::path bad = dir.path / "broken.json";
  std::ofstream(bad) << "{\"name\": 3}";
  // Standard output goes to the same file again, emptied by Spawn, so the text below belongs to
  // this run alone.
  EXPECT_EQ(Wait(Spawn({"--check-levels", bad.string()}, out.string())), 2);
  text = ReadText(out);
  EXPECT_NE(text.find("broken.json"), std::string::npos) << text;
  EXPECT_NE(text.find("levels: checked 1 file (broken.json)"), std::string::npos) << text;
}

// What the dynamic loader mapped during a whole run of the program, as its "files" trace lists
// them (one "file=NAME" line per library opened, at start or later with dlopen).
std::string LoadedLibraries(const std::vector<std::string>& args, const fs::path& folder) {
  // Inherited LD_DEBUG entries are left out before new ones are added, as a name listed twice
  // would leave it open which value counts. The prefix test drops LD_DEBUG_OUTPUT as well.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("LD_DEBUG", 0) != 0) env.emplace_back(*e);
  env.push_back("LD_DEBUG=files");
  // The loader adds a dot and the process id to this name, hence the "ld." prefix looked for
  // below. Without it the trace would go to standard error.
  env.push_back("LD_DEBUG_OUTPUT=" + (folder / "ld").string());
  // The pointers are taken only once env is complete, because a later push_back could move the
  // strings and leave them dangling.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv = {const_cast<char*>(kProgram.c_str())};
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, kProgram.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
  // The child has to end before the folder is read, or the trace could be cut short.
  EXPECT_EQ(Wait(pid), 0);
  // Every trace file in the folder is joined in, so a caller that makes two runs must give each
  // its own folder.
  std::string text;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind("ld.", 0) == 0) text += ReadText(entry.path());
  return text;
}

// A run without a window never loads the window system, the sound system or the network
// library (SDL, the display and audio libraries below it, libcurl): they are loaded when a
// window, the audio output or a request first needs them, so they cost a headless start nothing.
TEST(ProgramTest, AHeadlessRunLoadsNoWindowSoundOrNetworkLibrary) {
  for (const char* scene : {"showcase", "main"}) {
    SCOPED_TRACE(scene);
    RunFolder dir;
    std::string data = (dir.path / "data").string();
    std::string trace = LoadedLibraries(
        {"--headless", "--frames", "2", "--scene", scene, "--data-dir", data}, dir.path);
    // The trace is real: the C++ runtime the program links is in it.
    ASSERT_NE(trace.find("file=libstdc++"), std::string::npos) << trace;
    // The names carry no version and are matched from their start, so "file=libSDL2" also finds a
    // name such as libSDL2-2.0.so.0.
    for (const char* library : {"libSDL2", "libcurl", "libX11", "libwayland", "libasound",
                                "libpulse", "libssl", "libgnutls"})
      EXPECT_EQ(trace.find(std::string("file=") + library), std::string::npos) << library;
  }
}

// fontconfig (and the freetype, expat, libpng and brotli it brings) is loaded only when the
// default font has to be looked up: the first start asks it and keeps the answer with the
// player's data, and a later start that finds the answer current never maps it.
TEST(ProgramTest, OnlyAStartThatLooksUpTheFontLoadsFontconfig) {
  RunFolder dir;
  std::string data = (dir.path / "data").string();
  const std::vector<std::string> args = {"--headless", "--frames", "1", "--scene", "main",
                                         "--data-dir", data};
  // The data folder is shared, so the second start finds the first one's answer, but the traces
  // are kept apart. In one folder the first run's fontconfig lines would turn up in the second
  // trace too.
  const fs::path first = dir.path / "first", second = dir.path / "second";
  fs::create_directories(first);
  fs::create_directories(second);
  std::string trace = LoadedLibraries(args, first);
  EXPECT_NE(trace.find("file=libfontconfig"), std::string::npos) << "the first start looks up";
  ASSERT_TRUE(fs::exists(dir.path / "data" / "fontlookup.json"));
  trace = LoadedLibraries(args, second);
  // The checks below look for names that are absent, which an empty trace would pass; finding the
  // C++ runtime first shows that the trace was really written.
  ASSERT_NE(trace.find("file=libstdc++"), std::string::npos) << trace;
  for (const char* library : {"libfontconfig", "libfreetype", "libexpat", "libpng"})
    EXPECT_EQ(trace.find(std::string("file=") + library), std::string::npos) << library;
}

// A headless run has nothing to take a picture from, so the request is refused with 2 as a bad
// combination of arguments, unlike a picture whose frame never came, which gives 1.
TEST(ProgramTest, AScreenshotNeedsARenderer) {
  RunFolder dir;
  EXPECT_EQ(
      RunProgram({"--headless", "--frames", "1", "--screenshot", (dir.path / "shot.png").string(),
                  "--data-dir", (dir.path / "data").string()}),
      2);
}

}  // namespace
}  // namespace cubby::app
