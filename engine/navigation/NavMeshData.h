// Baked navigation data of one level: an opaque, self-checking block of bytes that can be kept
// in memory, written to disk and added to a NavMeshWorld.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace cubby {

class NavMeshData {
 public:
  // Empty data (valid() is false); adding it to a system fails with a warning.
  NavMeshData() = default;

  // Reads data written by bytes(). Returns null, with the reason in *error when given, for
  // anything that is not intact data of this build's format (wrong magic or version, truncated,
  // checksum mismatch, inconsistent counts); never crashes on bad input.
  static std::shared_ptr<NavMeshData> FromBytes(std::span<const uint8_t> bytes,
                                                std::string* error = nullptr);

  bool valid() const { return !bytes_.empty(); }
  // The whole serialised block (header + navigation tile), ready to be written to a file.
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  // The hash of what the data was baked from (0 when the baker was not told).
  uint64_t sourceHash() const { return sourceHash_; }
  // The agent shape the data was baked for.
  float agentRadius() const { return agentRadius_; }
  float agentHeight() const { return agentHeight_; }
  float agentMaxClimb() const { return agentMaxClimb_; }
  // Bounds of the walkable surface and its number of polygons.
  Vec3 boundsMin() const { return boundsMin_; }
  Vec3 boundsMax() const { return boundsMax_; }
  int polygonCount() const { return polygonCount_; }

  // The raw navigation tile inside the block (for the navigation system).
  std::span<const uint8_t> tile() const;

  // Wraps a freshly built navigation tile (the builder calls this).
  static std::shared_ptr<NavMeshData> FromTile(std::vector<uint8_t> tile, uint64_t sourceHash,
                                               float agentRadius, float agentHeight,
                                               float agentMaxClimb);

 private:
  bool ReadHeader(std::string* error);

  std::vector<uint8_t> bytes_;
  uint64_t sourceHash_ = 0;
  float agentRadius_ = 0, agentHeight_ = 0, agentMaxClimb_ = 0;
  Vec3 boundsMin_{}, boundsMax_{};
  int polygonCount_ = 0;
};

// FNV-1a, 64 bits: the cache key of baked data. Pass the previous result as seed to continue a
// hash over several pieces.
uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t seed = 0xcbf29ce484222325ull);

}  // namespace cubby
