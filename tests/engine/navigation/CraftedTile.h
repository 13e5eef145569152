// Crafting damaged navigation data the way a hostile cache file would be made: edit the Detour
// tile inside a baked block, then re-seal the block (its checksum) so only the tile's own checks
// can refuse it.
#pragma once

#include <recastnavigation/DetourNavMesh.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "engine/navigation/NavMeshData.h"

namespace cubby::testing {

// The block's header is 48 bytes; its tile checksum (FNV-1a of the tile) sits at byte 16.
constexpr size_t kBlockHeaderSize = 48;
constexpr size_t kBlockChecksumAt = 16;

inline size_t Align4(size_t x) { return (x + 3) & ~size_t(3); }

// Where each array of a tile starts, for the counts of its header (Detour's layout).
struct TileSections {
  size_t verts, polys, links, detailMeshes, detailVerts, detailTris, bvTree, offMeshCons;
  explicit TileSections(const dtMeshHeader& h) {
    verts = Align4(sizeof(dtMeshHeader));
    polys = verts + Align4(sizeof(float) * 3 * size_t(h.vertCount));
    links = polys + Align4(sizeof(dtPoly) * size_t(h.polyCount));
    detailMeshes = links + Align4(sizeof(dtLink) * size_t(h.maxLinkCount));
    detailVerts = detailMeshes + Align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount));
    detailTris = detailVerts + Align4(sizeof(float) * 3 * size_t(h.detailVertCount));
    bvTree = detailTris + Align4(4 * size_t(h.detailTriCount));
    offMeshCons = bvTree + Align4(sizeof(dtBVNode) * size_t(h.bvNodeCount));
  }
};

// A view of one block's tile for editing in place.
struct TileEdit {
  uint8_t* tile;
  dtMeshHeader header;  // written back after the edit
  TileSections at;
  template <typename T>
  T Get(size_t offset) const {
    T v;
    std::memcpy(&v, tile + offset, sizeof v);
    return v;
  }
  template <typename T>
  void Set(size_t offset, const T& v) {
    std::memcpy(tile + offset, &v, sizeof v);
  }
};

// A copy of block with its tile edited by edit and the checksum made to match again.
inline std::vector<uint8_t> CraftTile(std::vector<uint8_t> block,
                                      const std::function<void(TileEdit&)>& edit) {
  uint8_t* tile = block.data() + kBlockHeaderSize;
  dtMeshHeader h;
  std::memcpy(&h, tile, sizeof h);
  TileEdit e{tile, h, TileSections(h)};
  edit(e);
  std::memcpy(tile, &e.header, sizeof e.header);
  const uint64_t sum =
      Fnv1a64(std::span<const uint8_t>(block).subspan(kBlockHeaderSize));
  std::memcpy(block.data() + kBlockChecksumAt, &sum, sizeof sum);
  return block;
}

}  // namespace cubby::testing
