// Serialisation and validation of baked navigation data.
#include "engine/navigation/NavMeshData.h"

#include <recastnavigation/DetourNavMesh.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace cubby {
namespace {

// Layout of the block: a fixed header, then the Detour tile. All fields little-endian as written
// by this machine; a block from a machine of the other byte order fails the magic check.
constexpr uint32_t kMagic = 0x564e4243;  // "CBNV"
// Bumped whenever the header or the tile layout changes, so older cache files are re-baked.
constexpr uint32_t kVersion = 1;

struct BlockHeader {
  uint32_t magic;
  uint32_t version;
  uint64_t tileSize;
  uint64_t tileChecksum;
  uint64_t sourceHash;
  float agentRadius, agentHeight, agentMaxClimb;
  uint32_t reserved;
};
static_assert(sizeof(BlockHeader) == 48);

constexpr uint64_t Align4(uint64_t x) { return (x + 3) & ~uint64_t(3); }

// Byte offsets of a Detour tile's arrays, in the order dtCreateNavMeshData writes them. Counts
// are non-negative ints (checked first) and each struct is at most a few dozen bytes, so every
// product and sum fits in 64 bits: a count near 2^30 can no longer wrap the size back to the
// real one.
struct TileLayout {
  uint64_t verts, polys, links, detailMeshes, detailVerts, detailTris, bvTree, offMeshCons, end;
  explicit TileLayout(const dtMeshHeader& h) {
    verts = Align4(sizeof(dtMeshHeader));
    polys = verts + Align4(sizeof(float) * 3 * uint64_t(h.vertCount));
    links = polys + Align4(sizeof(dtPoly) * uint64_t(h.polyCount));
    detailMeshes = links + Align4(sizeof(dtLink) * uint64_t(h.maxLinkCount));
    detailVerts = detailMeshes + Align4(sizeof(dtPolyDetail) * uint64_t(h.detailMeshCount));
    detailTris = detailVerts + Align4(sizeof(float) * 3 * uint64_t(h.detailVertCount));
    bvTree = detailTris + Align4(4 * uint64_t(h.detailTriCount));
    offMeshCons = bvTree + Align4(sizeof(dtBVNode) * uint64_t(h.bvNodeCount));
    end = offMeshCons + Align4(sizeof(dtOffMeshConnection) * uint64_t(h.offMeshConCount));
  }
};

template <typename T>
T ReadAt(std::span<const uint8_t> bytes, uint64_t offset) {
  T v;
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

// Coordinates of a level are metres from its centre; a million is far beyond any of them.
constexpr float kMaxCoordinate = 1e6f;
// Baked vertices lie in the tile's bounds; the detail heights may stray by a few cells.
constexpr float kBoundsSlack = 1.0f;

// Whether count points (three floats each) at offset are finite and in the tile's bounds.
bool WithinBounds(std::span<const uint8_t> bytes, uint64_t offset, uint64_t count,
                  const dtMeshHeader& h) {
  for (uint64_t i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c) {
      const float v = ReadAt<float>(bytes, offset + (i * 3 + uint64_t(c)) * sizeof(float));
      // Written so that NaN fails too.
      if (!(v >= h.bmin[c] - kBoundsSlack && v <= h.bmax[c] + kBoundsSlack)) return false;
    }
  return true;
}

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// Whether a polygon's corners (already checked to be in range) turn one way only, seen from
// above, and enclose some area.
bool Convex(std::span<const uint8_t> t, const TileLayout& at, const dtPoly& poly) {
  auto corner = [&](int k) {
    const uint64_t v = at.verts + uint64_t(poly.verts[k % poly.vertCount]) * 3 * sizeof(float);
    return std::pair<double, double>{ReadAt<float>(t, v), ReadAt<float>(t, v + 2 * sizeof(float))};
  };
  int positive = 0, negative = 0;
  double area = 0;
  for (int k = 0; k < poly.vertCount; ++k) {
    auto [ax, az] = corner(k);
    auto [bx, bz] = corner(k + 1);
    auto [cx, cz] = corner(k + 2);
    const double turn = (bx - ax) * (cz - bz) - (bz - az) * (cx - bx);
    positive += turn > 0;
    negative += turn < 0;
    area += ax * bz - bx * az;
  }
  return (positive == 0 || negative == 0) && area != 0;
}

// Whether other has an inner edge back to polygon self over the same two corners as self's
// edge k.
bool SharesEdgeBack(const dtPoly& self, int k, const dtPoly& other, int self_index) {
  const unsigned a = self.verts[k], b = self.verts[(k + 1) % self.vertCount];
  for (int j = 0; j < other.vertCount && j < DT_VERTS_PER_POLYGON; ++j) {
    if (other.neis[j] != unsigned(self_index + 1)) continue;
    const unsigned c = other.verts[j], d = other.verts[(j + 1) % other.vertCount];
    if (c == b && d == a) return true;
  }
  return false;
}

// Everything in a tile that Detour follows without checking: the counts against the tile's
// size, and every index it reads (polygon corners, neighbours, detail meshes and triangles,
// bounding-volume nodes) against the array it points into. Returns why the tile is refused, or
// null when Detour may be handed it.
const char* CheckTile(std::span<const uint8_t> t, const dtMeshHeader& h) {
  if (h.vertCount < 0 || h.polyCount <= 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 ||
      h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 ||
      h.offMeshConCount < 0 || h.vertCount > 0xffff || h.polyCount > 0xffff)
    return "tile counts out of range";
  const TileLayout at(h);
  if (at.end != t.size()) return "tile size does not match";
  // Detour ends its free list at links[maxLinkCount - 1], so there must be at least one.
  if (h.maxLinkCount < 1) return "tile has no room for links";
  // Every polygon has one detail mesh; this game bakes no off-mesh connections.
  if (h.detailMeshCount != h.polyCount) return "tile detail meshes do not match its polygons";
  if (h.offMeshConCount != 0) return "tile has off-mesh connections";

  // Bounds far beyond any level keep squared distances finite: Detour's nearest-edge search
  // finds no edge at all when every distance is infinite, and then reads through a null pointer.
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(h.bmin[i]) || !std::isfinite(h.bmax[i]) || h.bmin[i] > h.bmax[i] ||
        std::fabs(h.bmin[i]) > kMaxCoordinate || std::fabs(h.bmax[i]) > kMaxCoordinate)
      return "tile bounds are not finite or out of range";
  if (!std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
      !std::isfinite(h.walkableClimb))
    return "tile agent sizes are not finite";
  // Queries quantise points to 16 bits with this factor; beyond that the conversion overflows.
  if (h.bvNodeCount > 0) {
    if (!std::isfinite(h.bvQuantFactor) || h.bvQuantFactor <= 0)
      return "tile quantisation is not a positive number";
    for (int i = 0; i < 3; ++i)
      if ((h.bmax[i] - h.bmin[i]) * h.bvQuantFactor > 65535.0f)
        return "tile quantisation exceeds 16 bits";
  }
  if (!WithinBounds(t, at.verts, uint64_t(h.vertCount), h) ||
      !WithinBounds(t, at.detailVerts, uint64_t(h.detailVertCount), h))
    return "tile vertices outside the tile's bounds";

  for (int p = 0; p < h.polyCount; ++p) {
    const auto poly = ReadAt<dtPoly>(t, at.polys + uint64_t(p) * sizeof(dtPoly));
    if (poly.getType() != DT_POLYTYPE_GROUND) return "tile polygon of an unknown type";
    if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)
      return "tile polygon corner count out of range";
    for (int k = 0; k < poly.vertCount; ++k)
      if (poly.verts[k] >= h.vertCount) return "tile polygon corner past the vertices";
    if (!Convex(t, at, poly)) return "tile polygon not convex";
    for (int k = 0; k < poly.vertCount; ++k) {
      // An inner edge names its neighbour as index + 1; edges to other tiles carry the
      // external-link bit and a direction, which a single tile never follows.
      const unsigned nei = poly.neis[k];
      if (nei == 0 || (nei & DT_EXT_LINK)) continue;
      if (nei > unsigned(h.polyCount)) return "tile polygon neighbour past the polygons";
      // Walks across polygons (the straight-line query) expect the neighbour to share the edge
      // and name this polygon back; crafted one-way or mismatched edges make them cycle.
      const auto other = ReadAt<dtPoly>(t, at.polys + uint64_t(nei - 1) * sizeof(dtPoly));
      if (!SharesEdgeBack(poly, k, other, p)) return "tile polygon neighbour does not match";
    }
    const auto detail =
        ReadAt<dtPolyDetail>(t, at.detailMeshes + uint64_t(p) * sizeof(dtPolyDetail));
    if (uint64_t(detail.vertBase) + detail.vertCount > uint64_t(h.detailVertCount))
      return "tile detail vertices past the detail vertices";
    if (uint64_t(detail.triBase) + detail.triCount > uint64_t(h.detailTriCount))
      return "tile detail triangles past the detail triangles";
    // The nearest point on a polygon comes from its detail triangles' edges: a polygon without
    // one, or a triangle whose corners coincide (every edge of it skipped), leaves none to pick.
    if (detail.triCount == 0) return "tile polygon without detail triangles";
    // A triangle corner below the polygon's corner count is a polygon corner, the rest are the
    // detail mesh's own vertices.
    const unsigned corners = unsigned(poly.vertCount) + detail.vertCount;
    for (unsigned k = 0; k < detail.triCount; ++k) {
      const uint64_t tri = at.detailTris + (uint64_t(detail.triBase) + k) * 4;
      for (int c = 0; c < 3; ++c)
        if (t[tri + c] >= corners) return "tile detail triangle corner past its vertices";
      if (t[tri] == t[tri + 1] || t[tri + 1] == t[tri + 2] || t[tri] == t[tri + 2])
        return "tile detail triangle with coinciding corners";
    }
  }

  // A leaf names a polygon; a negative index skips that many nodes forward (an escape), which
  // must land inside or just past the tree.
  for (int n = 0; n < h.bvNodeCount; ++n) {
    const auto node = ReadAt<dtBVNode>(t, at.bvTree + uint64_t(n) * sizeof(dtBVNode));
    if (node.i >= 0 ? node.i >= h.polyCount
                    : node.i == INT_MIN || int64_t(n) - node.i > int64_t(h.bvNodeCount))
      return "tile bounding-volume node out of range";
  }
  return nullptr;
}

}  // namespace

uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t seed) {
  uint64_t h = seed;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::span<const uint8_t> NavMeshData::tile() const {
  if (bytes_.size() < sizeof(BlockHeader)) return {};
  return std::span<const uint8_t>(bytes_).subspan(sizeof(BlockHeader));
}

std::shared_ptr<NavMeshData> NavMeshData::FromTile(std::vector<uint8_t> tile, uint64_t sourceHash,
                                                   float agentRadius, float agentHeight,
                                                   float agentMaxClimb) {
  BlockHeader h{};
  h.magic = kMagic;
  h.version = kVersion;
  h.tileSize = tile.size();
  h.tileChecksum = Fnv1a64(tile);
  h.sourceHash = sourceHash;
  h.agentRadius = agentRadius;
  h.agentHeight = agentHeight;
  h.agentMaxClimb = agentMaxClimb;
  auto data = std::make_shared<NavMeshData>();
  data->bytes_.resize(sizeof(h) + tile.size());
  std::memcpy(data->bytes_.data(), &h, sizeof(h));
  std::memcpy(data->bytes_.data() + sizeof(h), tile.data(), tile.size());
  std::string error;
  if (!data->ReadHeader(&error)) return nullptr;
  return data;
}

std::shared_ptr<NavMeshData> NavMeshData::FromBytes(std::span<const uint8_t> bytes,
                                                    std::string* error) {
  auto data = std::make_shared<NavMeshData>();
  data->bytes_.assign(bytes.begin(), bytes.end());
  if (!data->ReadHeader(error)) return nullptr;
  return data;
}

bool NavMeshData::ReadHeader(std::string* error) {
  if (bytes_.size() < sizeof(BlockHeader)) return Fail(error, "shorter than its header");
  BlockHeader h;
  std::memcpy(&h, bytes_.data(), sizeof(h));
  if (h.magic != kMagic) return Fail(error, "not navigation data (bad magic)");
  if (h.version != kVersion) return Fail(error, "navigation data of another version");
  if (h.tileSize != bytes_.size() - sizeof(BlockHeader)) return Fail(error, "truncated or padded");
  std::span<const uint8_t> t = tile();
  if (Fnv1a64(t) != h.tileChecksum) return Fail(error, "checksum mismatch");
  if (t.size() < sizeof(dtMeshHeader)) return Fail(error, "tile shorter than its header");
  dtMeshHeader mh;
  std::memcpy(&mh, t.data(), sizeof(mh));
  if (mh.magic != DT_NAVMESH_MAGIC || mh.version != DT_NAVMESH_VERSION)
    return Fail(error, "tile of another navigation format");
  if (const char* why = CheckTile(t, mh)) return Fail(error, why);
  sourceHash_ = h.sourceHash;
  agentRadius_ = h.agentRadius;
  agentHeight_ = h.agentHeight;
  agentMaxClimb_ = h.agentMaxClimb;
  boundsMin_ = {mh.bmin[0], mh.bmin[1], mh.bmin[2]};
  boundsMax_ = {mh.bmax[0], mh.bmax[1], mh.bmax[2]};
  polygonCount_ = mh.polyCount;
  return true;
}

}  // namespace cubby
