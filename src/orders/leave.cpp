/*
 * Takes a unit out of the container that carries it and puts it on the map. InitLeave finds the
 * container through its cargo list, waits for it to be on the ground with its door open, picks a
 * point and then hands over to StepOut. The point is the container's own exit point if that is
 * free, else the result of a search around the container. Nothing about the unit's position or the
 * cargo changes until a point is found, so a leave that fails keeps the unit aboard.
 */
#include "orders/actions.h"

#include "ai/ai.h"
#include "session/gamemsg.h"
#include "session/handover.h"
#include "session/players.h"
#include "orders/doors.h"
#include "orders/hack.h"
#include "platform/debug.h"
#include "platform/trig.h"
#include "render/qmt3d.h"
#include "unitinfo/unitinfo.h"
#include "world/boundquery.h"
#include "world/buildbound.h"
#include "world/collide.h"
#include "world/freespots.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/unitaction.h"
#include "world/units.h"

#include <cstdlib>

enum : i32 {
    EXIT_MARGIN = 355,
    EXIT_PUSH = 5,
    MAP_INSET = 512,
    EXIT_HALF_SIZE = 200,
    NEIGHBOUR_WINDOW = 6000,
    LEAVE_SEARCH_FAR = 6000,
    LEAVE_SEARCH_NEAR = 2000,
    LEAVE_SEARCH_STEP = 512,
    AIRCRAFT_GROUND_CLEARANCE = 64,
};

static UnitType* FindContainerOf(const UnitType* unit)
{
    // The unit list is a ring closed by unitListRoot, which is a sentinel and not a unit, so the
    // walk starts after it and ends on coming back to it.
    for (UnitType* other = unitListRoot->next; other != unitListRoot; other = other->next)
        for (u32 guid : other->cargo)
            if (guid == unit->guid)
                return other;
    return nullptr;
}

// An offset inside the box widened by the margin is pushed past its
// nearest side, the sides tried left, right, bottom, top.
static void PushOutOfBox(const QmtObjectType* model, i32 margin, i32* x, i32* y)
{
    i32 left = model->minX - margin, right = model->maxX + margin;
    i32 bottom = model->minY - margin, top = model->maxY + margin;
    if (*x <= left || *x >= right || *y <= bottom || *y >= top)
        return;
    DebugPrintf("Entry point is inside unit bounds (%d,%d)\n", *x, *y);
    // With a box of -100..100 by -300..300 and margin 355, the widened sides are -455, 455, -655
    // and 655. The offset (0, 100) has gaps 455, 455, 755 and 555; the strict comparison lets the
    // first of equal gaps win, so x becomes -460 and y stays 100.
    const i32 gaps[4] = {*x - left, right - *x, *y - bottom, top - *y};
    int nearest = 0;
    for (int side = 1; side < 4; side++)
        if (gaps[side] < gaps[nearest])
            nearest = side;
    switch (nearest) {
    case 0:
        *x = left - EXIT_PUSH;
        break;
    case 1:
        *x = right + EXIT_PUSH;
        break;
    case 2:
        *y = bottom - EXIT_PUSH;
        break;
    default:
        *y = top + EXIT_PUSH;
        break;
    }
}

// The container's exit offset, turned with the container as every point
// of its model is, and placed in the world.
static void GetExitPoint(const UnitType* container, i32* x, i32* y)
{
    const UnitInfoType& row = unitInfo[container->type];
    i32 ex = row.entryPoint.x, ey = row.entryPoint.y;
    if (const UnitInfoType* modelRow = GetModelInfo(container))
        if (modelRow->object)
            PushOutOfBox(modelRow->object, EXIT_MARGIN, &ex, &ey);
    // The sine and cosine are scaled by 4096, which the shift by 12 takes out again. With c = 4096
    // and s = 0 the offset is added unchanged; with c = 0 and s = 4096 the offset (ex, ey) turns
    // into (ey, -ex). The products are 64 bits wide so that large offsets don't overflow.
    i32 c = Cosine4096(container->heading), s = Sine4096(container->heading);
    *x = container->x + (i32)(((i64)c * ex + (i64)s * ey) >> 12);
    *y = container->y + (i32)(((i64)c * ey - (i64)s * ex) >> 12);
}

static int IsInsideMap(i32 x, i32 y)
{
    // A map cell is 1024 units wide. A width of 64 gives 65536, so x may run from 512 to 65024,
    // both included.
    i64 w = (i64)level.width * 1024, h = (i64)level.height * 1024;
    return x >= MAP_INSET && y >= MAP_INSET && x <= w - MAP_INSET && y <= h - MAP_INSET;
}

static int IsExitCrowded(i32 x, i32 y, const UnitType* container, const UnitType* unit)
{
    for (UnitType* other = unitListRoot->next; other != unitListRoot; other = other->next) {
        // The distance test is a cheap filter ahead of the exact box test. The container and the
        // leaving unit are skipped, as either could otherwise block its own exit.
        if (other == container || other == unit || std::abs(other->x - x) > NEIGHBOUR_WINDOW ||
            std::abs(other->y - y) > NEIGHBOUR_WINDOW)
            continue;
        if (UnitBoxOverlapsRect(other, x - EXIT_HALF_SIZE, y - EXIT_HALF_SIZE, x + EXIT_HALF_SIZE, y + EXIT_HALF_SIZE))
            return 1;
    }
    return 0;
}

static int IsGoodExitPoint(i32 x, i32 y, const UnitType* container, const UnitType* unit)
{
    // The crowd test walks the whole unit list, so it comes last and runs only for a point that
    // passed the others.
    return IsInsideMap(x, y) && IsClearOfBuildings(x, y) &&
           IsValidRoutePoint(unitInfo[unit->type].movementClass, x, y) && !IsExitCrowded(x, y, container, unit);
}

// Where the unit steps out: the exit point, or else the nearest free spot
// within reach of the container. 0 when there is none.
static int FindLeavePoint(const UnitType* container, const UnitType* unit, i32* x, i32* y)
{
    GetExitPoint(container, x, y);
    if (IsGoodExitPoint(*x, *y, container, unit)) {
        DebugPrintf("Original leave point OK\n");
        return 1;
    }
    // A container that can't move, or one of a computer player, searches up to 6000 units away;
    // others search only 2000.
    int far = unitInfo[container->type].maxspeed == 0 || players[container->owner].aiControlled;
    if (FindSpotTowards(container, container->x, container->y, unit->type, x, y,
                        (float)(far ? LEAVE_SEARCH_FAR : LEAVE_SEARCH_NEAR), -1, LEAVE_SEARCH_STEP)) {
        DebugPrintf("Leave point from findclosest\n");
        return 1;
    }
    DebugPrintf("InitLeave(): Entry/exit point is blocked\n");
    return 0;
}

// An aircraft lets units out only on the ground; 0 while it waits, and
// the leave lapses while it is in the air.
static int IsContainerGrounded(const UnitType* container, UnitType* unit)
{
    if (unitInfo[container->type].category != CATEGORY_AIR)
        return 1;
    if (container->flags & UNIT_ONPAD)
        return 0;
    if (container->z > GetGroundHeight(&level, container->x, container->y) + AIRCRAFT_GROUND_CLEARANCE) {
        // Dropping the action ends the leave, while the pad case above keeps the action.
        unit->action = ACTION_NONE;
        return 0;
    }
    return 1;
}

static void StepOut(UnitType* unit, UnitType* container, i32 x, i32 y)
{
    if (unit->action == KRMSG_HACK)
        StopHackAction(unit);
    unit->x = x, unit->y = y;
    u32 deckGuid = 0;
    unit->z = GetSurfaceHeight(&level, x, y, &deckGuid);
    unit->deckGuid = deckGuid;
    if (deckGuid)
        unit->flags |= UNIT_ONBRIDGE;
    else
        unit->flags &= ~UNIT_ONBRIDGE;
    unit->inCarrier = 0;
    // The slot is zeroed and the list is not closed up, so the other passengers keep their slots.
    // From here on FindContainerOf no longer finds this container for the unit.
    for (u32& guid : container->cargo)
        if (guid == unit->guid)
            guid = 0;
    FinishUnitAction(unit);
    // A container under a move order is halted, action and route both, once a unit has got out.
    if (container->action == KRMSG_MOVE) {
        FinishUnitAction(container);
        ClearUnitRoute(container);
    }
    if (unit->owner == 2 && players[2].aiControlled &&
        (container->type == UTYPE_LANDCR || container->type == UTYPE_HYDTRN))
        PushAIState(unit, AISTATE_HUNT);
    sidebarEvents |= SIDEBAREVENT_CARGOCHANGED;
}

void InitLeave(UnitType* unit)
{
    UnitType* container = FindContainerOf(unit);
    if (!container) {
        DebugPrintf("InitLeave: Could not find container unit\n");
        FinishUnitAction(unit);
        return;
    }
    // Raised before the ground and door tests, so the flag is set even on calls that return
    // without letting the unit out.
    container->flags |= UNIT_BEINGOCCUPIED;
    if (!IsContainerGrounded(container, unit) || !IsDoorOpen(container, 0))
        return;
    i32 x, y;
    if (!FindLeavePoint(container, unit, &x, &y)) {
        FinishUnitAction(unit);
        return;
    }
    StepOut(unit, container, x, y);
}
