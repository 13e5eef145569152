// The program's --script file: JSON lines, one step each, that drive a run without a player
// (touches, keys, taps on named objects, waits, pause and quit, the built-in player on or off).
// This is the parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace cubby {

// One step of a script. Only the fields of its kind are meaningful.
struct ScriptStep {
  enum class Kind {
    WaitFrames,   // {"wait_frames":N}          frames
    WaitSeconds,  // {"wait_seconds":S}         seconds (real time)
    TouchDown,    // {"touch_down":[x,y]}       position
    TouchMove,    // {"touch_move":[x,y]}       position
    TouchUp,      // {"touch_up":true}
    KeyDown,      // {"key_down":"space"}       name
    Tap,          // {"tap":"ObjectName"}       name
    WaitEvent,    // {"wait_event":"name","timeout_seconds":S}   name, seconds
    Pause,        // {"pause":true|false}       paused
    Quit,         // {"quit":true}
    Bot,          // {"bot":"on"|"off"}          on
  };
  Kind kind = Kind::WaitFrames;
  int line = 0;          // 1-based line in the script file, for messages
  int64_t frames = 0;    // WaitFrames
  double seconds = 0.0;  // WaitSeconds; WaitEvent's timeout
  Vec2 position;         // touches: screen pixels, origin at the bottom-left corner
  std::string name;      // KeyDown's key, Tap's object, WaitEvent's event
  bool paused = false;   // Pause
  bool on = false;       // Bot
};

// A parsed script: the steps of every good line and one message per bad line.
//
// Format: one JSON object per line, holding exactly one step key (plus "timeout_seconds" for
// wait_event, which defaults to kDefaultEventTimeout seconds). Blank lines and lines whose first
// non-blank character is '#' are skipped. A line is bad when it is not JSON, not an object, has
// no step key, an unknown key or several step keys, a value of the wrong type, a negative count or
// duration, or a non-finite number. Each message reads "line N: what is wrong".
//
// A script file is at most kMaxBytes and kMaxLines lines (blank and comment lines count): far
// more than any real run needs, and small enough to read and hold at once. A longer script is
// one error at the first line past the limit; a file that is too large, a directory or a device
// is one error naming the path.
class AutomationScript {
 public:
  static constexpr double kDefaultEventTimeout = 10.0;
  static constexpr size_t kMaxBytes = size_t{4} << 20;
  static constexpr size_t kMaxLines = 100000;

  // Parses script text. Never throws.
  static AutomationScript Parse(std::string_view text);
  // Reads and parses a file; a file that cannot be read (see above) gives one error naming it.
  static AutomationScript Load(const std::string& path);

  bool ok() const { return errors_.empty(); }
  const std::vector<ScriptStep>& steps() const { return steps_; }
  const std::vector<std::string>& errors() const { return errors_; }
  // Every error on its own line (for the program's exit message).
  std::string ErrorText() const;

 private:
  std::vector<ScriptStep> steps_;
  std::vector<std::string> errors_;
};

}  // namespace cubby
