// The peer scenario: one fixed workload that a general-purpose engine also runs, so that the
// two step costs can be compared. Map: peer-map.json beside this file (floor, walls, open door
// leaves, hide points, the seeker's start). Seven capsule characters (0 the seeker, 1-6 hiders)
// walk navigation paths between hide points with the character mover; every step the seeker
// runs its catch and hearing tests and every other step a fan of 31 rays. Prints one line:
// the median microseconds per 1/60 s step over 20,000 steps after 60 warm-up steps, and the
// work counters that show both runs did the same work.
//
// Usage: bench_peer_scenario [--bullet-queries] [--help] [map.json] [steps]
// (--bullet-queries answers rays and sweeps with Bullet's general queries, for comparison.)
// Arguments may come in any order: a whole number is the step count, any other the map.
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"

namespace cubby {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmupSteps = 60;
constexpr int kCharacters = 7;
constexpr float kCapsuleRadius = 0.3f, kCapsuleHeight = 1.8f;
constexpr float kEyeHeight = 1.2f;
constexpr float kCornerReach = 0.25f;
constexpr int kStuckWindow = 30;  // steps: the check runs twice a second
constexpr float kStuckDistance = 0.3f;

struct Map {
  struct Box {
    int layer;
    Vec3 center, size;
  };
  std::vector<Box> boxes;
  std::vector<Vec3> hidePoints;
  Vec3 seekerStart{};
};

Vec3 ReadVec3(const Json& j) {
  if (!j.is_array() || j.size() != 3) return {};
  auto f = [&](int i) { return j[size_t(i)].is_number() ? j[size_t(i)].get<float>() : 0.0f; };
  return {f(0), f(1), f(2)};
}

bool LoadMap(const std::string& path, Map& map) {
  std::string text, error;
  Json doc;
  if (!ReadTextFile(path, text) || !ParseJson(text, doc, &error) || !doc.is_object()) {
    std::fprintf(stderr, "cannot read the map %s %s\n", path.c_str(), error.c_str());
    return false;
  }
  for (const Json& b : doc.value("boxes", Json::array())) {
    int layer = Layers::NameToLayer(b.value("layer", std::string("Default")));
    map.boxes.push_back(
        {layer < 0 ? Layer::Default : layer, ReadVec3(b["center"]), ReadVec3(b["size"])});
  }
  for (const Json& p : doc.value("hidePoints", Json::array()))
    map.hidePoints.push_back(ReadVec3(p));
  map.seekerStart = ReadVec3(doc.value("seekerStart", Json::array()));
  return map.hidePoints.size() >= 2;
}

struct Character {
  std::unique_ptr<CharacterMover> mover;
  float speed = 3.0f;
  bool seeker = false;
  int target = -1;  // hide point index
  std::vector<Vec3> corners;
  size_t next = 0;  // index of the corner being walked to
  bool hasPath = false;
  float wait = 0.0f;
  Vec3 facing{0, 0, 1};
  Vec3 lastPosition{};
  // Stuck check: where it stood at the window's start and whether it wanted to walk throughout.
  Vec3 windowStart{};
  bool walkedWholeWindow = true;
  float movedThisStep = 0.0f;
};

struct Counters {
  long pathQueries = 0, arrivals = 0, stuckRepaths = 0, catchRays = 0, catchPositive = 0,
       fanRays = 0, fanHits = 0;
  double walked = 0;
};

class Scenario {
 public:
  Scenario(const Map& map, PhysicsSettings settings)
      : map_(map), rng_(20240601), physics_(settings) {
    for (const Map::Box& b : map.boxes) {
      ColliderDesc d;
      d.shape = ShapeKind::Box;
      d.size = b.size;
      d.layer = b.layer;
      physics_.AddCollider(d, Pose{b.center, Quat::Identity(), Vec3::One()});
    }
    NavBuildInput in;
    for (const Map::Box& b : map.boxes) {
      if (b.layer == Layer::Floor)
        in.AddFloor({b.center, b.size});
      else
        in.AddObstacle({b.center, b.size});  // walls, and the door leaves where they stand
    }
    NavBuildSettings s;
    s.agentRadius = 0.35f;
    s.agentHeight = 1.8f;
    s.agentMaxClimb = 0.3f;
    s.cellSize = 0.1f;
    NavBuildResult r = NavMeshBuilder::Build(in, s);
    if (r.ok()) nav_.AddData(*r.data);

    std::vector<int> order(map.hidePoints.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    for (size_t i = order.size() - 1; i > 0; --i)
      std::swap(order[i], order[size_t(rng_.Range(0, int(i) + 1))]);
    for (int i = 0; i < kCharacters; ++i) {
      Character c;
      c.seeker = i == 0;
      c.speed = c.seeker ? 3.5f : 3.0f;
      c.mover = std::make_unique<CharacterMover>(physics_, Layer::AI);
      c.mover->SetRadius(kCapsuleRadius);
      c.mover->SetHeight(kCapsuleHeight);
      c.mover->SetCenter({0, kCapsuleHeight * 0.5f, 0});
      c.mover->gravity = 9.8f;
      Vec3 start =
          c.seeker ? map.seekerStart : map.hidePoints[size_t(order[size_t(i - 1) % order.size()])];
      if (!c.seeker) c.target = order[size_t(i - 1) % order.size()];
      c.mover->SetPosition(start);
      c.lastPosition = c.windowStart = start;
      characters_.push_back(std::move(c));
    }
  }

  void Step() {
    for (Character& c : characters_) Walk(c);
    SeekerTests();
    ++step_;
  }

  const Counters& counters() const { return n_; }

 private:
  void PickTarget(Character& c) {
    int t = c.target;
    while (t == c.target) t = rng_.Range(0, int(map_.hidePoints.size()));
    c.target = t;
    NavPath path;
    ++n_.pathQueries;
    c.hasPath = nav_.CalculatePath(c.mover->position(), map_.hidePoints[size_t(t)], path) &&
                path.corners.size() >= 2;
    c.corners = std::move(path.corners);
    c.next = 1;
  }

  void Walk(Character& c) {
    const Vec3 before = c.mover->position();
    bool wantsToWalk = false;
    Vec3 velocity{};
    if (c.wait > 0.0f) {
      c.wait -= dt();
      if (c.wait <= 0.0f) PickTarget(c);
    } else if (!c.hasPath || c.next >= c.corners.size()) {
      PickTarget(c);
    }
    if (c.wait <= 0.0f && c.hasPath && c.next < c.corners.size()) {
      Vec3 to = c.corners[c.next] - before;
      to.y = 0;
      if (to.Length() < kCornerReach) {
        ++c.next;
        if (c.next >= c.corners.size()) {
          ++n_.arrivals;
          c.hasPath = false;
          c.wait = c.seeker ? 0.3f : rng_.Range(0.5f, 3.0f);
        }
      }
      if (c.hasPath && c.next < c.corners.size()) {
        to = c.corners[c.next] - before;
        to.y = 0;
        velocity = to.Normalized() * c.speed;
        wantsToWalk = true;
      }
    }
    c.mover->SimpleMove(velocity, dt());
    const Vec3 after = c.mover->position();
    Vec3 moved = after - before;
    moved.y = 0;
    c.movedThisStep = moved.Length();
    n_.walked += c.movedThisStep;
    const Vec3 hv{c.mover->velocity().x, 0, c.mover->velocity().z};
    const float speed = hv.Length();
    if (speed > 0.1f) c.facing = Vec3::Lerp(c.facing, hv / speed, 10.0f * dt()).Normalized();
    if (c.facing == Vec3{}) c.facing = {0, 0, 1};

    c.walkedWholeWindow = c.walkedWholeWindow && wantsToWalk;
    if ((step_ + 1) % kStuckWindow == 0) {
      Vec3 d = after - c.windowStart;
      d.y = 0;
      if (c.walkedWholeWindow && d.Length() < kStuckDistance) {
        ++n_.stuckRepaths;
        PickTarget(c);
      }
      c.windowStart = after;
      c.walkedWholeWindow = true;
    }
  }

  void SeekerTests() {
    const Character& s = characters_[0];
    const Vec3 eye = s.mover->position() + Vec3{0, kEyeHeight, 0};
    const LayerMask solid = Layers::MaskOf(Layer::Wall) | Layers::MaskOf(Layer::Door);
    for (size_t i = 1; i < characters_.size(); ++i) {
      const Character& h = characters_[i];
      const Vec3 target = h.mover->position() + Vec3{0, kEyeHeight, 0};
      const Vec3 d = target - eye;
      const float dist = d.Length();
      if (dist < 2.0f && dist > 1e-4f && Vec3::Dot(d / dist, s.facing) > 0.7f) {
        ++n_.catchRays;
        if (!physics_.Linecast(eye, target, nullptr, solid, TriggerQuery::Ignore))
          ++n_.catchPositive;
      }
      heard_ += dist < 5.0f && h.movedThisStep / dt() > 0.1f;
    }
    if (step_ % 2 == 0) {
      const float base = HeadingOf(s.facing);
      // All the directions first, then the rays (the same rays in the same order): a ray's sine
      // and cosine then no longer sit between it and the ray before it.
      Vec3 dirs[31];
      for (int r = 0; r < 31; ++r)
        dirs[size_t(r)] = DirectionOfHeading(base - 45.0f + fanOffset_[size_t(r)]);
      for (int r = 0; r < 31; ++r) {
        ColliderHit hit;
        ++n_.fanRays;
        if (physics_.Raycast(eye, dirs[size_t(r)], 6.0f, &hit, Layers::MaskOf(Layer::Wall),
                             TriggerQuery::Ignore)) {
          ++n_.fanHits;
          fan_[size_t(r)] = hit.distance;
        } else {
          fan_[size_t(r)] = 6.0f;
        }
      }
    }
  }

  static float dt() { return kDt; }

  const Map& map_;
  Random rng_;
  PhysicsWorld physics_;
  NavMeshWorld nav_;
  std::vector<Character> characters_;
  Counters n_;
  long step_ = 0;
  long heard_ = 0;
  float fan_[31] = {};
  // Each fan ray's heading from the fan's first edge, in degrees (90 * r / 30, worked out once).
  const std::array<float, 31> fanOffset_ = [] {
    std::array<float, 31> a{};
    for (int r = 0; r < 31; ++r) a[size_t(r)] = 90.0f * float(r) / 30.0f;
    return a;
  }();
};

}  // namespace
}  // namespace cubby

namespace {

constexpr const char* kUsage =
    "usage: bench_peer_scenario [--bullet-queries] [--help] [map.json] [steps]\n"
    "  map.json          the map (default bench/peer/peer-map.json in the source tree)\n"
    "  steps             timed steps after 60 warm-up steps (default 20000)\n"
    "  --bullet-queries  answer rays and sweeps with Bullet's general queries\n"
    "  --help            this text\n"
    "Arguments may come in any order: a whole number is the step count, any other the map.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace cubby;
  std::string path = std::string(CUBBY_SOURCE_DIR) + "/bench/peer/peer-map.json";
  int steps = 20000;
  PhysicsSettings settings;
  bool havePath = false, haveSteps = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // A whole number is the step count; any other argument is the map.
    int value = 0;
    const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
    const bool number = ec == std::errc() && end == arg.data() + arg.size();
    if (arg == "--bullet-queries") {
      settings.bulletQueries = true;
    } else if (arg.size() > 1 && arg[0] == '-' && !number) {
      std::fprintf(stderr, "bench_peer_scenario: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    } else if (number && !haveSteps) {
      if (value < 1) {
        std::fprintf(stderr, "bench_peer_scenario: steps must be at least 1, not %s\n",
                     arg.c_str());
        return 2;
      }
      steps = value;
      haveSteps = true;
    } else if (!number && !havePath) {
      path = arg;
      havePath = true;
    } else {
      std::fprintf(stderr, "bench_peer_scenario: unexpected argument %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  Log::SetStderrLevel(LogLevel::Error);
  Map map;
  if (!LoadMap(path, map)) return 1;
  const auto t0 = std::chrono::steady_clock::now();
  Scenario scenario(map, settings);
  const auto t1 = std::chrono::steady_clock::now();
  for (int i = 0; i < kWarmupSteps; ++i) scenario.Step();
  std::vector<double> us;
  us.reserve(size_t(steps));
  for (int i = 0; i < steps; ++i) {
    const auto a = std::chrono::steady_clock::now();
    scenario.Step();
    const auto b = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(b - a).count());
  }
  std::nth_element(us.begin(), us.begin() + long(us.size() / 2), us.end());
  const Counters& n = scenario.counters();
  std::printf(
      "peer_scenario us_per_step=%.2f path_queries=%ld arrivals=%ld stuck_repaths=%ld "
      "catch_rays=%ld catch_positive=%ld fan_rays=%ld fan_hits=%ld walked_m=%.1f\n",
      us[us.size() / 2], n.pathQueries, n.arrivals, n.stuckRepaths, n.catchRays, n.catchPositive,
      n.fanRays, n.fanHits, n.walked);
  std::fflush(stdout);
  std::fprintf(stderr, "setup (bake included) %.1f ms\n",
               std::chrono::duration<double, std::milli>(t1 - t0).count());
  return 0;
}
