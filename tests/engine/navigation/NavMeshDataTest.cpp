// The checks of stored navigation data against tiles crafted to pass a checksum: counts that
// wrap a 32-bit size back to the real one, and indices Detour would follow out of its arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshWorld.h"
#include "tests/engine/navigation/CraftedTile.h"
#include "tests/engine/navigation/NavTestMaps.h"

namespace cubby {
namespace {

using testing::CraftTile;
using testing::TileEdit;

// Finds the first bounding-volume leaf (a node naming a polygon).
size_t FirstLeaf(const TileEdit& e) {
  for (int i = 0; i < e.header.bvNodeCount; ++i) {
    size_t at = e.at.bvTree + size_t(i) * sizeof(dtBVNode);
    // In Detour's tree a node with i of zero or more is a leaf holding a polygon index; a negative
    // i is an escape offset.
    if (e.Get<dtBVNode>(at).i >= 0) return at;
  }
  // ADD_FAILURE marks the test failed but does not stop it, so an offset still has to be returned.
  ADD_FAILURE() << "the baked tile has no bounding-volume leaf";
  return e.at.bvTree;
}

// One way to damage a good tile. The edit changes the header or the arrays in place, and reason is
// matched as a substring of the reader's error.
struct Case {
  const char* name;
  std::function<void(TileEdit&)> edit;
  // Part of the reason the reader must give.
  const char* reason;
};

// Each count is raised by a multiple that makes its 32-bit byte size wrap to the same value.
const Case kWrappedCounts[] = {
    {"links", [](TileEdit& e) { e.header.maxLinkCount += 1 << 30; }, "size does not match"},
    {"detail meshes", [](TileEdit& e) { e.header.detailMeshCount += 1 << 30; },
     "size does not match"},
    {"detail vertices", [](TileEdit& e) { e.header.detailVertCount += 1 << 30; },
     "size does not match"},
    {"detail triangles", [](TileEdit& e) { e.header.detailTriCount += 1 << 30; },
     "size does not match"},
    {"bounding-volume nodes", [](TileEdit& e) { e.header.bvNodeCount += 1 << 28; },
     "size does not match"},
    {"off-mesh connections", [](TileEdit& e) { e.header.offMeshConCount += 1 << 30; },
     "size does not match"},
};

// These edits leave the header's counts alone, so the size check still passes and the content
// checks have to find the damage.
const Case kBadIndices[] = {
    {"polygon vertex past the vertices",
     [](TileEdit& e) {
       dtPoly p = e.Get<dtPoly>(e.at.polys);
       // Valid indices end at vertCount - 1, so this is the first one out of range.
       p.verts[1] = uint16_t(e.header.vertCount);
       e.Set(e.at.polys, p);
     },
     "corner past the vertices"},
    {"polygon with more corners than a polygon holds",
     [](TileEdit& e) {
       dtPoly p = e.Get<dtPoly>(e.at.polys);
       // Detour's limit is 6 corners, so 7 would read beyond the polygon's own verts array.
       p.vertCount = DT_VERTS_PER_POLYGON + 1;
       e.Set(e.at.polys, p);
     },
     "corner count"},
    {"neighbour past the polygons",
     [](TileEdit& e) {
       dtPoly p = e.Get<dtPoly>(e.at.polys);
       // Neighbours are stored as index plus one, with 0 for none. polyCount is therefore still
       // valid and polyCount + 1 is the first bad value.
       p.neis[0] = uint16_t(e.header.polyCount + 1);
       e.Set(e.at.polys, p);
     },
     "neighbour past"},
    {"neighbour that does not name the polygon back",
     [](TileEdit& e) {
       // Points the first inner edge found at another polygon than the one across it.
       for (int i = 0; i < e.header.polyCount; ++i) {
         size_t at = e.at.polys + size_t(i) * sizeof(dtPoly);
         dtPoly p = e.Get<dtPoly>(at);
         for (int k = 0; k < p.vertCount; ++k) {
           // Skips border edges, stored as 0, and edges flagged as leading to another tile;
           // neither names a polygon of this one.
           if (p.neis[k] == 0 || (p.neis[k] & DT_EXT_LINK)) continue;
           // Steps to the next polygon and wraps at the end: with 5 polygons, 3 becomes 4 and 5
           // becomes 1. The value stays in range, so only the check that neighbours name each
           // other can refuse it.
           p.neis[k] = uint16_t(p.neis[k] % e.header.polyCount + 1);
           e.Set(at, p);
           return;
         }
       }
       ADD_FAILURE() << "the baked tile has no inner edge";
     },
     "neighbour does not match"},
    {"polygon with a corner pulled inside",
     [](TileEdit& e) {
       for (int i = 0; i < e.header.polyCount; ++i) {
         dtPoly p = e.Get<dtPoly>(e.at.polys + size_t(i) * sizeof(dtPoly));
         // A triangle would not do: the middle of its other two corners lies on their edge, which
         // makes it flat rather than dented.
         if (p.vertCount < 4) continue;
         float mid[3] = {0, 0, 0};
         // The middle of the other corners lies inside them, so corner 0 turns the wrong way.
         for (int k = 1; k < p.vertCount; ++k)
           for (int c = 0; c < 3; ++c)
             mid[c] += e.Get<float>(e.at.verts + (size_t(p.verts[k]) * 3 + c) * 4) /
                       float(p.vertCount - 1);
         // An average of existing corners stays within the tile's bounds, so the bounds check
         // cannot refuse the tile first.
         for (int c = 0; c < 3; ++c) e.Set(e.at.verts + (size_t(p.verts[0]) * 3 + c) * 4, mid[c]);
         return;
       }
       ADD_FAILURE() << "the baked tile has no polygon of four corners";
     },
     "not convex"},
    {"off-mesh polygon without connections",
     [](TileEdit& e) {
       dtPoly p = e.Get<dtPoly>(e.at.polys);
       p.setType(DT_POLYTYPE_OFFMESH_CONNECTION);
       e.Set(e.at.polys, p);
     },
     "unknown type"},
    {"detail vertices past the detail vertices",
     [](TileEdit& e) {
       dtPolyDetail d = e.Get<dtPolyDetail>(e.at.detailMeshes);
       d.vertBase = unsigned(e.header.detailVertCount);
       // An empty range starting at the end would reach nothing, so the count is set to 1 to make
       // it run past.
       d.vertCount = 1;
       e.Set(e.at.detailMeshes, d);
     },
     "detail vertices past"},
    {"detail triangles past the detail triangles",
     [](TileEdit& e) {
       dtPolyDetail d = e.Get<dtPolyDetail>(e.at.detailMeshes);
       // The baked triangle count is kept, so the range now starts at the end and runs beyond it.
       d.triBase = unsigned(e.header.detailTriCount);
       e.Set(e.at.detailMeshes, d);
     },
     "detail triangles past"},
    {"detail triangle corner past its vertices",
     [](TileEdit& e) {
       dtPolyDetail d = e.Get<dtPolyDetail>(e.at.detailMeshes);
       // A detail triangle takes four bytes, three corners and a flag byte. Corners below the
       // polygon's vertCount name its own vertices and higher ones its detail vertices, so with 4
       // corners 250 means detail vertex 246.
       e.Set<uint8_t>(e.at.detailTris + size_t(d.triBase) * 4, 250);
     },
     "triangle corner past"},
    {"bounding-volume leaf past the polygons",
     [](TileEdit& e) {
       size_t at = FirstLeaf(e);
       dtBVNode n = e.Get<dtBVNode>(at);
       n.i = e.header.polyCount;
       e.Set(at, n);
     },
     "bounding-volume node"},
    {"bounding-volume escape past the tree",
     [](TileEdit& e) {
       dtBVNode n = e.Get<dtBVNode>(e.at.bvTree);
       // A negative i at the root says how many nodes to skip. With 5 nodes, -5 lands exactly on
       // the end of the tree and is valid, while -6 goes past it.
       n.i = -(e.header.bvNodeCount + 1);
       e.Set(e.at.bvTree, n);
     },
     "bounding-volume node"},
    {"bounding-volume escape of the lowest int",
     [](TileEdit& e) {
       dtBVNode n = e.Get<dtBVNode>(e.at.bvTree);
       // The lowest int has no positive counterpart, so a check that simply negates the offset
       // would overflow.
       n.i = std::numeric_limits<int>::min();
       e.Set(e.at.bvTree, n);
     },
     "bounding-volume node"},
    {"polygon without detail triangles",
     [](TileEdit& e) {
       dtPolyDetail d = e.Get<dtPolyDetail>(e.at.detailMeshes);
       d.triCount = 0;
       e.Set(e.at.detailMeshes, d);
     },
     "without detail triangles"},
    {"detail triangle with coinciding corners",
     [](TileEdit& e) {
       // Every polygon is cut down to a single triangle whose second and third corners are both 0,
       // so no sound triangle is left beside the damaged one.
       for (int i = 0; i < e.header.polyCount; ++i) {
         size_t at = e.at.detailMeshes + size_t(i) * sizeof(dtPolyDetail);
         dtPolyDetail d = e.Get<dtPolyDetail>(at);
         d.triCount = 1;
         e.Set(at, d);
         e.Set<uint8_t>(e.at.detailTris + size_t(d.triBase) * 4 + 1, 0);
         e.Set<uint8_t>(e.at.detailTris + size_t(d.triBase) * 4 + 2, 0);
       }
     },
     "coinciding corners"},
    {"vertex far outside the bounds", [](TileEdit& e) { e.Set(e.at.verts, 1e30f); },
     "outside the tile's bounds"},
    {"vertex not a number",
     [](TileEdit& e) { e.Set(e.at.verts, std::numeric_limits<float>::quiet_NaN()); },
     "outside the tile's bounds"},
    {"bounds not a number",
     [](TileEdit& e) { e.header.bmax[0] = std::numeric_limits<float>::infinity(); },
     "bounds are not finite"},
    {"quantisation beyond 16 bits", [](TileEdit& e) { e.header.bvQuantFactor *= 1000.0f; },
     "16 bits"},
};

// Checking the reason as well as the refusal shows that the intended check caught the edit, and
// not another one that happened to fail earlier.
void ExpectRefused(const Case& c) {
  const std::vector<uint8_t> crafted = CraftTile(testing::TwoRoomsData().bytes(), c.edit);
  std::string error;
  EXPECT_FALSE(NavMeshData::FromBytes(crafted, &error)) << c.name;
  EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": refused for " << error;
}

// The control for the tests below: rebuilding the tile without an edit must load, otherwise their
// refusals could come from CraftTile itself.
TEST(NavMeshDataCrafted, TheUneditedCraftIsAccepted) {
  const std::vector<uint8_t> same = CraftTile(testing::TwoRoomsData().bytes(), [](TileEdit&) {});
  std::string error;
  auto data = NavMeshData::FromBytes(same, &error);
  ASSERT_TRUE(data) << error;
  NavMeshWorld nav;
  EXPECT_TRUE(nav.AddData(*data).valid());
}

TEST(NavMeshDataCrafted, CountsWhoseSizeWrapsTo32BitsAreRefused) {
  // Worked sizes: a bounding-volume node takes 16 bytes, and 16 times 2^28 is 2^32, which adds 0
  // in 32 bits. For the others, whose elements are multiples of 4 bytes, 2^30 more does the same.
  for (const Case& c : kWrappedCounts) ExpectRefused(c);
}

TEST(NavMeshDataCrafted, IndicesOutsideTheirArraysAreRefused) {
  for (const Case& c : kBadIndices) ExpectRefused(c);
}

}  // namespace
}  // namespace cubby
