/*
 * Gives order handlers their common lookups, value checks, cargo arithmetic and text output. Units
 * are found by GUID and tested before an order touches them; coordinates and types are checked
 * against the map and the type table, since both are later used as positions and indexes. Cargo
 * room is worked out from the type table and the slots in use. Apart from clearing the stopped
 * flag, starting a move and giving replies or messages, the functions leave game state alone.
 */
#include "orders/orderrules.h"

#include "session/gameframe.h"
#include "session/globals.h"
#include "session/players.h"
#include "orders/actions.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/textformat.h"
#include "ui/message.h"
#include "ui/replies.h"
#include "unitinfo/unitinfo.h"
#include "world/freespots.h"
#include "world/level.h"

#include <cstdarg>

enum : i32 { SHOWN_TEXT_SIZE = 256, TRANSPORT_LOAD_TROOP = 1, TRANSPORT_LOAD_OTHER = 2 };
enum : u8 { LAST_SIDE_TYPE = UTYPE_CRMISI };

// A destroyed unit can still be in the list, so it is refused here. The lookup has a side effect:
// the stopped flag is cleared.
UnitType* FindOrderedUnit(u32 guid)
{
    UnitType* unit = FindUnitByGuid(guid);
    if (!unit || (unit->flags & UNIT_DESTROYED))
        return nullptr;
    unit->flags &= ~UNIT_STOPPED;
    return unit;
}

UnitType* FindFreeOrderedUnit(u32 guid)
{
    UnitType* unit = FindOrderedUnit(guid);
    // The stopped flag is already cleared by now, even when the unit turns out to be busy and null
    // is returned.
    return unit && !IsUnitBusy(unit) ? unit : nullptr;
}

i32 CurrentFrame()
{
    return gframecount.load();
}

int IsUnitBusy(const UnitType* unit)
{
    return (unit->flags & (UNIT_AUTOCONTROL | UNIT_BERSERKER)) != 0;
}

int IsLocalPlayersUnit(const UnitType* unit)
{
    return unit->owner == localPlayer;
}

int IsAircraft(const UnitType* unit)
{
    return unitInfo[unit->type].category == CATEGORY_AIR;
}

void AcknowledgeOrder(UnitType* unit, u32 isLocal)
{
    if (!isLocal)
        PlayOrderAcknowledge(unit);
}

void AcknowledgeAccepted(UnitType* unit, const i32* result, u32 isLocal)
{
    if (*result == 1)
        AcknowledgeOrder(unit, isLocal);
}

i32 MoveUnitTo(u8 action, UnitType* unit, i32 x, i32 y)
{
    i32 plannedX, plannedY;
    return StartUnitMove(action, unit, x, y, (u32)-1, &plannedX, &plannedY) ? 1 : -1;
}

i64 SquaredDistance(i32 x1, i32 y1, i32 x2, i32 y2)
{
    // Widened before subtracting and multiplying: points 60,000 apart on one axis give
    // 3,600,000,000, too much for 32 bits.
    i64 dx = (i64)x1 - x2, dy = (i64)y1 - y2;
    return dx * dx + dy * dy;
}

int CheckUnitTypeValue(const char* handler, u32 type)
{
    if (type < UNIT_TYPE_COUNT)
        return 1;
    DebugPrintf("%s: Unit type %u out of range\n", handler, type);
    return 0;
}

// A tile is 1024 map units wide, so a level 64 tiles wide has valid x values from 0 to 65535.
static i32 MapExtent(i32 tiles)
{
    return tiles * 1024;
}

int CheckPointInsideMap(const char* handler, i32 x, i32 y)
{
    if (x >= 0 && y >= 0 && x < MapExtent(level.width) && y < MapExtent(level.height))
        return 1;
    DebugPrintf("%s: Point (%d, %d) outside the map\n", handler, x, y);
    return 0;
}

static i32 Clamp(i32 value, i32 extent)
{
    if (value < 0)
        return 0;
    // The extent itself is outside, so 70000 on an extent of 65536 becomes 65535. An extent of 0
    // gives 0 rather than -1.
    return value >= extent ? (extent > 0 ? extent - 1 : 0) : value;
}

void ClampPointIntoMap(i32* x, i32* y)
{
    *x = Clamp(*x, MapExtent(level.width));
    *y = Clamp(*y, MapExtent(level.height));
}

static i32 TransportWeight(const UnitType* unit)
{
    return unitInfo[unit->type].category == CATEGORY_TROOP ? TRANSPORT_LOAD_TROOP : TRANSPORT_LOAD_OTHER;
}

static i32 CapacityOf(const UnitType* container)
{
    // Capped at the size of the cargo array, so a larger table value cannot lead past its end.
    i32 capacity = unitInfo[container->type].cancontain;
    return capacity < UNIT_CARGO_SLOTS ? capacity : UNIT_CARGO_SLOTS;
}

static int HasRoomForWeight(const UnitType* container, const UnitType* unit)
{
    i32 load = 0;
    for (u32 guid : container->cargo)
        if (const UnitType* carried = guid ? FindUnitByGuid(guid) : nullptr)
            load += TransportWeight(carried);
    // With a capacity of 5, two troops and one vehicle weigh 4, so another troop fits and another
    // vehicle does not. GUIDs that no longer find a unit weigh nothing.
    return unitInfo[container->type].cancontain - load >= TransportWeight(unit);
}

i32 FindFreeCargoSlot(const UnitType* container, const UnitType* unit)
{
    u8 type = container->type;
    // These two transports must pass the weight test as well as have an empty slot; other
    // containers need just the slot.
    if ((type == UTYPE_LANDCR || type == UTYPE_HYDTRN) && !HasRoomForWeight(container, unit))
        return -1;
    for (i32 slot = 0; slot < CapacityOf(container); slot++)
        if (!container->cargo[slot])
            return slot;
    return -1;
}

void FindEntrySpot(const UnitType* into, const UnitType* unit, i32 maxDistance, i32 start, i32 step, i32* x, i32* y)
{
    if (!FindSpotTowards(into, unit->x, unit->y, unit->type, x, y, (float)maxDistance, start, step))
        *x = into->x, *y = into->y;
}

void ShowGameText(i32 textNumber, const char* kinds, ...)
{
    // A number outside the table gives a null text, which is handed to the formatter.
    const char* text = textNumber >= 0 && textNumber < GAMETEXT_COUNT ? gameText[textNumber] : nullptr;
    char shown[SHOWN_TEXT_SIZE];
    va_list args;
    va_start(args, kinds);
    FormatGameTextV(shown, sizeof(shown), text, kinds, args);
    va_end(args);
    // The finished text goes through "%s" so that a percent sign in it is not taken as a format
    // again.
    ShowMessage("%s", shown);
}

void ShowLocalText(const UnitType* unit, i32 textNumber)
{
    if (IsLocalPlayersUnit(unit))
        ShowGameText(textNumber, "");
}

const char* UnitTypeName(u8 type)
{
    return type < UNIT_TYPE_COUNT && unitInfo[type].name ? unitInfo[type].name : "";
}

static int CountsAgainstLimit(u8 type)
{
    // Building sites and delivery craft count too, so units still on their way already take up
    // room under the limit.
    return type <= LAST_SIDE_TYPE || type == UTYPE_UNUSED || type == UTYPE_HUMDEL || type == UTYPE_QORNDEL;
}

i32 CountLimitedUnits(u8 owner)
{
    i32 count = 0;
    // The list is a ring whose root is a marker and not a unit; the walk ends on getting back to
    // it.
    for (const UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unit->owner == owner && CountsAgainstLimit(unit->type))
            count++;
    return count;
}
