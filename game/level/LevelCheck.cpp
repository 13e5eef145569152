// The level check: parse faults plus the geometry of each map tested on its walk grid.
#include "game/level/LevelCheck.h"

#include <cstdio>

#include "engine/navigation/NavMeshWorld.h"
#include "game/level/CharacterPoints.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelNavigation.h"
#include "game/level/WalkGrid.h"

namespace cubby::game {
namespace {

// Collects the faults of level files as lines of text; an empty result means none were found.
// CheckLevels loads each path, gathers the parser's errors and warnings, and passes each level
// that parsed to CheckLevel. That tests the points on a walk grid first, then bakes navigation
// data and tests the hide points that passed. Positions are printed as x and z, since the checks
// concern places on the floor plan.
std::string Where(Vec3 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(p.x),
                static_cast<double>(p.z));
  return buf;
}

struct StartPoint {
  std::string label;  // "start.center" or "start point 3"
  Vec3 position;
};

}  // namespace

// Each fault reads "file: field: message", with fileName used only as that prefix. Checks continue
// after a fault, so one run lists problems across the whole level, but a single hide point or coin
// gets at most one line because its later tests are skipped once one fails.
std::vector<std::string> CheckLevel(const LevelData& level, std::string_view fileName) {
  std::vector<std::string> faults;
  std::string file(fileName);
  auto fault = [&](const std::string& field, const std::string& message) {
    faults.push_back(file + ": " + field + ": " + message);
  };

  if (level.hidePoints.size() < 3)
    fault("hidePoints",
          "a map needs at least 3 hide points, found " + std::to_string(level.hidePoints.size()));

  WalkGrid grid(level);
  // Faults of a point that has to stand free on the floor; false when it does not.
  auto standsFree = [&](const std::string& field, Vec3 p, const std::string& what) {
    // The floor test comes first, so a point outside the floor is reported as such and not also as
    // blocked.
    if (!grid.OnFloor(p)) {
      fault(field, what + " at " + Where(p) + " is off the floor");
      return false;
    }
    if (std::string blocker = grid.BlockerAt(p); !blocker.empty()) {
      fault(field, what + " at " + Where(p) + " is inside " + blocker);
      return false;
    }
    return true;
  };

  // The centre is listed ahead of the circle points; with a count of 6 that makes seven starts.
  std::vector<StartPoint> starts{{"start.center", level.startCenter}};
  for (int i = 0; i < CharacterPoints::count; ++i)
    starts.push_back({"start point " + std::to_string(i),
                      CharacterPoints::PointOnCircle(level.startCenter, level.startRadius, i)});
  std::vector<int> startRegions;
  // Runs parallel to startRegions, entry for entry. It points into starts, so starts must not grow
  // or be reordered from here on.
  std::vector<const StartPoint*> freeStarts;
  for (const StartPoint& s : starts) {
    // A circle point is derived from the centre and the radius, so its fault is filed under the
    // radius, while the centre has a field of its own.
    std::string field = s.label == "start.center" ? "start.center" : "start.radius";
    if (standsFree(field, s.position, s.label)) {
      startRegions.push_back(grid.RegionAt(s.position));
      freeStarts.push_back(&s);
    }
  }

  // A place is reachable when it shares the walk region of every start point that stands free.
  auto reachable = [&](const std::string& field, Vec3 p, const std::string& what) {
    int region = grid.RegionAt(p);
    // If no start point stands free, this loop does not run and every place counts as reachable;
    // the faults already filed for the starts explain the level's problem. A negative region
    // matches no start.
    for (size_t s = 0; s < startRegions.size(); ++s) {
      if (region < 0 || region != startRegions[s]) {
        fault(field, what + " at " + Where(p) + " cannot be reached from " + freeStarts[s]->label);
        return false;
      }
    }
    return true;
  };
  // Indices, not positions, so that the navigation pass can still name the original hidePoints
  // entry.
  std::vector<size_t> reachableHides;
  for (size_t i = 0; i < level.hidePoints.size(); ++i) {
    std::string field = "hidePoints[" + std::to_string(i) + "]";
    if (standsFree(field, level.hidePoints[i], "hide point") &&
        reachable(field, level.hidePoints[i], "hide point"))
      reachableHides.push_back(i);
  }

  // The same questions asked of the baked navigation data the characters will walk on: each
  // hide point on the surface, and a complete path to it from every start point.
  NavBuildResult baked =
      NavMeshBuilder::Build(LevelNavigation::MakeInput(level), LevelNavigation::Settings());
  // The baked data is dereferenced only after this test. A failed bake yields one fault for the
  // level, and the coin and puddle checks still run.
  if (!baked.ok()) {
    fault("walls", "the navigation bake failed: " + baked.error);
  } else {
    NavMeshWorld navigation;
    navigation.AddData(*baked.data);
    for (size_t i : reachableHides) {
      Vec3 p = level.hidePoints[i];
      std::string field = "hidePoints[" + std::to_string(i) + "]";
      NavHit hit;
      // The sample may snap to a surface up to 0.5 away, so the horizontal gap is tested as well:
      // a point whose nearest surface is 0.3 to the side is found but still counts as off the
      // mesh. Height is ignored in that second test.
      bool onMesh = navigation.SamplePosition(p, 0.5f, &hit) &&
                    Vec2::Distance(hit.position.XZ(), p.XZ()) <= 0.05f;
      if (!onMesh) {
        fault(field, "hide point at " + Where(p) + " is off the navigation mesh");
        continue;
      }
      for (const StartPoint* s : freeStarts) {
        NavPath path;
        navigation.CalculatePath(s->position, p, path);
        // Anything short of a complete path is a fault, and the first start that fails ends the
        // search for this hide point.
        if (path.status != NavPathStatus::Complete) {
          fault(field, "hide point at " + Where(p) + " has no navigation path from " + s->label);
          break;
        }
      }
    }
  }
  for (size_t i = 0; i < level.coins.size(); ++i) {
    std::string field = "coins[" + std::to_string(i) + "].position";
    if (standsFree(field, level.coins[i].position, "coin"))
      reachable(field, level.coins[i].position, "coin");
  }
  for (size_t i = 0; i < level.puddles.size(); ++i) {
    Vec3 p = level.puddles[i].position;
    // Only the puddle's centre is tested, and only against the floor; a puddle may overlap a wall
    // or lie out of reach without a fault.
    if (!grid.OnFloor(p))
      fault("puddles[" + std::to_string(i) + "].position",
            "puddle at " + Where(p) + " is off the floor");
  }
  return faults;
}

std::vector<std::string> CheckLevels(const std::vector<std::string>& files) {
  std::vector<std::string> faults;
  // An empty list means the shipped levels, so the message below can appear only in that case.
  std::vector<std::string> paths = files.empty() ? LevelFile::ShippedFiles() : files;
  if (paths.empty()) faults.push_back("levels: no level files found in the content folder");
  for (const std::string& path : paths) {
    LevelParseResult parsed = LevelFile::Load(path);
    faults.insert(faults.end(), parsed.errors.begin(), parsed.errors.end());
    faults.insert(faults.end(), parsed.warnings.begin(), parsed.warnings.end());
    // Without a successful parse there is no level to test, but its errors are already in the
    // list.
    if (!parsed.ok) continue;
    // Keeps what follows the last slash. With no slash, find_last_of gives npos, adding 1 wraps it
    // to 0, and the whole path is used.
    std::string name = path.substr(path.find_last_of('/') + 1);
    std::vector<std::string> geometry = CheckLevel(parsed.data, name);
    faults.insert(faults.end(), geometry.begin(), geometry.end());
  }
  return faults;
}

}  // namespace cubby::game
