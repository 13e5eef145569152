// Physics costs on a level-like map: a 20 x 20 m room of outer walls, inner walls and doors.
// Rays, segments and the mover step run on each query path: the static grid with our exact
// tests, our exact tests over every collider one by one, and Bullet's general queries.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"

namespace cubby {
namespace {

const LayerMask kWallsAndDoors = Layers::MaskOf(Layer::Wall) | Layers::MaskOf(Layer::Door);

ColliderId Box(PhysicsWorld& w, Vec3 c, Vec3 size, int layer, bool trigger = false) {
  ColliderDesc d;
  d.size = size;
  d.layer = layer;
  d.isTrigger = trigger;
  return w.AddCollider(d, Pose{c, {}, {1, 1, 1}});
}

// A floor and `walls` wall or door boxes: four outer walls, then a grid of inner pieces.
void BuildLevel(PhysicsWorld& w, int walls) {
  Box(w, {0, -0.5f, 0}, {22, 1, 22}, Layer::Default);
  Box(w, {0, 1, 10}, {20, 2, 0.2f}, Layer::Wall);
  Box(w, {0, 1, -10}, {20, 2, 0.2f}, Layer::Wall);
  Box(w, {10, 1, 0}, {0.2f, 2, 20}, Layer::Wall);
  Box(w, {-10, 1, 0}, {0.2f, 2, 20}, Layer::Wall);
  Random rng(7);
  for (int i = 4; i < walls; ++i) {
    bool alongX = rng.Value() < 0.5f;
    Vec3 c{rng.Range(-8.0f, 8.0f), 1, rng.Range(-8.0f, 8.0f)};
    float len = rng.Range(1.0f, 5.0f);
    bool door = i % 5 == 0;
    Box(w, c, alongX ? Vec3{len, 2, 0.2f} : Vec3{0.2f, 2, len}, door ? Layer::Door : Layer::Wall);
  }
}

// Arg 0 of the query benchmarks: which path answers.
PhysicsSettings PathOf(const benchmark::State& state) {
  switch (state.range(0)) {
    case 0:
      return {.gridStaticBoxes = true, .bulletQueries = false};
    case 1:
      return {.gridStaticBoxes = false, .bulletQueries = false};
    default:
      return {.gridStaticBoxes = false, .bulletQueries = true};
  }
}
const char* PathName(const benchmark::State& state) {
  return state.range(0) == 0 ? "grid" : (state.range(0) == 1 ? "one by one" : "bullet");
}

struct Ray {
  Vec3 origin, dir;
};
std::vector<Ray> MakeRays(int n) {
  Random rng(3);
  std::vector<Ray> rays;
  for (int i = 0; i < n; ++i)
    rays.push_back({{rng.Range(-9.0f, 9.0f), 1, rng.Range(-9.0f, 9.0f)},
                    DirectionOfHeading(rng.Range(0.0f, 360.0f))});
  return rays;
}

void BM_Raycast(benchmark::State& state) {
  PhysicsWorld w(PathOf(state));
  BuildLevel(w, 20);
  auto rays = MakeRays(256);
  ColliderHit hit;
  w.Raycast({0, 1, 0}, {0, 0, 1}, 1, &hit);  // builds the grid outside the timing
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 255];
    hits += w.Raycast(r.origin, r.dir, 10.0f, &hit, kWallsAndDoors);
  }
  benchmark::DoNotOptimize(hits);
  state.SetLabel(PathName(state));
}
BENCHMARK(BM_Raycast)->Arg(0)->Arg(1)->Arg(2);

// Rays of 6 m (the seeker's fan) on levels of 11 to 81 boxes, answered by walking the grid's
// cells (arg 1 = 0) or by the slab scan over every box (arg 1 = 1), so the two can be compared
// at each size in one run.
void BM_RaycastByBoxes(benchmark::State& state) {
  const int walls = static_cast<int>(state.range(0));
  PhysicsWorld w(PhysicsSettings{.rayScanMaxBoxes = state.range(1) ? 1000 : 0});
  BuildLevel(w, walls);
  auto rays = MakeRays(256);
  ColliderHit hit;
  w.Raycast({0, 1, 0}, {0, 0, 1}, 1, &hit);
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 255];
    hits += w.Raycast(r.origin, r.dir, 6.0f, &hit, kWallsAndDoors);
  }
  benchmark::DoNotOptimize(hits);
  state.SetLabel(std::to_string(walls + 1) + " boxes, " + (state.range(1) ? "scan" : "grid"));
}
BENCHMARK(BM_RaycastByBoxes)->ArgsProduct({{1, 3, 6, 10, 15, 20, 25, 40, 80}, {0, 1}});

void BM_Linecast(benchmark::State& state) {
  PhysicsWorld w(PathOf(state));
  BuildLevel(w, 40);
  auto rays = MakeRays(256);
  ColliderHit hit;
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 255];
    hits += w.Linecast(r.origin, r.origin + r.dir * 2.0f, &hit, kWallsAndDoors);
  }
  benchmark::DoNotOptimize(hits);
  state.SetLabel(std::string(PathName(state)) + ", 2 m, 40 walls");
}
BENCHMARK(BM_Linecast)->Arg(0)->Arg(1)->Arg(2);

void BM_OverlapSphere(benchmark::State& state) {
  PhysicsWorld w;
  BuildLevel(w, 40);
  auto rays = MakeRays(256);
  std::vector<ColliderId> out;
  size_t i = 0;
  for (auto _ : state) {
    out.clear();
    w.OverlapSphere(rays[i++ & 255].origin, 1.5f, out, kWallsAndDoors);
  }
  benchmark::DoNotOptimize(out.data());
}
BENCHMARK(BM_OverlapSphere);

void BM_OverlapBox(benchmark::State& state) {
  PhysicsWorld w;
  BuildLevel(w, 40);
  auto rays = MakeRays(256);
  std::vector<ColliderId> out;
  size_t i = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 255];
    out.clear();
    w.OverlapBox(r.origin + r.dir * 2.5f, {2, 0, 2.5f}, Quat::LookRotation(r.dir), out,
                 kAllLayers & ~Layers::MaskOf(Layer::Victim));
  }
  benchmark::DoNotOptimize(out.data());
}
BENCHMARK(BM_OverlapBox);

// One SimpleMove at 8 m/s, turning now and then, among 40 walls.
void BM_MoverStep(benchmark::State& state) {
  PhysicsWorld w(PathOf(state));
  BuildLevel(w, 40);
  CharacterMover m(w, Layer::Player);
  m.SetCenter({0, 0.4f, 0});
  m.SetRadius(0.25f);
  m.SetHeight(0.8f);
  m.SetPosition({0, 0, 0});
  float heading = 0;
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 20 == 0) heading += 77;
    m.SimpleMove(DirectionOfHeading(heading) * 8.0f, 1.0f / 30.0f);
  }
  benchmark::DoNotOptimize(m.position());
  state.SetLabel(PathName(state));
}
BENCHMARK(BM_MoverStep)->Arg(0)->Arg(1)->Arg(2);

// A trigger step of a level: 40 walls and doors, 7 characters (a solid capsule mover and a
// trigger sphere on a body each) walking about, and 30 coin triggers.
void BM_PhysicsStep(benchmark::State& state) {
  PhysicsWorld w;
  BuildLevel(w, 40);
  Random rng(11);
  for (int i = 0; i < 30; ++i) {
    ColliderDesc d;
    d.shape = ShapeKind::Sphere;
    d.radius = 0.4f;
    d.isTrigger = true;
    w.AddCollider(d, Pose{{rng.Range(-9.0f, 9.0f), 0.5f, rng.Range(-9.0f, 9.0f)}, {}, {1, 1, 1}});
  }
  struct Character {
    std::unique_ptr<CharacterMover> mover;
    ColliderId trigger;
    float heading;
  };
  std::vector<Character> chars;
  for (int i = 0; i < 7; ++i) {
    Character c;
    BodyId body = static_cast<BodyId>(i + 1);
    c.mover = std::make_unique<CharacterMover>(w, i == 0 ? Layer::Player : Layer::AI, body);
    c.mover->SetCenter({0, 0.4f, 0});
    c.mover->SetRadius(0.25f);
    c.mover->SetHeight(0.8f);
    c.mover->SetPosition({rng.Range(-8.0f, 8.0f), 0, rng.Range(-8.0f, 8.0f)});
    ColliderDesc t;
    t.shape = ShapeKind::Sphere;
    t.radius = 0.5f;
    t.isTrigger = true;
    t.body = body;
    t.layer = i == 0 ? Layer::PlayerTrigger : Layer::AITrigger;
    c.trigger = w.AddCollider(t, Pose{c.mover->position(), {}, {1, 1, 1}});
    c.heading = rng.Range(0.0f, 360.0f);
    chars.push_back(std::move(c));
  }
  // Characters move between steps the way the frame loop moves them; only the step is timed.
  size_t events = 0;
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& c : chars) {
      if (++frame % 37 == 0) c.heading += 90;
      c.mover->SimpleMove(DirectionOfHeading(c.heading) * 5.0f, 0.02f);
      w.SetPose(c.trigger, Pose{c.mover->position() + Vec3{0, 0.4f, 0}, {}, {1, 1, 1}});
    }
    state.ResumeTiming();
    events += w.Step().size();
  }
  benchmark::DoNotOptimize(events);
}
BENCHMARK(BM_PhysicsStep);

}  // namespace
}  // namespace cubby

BENCHMARK_MAIN();
