// Parser of automation scripts: JSON lines checked strictly, each fault reported with its line.
#include "engine/platform/AutomationScript.h"

#include <cmath>
#include <optional>

#include "engine/json/Json.h"

namespace cubby {

namespace {

// Turns script text into a list of steps and a list of error messages. Parse cuts the text into
// lines and hands each one to ParseLine, which finds its step key through the kStepKeys table and
// lets ReadValue check the value and fill the step. The helpers signal a bad value with false or
// an empty optional after setting the error text, and Parse puts the line number in front. A bad
// line does not stop the parse, so one run can report faults on several lines, but only the first
// fault of each line.
struct StepKey {
  const char* key;
  ScriptStep::Kind kind;
};
// A new kind needs a row here and a case in ReadValue; without the case its line is refused with
// no reason given.
constexpr StepKey kStepKeys[] = {
    {"wait_frames", ScriptStep::Kind::WaitFrames},
    {"wait_seconds", ScriptStep::Kind::WaitSeconds},
    {"touch_down", ScriptStep::Kind::TouchDown},
    {"touch_move", ScriptStep::Kind::TouchMove},
    {"touch_up", ScriptStep::Kind::TouchUp},
    {"key_down", ScriptStep::Kind::KeyDown},
    {"tap", ScriptStep::Kind::Tap},
    {"wait_event", ScriptStep::Kind::WaitEvent},
    {"pause", ScriptStep::Kind::Pause},
    {"quit", ScriptStep::Kind::Quit},
    {"bot", ScriptStep::Kind::Bot},
};
// Kept out of kStepKeys because it modifies a step: ParseLine tests for it before KindOf, so it
// never counts as a second step.
constexpr const char* kTimeoutKey = "timeout_seconds";

std::optional<ScriptStep::Kind> KindOf(const std::string& key) {
  for (const StepKey& s : kStepKeys)
    if (key == s.key) return s.kind;
  return std::nullopt;
}

// A finite JSON number, or an error.
std::optional<double> Number(const Json& v, const std::string& key, std::string& error) {
  if (!v.is_number()) {
    error = key + " takes a number, not " + JsonTypeName(v);
    return std::nullopt;
  }
  double d = v.get<double>();
  // A NaN would slip through the callers' range checks, since both NaN < 0 and NaN <= 0 are false.
  if (!std::isfinite(d)) {
    error = key + " must be a finite number";
    return std::nullopt;
  }
  return d;
}

std::optional<std::string> Name(const Json& v, const std::string& key, std::string& error) {
  if (!v.is_string()) {
    error = key + " takes a text, not " + JsonTypeName(v);
    return std::nullopt;
  }
  std::string s = v.get<std::string>();
  if (s.empty()) {
    error = key + " needs a non-empty name";
    return std::nullopt;
  }
  return s;
}

// Fills step from the value of its key; returns false with error for a bad value.
bool ReadValue(ScriptStep& step, const std::string& key, const Json& v, std::string& error) {
  using Kind = ScriptStep::Kind;
  switch (step.kind) {
    case Kind::WaitFrames: {
      // The test is on the stored type, not the value: 3.0 is held as a float and is refused just
      // like 3.5.
      if (!v.is_number_integer()) {
        error = key + " takes a whole number of frames, not " +
                (v.is_number() ? std::string("a fraction") : std::string(JsonTypeName(v)));
        return false;
      }
      if (!v.is_number_unsigned() && v.get<int64_t>() < 0) {
        error = key + " cannot be negative";
        return false;
      }
      // Above INT64_MAX the conversion to int64_t would wrap: 9223372036854775808 would turn into
      // a negative frame count.
      if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
        error = key + " is too large";
        return false;
      }
      step.frames = v.get<int64_t>();
      return true;
    }
    case Kind::WaitSeconds: {
      auto d = Number(v, key, error);
      if (!d) return false;
      if (*d < 0) {
        error = key + " cannot be negative";
        return false;
      }
      step.seconds = *d;
      return true;
    }
    case Kind::TouchDown:
    case Kind::TouchMove: {
      if (!v.is_array() || v.size() != 2) {
        error = key + " takes [x, y]";
        return false;
      }
      auto x = Number(v[0], key + " x", error);
      if (!x) return false;
      auto y = Number(v[1], key + " y", error);
      if (!y) return false;
      step.position = Vec2(static_cast<float>(*x), static_cast<float>(*y));
      // Number checked the doubles, but narrowing can still overflow: 1e39 is a finite double, yet
      // beyond the float maximum of about 3.4e38. Negative or off-screen positions are accepted.
      if (!std::isfinite(step.position.x) || !std::isfinite(step.position.y)) {
        error = key + " is out of range";
        return false;
      }
      return true;
    }
    case Kind::TouchUp:
    case Kind::Quit:
      // Only the JSON literal true matches; false, 1 and "true" are all refused.
      if (v != Json(true)) {
        error = key + " takes true";
        return false;
      }
      return true;
    case Kind::Pause:
      if (!v.is_boolean()) {
        error = key + " takes true or false, not " + JsonTypeName(v);
        return false;
      }
      step.paused = v.get<bool>();
      return true;
    case Kind::Bot:
      if (v != Json("on") && v != Json("off")) {
        error = key + " takes \"on\" or \"off\"";
        return false;
      }
      step.on = v == Json("on");
      return true;
    case Kind::KeyDown:
    case Kind::Tap:
    case Kind::WaitEvent: {
      auto s = Name(v, key, error);
      if (!s) return false;
      step.name = *s;
      return true;
    }
  }
  return false;
}

// Parses one non-blank, non-comment line; returns false with error when it is bad.
bool ParseLine(std::string_view text, ScriptStep& step, std::string& error) {
  Json doc;
  std::string jsonError;
  if (!ParseJson(text, doc, &jsonError)) {
    error = "not JSON (" + jsonError + ")";
    return false;
  }
  if (!doc.is_object()) {
    error = std::string("expected an object, found ") + JsonTypeName(doc);
    return false;
  }
  std::string stepKey;
  const Json* timeout = nullptr;
  // All keys are looked at before any value is read, so an unknown or second step key is reported
  // ahead of a bad value.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() == kTimeoutKey) {
      timeout = &*it;
      continue;
    }
    auto kind = KindOf(it.key());
    if (!kind) {
      error = "unknown key \"" + it.key() + "\"";
      return false;
    }
    if (!stepKey.empty()) {
      error = "several steps (\"" + stepKey + "\" and \"" + it.key() + "\"); one per line";
      return false;
    }
    stepKey = it.key();
    step.kind = *kind;
  }
  if (stepKey.empty()) {
    error = timeout ? "timeout_seconds without wait_event" : "no step in this line";
    return false;
  }
  // stepKey was copied from doc itself, so this lookup finds an existing entry and inserts
  // nothing; timeout, which points into doc, stays valid.
  if (!ReadValue(step, stepKey, doc[stepKey], error)) return false;
  if (timeout && step.kind != ScriptStep::Kind::WaitEvent) {
    error = "timeout_seconds belongs to wait_event, not " + stepKey;
    return false;
  }
  if (step.kind == ScriptStep::Kind::WaitEvent) {
    step.seconds = AutomationScript::kDefaultEventTimeout;
    if (timeout) {
      auto d = Number(*timeout, kTimeoutKey, error);
      if (!d) return false;
      // Stricter than wait_seconds, where zero is allowed.
      if (*d <= 0) {
        error = "timeout_seconds must be above zero";
        return false;
      }
      step.seconds = *d;
    }
  }
  return true;
}

}  // namespace

AutomationScript AutomationScript::Parse(std::string_view text) {
  AutomationScript script;
  int lineNumber = 0;
  size_t start = 0;
  // The empty remainder after a final newline is not a line.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Steps over the newline. With {"quit":true} and a final newline, end is 13 and start becomes
    // 14, the text's size, so the loop ends after one line. Without the newline, start lands one
    // past the size and ends it too.
    start = end + 1;
    ++lineNumber;
    // Tested before blank and comment lines are skipped, so they count as well. Steps already
    // parsed stay in the result, so callers need ok() to tell a cut-off script from a whole one.
    if (static_cast<size_t>(lineNumber) > kMaxLines) {
      script.errors_.push_back("line " + std::to_string(lineNumber) +
                               ": the script is longer than " + std::to_string(kMaxLines) +
                               " lines");
      break;
    }
    // Including the carriage return lets empty lines of a file with CRLF endings pass as blank.
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') continue;
    ScriptStep step;
    step.line = lineNumber;
    std::string error;
    if (ParseLine(line, step, error)) {
      script.steps_.push_back(std::move(step));
    } else {
      script.errors_.push_back("line " + std::to_string(lineNumber) + ": " + error);
    }
  }
  return script;
}

// A read failure yields one message without a line number and no steps; an empty file that reads
// well gives no steps and no errors, so ok() is true.
AutomationScript AutomationScript::Load(const std::string& path) {
  std::string text, why;
  if (!ReadFileLimited(path, kMaxBytes, text, &why)) {
    AutomationScript script;
    script.errors_.push_back("script " + path + " " + why);
    return script;
  }
  return Parse(text);
}

// Every message, the last included, ends in a newline; the result is empty when there are no
// errors.
std::string AutomationScript::ErrorText() const {
  std::string text;
  for (const std::string& e : errors_) text += e + "\n";
  return text;
}

}  // namespace cubby
