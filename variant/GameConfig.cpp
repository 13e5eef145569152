// GameConfig: defaults, reads and the configuration text.
#include "variant/GameConfig.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "core/StringUtil.h"
#include "engine/json/Json.h"
#include "engine/json/JsonReader.h"

namespace cubby::variant {

namespace {

// Looks up the game's tunable numbers by enum and lets a JSON text override the defaults set in
// the constructor. Values sit in one public map as int, float, text or vector, and the two getters
// convert whatever alternative they find. Apply turns each member name into an enum value through
// this table, edits a copy of the map and commits the copy at the end. The table is indexed by the
// enum's number, so its order has to follow GameParam exactly.
constexpr std::array<std::string_view, kGameParamCount> kNames = {"Speed",
                                                                  "AngleLerpFactor",
                                                                  "UnitRotateSpeed",
                                                                  "EnemySpeed",
                                                                  "GameStartDelayDuration",
                                                                  "CoinRadius",
                                                                  "CameraGameZoom",
                                                                  "CameraMenuZoom",
                                                                  "CameraSeekZoom",
                                                                  "CoinsByRescue",
                                                                  "AudibilityRadius",
                                                                  "MinDistanceToEnemy",
                                                                  "RescueReloadDuration"};

// Accepts one number with blanks or tabs around it and nothing else: " +2.5 " gives 2.5, while
// "2.5m" gives nothing because parsing stops before the end of the text.
std::optional<float> ParseFloat(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // std::from_chars takes a leading minus but no plus, so the plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars also reads "inf" and "nan" as floats, so the finite check is what turns them away.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// The search resumes behind the inserted text, which lets "," become ",:" without finding its own
// comma again for ever. from must not be empty, since an empty string matches at every position.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

}  // namespace

// A number outside the enum's range yields "?" rather than reading past the table, so the getters
// can build their exception text from it.
std::string_view GameParamName(GameParam param) {
  int i = static_cast<int>(param);
  return i >= 0 && i < kGameParamCount ? kNames[static_cast<size_t>(i)] : std::string_view("?");
}

// The match is exact and case-sensitive: "Speed" is found, "speed" is not.
std::optional<GameParam> GameParamFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<GameParam>(i);
  return std::nullopt;
}

GameConfig::GameConfig() {
  // Plain literals are stored as int and those with an f as float. GetValue hides the difference,
  // but code that reads ParamsMap directly has to handle both.
  ParamsMap = {
      {GameParam::Speed, 1},
      {GameParam::AngleLerpFactor, 10},
      {GameParam::UnitRotateSpeed, 300},
      {GameParam::EnemySpeed, 5.0f},
      {GameParam::GameStartDelayDuration, 3},
      {GameParam::CoinRadius, 1.0f},
      {GameParam::CameraGameZoom, 60},
      {GameParam::CameraMenuZoom, 88},
      {GameParam::CameraSeekZoom, 15},
      {GameParam::CoinsByRescue, 10.0f},
      {GameParam::AudibilityRadius, 10.0f},
      {GameParam::MinDistanceToEnemy, 5},
      {GameParam::RescueReloadDuration, 3},
  };
}

float GameConfig::GetValue(GameParam param) const {
  auto it = ParamsMap.find(param);
  if (it == ParamsMap.end()) throw std::out_of_range(std::string(GameParamName(param)));
  const Value& v = it->second;
  if (const int* i = std::get_if<int>(&v)) return static_cast<float>(*i);
  if (const float* f = std::get_if<float>(&v)) return *f;
  // Text is parsed anew on every call and stays text in the map, unlike in GetV3Value.
  if (const std::string* s = std::get_if<std::string>(&v)) return ParseFloat(*s).value_or(0.0f);
  // The vector is the one alternative left here, and its x component stands for the whole value.
  return std::get<Vec3>(v).x;
}

// Not const, because text that parses is replaced in the map by its vector, so later calls skip
// the parsing. Text that fails to parse stays as it was and ends in the invalid_argument below, as
// an int or float does.
Vec3 GameConfig::GetV3Value(GameParam param) {
  auto it = ParamsMap.find(param);
  if (it == ParamsMap.end()) throw std::out_of_range(std::string(GameParamName(param)));
  if (const std::string* s = std::get_if<std::string>(&it->second)) {
    Vec3 parsed;
    if (TryParseVector3(*s, parsed)) it->second = parsed;
  }
  // Looked up afresh because the assignment above destroys the string that s pointed to.
  if (const Vec3* v = std::get_if<Vec3>(&it->second)) return *v;
  throw std::invalid_argument(std::string(GameParamName(param)) + " is not a vector");
}

// Brings both notations to pieces of the form "label:number" and reads what follows each colon.
// Labels are not compared, so the numbers count by position, and pieces after the third are not
// looked at.
bool GameConfig::TryParseVector3(std::string_view text, Vec3& out) {
  std::string s(text);
  if (s.find('(') != std::string::npos) {
    // "(1, 2, 3)" becomes ":1,:2,:3" in these four steps, giving each number the colon that the
    // loop below looks for.
    ReplaceAll(s, "(", ":");
    ReplaceAll(s, ",", ",:");
    ReplaceAll(s, ")", "");
    ReplaceAll(s, " ", "");
  }
  // {"x":1,"y":2,"z":3} becomes {x:1,y:2,z:3 here; the brace left in front does no harm because it
  // stands before the first colon.
  for (std::string_view drop : {"\r", "\n", "}", "\""}) ReplaceAll(s, drop, "");
  std::vector<std::string> pieces = core::StringUtil::Split(s, ",");
  float values[3] = {0, 0, 0};
  int parsed = 0;
  for (size_t i = 0; i < 3 && i < pieces.size(); ++i) {
    size_t colon = pieces[i].find(':');
    if (colon == std::string::npos) break;
    std::optional<float> v = ParseFloat(std::string_view(pieces[i]).substr(colon + 1));
    if (!v) break;
    values[i] = *v;
    ++parsed;
  }
  // Written on failure too: "(1, 2)" gives 1, 2, 0 and the result false.
  out = {values[0], values[1], values[2]};
  return parsed == 3;
}

bool GameConfig::Apply(std::string_view text, GameConfig& config, std::string* error,
                       std::vector<std::string>* warnings) {
  JsonReader reader(Name);
  Json doc;
  auto fail = [&] {
    if (error) *error = reader.errors().empty() ? std::string(Name) : reader.errors().front();
    return false;
  };
  if (!reader.Parse(text, doc)) return fail();
  if (!reader.Object(doc, "")) return fail();
  const Json* params = reader.Member(doc, "", "ParamsMap");
  if (!params || params->is_null()) return true;
  if (!reader.Object(*params, "ParamsMap")) return fail();
  // Overrides go into a copy, so config keeps its old map until the whole text has been gone
  // through.
  std::map<GameParam, Value> next = config.ParamsMap;
  for (auto it = params->begin(); it != params->end(); ++it) {
    const std::string path = JsonReader::Key("ParamsMap", it.key());
    std::optional<GameParam> param = GameParamFromName(it.key());
    if (!param) {
      reader.Warning(path, "unknown parameter (ignored)");
      continue;
    }
    const Json& v = it.value();
    // Integers that fit an int stay int. 3000000000 does not fit, so it goes to the next branch
    // and is stored as a float.
    if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX) {
      next[*param] = static_cast<int>(v.get<int64_t>());
    } else if (v.is_number()) {
      double d = v.get<double>();
      // The limit lies just under the largest float, about 3.4e38, because converting a double
      // beyond the float range is undefined. 1e39 therefore gives a warning and leaves the
      // parameter alone.
      if (!std::isfinite(d) || std::fabs(d) > 3.0e38) {
        reader.Warning(path, "expected a number a float can hold; the default stays");
        continue;
      }
      next[*param] = static_cast<float>(d);
    } else {
      reader.Number(v, path, "the default stays");  // records "expected a number, found ..."
    }
  }
  config.ParamsMap = std::move(next);
  // Errors recorded in the loop concern single parameters and do not fail the call, so they are
  // handed over as warnings, after the reader's own.
  if (warnings) {
    for (const std::string& w : reader.warnings()) warnings->push_back(w);
    for (const std::string& e : reader.errors()) warnings->push_back(e);
  }
  return true;
}

}  // namespace cubby::variant
