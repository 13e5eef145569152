// Serialisation and validation of baked navigation data.
#include "engine/navigation/NavMeshData.h"

#include <recastnavigation/DetourNavMesh.h>

#include <cstring>
#include <string>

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

int Align4(int x) { return (x + 3) & ~3; }

// The size a Detour tile with these counts occupies (the layout dtCreateNavMeshData writes).
int64_t ExpectedTileSize(const dtMeshHeader& h) {
  int64_t size = Align4(sizeof(dtMeshHeader));
  size += Align4(int(sizeof(float)) * 3 * h.vertCount);
  size += Align4(int(sizeof(dtPoly)) * h.polyCount);
  size += Align4(int(sizeof(dtLink)) * h.maxLinkCount);
  size += Align4(int(sizeof(dtPolyDetail)) * h.detailMeshCount);
  size += Align4(int(sizeof(float)) * 3 * h.detailVertCount);
  size += Align4(4 * h.detailTriCount);
  size += Align4(int(sizeof(dtBVNode)) * h.bvNodeCount);
  size += Align4(int(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
  return size;
}

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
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
  if (mh.vertCount < 0 || mh.polyCount <= 0 || mh.maxLinkCount < 0 || mh.detailMeshCount < 0 ||
      mh.detailVertCount < 0 || mh.detailTriCount < 0 || mh.bvNodeCount < 0 ||
      mh.offMeshConCount < 0 || mh.vertCount > 0xffff || mh.polyCount > 0xffff)
    return Fail(error, "tile counts out of range");
  if (ExpectedTileSize(mh) != int64_t(t.size())) return Fail(error, "tile size does not match");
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
