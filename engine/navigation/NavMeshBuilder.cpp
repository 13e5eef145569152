// The Recast bake: voxelise floors and obstacles, grow obstacles by the agent radius, split the
// walkable area into regions and polygons, and pack the result as a Detour tile.
#include "engine/navigation/NavMeshBuilder.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/log/Log.h"

namespace cubby {
namespace {

// Bumped when the bake changes in a way that changes its output, so cached data is re-baked.
constexpr uint32_t kBakeVersion = 1;
// A grid larger than this many cells per side is refused: memory grows with its square.
constexpr int kMaxGridCells = 8192;
constexpr unsigned char kWalkableArea = RC_WALKABLE_AREA;
constexpr unsigned short kWalkFlag = 1;

// Keeps the last error Recast reports so the caller can be told why a bake failed.
class BakeContext : public rcContext {
 public:
  BakeContext() : rcContext(true) { enableTimer(false); }
  std::string lastError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) lastError.assign(msg, size_t(std::max(0, len)));
  }
};

// The eight corners of a box, indexed by bits (x, y, z) = (1, 2, 4): a set bit is the + side.
void BoxCorners(const NavBox& b, Vec3 out[8]) {
  const Vec3 fwd = DirectionOfHeading(b.yawDegrees);
  const Vec3 right{fwd.z, 0.0f, -fwd.x};
  const Vec3 h = b.size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    float sx = (i & 1) ? h.x : -h.x, sy = (i & 2) ? h.y : -h.y, sz = (i & 4) ? h.z : -h.z;
    out[i] = b.center + right * sx + Vec3::Up() * sy + fwd * sz;
  }
}

// A growing triangle list in Recast's layout, with one area per triangle.
struct Soup {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  int AddVertex(Vec3 v) {
    verts.insert(verts.end(), {v.x, v.y, v.z});
    return int(verts.size() / 3) - 1;
  }
  void AddTriangle(int a, int b, int c, unsigned char area) {
    tris.insert(tris.end(), {a, b, c});
    areas.push_back(area);
  }
};

// Adds a box's twelve triangles wound so that their normals point outwards; only the top face
// gets topArea, the rest are solid but not walkable.
void AddBox(Soup& soup, const NavBox& b, unsigned char topArea) {
  Vec3 c[8];
  BoxCorners(b, c);
  int base = soup.AddVertex(c[0]);
  for (int i = 1; i < 8; ++i) soup.AddVertex(c[i]);
  // Each face as four corner indices; the triangles (a, b, c) and (a, c, d) face outwards for
  // Recast's normal (b - a) x (c - a).
  struct Face {
    int a, b, c, d;
    bool top;
  };
  static constexpr Face kFaces[6] = {
      {2, 6, 7, 3, true},   // +y
      {0, 1, 5, 4, false},  // -y
      {1, 3, 7, 5, false},  // +x
      {0, 4, 6, 2, false},  // -x
      {4, 5, 7, 6, false},  // +z
      {0, 2, 3, 1, false},  // -z
  };
  for (const Face& f : kFaces) {
    unsigned char area = f.top ? topArea : RC_NULL_AREA;
    soup.AddTriangle(base + f.a, base + f.b, base + f.c, area);
    soup.AddTriangle(base + f.a, base + f.c, base + f.d, area);
  }
}

void Grow(Vec3& lo, Vec3& hi, Vec3 p) {
  lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
  hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string CheckSettings(const NavBuildSettings& s) {
  auto in = [](float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; };
  if (!in(s.cellSize, 0.005f, 10.0f)) return "cell size out of range (0.005 to 10 m)";
  if (!in(s.cellHeight, 0.005f, 10.0f)) return "cell height out of range (0.005 to 10 m)";
  if (!in(s.agentRadius, 0.0f, 50.0f)) return "agent radius out of range";
  if (!in(s.agentHeight, s.cellHeight, 100.0f)) return "agent height out of range";
  if (!in(s.agentMaxClimb, 0.0f, 100.0f)) return "agent climb out of range";
  if (!in(s.agentMaxSlope, 0.0f, 89.0f)) return "agent slope out of range (0 to 89 degrees)";
  if (!in(s.minRegionArea, 0.0f, 1e6f) || !in(s.mergeRegionArea, 0.0f, 1e6f))
    return "region areas out of range";
  if (!in(s.maxEdgeLength, 0.0f, 1e4f) || !in(s.maxEdgeError, 0.1f, 100.0f))
    return "edge settings out of range";
  return {};
}

NavBuildResult Failure(std::string why) {
  Log::Warning("navigation bake failed: " + why);
  return {nullptr, std::move(why)};
}

template <typename T>
using RecastPtr = std::unique_ptr<T, void (*)(T*)>;

// What the stages of a bake hand on to each other. Each stage returns an empty string when it
// worked, else why the bake failed.
struct Bake {
  const NavBuildInput& input;
  const NavBuildSettings& s;
  BakeContext ctx;
  Soup soup;
  size_t floorTriangleCount = 0;
  rcConfig cfg{};
  RecastPtr<rcCompactHeightfield> chf{nullptr, rcFreeCompactHeightfield};
  RecastPtr<rcPolyMesh> pmesh{nullptr, rcFreePolyMesh};
  RecastPtr<rcPolyMeshDetail> dmesh{nullptr, rcFreePolyMeshDetail};

  Bake(const NavBuildInput& in, const NavBuildSettings& settings) : input(in), s(settings) {}

  // A failed Recast step, with the last error Recast logged.
  std::string Failed(const char* step) const {
    return std::string(step) + (ctx.lastError.empty() ? "" : ": " + ctx.lastError);
  }

  // 1. One triangle soup with an area per triangle. Floors first: where a floor and an obstacle
  // share a voxel column, Recast keeps the area of the span added first when their tops are
  // close, so the obstacle must come second.
  std::string CollectGeometry() {
    if (input.floorTriangles.size() % 3 || input.obstacleTriangles.size() % 3)
      return "a triangle soup's point count is not a multiple of three";
    for (const NavBox& b : input.floors) AddBox(soup, b, kWalkableArea);
    const float walkableY = std::cos(s.agentMaxSlope * kDeg2Rad);
    for (size_t i = 0; i < input.floorTriangles.size(); i += 3) {
      const Vec3 a = input.floorTriangles[i], b = input.floorTriangles[i + 1],
                 c = input.floorTriangles[i + 2];
      Vec3 n = Vec3::Cross(b - a, c - a).Normalized();
      // Either winding counts as the upper side: a downward triangle is flipped to face up.
      const bool flip = n.y < 0;
      const int ia = soup.AddVertex(a), ib = soup.AddVertex(flip ? c : b),
                ic = soup.AddVertex(flip ? b : c);
      soup.AddTriangle(ia, ib, ic, std::fabs(n.y) > walkableY ? kWalkableArea : RC_NULL_AREA);
    }
    floorTriangleCount = soup.areas.size();
    if (floorTriangleCount == 0) return "no floor to walk on";
    for (const NavBox& b : input.obstacles) AddBox(soup, b, RC_NULL_AREA);
    for (size_t i = 0; i < input.obstacleTriangles.size(); i += 3) {
      int ia = soup.AddVertex(input.obstacleTriangles[i]);
      int ib = soup.AddVertex(input.obstacleTriangles[i + 1]);
      int ic = soup.AddVertex(input.obstacleTriangles[i + 2]);
      soup.AddTriangle(ia, ib, ic, RC_NULL_AREA);
    }
    return {};
  }

  // 2. The voxel grid: the floors' extent (obstacles elsewhere do not matter) with a cell of
  // margin, the full height of everything so overhangs are seen, and the agent in cells.
  std::string Configure() {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < floorTriangleCount * 3; ++i) {
      const int v = soup.tris[i];
      Vec3 p{soup.verts[v * 3], soup.verts[v * 3 + 1], soup.verts[v * 3 + 2]};
      if (!Finite(p)) return "a floor point is not a finite number";
      Grow(lo, hi, p);
    }
    for (size_t v = 0; v < soup.verts.size() / 3; ++v) {
      Vec3 p{soup.verts[v * 3], soup.verts[v * 3 + 1], soup.verts[v * 3 + 2]};
      if (!Finite(p)) return "an obstacle point is not a finite number";
      lo.y = std::min(lo.y, p.y);
      hi.y = std::max(hi.y, p.y);
    }
    const float margin = s.cellSize;
    const float bmin[3] = {lo.x - margin, lo.y - s.cellHeight, lo.z - margin};
    const float bmax[3] = {hi.x + margin, hi.y + s.agentHeight, hi.z + margin};

    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = int(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxEdgeError;
    cfg.minRegionArea = int(s.minRegionArea / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = int(s.mergeRegionArea / (s.cellSize * s.cellSize));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells)
      return "level too large for one tile at this cell size (" + std::to_string(cfg.width) +
             " x " + std::to_string(cfg.height) + " cells)";
    if ((bmax[1] - bmin[1]) / cfg.ch > float(RC_SPAN_MAX_HEIGHT))
      return "level too tall for this cell height";
    return {};
  }

  // 3. Voxelise the soup, drop spans an agent cannot stand on, and compact the grid.
  std::string Voxelise() {
    RecastPtr<rcHeightfield> hf(rcAllocHeightfield(), rcFreeHeightField);
    if (!hf ||
        !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
      return Failed("out of memory for the voxel grid");
    const int nverts = int(soup.verts.size() / 3), ntris = int(soup.areas.size());
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, soup.tris.data(),
                              soup.areas.data(), ntris, *hf, cfg.walkableClimb))
      return Failed("voxelising the level");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    chf.reset(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
      return Failed("compacting the voxel grid");
    return {};
  }

  // 4. Box surfaces are hollow once voxelised: the floor under a wall would stay walkable with
  // the wall's top far enough above it. Every column an obstacle stands in is therefore
  // cleared, from a climb below its base to its top, before the walls are grown by the agent
  // radius.
  std::string ClearObstacles() {
    for (const NavBox& b : input.obstacles) {
      Vec3 c[8];
      BoxCorners(b, c);
      const float footprint[12] = {c[0].x, 0, c[0].z, c[1].x, 0, c[1].z,
                                   c[5].x, 0, c[5].z, c[4].x, 0, c[4].z};
      float ymin = c[0].y, ymax = c[0].y;
      for (const Vec3& p : c) ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
      rcMarkConvexPolyArea(&ctx, footprint, 4, ymin - s.agentMaxClimb - s.cellHeight, ymax,
                           RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
      return Failed("growing obstacles by the agent radius");
    return {};
  }

  // 5. Split the walkable area into regions by the chosen method.
  std::string Partition() {
    switch (s.regionMode) {
      case NavRegionMode::Monotone:
        if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
          return Failed("building monotone regions");
        break;
      case NavRegionMode::Layers:
        if (!rcBuildLayerRegions(&ctx, *chf, 0, cfg.minRegionArea))
          return Failed("building layer regions");
        break;
      case NavRegionMode::Watershed:
        if (!rcBuildDistanceField(&ctx, *chf)) return Failed("building the distance field");
        if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
          return Failed("building watershed regions");
        break;
    }
    return {};
  }

  // 6. Region outlines, then polygons, then the height detail over each polygon.
  std::string MakePolygons() {
    RecastPtr<rcContourSet> cset(rcAllocContourSet(), rcFreeContourSet);
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
      return Failed("tracing region outlines");
    if (cset->nconts == 0) return "nothing walkable is left after the bake";
    pmesh.reset(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
      return Failed("building polygons");
    dmesh.reset(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
      return Failed("building the height detail");
    if (pmesh->npolys == 0) return "nothing walkable is left after the bake";
    if (pmesh->nverts >= 0xffff) return "too many vertices for one tile";
    return {};
  }

  // 7. Settle the surface onto the floor, flag the walkable polygons and pack a Detour tile.
  std::string Pack(std::vector<uint8_t>& tile) {
    // Voxel tops round up, so the surface comes out up to a cell height above the floor; moving
    // it down by half a cell halves that error and centres it (a character then stands within
    // half a cell height of the true floor).
    const float drop = cfg.ch * 0.5f;
    pmesh->bmin[1] -= drop;
    pmesh->bmax[1] -= drop;
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= drop;

    for (int i = 0; i < pmesh->npolys; ++i)
      pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* tileData = nullptr;
    int tileSize = 0;
    if (!dtCreateNavMeshData(&params, &tileData, &tileSize)) return "packing the navigation tile";
    tile.assign(tileData, tileData + tileSize);
    dtFree(tileData);
    return {};
  }
};

}  // namespace

std::vector<uint8_t> NavMeshBuilder::SettingsKey(const NavBuildSettings& s) {
  const float fields[] = {s.agentRadius,   s.agentHeight, s.agentMaxClimb, s.agentMaxSlope,
                          s.cellSize,      s.cellHeight,  s.minRegionArea, s.mergeRegionArea,
                          s.maxEdgeLength, s.maxEdgeError};
  std::vector<uint8_t> out(sizeof(kBakeVersion) + sizeof(fields) + 1);
  std::memcpy(out.data(), &kBakeVersion, sizeof(kBakeVersion));
  std::memcpy(out.data() + sizeof(kBakeVersion), fields, sizeof(fields));
  out.back() = uint8_t(s.regionMode);
  return out;
}

NavBuildResult NavMeshBuilder::Build(const NavBuildInput& input, const NavBuildSettings& s,
                                     uint64_t sourceHash) {
  if (std::string bad = CheckSettings(s); !bad.empty()) return Failure(bad);
  Bake bake(input, s);
  using Stage = std::string (Bake::*)();
  for (Stage stage : {&Bake::CollectGeometry, &Bake::Configure, &Bake::Voxelise,
                      &Bake::ClearObstacles, &Bake::Partition, &Bake::MakePolygons})
    if (std::string why = (bake.*stage)(); !why.empty()) return Failure(std::move(why));
  std::vector<uint8_t> tile;
  if (std::string why = bake.Pack(tile); !why.empty()) return Failure(std::move(why));
  auto data = NavMeshData::FromTile(std::move(tile), sourceHash, s.agentRadius, s.agentHeight,
                                    s.agentMaxClimb);
  if (!data) return Failure("the packed tile failed its own check");
  return {std::move(data), {}};
}

}  // namespace cubby
