/*
 * Keeps up to 256 missiles in one fixed block and runs them from launch to removal. CreateMissile
 * takes a free slot and appends it to the live list, UpdateMissiles counts down each life and
 * calls the weapon system's update callback, and RemoveMissile unlinks the record. A slot's weapon
 * system pointer doubles as its in-use mark, so creation sets it and removal clears it. Drawing
 * and lighting never walk the live list: they read separate display copies, which name their units
 * by guid. InitMissilePool has to succeed first; without a pool, creation returns null and the
 * walks do nothing.
 */
#include "weapons/missiles.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "weapons/fxview.h"
#include "weapons/poollist.h"
#include "weapons/weapons.h"
#include "world/units.h"
#include "world/vertexlight.h"

#include <cstring>

MissileType missileDisplayCopy[MAX_MISSILES];
i32 missileDisplayCount;

enum : u16 { MISSILE_LIFE = 600 };
enum : u8 { MISSILE_LIGHT_RADIUS = 15, MISSILE_LIGHT_RED = 28, MISSILE_LIGHT_GREEN = 12, MISSILE_LIGHT_BLUE = 0 };
// A missile's light reaches lightRadius times 100, so the default 15 gives 1500, just what
// UnlightMissiles clears. A larger lightRadius would reach beyond the cleared area.
enum : i32 { LIGHT_RADIUS_UNIT = 100, UNLIGHT_RADIUS = 1500 };

MissileType* missileListHead;
i32 missileCount;
WeaponSystemType* globalFXSystems[GLOBAL_FX_SYSTEMS];

// Record 0 is the head, 1 to 256 the slots; a slot is free while its
// weapon system is null.
static MissileType* missilePool;
static i32 missileCursor;

int InitMissilePool()
{
    // Releasing the former pool first lets this be called again without a leak; missiles still in
    // it are lost.
    FreeMissilePool();
    missilePool = (MissileType*)AllocMem((MAX_MISSILES + 1) * sizeof(MissileType), "Missile list", __FILE__, __LINE__);
    if (!missilePool) {
        DebugPrintf("InitMissilePool: Out of memory\n");
        return 0;
    }
    ClearMissilePool();
    return 1;
}

void FreeMissilePool()
{
    if (missilePool)
        FreeMem(missilePool);
    missilePool = nullptr;
    missileListHead = nullptr;
    missileCount = 0;
}

void ClearMissilePool()
{
    if (!missilePool)
        return;
    // Zeroing frees every slot, as it nulls the weapon systems, and leaves the head's next null,
    // which is how the walks end. Only the head's prev needs a value: in an empty list it points
    // at the head itself.
    std::memset(missilePool, 0, (MAX_MISSILES + 1) * sizeof(MissileType));
    missileListHead = &missilePool[0];
    missileListHead->prev = missileListHead;
    missileCount = 0;
    missileCursor = -1;
}

void ResetMissileList()
{
    ClearMissilePool();
}

MissilePoolStateType GetMissilePoolState()
{
    return {missilePool, missileListHead, missileCount, missileCursor};
}

// Only pointers and counters are swapped and nothing is freed, so keep the former state from
// GetMissilePoolState or its block can no longer be released.
void SetMissilePoolState(const MissilePoolStateType& state)
{
    missilePool = state.pool;
    missileListHead = state.listHead;
    missileCount = state.count;
    missileCursor = state.cursor;
}

// Searches in a circle from the slot after the last one handed out, so a slot just freed is
// usually not reused at once. After slot 255 the cursor wraps to 0, which is record 1.
static MissileType* TakeFreeSlot()
{
    for (i32 tried = 0; tried < MAX_MISSILES; tried++) {
        missileCursor = (missileCursor + 1) % MAX_MISSILES;
        MissileType* slot = &missilePool[1 + missileCursor];
        if (!slot->weaponSystem)
            return slot;
    }
    return nullptr;
}

static int OnDeck(const UnitType* unit)
{
    return unit && (unit->flags & UNIT_ONBRIDGE);
}

MissileType* CreateMissile(i32 x, i32 y, i32 z, UnitType* launcher, UnitType* target, WeaponSystemType* weaponSystem)
{
    if (!missilePool || !weaponSystem || missileCount >= MAX_MISSILES)
        return nullptr;
    MissileType* missile = TakeFreeSlot();
    if (!missile)
        return nullptr;
    // The slot still holds the values of the missile that used it last.
    std::memset(missile, 0, sizeof(MissileType));
    missile->x = x, missile->y = y, missile->z = z;
    missile->launcher = launcher;
    missile->target = target;
    missile->weaponSystem = weaponSystem;
    if (launcher && weaponSystem->slot < WEAPON_SLOT_COUNT)
        missile->salvoIndex = SalvoShotCount(launcher, weaponSystem->slot);
    missile->lightRadius = MISSILE_LIGHT_RADIUS;
    missile->lightRed = MISSILE_LIGHT_RED, missile->lightGreen = MISSILE_LIGHT_GREEN;
    missile->lightBlue = MISSILE_LIGHT_BLUE;
    missile->life = MISSILE_LIFE;
    missile->flags = OnDeck(launcher) || OnDeck(target) ? MISSILE_ON_DECK : 0;
    AppendToPoolList(missileListHead, missile);
    missileCount++;
    return missile;
}

i32 RemoveMissile(MissileType* missile)
{
    UnlinkFromPoolList(missileListHead, missile);
    // This makes the slot available again, so it must come after the unlinking. Removing a missile
    // twice would also count it down twice.
    missile->weaponSystem = nullptr;
    return --missileCount;
}

// Missiles stay in flight with the pointer nulled, so callbacks must expect a null launcher or
// target.
void ForgetUnitInMissiles(const UnitType* unit)
{
    if (!missileListHead)
        return;
    for (MissileType* missile = missileListHead->next; missile; missile = missile->next) {
        if (missile->launcher == unit)
            missile->launcher = nullptr;
        if (missile->target == unit)
            missile->target = nullptr;
    }
}

void UpdateMissiles()
{
    if (!missileListHead)
        return;
    for (MissileType *missile = missileListHead->next, *next; missile; missile = next) {
        // The next record is read first because the missile may be removed in this step. A
        // callback may remove its own missile, but not the one that follows it.
        next = missile->next;
        // A new missile with life 600 is removed on its 600th update, without a callback in that
        // update. A life set to 0 would wrap to 65535 instead of ending the flight.
        if (--missile->life == 0)
            RemoveMissile(missile);
        else if (missile->weaponSystem->missileUpdateCallback)
            missile->weaponSystem->missileUpdateCallback(missile);
    }
}

void PollWeaponSystems()
{
}

UnitType* FindMissileLauncherCopy(const MissileType* copy)
{
    return copy->launcherGuid ? FindDisplayUnit(copy->launcherGuid) : nullptr;
}

UnitType* FindMissileTargetCopy(const MissileType* copy)
{
    return copy->targetGuid ? FindDisplayUnit(copy->targetGuid) : nullptr;
}

// The display copies that the local player sees and that have a drawing.
template <typename Visit>
static void VisitSeenMissiles(Visit visit)
{
    for (i32 i = 0; i < missileDisplayCount; i++) {
        MissileType* missile = &missileDisplayCopy[i];
        if (missile->weaponSystem && missile->weaponSystem->missileDrawCallback && IsTileSeen(missile->x, missile->y))
            visit(missile);
    }
}

void DrawMissiles()
{
    VisitSeenMissiles([](MissileType* missile) { missile->weaponSystem->missileDrawCallback(missile); });
}

void LightMissiles()
{
    VisitSeenMissiles([](MissileType* missile) {
        LightLandscapeArea(missile->x, missile->y, missile->lightRadius * LIGHT_RADIUS_UNIT, missile->lightRed,
                           missile->lightGreen, missile->lightBlue);
    });
}

void UnlightMissiles()
{
    VisitSeenMissiles([](MissileType* missile) { ClearLandscapeColour(missile->x, missile->y, UNLIGHT_RADIUS); });
}
