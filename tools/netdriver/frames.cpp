/*
 * Lets a script thread run the game one frame at a time and keeps a hash of the simulation for
 * each tick. Holding the frames installs a hook that fills a map on the game thread; each step
 * then posts a possible move order, raises the granted frame count by one and waits until the run
 * count reaches it. The map is shared by both threads and guarded by a mutex.
 */
#include "frames.h"

#include "session/gamemsg.h"
#include "game/gamethread.h"
#include "session/players.h"
#include "support/simhash.h"
#include "unitinfo/unitinfo.h"
#include "world/level.h"
#include "world/units.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// A tile is 1024 units wide, so one order sends a unit two tiles along an axis.
enum : i32 { ORDER_EVERY = 5, ORDER_STRIDE = 2048, TILE_UNITS = 1024 };
enum : u8 { FIRST_NEUTRAL_TYPE = 92 };

// The hash after each tick and its parts' hashes, by frame number, taken
// on the game thread while the frames are held.
struct FrameHashType {
    u64 hash;
    std::vector<u64> parts;
};
// Ordered by frame, so the file lists frames in rising order. Entries are not removed, so a later
// file repeats the earlier frames.
static std::map<i32, FrameHashType> frameHashes;
static std::mutex frameHashMutex;

static void NoteFrameHash()
{
    // Both hashes are computed before the lock is taken, which keeps the lock to the map store
    // alone.
    FrameHashType hash = {HashSimulation(), HashSimulationParts()};
    std::lock_guard<std::mutex> lock(frameHashMutex);
    frameHashes[gframecount] = hash;
}

void HoldGameFrames()
{
    gameTickHook = NoteFrameHash;
    steppedGame = 1;
}

void ReleaseGameFrames()
{
    gameTickHook = nullptr;
    steppedGame = 0;
}

// The pointers lead into the live unit list, so they hold only while the game thread waits between
// frames.
static std::vector<const UnitType*> LocalMobileUnits()
{
    std::vector<const UnitType*> units;
    if (!unitListRoot)
        return units;
    // The list is a ring with unitListRoot as its head, which is not a unit itself: the walk
    // starts behind it and ends on coming back to it.
    for (const UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unit->owner == localPlayer && !(unit->flags & UNIT_DESTROYED) && !unit->inCarrier &&
            unit->type < FIRST_NEUTRAL_TYPE && unitInfo[unit->type].category != CATEGORY_BUILDING &&
            unitInfo[unit->type].category != 0)
            units.push_back(unit);
    return units;
}

// Keeps a target two tiles away from the edges. On a map 32 tiles wide the range is 2048 to 30720,
// so 500 becomes 2048 and 31000 becomes 30720.
static i32 InsideMap(i32 value, i32 tiles)
{
    i32 high = tiles * TILE_UNITS - ORDER_STRIDE;
    return value < ORDER_STRIDE ? ORDER_STRIDE : value > high ? high : value;
}

// Every few frames one of the local player's units, in turn, moves back
// and forth; read between two frames, while the game thread waits.
static void PostScriptedOrder(i32 frame)
{
    // The player's number shifts the turn: player 1 orders at frames 2, 7 and 12, player 2 at 4, 9
    // and 14.
    if ((frame * 7 + localPlayer) % ORDER_EVERY != 0)
        return;
    std::vector<const UnitType*> units = LocalMobileUnits();
    if (units.empty())
        return;
    // frame / ORDER_EVERY counts the turns and picks the unit as well as the direction. Frame 7 is
    // turn 1: the second unit, if there are several, goes 2048 up in x and keeps its y.
    const UnitType* unit = units[(size_t)(frame / ORDER_EVERY) % units.size()];
    i32 x = unit->x + ((frame / ORDER_EVERY) % 2 ? ORDER_STRIDE : -ORDER_STRIDE);
    i32 y = unit->y + ORDER_STRIDE * ((frame / ORDER_EVERY) % 3 - 1);
    PostGameMessage(KRMSG_MOVE, unit->guid, (u32)InsideMap(x, level.width), (u32)InsideMap(y, level.height), ~0u);
}

// The condition is tested before the deadline and the ended flag, so one that is already met
// succeeds even when the program has ended.
template <typename Done>
static int WaitUntil(Done done, int limitSeconds, const std::atomic<int>* ended)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline || *ended)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 1;
}

static void WriteFrameHashes(const std::string& file)
{
    std::lock_guard<std::mutex> lock(frameHashMutex);
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (!out)
        return;
    for (const auto& [frame, hash] : frameHashes) {
        std::fprintf(out, "%d %016llx", frame, (unsigned long long)hash.hash);
        for (u64 part : hash.parts)
            std::fprintf(out, " %016llx", (unsigned long long)part);
        std::fprintf(out, "\n");
    }
    std::fclose(out);
}

static int StepOneFrame(int limitSeconds, const std::atomic<int>* ended)
{
    i32 target = gameFramesRun + 1;
    // Posted before the grant, while the game thread still waits, so the unit list is not changing
    // as it is read.
    PostScriptedOrder(gframecount);
    gameFramesGranted = target;
    // A dead game thread also ends the wait, since it would not reach the target any more; the
    // second test turns that case into a failure.
    if (!WaitUntil([target] { return gameFramesRun >= target || !gameThreadAlive; }, limitSeconds, ended) ||
        !gameThreadAlive)
        return 0;
    return 1;
}

int StepGameFrames(i32 count, const std::string& file, int limitSeconds, const std::atomic<int>* ended)
{
    int stepped = WaitUntil([] { return gameThreadAlive.load() != 0; }, limitSeconds, ended);
    for (i32 i = 0; stepped && i < count; i++)
        stepped = StepOneFrame(limitSeconds, ended);
    // Written after a failed step too, so the hashes up to that point are kept.
    WriteFrameHashes(file);
    return stepped;
}

void PostSurrender()
{
    PostGameMessage(KRMSG_SYSTEM, SYSMSG_ELIMINATED, (u32)localPlayer, 0u, 0u);
}
