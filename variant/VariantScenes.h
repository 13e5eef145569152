// The variant's scenes: the boot scene at build index 0 and one scene per shipped level file at
// 1 .. N - 1, built from data.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace cubby {
class World;
struct Template;
}  // namespace cubby

namespace cubby::variant {

struct VariantLevelData;

// Registers the boot scene and every level scene of levelFiles (ShippedFiles() when empty).
// Returns the boot scene's name.
std::string RegisterVariantScenes(World& world, std::vector<std::string> levelFiles = {});

// Builds a level's objects into the scene being loaded: the LevelView root first, floor, walls,
// doors, coins and units. Baking goes through the world's navigation cache under key.
void BuildLevel(World& world, const VariantLevelData& level, const std::string& key,
                const std::string& sourceText);

// Validates level files (the shipped ones when files is empty): the format, two units at least,
// units and coins on the floor and clear of walls and door swings, and every unit and coin
// reachable on the navigation surface from the seeker's start. One line per fault.
std::vector<std::string> CheckLevels(const std::vector<std::string>& files);

// Builds the boot scene's objects: the camera, the screens, GameView and GameStartBehaviour.
void BuildBoot(World& world);

}  // namespace cubby::variant
