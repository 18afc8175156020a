// A headless game for tests: a level written with the map writer and
// loaded by the map reader, orders scripted frame by frame, the game
// thread's frame stepped (gather, dispatch, game tick) and a hash of the
// simulation's state after every frame.
#pragma once

#include "session/gamemsg.h"
#include "mkdata/mapfiles.h"
#include "platform/types.h"
#include "support/simhash.h"

#include <map>
#include <string>
#include <vector>

// The messages posted before each frame, by frame number.
typedef std::map<i32, std::vector<GameMessageType>> HarnessScriptType;

// Writes a flat square level of the tiles given (heights 1000) with the
// units, into the root's "maps/test/harness.krm", and loads it. 1 when it
// loaded.
int LoadHarnessLevel(const std::string& rootPath, u16 tiles, const std::vector<KrmUnitType>& units);

// A map unit of the type and player at (x, y), at full health.
KrmUnitType HarnessUnit(u32 guid, u8 type, u8 player, i32 x, i32 y);

// Posts the script's messages of the current frame, then runs one frame
// of the game thread: gather, dispatch, game tick and the frame counter.
void RunHarnessFrame(const HarnessScriptType& script);
// Runs the frames and gives the hash after each.
std::vector<u64> PlayHarness(const HarnessScriptType& script, i32 frames);
