// The program's --script file: JSON lines, one step each, that drive a run without a player
// (touches, keys, taps on named objects, waits, pause and quit). This is the parser.
#pragma once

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
  };
  Kind kind = Kind::WaitFrames;
  int line = 0;          // 1-based line in the script file, for messages
  int64_t frames = 0;    // WaitFrames
  double seconds = 0.0;  // WaitSeconds; WaitEvent's timeout
  Vec2 position;         // touches: screen pixels, origin at the bottom-left corner
  std::string name;      // KeyDown's key, Tap's object, WaitEvent's event
  bool paused = false;   // Pause
};

// A parsed script: the steps of every good line and one message per bad line.
//
// Format: one JSON object per line, holding exactly one step key (plus "timeout_seconds" for
// wait_event, which defaults to kDefaultEventTimeout seconds). Blank lines and lines whose first
// non-blank character is '#' are skipped. A line is bad when it is not JSON, not an object, has
// no step key, an unknown key or several step keys, a value of the wrong type, a negative count or
// duration, or a non-finite number. Each message reads "line N: what is wrong".
class AutomationScript {
 public:
  static constexpr double kDefaultEventTimeout = 10.0;

  // Parses script text. Never throws.
  static AutomationScript Parse(std::string_view text);
  // Reads and parses a file; an unreadable file gives one error naming the path.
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
