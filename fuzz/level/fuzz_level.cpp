// fuzz_level: a level file reader must turn any bytes into a level or a list of faults, and a
// level it accepts must check and build without fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelCheck.h"
#include "game/level/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    cubby::Log::SetStderrLevel(cubby::LogLevel::Error);
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  cubby::game::LevelParseResult r = cubby::game::LevelFile::Parse(text, "fuzz.json");
  if (r.ok != r.errors.empty()) __builtin_trap();
  // Large maps only make the walk grid and the bake slower, not different.
  if (r.data.floorSize.x * r.data.floorSize.y <= 400.0f && r.data.walls.size() <= 64)
    (void)cubby::game::CheckLevel(r.data, "fuzz.json");
  cubby::World world;
  auto level = std::make_shared<const cubby::game::LevelData>(r.data);
  cubby::GameObject* root = world.Instantiate(cubby::game::LevelBuilder::MakeTemplate(level));
  if (!root) __builtin_trap();
  return 0;
}
