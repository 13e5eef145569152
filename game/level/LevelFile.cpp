// Level file parsing: a field-by-field reader that never throws and names every fault's path.
#include "game/level/LevelFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <set>

#include "engine/json/Json.h"
#include "engine/json/JsonReader.h"
#include "engine/platform/Settings.h"

namespace cubby::game {
namespace {

// Coordinates beyond this are certainly typing mistakes and would upset the navigation bake.
constexpr double kMaxCoordinate = 1000.0;
// Maps are small; this bounds the work of the level check's grid.
constexpr float kMaxFloorSize = 100.0f;

const char* TypeName(const Json& j) { return JsonTypeName(j); }

// Walks one document, recording "file: path: message" for each fault it meets.
class Reader {
 public:
  // The JsonReader is borrowed and gathers the messages, so it must outlive this object; Finish
  // takes the errors and warnings from it once Document has run.
  explicit Reader(JsonReader& r) : r_(r) {}

  // An empty path stands for the document itself, as in Document's first check.
  void Error(const std::string& path, const std::string& message) { r_.Error(path, message); }

  // Each known list has to match the Member calls that read the same object. A key that is read
  // but not listed would be reported as unknown even though its value is used.
  void CheckKeys(const Json& obj, const std::string& path,
                 std::initializer_list<std::string_view> known) {
    r_.CheckKeys(obj, path, known);
  }

  static std::string Join(const std::string& path, std::string_view key) {
    return JsonReader::Key(path, key);
  }

  // The member key of obj, or nullptr (with a "missing field" error when required).
  const Json* Member(const Json& obj, const std::string& path, const char* key, bool required) {
    return r_.Member(obj, path, key, required);
  }

  // The limit holds for every number read this way, not just coordinates: a duration of 1000
  // passes and 1000.5 fails, and a rotation must lie within 1000 degrees either way. Callers add
  // their own tighter limits.
  std::optional<double> Number(const Json& j, const std::string& path) {
    if (!j.is_number()) {
      Error(path, std::string("expected a number, found ") + TypeName(j));
      return std::nullopt;
    }
    double v = j.get<double>();
    // The finite test is needed beside the limit because a NaN compares false with everything and
    // would slip past the second half. Both tests run on the double, before callers narrow it to
    // float.
    if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) {
      Error(path, "number out of range");
      return std::nullopt;
    }
    return v;
  }

  // A list of exactly n numbers.
  std::optional<std::vector<float>> Numbers(const Json& j, const std::string& path, size_t n) {
    // All or nothing: reading stops at the first bad entry, so one list gives at most one message
    // and callers never see a partly filled vector. Callers may therefore index the result up to n
    // - 1 without checking its size.
    std::string expected = "expected a list of " + std::to_string(n) + " numbers";
    if (!j.is_array()) {
      Error(path, expected + ", found " + TypeName(j));
      return std::nullopt;
    }
    if (j.size() != n) {
      Error(path, expected + ", found " + std::to_string(j.size()) + " entries");
      return std::nullopt;
    }
    std::vector<float> v;
    for (size_t i = 0; i < n; ++i) {
      if (!j[i].is_number()) {
        Error(path, expected + ", entry " + std::to_string(i) + " is " + TypeName(j[i]));
        return std::nullopt;
      }
      double d = j[i].get<double>();
      // The path names the whole list, so the entry's index goes into the message text.
      if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate) {
        Error(path, "entry " + std::to_string(i) + " out of range");
        return std::nullopt;
      }
      v.push_back(static_cast<float>(d));
    }
    return v;
  }

  // Entries are taken in the order x, y, z.
  std::optional<Vec3> Vector3(const Json& j, const std::string& path) {
    auto v = Numbers(j, path, 3);
    if (!v) return std::nullopt;
    return Vec3{(*v)[0], (*v)[1], (*v)[2]};
  }

  // Both entries strictly positive.
  std::optional<Vec2> Size2(const Json& j, const std::string& path) {
    auto v = Numbers(j, path, 2);
    if (!v) return std::nullopt;
    // The second entry lands in Vec2's y but means the extent along z, for floors and puddles
    // alike. Zero is refused as well as negative sizes.
    if ((*v)[0] <= 0 || (*v)[1] <= 0) {
      Error(path, "sizes must be above 0");
      return std::nullopt;
    }
    return Vec2{(*v)[0], (*v)[1]};
  }

  std::optional<Vec3> Size3(const Json& j, const std::string& path) {
    auto v = Vector3(j, path);
    if (!v) return std::nullopt;
    // These are full edge lengths; a box without thickness on any axis is refused, so later code
    // can halve them and always get a positive half extent.
    if (v->x <= 0 || v->y <= 0 || v->z <= 0) {
      Error(path, "sizes must be above 0");
      return std::nullopt;
    }
    return v;
  }

  // A list of 3 or 4 numbers in [0, 1], or a "#rrggbb" string.
  std::optional<Color> Colour(const Json& j, const std::string& path) {
    if (j.is_string()) {
      const std::string& s = j.get_ref<const std::string&>();
      // This check is what makes the conversion below sure to succeed: std::stoul throws on text
      // without digits, while exactly six hex digits always parse and fit in 32 bits. The length
      // is tested first so that s[0] exists, and the cast to unsigned char is needed because
      // std::isxdigit is undefined for negative char values.
      bool hex = s.size() == 7 && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
                   return std::isxdigit(static_cast<unsigned char>(c));
                 });
      if (!hex) {
        Error(path, "expected a colour \"#rrggbb\" or a list of 3 or 4 numbers");
        return std::nullopt;
      }
      // For example "#6f8fb3" loses its '#' and becomes 0x6f8fb3.
      return Color::Hex(static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16)));
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
      Error(path, std::string("expected a colour \"#rrggbb\" or a list of 3 or 4 numbers, found ") +
                      (j.is_array() ? "a list of " + std::to_string(j.size()) : TypeName(j)));
      return std::nullopt;
    }
    // Alpha starts at 1, so a list of three numbers gives an opaque colour.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) {
        Error(path, "colour entry " + std::to_string(i) + " is " + TypeName(j[i]));
        return std::nullopt;
      }
      double d = j[i].get<double>();
      // Written as a negated range so that a NaN, for which both comparisons are false, is refused
      // too.
      if (!(d >= 0.0 && d <= 1.0)) {
        Error(path, "colour entries must lie in 0 to 1");
        return std::nullopt;
      }
      c[i] = static_cast<float>(d);
    }
    return Color{c[0], c[1], c[2], c[3]};
  }

  // Calls each(item, itemPath) for every entry of a list member; a missing optional list is
  // empty, and a list longer than a level may hold is one error.
  template <typename F>
  void List(const Json& obj, const std::string& path, const char* key, bool required, F each) {
    // The callback handles its own faults and simply returns on a bad entry, so the entries after
    // it are still checked.
    r_.ForEach(obj, path, key, required, LevelFile::kMaxListEntries, each);
  }

  bool Object(const Json& j, const std::string& path) { return r_.Object(j, path); }

  // The fields shared by walls and doors. Only boxes are supported; "shape" may say so.
  std::optional<LevelBox> Box(const Json& j, const std::string& path) {
    // Faults clear good instead of returning at once, so a single pass reports every bad field of
    // the box. The caller gets a box only when all of them were right, never one with default
    // values standing in for bad ones.
    LevelBox box;
    bool good = true;
    if (const Json* shape = Member(j, path, "shape", false)) {
      if (!shape->is_string()) {
        Error(Join(path, "shape"), std::string("expected a string, found ") + TypeName(*shape));
        good = false;
      } else if (shape->get_ref<const std::string&>() != "box") {
        Error(Join(path, "shape"),
              "unknown shape \"" + shape->get_ref<const std::string&>() + "\" (expected \"box\")");
        good = false;
      }
    }
    if (const Json* c = Member(j, path, "center", true)) {
      if (auto v = Vector3(*c, Join(path, "center")))
        box.center = *v;
      else
        good = false;
    } else {
      good = false;
    }
    if (const Json* s = Member(j, path, "size", true)) {
      if (auto v = Size3(*s, Join(path, "size")))
        box.size = *v;
      else
        good = false;
    } else {
      good = false;
    }
    // Rotation may be left out and then stays 0. The value is kept as written, without wrapping:
    // 450 stays 450 rather than becoming 90.
    if (const Json* r = Member(j, path, "rotation", false)) {
      if (auto v = Number(*r, Join(path, "rotation")))
        box.rotationY = static_cast<float>(*v);
      else
        good = false;
    }
    if (!good) return std::nullopt;
    return box;
  }

  // Good values go straight into d even when other fields fail, so d may be half filled on return.
  // That does no harm because Finish replaces the whole level as soon as there is one error. An
  // optional field that is absent keeps the default from LevelData.
  void Document(const Json& doc, LevelData& d) {
    // Stopping here gives one clear message instead of a missing-field error for each required
    // member.
    if (!doc.is_object()) {
      Error("", std::string("expected a level object, found ") + TypeName(doc));
      return;
    }
    CheckKeys(doc, "",
              {"name", "floor", "wallColor", "walls", "doors", "hidePoints", "coins", "puddles",
               "start", "duration", "minHiderSeekCount"});

    if (const Json* n = Member(doc, "", "name", true)) {
      if (n->is_string() && !n->get_ref<const std::string&>().empty())
        d.name = n->get_ref<const std::string&>();
      else
        Error("name", "expected a non-empty string");
    }

    // The members are looked up only when floor is an object, so a floor of the wrong type is
    // reported once and not again for its size and color.
    if (const Json* floor = Member(doc, "", "floor", true); floor && Object(*floor, "floor")) {
      CheckKeys(*floor, "floor", {"size", "color"});
      if (const Json* s = Member(*floor, "floor", "size", true)) {
        if (auto v = Size2(*s, "floor.size")) {
          // Tighter than the general number limit: 100 by 100 passes, while 100 by 100.5 is an
          // error and leaves the default size in d.
          if (v->x <= kMaxFloorSize && v->y <= kMaxFloorSize)
            d.floorSize = *v;
          else
            Error("floor.size", "a floor is at most 100 m across");
        }
      }
      if (const Json* c = Member(*floor, "floor", "color", true))
        if (auto v = Colour(*c, "floor.color")) d.floorColor = *v;
    }
    if (const Json* c = Member(doc, "", "wallColor", true))
      if (auto v = Colour(*c, "wallColor")) d.wallColor = *v;

    // A bad wall is skipped, which would shift the indices of those after it, but it also records
    // an error and the level is then dropped. In a level that is kept, walls[i] is therefore the
    // file's walls[i], and messages built later from the index point at the right entry. The same
    // holds for the other lists.
    List(doc, "", "walls", true, [&](const Json& w, const std::string& p) {
      if (!Object(w, p)) return;
      CheckKeys(w, p, {"shape", "center", "size", "rotation"});
      if (auto box = Box(w, p)) d.walls.push_back(*box);
    });
    List(doc, "", "doors", false, [&](const Json& w, const std::string& p) {
      if (!Object(w, p)) return;
      CheckKeys(w, p, {"shape", "center", "size", "rotation", "passable"});
      LevelDoor door;
      bool good = true;
      if (const Json* pass = Member(w, p, "passable", false)) {
        if (pass->is_boolean())
          door.passable = pass->get<bool>();
        else {
          Error(Join(p, "passable"), std::string("expected true/false, found ") + TypeName(*pass));
          good = false;
        }
      }
      // Box is called even when passable was wrong, so faults in both are reported together.
      auto box = Box(w, p);
      if (box && good) {
        door.box = *box;
        d.doors.push_back(door);
      }
    });
    List(doc, "", "hidePoints", true, [&](const Json& h, const std::string& p) {
      if (auto v = Vector3(h, p)) d.hidePoints.push_back(*v);
    });
    List(doc, "", "coins", false, [&](const Json& c, const std::string& p) {
      if (!Object(c, p)) return;
      CheckKeys(c, p, {"position", "value"});
      LevelCoin coin;
      bool good = true;
      if (const Json* pos = Member(c, p, "position", true)) {
        if (auto v = Vector3(*pos, Join(p, "position")))
          coin.position = *v;
        else
          good = false;
      } else {
        good = false;
      }
      if (const Json* val = Member(c, p, "value", false)) {
        // Only numbers written as integers count: 5 is accepted and 5.0 is refused, since the
        // parser stores it as floating point. The range is tested on the 64-bit value so that the
        // cast to int cannot lose anything.
        if (val->is_number_integer() && val->get<int64_t>() >= 1 && val->get<int64_t>() <= 1000)
          coin.value = static_cast<int>(val->get<int64_t>());
        else {
          Error(Join(p, "value"), "expected a whole number from 1 to 1000");
          good = false;
        }
      }
      if (good) d.coins.push_back(coin);
    });
    List(doc, "", "puddles", false, [&](const Json& c, const std::string& p) {
      if (!Object(c, p)) return;
      CheckKeys(c, p, {"position", "size", "color"});
      LevelPuddle puddle;
      bool good = true;
      if (const Json* pos = Member(c, p, "position", true)) {
        if (auto v = Vector3(*pos, Join(p, "position")))
          puddle.position = *v;
        else
          good = false;
      } else {
        good = false;
      }
      if (const Json* s = Member(c, p, "size", true)) {
        if (auto v = Size2(*s, Join(p, "size")))
          puddle.size = *v;
        else
          good = false;
      } else {
        good = false;
      }
      // Unlike a coin's value, a puddle's colour is required, although LevelPuddle has a default
      // for it.
      if (const Json* col = Member(c, p, "color", true)) {
        if (auto v = Colour(*col, Join(p, "color")))
          puddle.color = *v;
        else
          good = false;
      } else {
        good = false;
      }
      if (good) d.puddles.push_back(puddle);
    });

    if (const Json* start = Member(doc, "", "start", true); start && Object(*start, "start")) {
      CheckKeys(*start, "start", {"center", "radius"});
      if (const Json* c = Member(*start, "start", "center", true))
        if (auto v = Vector3(*c, "start.center")) d.startCenter = *v;
      // Without a radius the circle keeps LevelData's default of 1.6 m.
      if (const Json* r = Member(*start, "start", "radius", false)) {
        if (auto v = Number(*r, "start.radius")) {
          if (*v > 0)
            d.startRadius = static_cast<float>(*v);
          else
            Error("start.radius", "must be above 0");
        }
      }
    }
    if (const Json* t = Member(doc, "", "duration", true)) {
      if (auto v = Number(*t, "duration")) {
        // Together with the limit in Number this keeps the duration above 0 and at most 1000
        // seconds.
        if (*v > 0)
          d.duration = static_cast<float>(*v);
        else
          Error("duration", "must be above 0 seconds");
      }
    }
    if (const Json* m = Member(doc, "", "minHiderSeekCount", true)) {
      if (auto v = Number(*m, "minHiderSeekCount")) {
        // Six hiders per level: a target above six could never be met, below one always is.
        if (*v >= 1 && *v <= 6)
          d.minHiderSeekCount = static_cast<float>(*v);
        else
          Error("minHiderSeekCount", "must lie in 1 to 6");
      }
    }
  }

 private:
  JsonReader& r_;
};

}  // namespace

// Builds the room in code, without reading any file, so it is there when the content is not. The
// walls are centred on the floor's edges at 8 m and are 0.3 m thick, so their inner faces lie at
// 7.85 m and hide points at 7 m keep 0.85 m from them. Colours, start radius, duration and catch
// target stay at LevelData's defaults.
LevelData LevelData::Fallback() {
  LevelData d;
  d.name = "Fallback";
  d.floorSize = {16, 16};
  // Centring each wall at h / 2 = 1 m makes it stand on the floor, from y = 0 to y = 2.
  const float h = 2.0f, t = 0.3f, half = 8.0f;
  d.walls = {{{0, h / 2, half}, {16, h, t}, 0},
             {{0, h / 2, -half}, {16, h, t}, 0},
             {{half, h / 2, 0}, {t, h, 16}, 0},
             {{-half, h / 2, 0}, {t, h, 16}, 0}};
  d.hidePoints = {{-7, 0, -7}, {7, 0, -7}, {-7, 0, 7}, {7, 0, 7}, {0, 0, 7}, {0, 0, -7}};
  d.startCenter = {0, 0, 0};
  return d;
}

namespace {
// Shared end of Parse and Load; doc is null when the text could not be read as JSON. Success is
// judged by the recorded errors alone, so Document has to run before they are taken, and a failed
// read must have left its own error in r.
LevelParseResult Finish(JsonReader& r, const Json* doc) {
  LevelParseResult result;
  if (doc) Reader(r).Document(*doc, result.data);
  result.errors = r.TakeErrors();
  result.warnings = r.TakeWarnings();
  result.ok = result.errors.empty();
  // Replaces everything read so far, so callers never get a mix of file values and defaults.
  if (!result.ok) result.data = LevelData::Fallback();
  return result;
}
}  // namespace

LevelParseResult LevelFile::Parse(std::string_view text, std::string_view fileName) {
  JsonReader r{std::string(fileName)};
  Json doc;
  bool parsed = r.Parse(text, doc);
  return Finish(r, parsed ? &doc : nullptr);
}

LevelParseResult LevelFile::Load(const std::string& path) {
  JsonReader r(std::filesystem::path(path).filename().string());
  Json doc;
  bool parsed = r.Load(path, kMaxBytes, doc);
  return Finish(r, parsed ? &doc : nullptr);
}

// With the error_code overload a folder that is missing or cannot be opened gives an empty list
// instead of an exception.
std::vector<std::string> LevelFile::ShippedFiles() {
  std::vector<std::string> files;
  std::error_code ec;
  std::filesystem::path folder = ContentFolder::File("levels");
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && name.starts_with("level") && name.ends_with(".json"))
      files.push_back(entry.path().string());
  }
  // Directory order is unspecified, so sorting makes the result repeatable. The order is by text,
  // not by number: level10.json comes before level2.json, while level02.json comes before
  // level10.json.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace cubby::game
