// Command-line parsing for the cubby program.
#include "app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace cubby::app {

namespace {

// Turns the command line into an AppOptions in a single pass. ParseOptions matches each flag,
// pulls its value from the next argument, checks it with ParseNumber, IsServiceAddress or a fixed
// list of words, and stores it. The first fault writes a one-line message to error and ends the
// parse, so a run never starts on options that were only partly understood. Options that are not
// given keep their defaults or stay unset, which lets later set-up fall back to the settings
// files. UsageText describes the same flags by hand, so a new flag, range or allowed word has to
// be changed in both places.
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    // from_chars for floating point is complete in this toolchain; reject non-finite values.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end check refuses trailing text: for "0.5s" the conversion succeeds but stops at the
    // "s", so ptr is short of the end.
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
  } else {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars takes no leading space or plus sign, and no minus for an unsigned T, so "-1"
    // fails as a seed instead of wrapping to a huge number. A value too large for T fails through
    // ec.
    return ec == std::errc() && ptr == text.data() + text.size();
  }
}

// An address the clients may use: the scheme, something after it, and no spaces or control
// characters (which curl would otherwise be handed).
bool IsServiceAddress(std::string_view v, bool fileAllowed) {
  auto starts = [&](std::string_view p) { return v.substr(0, p.size()) == p; };
  size_t rest = starts("http://")                  ? 7
                : starts("https://")               ? 8
                : (fileAllowed && starts("file:")) ? 5
                                                   : 0;
  if (rest == 0 || v.size() <= rest) return false;
  for (char c : v)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

std::string UsageText() {
  // The raw string lets the text hold quotes, but a closing parenthesis followed directly by a
  // double quote would end it early.
  return R"(usage: cubby [options]

Runs the game. Options:
  --headless            no window, no audio, same engine
  --seed N              seed for every random draw (default: time based)
  --fixed-dt S          every frame advances S seconds (default: real frame time)
  --frames N            stop after N frames (sends the quit notice, saves)
  --seconds S           stop after S seconds of frame time
  --frame-rate N        frames per second (default 60, the setting frameRate; 30 saves battery);
                        fixed-dt runs with no visible window are not held to it
  --data-dir DIR        where the player's data lives (default: XDG data home/cubby)
  --settings FILE       a JSON settings file layered over content/settings.json
  --game NAME           which game: main (default) or variant
  --scene NAME          the scene to boot: showcase, main, painter, capture, radar-fan or
                        depth-test (default: defaultScene in the settings, showcase as
                        shipped); with --game variant, VariantBoot
  --level N             the level to show in scenes that show one
  --script FILE         JSON lines of input steps to run in order
  --bot                 the built-in player plays the player's character through the joystick
                        (the script's {"bot":"on"} and {"bot":"off"} switch it too)
  --events FILE         write the event log (JSON lines) to FILE ('-': standard output)
  --screenshot FILE[@FRAME]  write what the player sees to a PNG (at FRAME, else at the end)
  --remote-config-url URL    where remote configuration is fetched (http:, https: or file:;
                        default: sdk.remoteConfigAddress in the settings)
  --analytics-url URL   where analytics rows are posted (http: or https:; default:
                        sdk.collectorAddress; without one they go to analytics.jsonl only)
  --ad-policy P         how ads turn out: fill, nofill, display-fail or close-early
                        (default: ads.policy in the settings; headless runs: fill, every
                        rewarded ad watched to the end)
  --check-levels [FILE...]   validate the shipped levels (or the files named) and exit;
                        with --game variant, the variant's levels
  --help                print this text

Exit codes: 0 normal, 2 bad arguments or script, 1 internal error or something the run had to
write could not be written (the preferences, the event log, a screenshot).
)";
}

bool ParseOptions(int argc, const char* const* argv, AppOptions& out, std::string& error) {
  // Starts from the defaults, so nothing survives from an earlier use of out. After a failure out
  // still holds the options read before the fault and should not be used.
  out = AppOptions{};
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Takes the next argument whatever it looks like, so "--level -1" gets as far as the range
    // check and its message. It moves i past the value, which keeps the loop from reading the
    // value as a flag.
    auto value = [&](std::string_view& v) -> bool {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    // Returns false so that a caller can report and leave in one statement. "--level 0" gives:
    // --level: '0' is not a level number from 1.
    auto bad = [&](std::string_view v, const char* what) {
      error = std::string(arg) + ": '" + std::string(v) + "' is not " + what;
      return false;
    };
    std::string_view v;
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a bad argument later in the line still makes the call fail.
      out.help = true;
    } else if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--bot") {
      out.bot = true;
    } else if (arg == "--seed") {
      uint64_t s = 0;
      if (!value(v)) return false;
      if (!ParseNumber(v, s)) return bad(v, "a non-negative integer");
      // The optional keeps an explicit seed of 0 apart from no seed at all.
      out.seed = s;
    } else if (arg == "--fixed-dt") {
      double s = 0;
      if (!value(v)) return false;
      // The number is compared only once it has parsed. 0 is refused because time would stand
      // still, while 1 is still allowed.
      if (!ParseNumber(v, s) || s <= 0 || s > 1) return bad(v, "a frame time in (0, 1] seconds");
      out.fixedDt = s;
    } else if (arg == "--frames") {
      int64_t n = 0;
      if (!value(v)) return false;
      if (!ParseNumber(v, n) || n < 0) return bad(v, "a non-negative frame count");
      out.frames = n;
    } else if (arg == "--seconds") {
      double s = 0;
      if (!value(v)) return false;
      if (!ParseNumber(v, s) || s < 0) return bad(v, "a non-negative number of seconds");
      out.seconds = s;
    } else if (arg == "--frame-rate") {
      int n = 0;
      if (!value(v)) return false;
      if (!ParseNumber(v, n) || n < 1 || n > 1000) return bad(v, "a frame rate from 1 to 1000");
      out.frameRate = n;
    } else if (arg == "--level") {
      int n = 0;
      if (!value(v)) return false;
      if (!ParseNumber(v, n) || n < 1) return bad(v, "a level number from 1");
      out.level = n;
    } else if (arg == "--game") {
      if (!value(v)) return false;
      if (v != "main" && v != "variant") return bad(v, "main or variant");
      out.game = std::string(v);
    } else if (arg == "--data-dir" || arg == "--settings" || arg == "--scene" ||
               arg == "--script" || arg == "--events") {
      if (!value(v)) return false;
      // An empty string in these fields means the option was not given, so an empty argument is
      // refused here rather than quietly ignored.
      if (v.empty()) return bad(v, "a name");
      std::string s(v);
      if (arg == "--data-dir") out.dataDir = s;
      if (arg == "--settings") out.settingsFile = s;
      if (arg == "--scene") out.scene = s;
      if (arg == "--script") out.scriptFile = s;
      if (arg == "--events") out.eventsFile = s;
    } else if (arg == "--screenshot") {
      if (!value(v)) return false;
      size_t at = v.rfind('@');
      std::string_view file = v;
      if (at != std::string_view::npos) {
        int64_t frame = 0;
        if (!ParseNumber(v.substr(at + 1), frame) || frame < 1)
          return bad(v, "FILE or FILE@FRAME with a frame from 1");
        out.screenshotFrame = frame;
        file = v.substr(0, at);
      }
      // Catches "@30", which has a valid frame but no file name, as well as an empty value.
      if (file.empty()) return bad(v, "FILE or FILE@FRAME");
      out.screenshotFile = std::string(file);
    } else if (arg == "--remote-config-url" || arg == "--analytics-url") {
      if (!value(v)) return false;
      bool remote = arg == "--remote-config-url";
      // Only remote configuration may come from a file: address, since analytics rows are posted
      // to a server.
      if (!IsServiceAddress(v, remote))
        return bad(v, remote ? "an http:, https: or file: address" : "an http: or https: address");
      (remote ? out.remoteConfigUrl : out.analyticsUrl) = std::string(v);
    } else if (arg == "--ad-policy") {
      if (!value(v)) return false;
      if (v != "fill" && v != "nofill" && v != "display-fail" && v != "close-early")
        return bad(v, "fill, nofill, display-fail or close-early");
      out.adPolicy = std::string(v);
    } else if (arg == "--check-levels") {
      out.checkLevels = true;
      // Takes file names up to the next argument that starts with "--", so in "--check-levels a b
      // --game variant" the list is a and b, and --game is parsed as usual. With no names the list
      // stays empty, which CheckLevels takes to mean the shipped levels.
      while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
        out.levelFiles.emplace_back(argv[++i]);
    } else {
      // A stray word that belongs to no option ends up here as well.
      error = "unknown argument '" + std::string(arg) + "' (see --help)";
      return false;
    }
  }
  return true;
}

}  // namespace cubby::app
