// The aircraft forms of the occupy, return, pickup and protect orders.
#include "session/gameframe.h"
#include "orders/actions.h"
#include "orders/aircraft.h"
#include "orders/aircraft_flight.h"
#include "orders/orderrules.h"
#include "platform/debug.h"
#include "platform/textstr.h"
#include "ui/replies.h"
#include "unitinfo/unittypes.h"
#include "world/freespots.h"
#include "world/hosting.h"
#include "world/pads.h"
#include "world/unitaction.h"

// Turns the occupy, return, pickup and protect orders into flights to a point. Occupying settles
// on a pad slot and starts the move; the landing poll, called again and again, then brings the
// aircraft down once it is over that pad. Returning only issues an occupy order for the base. The
// host, the pad slot and the flags UNIT_ONPAD and UNIT_LANDED carry the state between calls.
enum : i32 { PARKED_REACH = 100, PROTECT_REACH = 3000, PROTECT_OFFSET_X = 305, PROTECT_OFFSET_Y = 1571 };

// Pointer and GUID are set together so that both name the same unit; the target must not be null.
static void SetTargetUnit(UnitType* aircraft, UnitType* target)
{
    aircraft->target = target;
    aircraft->targetGuid = target->guid;
}

static int IsParkedOnPad(const UnitType* aircraft)
{
    i32 x, y, z;
    return (aircraft->flags & UNIT_LANDED) && OwnPadPosition(aircraft, &x, &y, &z) &&
           IsWithinOnAxes(aircraft, x, y, PARKED_REACH);
}

// Back to its own pad on its own host.
static void OccupyOwnHost(UnitType* aircraft, UnitType* host)
{
    if (aircraft->padSlot >= 0 && IsParkedOnPad(aircraft))
        return;
    // A slot already held is kept; a negative one means none, and only then is a free pad sought.
    u8 slot = aircraft->padSlot >= 0 ? (u8)aircraft->padSlot : FindFreePadSlot(host);
    if (slot == NO_FREE_PAD) {
        ShowLocalText(aircraft, TEXTSTR_ERROR2);
        return;
    }
    SetTargetUnit(aircraft, host);
    aircraft->padSlot = (i8)slot;
    i32 x, y, z;
    FindPadPosition(host, slot, &x, &y, &z);
    StartUnitMove(KRMSG_OCCUPY, aircraft, x, y, (u32)-1, nullptr, nullptr);
    aircraft->action = ACTION_OCCUPY;
    // An aircraft on or over a pad must take off first, while one already in the air goes straight
    // to cruising.
    SetFlightByte(aircraft, (aircraft->flags & (UNIT_ONPAD | UNIT_LANDED)) ? PHASE_TAKEOFF : PHASE_CRUISE);
    aircraft->waypointIndex = 0;
    SetUnitParamByte(aircraft, FLIGHT_WORD, DELIVERY_PHASE_BYTE, 0);
}

void AircraftOccupy(UnitType* aircraft, UnitType* host)
{
    if (host->type != UTYPE_AIRFLD && host->type != UTYPE_AIRHGR) {
        ShowLocalText(aircraft, TEXTSTR_ERROR1);
        return;
    }
    SetUnitParamByte(aircraft, FLIGHT_WORD, ATTACK_POINT_BYTE, 1);
    if (host == aircraft->host) {
        OccupyOwnHost(aircraft, host);
        return;
    }
    u8 slot = FindFreePadSlot(host);
    if (slot == NO_FREE_PAD) {
        ShowLocalText(aircraft, TEXTSTR_ERROR2);
        return;
    }
    // Must come before the host and slot change: the call gets only the aircraft, so the old pad
    // can be found only through its old fields.
    FreePadBit(aircraft);
    aircraft->host = host;
    aircraft->padSlot = (i8)slot;
    SetTargetUnit(aircraft, host);
    i32 x, y, z;
    FindPadPosition(host, slot, &x, &y, &z);
    StartAirMove(KRMSG_OCCUPY, aircraft, x, y);
}

// An occupying aircraft without a base finds one; 0 when there is none.
static int FindBaseToLand(UnitType* aircraft)
{
    if (aircraft->host)
        return 1;
    aircraft->flags &= ~UNIT_ONPAD;
    UnitType* base = FindReturnBase(aircraft);
    if (!base) {
        DebugPrintf("\nAircraft is homeless!\n\n");
        return 0;
    }
    aircraft->host = base;
    u8 slot = FindFreePadSlot(base);
    // With no free pad the base is still kept and 1 returned; the slot of -1 then stops the caller
    // at OwnPadPosition.
    aircraft->padSlot = slot == NO_FREE_PAD ? -1 : (i8)slot;
    return 1;
}

void AircraftLandPoll(UnitType* aircraft)
{
    if (!FindBaseToLand(aircraft))
        return;
    i32 x, y, z;
    if (!OwnPadPosition(aircraft, &x, &y, &z))
        return;
    // UNIT_ONPAD marks a descent already begun. The test further down sets it, so the first step
    // down comes on a later call.
    if (aircraft->flags & UNIT_ONPAD) {
        DebugPrintf("Landing 1\n");
        LowerGear(aircraft);
        DescendStep(aircraft);
        if (aircraft->z > z)
            return;
        // The last step may pass below the pad, so the height is set exactly before the aircraft
        // counts as landed.
        aircraft->z = z;
        aircraft->waypointIndex = -1;
        aircraft->flags |= UNIT_LANDED;
        FreePadBit(aircraft);
        aircraft->action = ACTION_NONE;
        return;
    }
    // The descent starts only from cruising and exactly over the pad; merely being near is not
    // enough.
    if (FlightByte(aircraft) == PHASE_CRUISE && aircraft->x == x && aircraft->y == y) {
        SetFlightByte(aircraft, PHASE_LANDING);
        aircraft->flags |= UNIT_ONPAD;
        SetPadBit(aircraft);
        SetUnitParamByte(aircraft, FLIGHT_WORD, DELIVERY_PHASE_BYTE, 0);
    }
}

void AircraftReturn(UnitType* aircraft)
{
    UnitType* host = aircraft->host ? aircraft->host : FindReturnBase(aircraft);
    if (!host) {
        ShowLocalText(aircraft, TEXTSTR_ERROR3);
        return;
    }
    // Goes through the occupy message, so a return gets the same checks and pad choice as an
    // ordered occupy.
    ExecuteLocalMessage(KRMSG_OCCUPY, aircraft->guid, host->guid);
}

void AircraftPickup(UnitType* aircraft)
{
    UnitType* picked = aircraft->target;
    i32 x, y, z;
    // The flight goes to a spot near the target that suits the aircraft's type, not to the
    // target's own position.
    if (!picked || !FindSpotNearUnit(picked, aircraft->type, &x, &y, &z, 0.0f)) {
        ShowLocalText(aircraft, TEXTSTR_ERROR4);
        return;
    }
    aircraft->targetGuid = picked->guid;
    if (IsLocalPlayersUnit(aircraft))
        PlayOrderAcknowledge(aircraft);
    StartAirMove(KRMSG_PICKUP, aircraft, x, y);
    ClearSavedUnitAction(aircraft);
}

void AircraftProtect(UnitType* aircraft, UnitType* guarded, i32 arrived)
{
    u32 frame = (u32)CurrentFrame();
    // Mixing in the position spreads the aircraft over different frames. One at x 3, y 5 gives 6
    // and is due on frames 6, 262 and so on while it stays there.
    int due = (((u32)aircraft->x ^ (u32)aircraft->y ^ frame) & 255) == 0;
    // Straying counts only after the last flight has arrived, so a flight under way is not
    // restarted for it.
    int strayed = arrived == 1 &&
                  (!IsWithinOnAxes(aircraft, guarded->x, guarded->y, PROTECT_REACH) || (aircraft->flags & UNIT_ONPAD));
    // Aims at a fixed offset from where the guarded unit is now, so repeated flights follow it as
    // it moves.
    if (due || strayed)
        StartAirMove(KRMSG_PROTECT, aircraft, guarded->x + PROTECT_OFFSET_X, guarded->y + PROTECT_OFFSET_Y);
}
