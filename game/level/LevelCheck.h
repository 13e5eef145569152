// The level check behind `cubby --check-levels`: parses level files and tests each map's
// geometry (hide points and start circle clear of walls, everything reachable from the start).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/level/LevelData.h"

namespace cubby::game {

// Checks the named level files, or every shipped level when files is empty. Returns one message
// per fault, each naming the file and the field ("level03.json: hidePoints[4]: ..."); empty when
// every file passes. Parse warnings (unknown fields) count as faults here. Called by the program
// for --check-levels; exit status 2 when anything is returned.
std::vector<std::string> CheckLevels(const std::vector<std::string>& files);

// The geometric checks of one parsed level; fileName labels the messages. A map needs at least
// three hide points; every hide point, coin and start point (the centre and the six points on the
// circle) must lie on the floor and clear of walls and doors by the characters' radius, and every
// hide point and coin must be reachable on foot from every start point.
std::vector<std::string> CheckLevel(const LevelData& level, std::string_view fileName);

}  // namespace cubby::game
