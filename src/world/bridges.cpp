/*
 * Keeps the ground boundaries in step with the bridges that stand in a campaign mission.
 * RemoveBridge first destroys the units on the deck, then works out a letter from the bridges left
 * and loads the boundary file of that letter. The load reads the file into a separate set, swaps
 * it in under boundarySwapMutex and only then plans routes again, since planning has to see the
 * new boundaries. When the file cannot be used, the old boundaries stay.
 */
#include "world/bridges.h"

#include "session/campaign.h"
#include "host/clock.h"
#include "platform/debug.h"
#include "unitinfo/unitinfo.h"
#include "world/boundfile.h"
#include "world/boundquery.h"
#include "world/boxgeom.h"
#include "world/collide.h"
#include "world/hosting.h"
#include "world/level.h"
#include "world/mapunits.h"
#include "world/unitaction.h"
#include "world/units.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

u32 bridgeBoundaryLetter;
std::atomic<u8> boundaryReloadBusy;
std::mutex boundarySwapMutex;

enum : i32 { BRIDGE_WINDOW = 8000, CAMPAIGN_MISSIONS = 15 };

// One mission with bridge files, found by side and mission number. The names are those
// FindNamedUnitGuid looks up; second is null where the mission has a single bridge.
struct BridgeRowType {
    i32 side, mission;
    const char* first;
    const char* second;
};

static const BridgeRowType bridgeTable[] = {
    {SIDE_HUMAN, 5, "FirstBridge", nullptr},     {SIDE_HUMAN, 6, "RailBridge", "RoadBridge01"},
    {SIDE_MACHINE, 5, "RailwayBridge", nullptr}, {SIDE_MACHINE, 11, "Bridge", nullptr},
    {SIDE_MACHINE, 13, "Bridge", nullptr},       {SIDE_MACHINE, 14, "Bridge1", nullptr},
};

static const BridgeRowType* CurrentBridgeRow()
{
    i32 side, mission;
    if (!GetCampaignMission(&side, &mission))
        return nullptr;
    for (const BridgeRowType& row : bridgeTable)
        if (row.side == side && row.mission == mission)
            return &row;
    return nullptr;
}

static int BridgeStands(const char* name, int number, const UnitType* removed)
{
    u32 guid = FindNamedUnitGuid(name);
    UnitType* unit = guid ? FindUnitByGuid(guid) : nullptr;
    // The bridge being removed can still be found by its GUID at this point, so it is counted as
    // gone by comparing pointers. A null removed leaves out nothing.
    int present = unit && unit != removed;
    DebugPrintf("GUID #%d 0x%x\n", number, guid);
    DebugPrintf("up #%d 0x%x\n", number, (u32)(uintptr_t)unit);
    DebugPrintf("Bridge #%d %s\n", number, present ? "present" : "gone");
    return present;
}

u32 GetBridgeBoundaryLetter(const UnitType* removed)
{
    const BridgeRowType* row = CurrentBridgeRow();
    if (!row)
        return 0;
    DebugPrintf("GetBridgeBoundaryLetter...\n");
    int first = BridgeStands(row->first, 1, removed);
    // A missing second bridge counts as standing, so a mission with one bridge yields only 0 or
    // 'b'.
    int second = 1;
    if (row->second)
        second = BridgeStands(row->second, 2, removed);
    else
        DebugPrintf("Bridge #2 not present\n");
    // With two bridges, 'b' means only the first is gone, 'd' only the second and 'c' both. If
    // RailBridge falls the letter is 'b', and when RoadBridge01 follows it becomes 'c'.
    if (first)
        return second ? 0 : 'd';
    return second ? 'b' : 'c';
}

static int OnDeck(const UnitType* bridge, const float* box, const UnitType* unit)
{
    u8 category = unitInfo[unit->type].category;
    if (unit->inCarrier || unit == bridge || (category != CATEGORY_TROOP && category != CATEGORY_GROUND))
        return 0;
    i32 dx = unit->x - bridge->x, dy = unit->y - bridge->y;
    if (std::abs(dx) > BRIDGE_WINDOW || std::abs(dy) > BRIDGE_WINDOW)
        return 0;
    // The unit's offset is turned back into the bridge's model frame and held against the first
    // sub-box's x and y limits. Height plays no part.
    BoxPointType local = TurnPoint(HeadingTurn(-bridge->heading), (float)dx, (float)dy);
    return local.x >= box[0] && local.x <= box[1] && local.y >= box[4] && local.y <= box[5];
}

void RemoveBridge(UnitType* bridge)
{
    DebugPrintf("** Removing bridge...\n");
    // The walk reads unit->next after DestroyUnit, so it depends on that call leaving the unit's
    // link readable. A bridge model without a sub-box kills nobody, but the boundaries are still
    // changed.
    if (const float* box = FirstSubBox(UnitModel(bridge)))
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            if (OnDeck(bridge, box, unit))
                DestroyUnit(unit);
    u32 letter = GetBridgeBoundaryLetter(bridge);
    if (letter)
        LoadExtendedBoundaryFile(letter, 1, bridge->x, bridge->y);
}

// "maps\" and the map path with the letter and ".bnd" from its last '.'.
static void LetterFileName(char* name, std::size_t size, u32 letter)
{
    // The extra byte ends the string even when the path fills the whole level field.
    char path[LEVEL_MAP_PATH_SIZE + 1];
    std::memcpy(path, level.mapPath, LEVEL_MAP_PATH_SIZE);
    path[LEVEL_MAP_PATH_SIZE] = 0;
    // Only the last dot is cut: a map path of valley.map with letter 'b' becomes valleyb.bnd under
    // maps.
    if (char* dot = std::strrchr(path, '.'))
        *dot = 0;
    std::snprintf(name, size, "maps\\%s%c.bnd", path, (char)letter);
}

static float SecondsSince(u32 start)
{
    // The unsigned difference stays right when the tick counter wraps once between the two
    // readings.
    return (float)(HostGetTicks() - start) / 1000.0f;
}

static int Near(i32 a, i32 b)
{
    return std::abs((i64)a - b) < BRIDGE_WINDOW;
}

static int RouteComesNear(const UnitType* unit, i32 x, i32 y)
{
    for (i32 i = 0; i < unit->waypointCount; i++)
        if (Near(unit->waypoints[i].x, x) || Near(unit->waypoints[i].y, y))
            return 1;
    return 0;
}

static void ReplanRoutes(i32 x, i32 y)
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        u8 category = unitInfo[unit->type].category;
        if (unit->inCarrier || (category != CATEGORY_TROOP && category != CATEGORY_GROUND) ||
            unit->waypointIndex == -1 || !unit->waypoints)
            continue;
        if (x != -1) {
            // A unit near the point on both axes that now stands on ground its class cannot use is
            // destroyed, not given a new route. With x = -1 this test and the distance filter are
            // both passed over, and every moving ground or troop unit is planned again.
            if (Near(unit->x, x) && Near(unit->y, y) &&
                !IsValidRoutePoint(unitInfo[unit->type].movementClass, unit->x, unit->y)) {
                ClearUnitRoute(unit);
                DestroyUnit(unit);
                continue;
            }
            if (!RouteComesNear(unit, x, y))
                continue;
        }
        // Goal and target are copied before ClearUnitRoute, so clearing the route cannot lose
        // them.
        i32 goalX = unit->routeGoalX, goalY = unit->routeGoalY, plannedX, plannedY;
        u32 target = unit->routeTargetGuid;
        ClearUnitRoute(unit);
        // Without a startMove hook the unit is simply left with its route cleared.
        if (unitActionHooks.startMove)
            unitActionHooks.startMove(unit->action, unit, goalX, goalY, target, &plannedX, &plannedY);
    }
}

int LoadExtendedBoundaryFile(u32 letter, i32 replan, i32 x, i32 y)
{
    // Every way out of this function has to clear the flag again, or the window thread would go on
    // ignoring the mouse.
    boundaryReloadBusy = 1;
    u32 start = HostGetTicks();
    DebugPrintf("Loading new boundary file with extension code '%c'\n", (char)letter);
    char name[LEVEL_MAP_PATH_SIZE + 16];
    LetterFileName(name, sizeof(name), letter);
    BoundarySetType fresh, old;
    // Both sets are initialised before anything can fail, because fresh is freed even after a read
    // that did not succeed.
    InitBoundarySet(&fresh);
    InitBoundarySet(&old);
    char why[96] = "";
    int read = ReadBoundarySet(name, &fresh, why, sizeof(why));
    if (read != 1) {
        if (read == 0)
            DebugPrintf("**LoadExtendedBoundaryFile: Could not find file '%s'...\n", name);
        else
            DebugPrintf("**LoadExtendedBoundaryFile: Damaged file '%s' (%s), boundaries kept\n", name, why);
        FreeBoundarySet(&fresh);
        boundaryReloadBusy = 0;
        return 0;
    }
    DebugPrintf("Check +%.2f\n", SecondsSince(start));
    {
        // The slow file read is already done, so readers wait only for the swap. The old set is
        // freed after it, when a reader taking the lock can no longer reach those lists.
        std::lock_guard<std::mutex> lock(boundarySwapMutex);
        SwapInBoundarySet(&fresh, &old);
    }
    FreeBoundarySet(&old);
    DebugPrintf("Load +%.2f\n", SecondsSince(start));
    // Set only after the swap, so a failed load leaves the letter matching the boundaries in use.
    bridgeBoundaryLetter = letter;
    boundaryReloadBusy = 0;
    if (replan) {
        ReplanRoutes(x, y);
        DebugPrintf("Recalc +%.2f\n", SecondsSince(start));
    }
    return 1;
}
