// The cubby program's command line: what to run, how to drive it and what to record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cubby::app {

struct AppOptions {
  bool help = false;
  bool headless = false;
  std::optional<uint64_t> seed;
  std::optional<double> fixedDt;  // seconds per frame; real frame time when unset
  std::optional<int64_t> frames;  // stop after this many frames
  std::optional<double> seconds;  // stop after this much game-loop time
  std::optional<int> frameRate;   // frames per second of paced runs; settings' frameRate when unset
  std::string dataDir;            // empty: the platform default
  std::string settingsFile;       // empty: content/settings.json only
  std::string scene;              // empty: the default scene
  std::string game = "main";      // "main" (the shipped game) or "variant"
  std::string scriptFile;
  std::string eventsFile;
  std::string screenshotFile;
  std::optional<int64_t> screenshotFrame;  // frame to capture; the last frame when unset
  std::optional<int> level;
  // Service addresses over the settings' sdk.remoteConfigAddress / sdk.collectorAddress, and the
  // ad policy over ads.policy (fill, nofill, display-fail, close-early).
  std::optional<std::string> remoteConfigUrl;
  std::optional<std::string> analyticsUrl;
  std::optional<std::string> adPolicy;
  bool bot = false;  // the built-in player plays the player's character from the start
  bool checkLevels = false;
  std::vector<std::string> levelFiles;  // for --check-levels
};

// Parses argv. Returns false and sets error (a one-line message naming the argument) for an
// unknown flag, a missing or malformed value; the program then exits with code 2.
bool ParseOptions(int argc, const char* const* argv, AppOptions& out, std::string& error);

// The text printed by --help.
std::string UsageText();

}  // namespace cubby::app
