// The two-level cache of baked navigation data.
#include "engine/navigation/NavMeshCache.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/log/Log.h"

namespace cubby {
namespace {

std::span<const uint8_t> AsBytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Far above any level's data (tens of kilobytes); a larger file is not read into memory at all.
constexpr uintmax_t kMaxCacheFileBytes = 64u << 20;

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxCacheFileBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // One read of the file's size (a byte at a time through a stream iterator cost more than
  // reading the data). Cache files are replaced by a rename, never grown in place; one cut short
  // meanwhile reads what is there, and its check refuses it.
  out.resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
  out.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return !in.bad();
}

// Writes through a temporary file and a rename, so that a crash mid-write never leaves a half
// file under the real name (and a reader never sees one).
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string tmp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out.flush()) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) std::remove(tmp.c_str());
  return !ec;
}

}  // namespace

NavMeshCache::NavMeshCache(std::string folder) : folder_(std::move(folder)) {}

uint64_t NavMeshCache::HashOf(std::string_view levelFile, const NavBuildSettings& settings) {
  const std::vector<uint8_t> key = NavMeshBuilder::SettingsKey(settings);
  return Fnv1a64(key, Fnv1a64(AsBytes(levelFile)));
}

std::string NavMeshCache::PathFor(std::string_view levelFile,
                                  const NavBuildSettings& settings) const {
  if (folder_.empty()) return {};
  char name[40];
  std::snprintf(name, sizeof name, "navmesh-%016llx.bin",
                static_cast<unsigned long long>(HashOf(levelFile, settings)));
  return (std::filesystem::path(folder_) / name).string();
}

NavCacheResult NavMeshCache::Get(std::string_view key, std::string_view levelFile,
                                 const NavBuildSettings& settings,
                                 const std::function<NavBuildInput()>& makeInput) {
  const uint64_t hash = HashOf(levelFile, settings);
  if (auto it = memory_.find(key); it != memory_.end() && it->second.hash == hash)
    return {it->second.data, NavCacheSource::Memory};

  const std::string path = PathFor(levelFile, settings);
  if (!path.empty()) {
    std::vector<uint8_t> bytes;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
      std::string why = "unreadable or too large";
      std::shared_ptr<NavMeshData> data;
      if (ReadFile(path, bytes)) {
        data = NavMeshData::FromBytes(bytes, &why);
        if (data && data->sourceHash() == hash) {
          memory_[std::string(key)] = {hash, data};
          return {std::move(data), NavCacheSource::Disk};
        }
        if (data) why = "baked from other content";
      }
      Log::Warning("navigation cache file " + path + " ignored (" + why + "); baking again");
    }
  }

  NavBuildResult built =
      NavMeshBuilder::Build(makeInput ? makeInput() : NavBuildInput{}, settings, hash);
  if (!built.ok()) return {nullptr, NavCacheSource::Failed};
  std::shared_ptr<const NavMeshData> data = std::move(built.data);
  memory_[std::string(key)] = {hash, data};
  if (!path.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (!WriteFileAtomically(path, data->bytes()))
      Log::Warning("navigation cache: cannot write " + path + "; the bake is kept in memory only");
  }
  return {std::move(data), NavCacheSource::Baked};
}

}  // namespace cubby
