// fuzz_navcache: the navigation cache's reader must refuse any bytes that are not intact data,
// and data it accepts must add, answer queries and carry agents without fault. Each input is
// read twice: as it is, and re-sealed (its size and checksum fields made to match) so that
// mutations reach the checks of the tile inside instead of stopping at the checksum.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/log/Log.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshWorld.h"

namespace {

// The block header: magic, version, tile size (8 bytes at 8), tile checksum (8 bytes at 16), ...
constexpr size_t kHeaderSize = 48;

void Exercise(const cubby::NavMeshData& data) {
  cubby::NavMeshWorld nav;
  cubby::NavDataHandle handle = nav.AddData(data);
  if (!handle.valid()) return;
  const cubby::Vec3 lo = data.boundsMin(), hi = data.boundsMax();
  const cubby::Vec3 mid = (lo + hi) * 0.5f;
  cubby::NavHit hit;
  (void)nav.SamplePosition(mid, 2.0f, &hit);
  cubby::NavPath path;
  (void)nav.CalculatePath(lo, hi, path);
  (void)nav.Raycast(lo, hi, &hit);
  cubby::NavAgentHandle agent = nav.AddAgent(mid, {});
  agent.SetDestination(hi);
  for (int i = 0; i < 10; ++i) nav.Update(1.0f / 30.0f);
  nav.RemoveData(handle);
  nav.Update(1.0f / 30.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    cubby::Log::SetStderrLevel(cubby::LogLevel::Error);
    return true;
  }();
  (void)quiet;
  std::span<const uint8_t> bytes(data, size);
  if (auto read = cubby::NavMeshData::FromBytes(bytes)) Exercise(*read);
  if (size < kHeaderSize) return 0;
  std::vector<uint8_t> sealed(data, data + size);
  const uint64_t tileSize = size - kHeaderSize;
  const uint64_t sum = cubby::Fnv1a64(std::span<const uint8_t>(sealed).subspan(kHeaderSize));
  std::memcpy(sealed.data() + 8, &tileSize, sizeof tileSize);
  std::memcpy(sealed.data() + 16, &sum, sizeof sum);
  if (auto read = cubby::NavMeshData::FromBytes(sealed)) Exercise(*read);
  return 0;
}
