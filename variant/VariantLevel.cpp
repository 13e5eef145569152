// VariantLevelFile: a field-by-field reader that never throws and names every fault's path.
#include "variant/VariantLevel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/json/Json.h"
#include "engine/json/JsonReader.h"
#include "engine/platform/Settings.h"

namespace cubby::variant {

namespace {

// Turns a level's JSON text into VariantLevelData and checks where the level's objects stand.
// Parse takes the fields through small helpers that return nothing both for an absent and for a
// refused value, so the defaults in the data stay, while JsonReader gathers the messages. The
// errors decide at the end: one is enough to swap the whole level for the fallback room. Load does
// the disk work and hands the text to Parse. CheckPlacement is a separate step over finished data;
// Parse does not call it, so a level can parse and still have a coin in a wall.
constexpr double kMaxCoordinate = 1000.0;

std::optional<Vec2> Pair(JsonReader& r, const Json& obj, const std::string& path, const char* key,
                         bool required, double min, double max) {
  const Json* j = r.Member(obj, path, key, required);
  if (!j) return std::nullopt;
  std::string p = JsonReader::Key(path, key);
  // The array and size tests come first, so the elements are read only when there are exactly two;
  // a list of three is refused too.
  if (!j->is_array() || j->size() != 2 || !(*j)[0].is_number() || !(*j)[1].is_number()) {
    r.Error(p, std::string("expected a list of 2 numbers, found ") + JsonTypeName(*j));
    return std::nullopt;
  }
  double a = (*j)[0].get<double>(), b = (*j)[1].get<double>();
  // A NaN compares false with both bounds and would slip through the range test, hence the finite
  // test.
  if (!std::isfinite(a) || !std::isfinite(b) || a < min || a > max || b < min || b > max) {
    r.Error(p, "numbers out of range [" + std::to_string(static_cast<int>(min)) + ", " +
                   std::to_string(static_cast<int>(max)) + "]");
    return std::nullopt;
  }
  return Vec2{static_cast<float>(a), static_cast<float>(b)};
}

// The field is optional: callers chain value_or to supply the default, which also fills in for a
// refused value.
std::optional<float> Scalar(JsonReader& r, const Json& obj, const std::string& path,
                            const char* key, double min, double max) {
  const Json* j = r.Member(obj, path, key, false);
  if (!j) return std::nullopt;
  std::optional<double> v = r.Number(*j, JsonReader::Key(path, key), min, max);
  if (!v) return std::nullopt;
  return static_cast<float>(*v);
}

std::optional<Color> ColorField(JsonReader& r, const Json& obj, const std::string& path,
                                const char* key) {
  const Json* j = r.Member(obj, path, key, false);
  if (!j) return std::nullopt;
  std::string p = JsonReader::Key(path, key);
  std::optional<std::string> s = r.String(*j, p);
  if (!s) return std::nullopt;
  // With the length fixed at 7, index 0 exists and the search from index 1 covers the six digits,
  // so stoul below can neither throw nor exceed 0xFFFFFF: "#7FB7E6" gives 0x7FB7E6.
  if (s->size() != 7 || (*s)[0] != '#' ||
      s->find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
    r.Error(p, "expected a colour \"#rrggbb\", found \"" + s->substr(0, 16) + "\"");
    return std::nullopt;
  }
  return Color::Hex(static_cast<uint32_t>(std::stoul(s->substr(1), nullptr, 16)));
}

// Distance from p to the rectangle centred at c with half extents h, turned by yawDeg.
float DistanceToBox(Vec2 p, Vec2 c, Vec2 h, float yawDeg) {
  // Into the box's frame: its local +x is world (cos yaw, -sin yaw), its +z (sin yaw, cos yaw).
  float a = yawDeg * kDeg2Rad;
  // Vec2's y carries world z. At yaw 90 a point one unit along +z has d = (0, 1), so lx = -1 and
  // lz = 0.
  Vec2 d = p - c;
  float lx = d.x * std::cos(a) - d.y * std::sin(a);
  float lz = d.x * std::sin(a) + d.y * std::cos(a);
  // How far the point lies beyond the box on each axis, 0 when within it: half extents (6, 0.2)
  // and local (7, 1.2) give 1 and 1, a distance of about 1.41.
  float ox = std::max(std::fabs(lx) - h.x, 0.0f), oz = std::max(std::fabs(lz) - h.y, 0.0f);
  if (std::fabs(lx) <= h.x && std::fabs(lz) <= h.y) return -1.0f;  // inside
  return std::sqrt(ox * ox + oz * oz);
}

}  // namespace

// Needs no file, so it works when reading failed. The walls are centred on the floor's edges: at 6
// with a thickness of 0.4, their inner faces stand at 5.8. Colours keep the struct's defaults.
VariantLevelData VariantLevelData::Fallback(std::string name) {
  VariantLevelData d;
  d.name = std::move(name);
  d.title = "Room";
  d.floorSize = {12, 12};
  d.duration = 30;
  d.walls = {
      {{0, 6}, {12, 0.4f}}, {{0, -6}, {12, 0.4f}}, {{6, 0}, {0.4f, 12}}, {{-6, 0}, {0.4f, 12}}};
  d.units = {{{0, -4}, 0}, {{-3, 3}, 180}, {{3, 3}, 180}};
  return d;
}

VariantLevelParse VariantLevelFile::Parse(std::string_view text, const std::string& label) {
  VariantLevelParse out;
  JsonReader r(label);
  Json doc;
  VariantLevelData& d = out.data;
  std::string name = std::filesystem::path(label).stem().string();
  d.name = name;
  d.title = name;
  if (r.Parse(text, doc) && r.Object(doc, "")) {
    // A new field has to be listed here as well as read below, or files that use it draw a
    // warning.
    r.CheckKeys(doc, "",
                {"title", "floor", "floorColor", "wallColor", "duration", "walls", "doors", "units",
                 "coins"});
    if (const Json* t = r.Member(doc, "", "title"))
      if (auto s = r.String(*t, "title", true)) d.title = s->substr(0, 40);
    if (auto f = Pair(r, doc, "", "floor", true, 4, kMaxFloor)) d.floorSize = *f;
    if (auto c = ColorField(r, doc, "", "floorColor")) d.floorColor = *c;
    if (auto c = ColorField(r, doc, "", "wallColor")) d.wallColor = *c;
    if (auto v = Scalar(r, doc, "", "duration", 0, 3600)) d.duration = *v;
    r.ForEach(doc, "", "walls", false, kMaxWalls, [&](const Json& w, const std::string& p) {
      if (!r.Object(w, p)) return;
      r.CheckKeys(w, p, {"center", "size", "rotation", "height"});
      LevelWall wall;
      auto c = Pair(r, w, p, "center", true, -kMaxCoordinate, kMaxCoordinate);
      auto s = Pair(r, w, p, "size", true, 0.05, kMaxFloor);
      // Tested after both reads, so a wall with a bad center and a bad size gets both messages.
      if (!c || !s) return;
      wall.center = *c;
      wall.size = *s;
      wall.rotation = Scalar(r, w, p, "rotation", -360, 360).value_or(0);
      wall.height = Scalar(r, w, p, "height", 0.2, 10).value_or(wall.height);
      d.walls.push_back(wall);
    });
    r.ForEach(doc, "", "doors", false, kMaxDoors, [&](const Json& j, const std::string& p) {
      if (!r.Object(j, p)) return;
      r.CheckKeys(j, p,
                  {"center", "width", "rotation", "angleOffset", "lerpFactor", "speedFading"});
      LevelDoorData door;
      auto c = Pair(r, j, p, "center", true, -kMaxCoordinate, kMaxCoordinate);
      if (!c) return;
      door.center = *c;
      door.width = Scalar(r, j, p, "width", 0.6, 6).value_or(door.width);
      door.rotation = Scalar(r, j, p, "rotation", -360, 360).value_or(0);
      door.angleOffset = Scalar(r, j, p, "angleOffset", 0, 90).value_or(door.angleOffset);
      door.lerpFactor = Scalar(r, j, p, "lerpFactor", 0, 100).value_or(door.lerpFactor);
      door.speedFading = Scalar(r, j, p, "speedFading", 0, 1).value_or(door.speedFading);
      d.doors.push_back(door);
    });
    r.ForEach(doc, "", "units", true, kMaxUnits, [&](const Json& j, const std::string& p) {
      if (!r.Object(j, p)) return;
      r.CheckKeys(j, p, {"position", "rotation"});
      auto pos = Pair(r, j, p, "position", true, -kMaxCoordinate, kMaxCoordinate);
      if (!pos) return;
      d.units.push_back({*pos, Scalar(r, j, p, "rotation", -360, 360).value_or(0)});
    });
    // Counted only when nothing else failed so far: a unit dropped for its own fault would lower
    // the count and add a misleading message.
    if (r.errors().empty() && d.units.size() < kMinUnits)
      r.Error("units", "expected at least " + std::to_string(kMinUnits) +
                           " units (the seeker and a hider), found " +
                           std::to_string(d.units.size()));
    r.ForEach(doc, "", "coins", false, kMaxCoins, [&](const Json& j, const std::string& p) {
      if (!r.Object(j, p)) return;
      r.CheckKeys(j, p, {"position", "value"});
      auto pos = Pair(r, j, p, "position", true, -kMaxCoordinate, kMaxCoordinate);
      int value = 1;
      if (const Json* v = r.Member(j, p, "value"))
        if (auto n = r.Integer(*v, JsonReader::Key(p, "value"), 1, 1000))
          value = static_cast<int>(*n);
      if (pos) d.coins.push_back({*pos, value});
    });
  }
  out.errors = r.TakeErrors();
  out.warnings = r.TakeWarnings();
  // d refers to out.data, so this replaces everything read so far, valid fields included. Warnings
  // are kept.
  if (!out.errors.empty()) d = VariantLevelData::Fallback(name);
  return out;
}

VariantLevelParse VariantLevelFile::Load(const std::string& path) {
  std::string label = std::filesystem::path(path).filename().string();
  std::string text, why;
  // A file that cannot be read has no text for Parse, so the error and the fallback room are made
  // here in the same form.
  if (!ReadFileLimited(path, kMaxBytes, text, &why)) {
    VariantLevelParse out;
    out.errors.push_back(label + ": " + why);
    out.data = VariantLevelData::Fallback(std::filesystem::path(path).stem().string());
    return out;
  }
  return Parse(text, label);
}

std::vector<std::string> VariantLevelFile::ShippedFiles() {
  std::vector<std::string> files;
  std::error_code ec;
  std::filesystem::path dir(ContentFolder::File("variant/levels"));
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    std::string n = e.path().filename().string();
    if (e.is_regular_file(ec) && n.rfind("level", 0) == 0 && e.path().extension() == ".json")
      files.push_back(e.path().string());
  }
  // Plain text order decides the play order: level10.json sorts before level2.json, so numbers
  // need leading zeros.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> VariantLevelFile::CheckPlacement(const VariantLevelData& level,
                                                          const std::string& label) {
  std::vector<std::string> faults;
  // A unit's body and a coin's pick-up circle must be clear of walls and door leaves.
  const float clearance = 0.3f;
  auto check = [&](Vec2 p, const std::string& what) {
    // The floor is centred on the origin: a side of 12 allows positions up to 5.7 from the middle.
    if (std::fabs(p.x) > level.floorSize.x / 2 - clearance ||
        std::fabs(p.y) > level.floorSize.y / 2 - clearance)
      faults.push_back(label + ": " + what + ": off the floor");
    for (size_t i = 0; i < level.walls.size(); ++i) {
      const LevelWall& w = level.walls[i];
      // DistanceToBox gives -1 inside the box, so this one comparison covers both inside and too
      // close.
      if (DistanceToBox(p, w.center, w.size * 0.5f, w.rotation) < clearance)
        faults.push_back(label + ": " + what + ": inside walls[" + std::to_string(i) + "]");
    }
    for (size_t i = 0; i < level.doors.size(); ++i) {
      const LevelDoorData& door = level.doors[i];
      // The leaf swings about its middle: keep out of the circle it sweeps.
      if (Vec2::Distance(p, door.center) < door.width / 2 + clearance)
        faults.push_back(label + ": " + what + ": in the swing of doors[" + std::to_string(i) +
                         "]");
    }
  };
  for (size_t i = 0; i < level.units.size(); ++i)
    check(level.units[i].position, "units[" + std::to_string(i) + "]");
  for (size_t i = 0; i < level.coins.size(); ++i)
    check(level.coins[i].position, "coins[" + std::to_string(i) + "]");
  return faults;
}

}  // namespace cubby::variant
