#include "weapons/missiles.h"

#include "platform/debug.h"
#include "platform/mem.h"

enum : u16 { MISSILE_LIFE = 600 };

MissileType* missileListHead;
i32 missileCount;
WeaponSystemType* globalFXSystems[GLOBAL_FX_SYSTEMS];

// Record 0 is the head, 1 to 256 the slots; a slot is free while its
// weapon system is null.
static MissileType* missilePool;
static i32 missileCursor;

int InitMissilePool()
{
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
    std::memset(missilePool, 0, (MAX_MISSILES + 1) * sizeof(MissileType));
    missileListHead = &missilePool[0];
    missileListHead->prev = missileListHead;
    missileCount = 0;
    missileCursor = -1;
}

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

MissileType* CreateMissile(i32 x, i32 y, i32 z, UnitType* launcher, UnitType* target, WeaponSystemType* weaponSystem)
{
    if (!missilePool || !weaponSystem || missileCount >= MAX_MISSILES)
        return nullptr;
    MissileType* missile = TakeFreeSlot();
    if (!missile)
        return nullptr;
    std::memset(missile, 0, sizeof(MissileType));
    missile->x = x, missile->y = y, missile->z = z;
    missile->launcher = launcher;
    missile->target = target;
    missile->weaponSystem = weaponSystem;
    missile->life = MISSILE_LIFE;
    missile->prev = missileListHead->prev;
    missileListHead->prev->next = missile;
    missileListHead->prev = missile;
    missileCount++;
    return missile;
}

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

// Stand-in until the weapons are built.
void UpdateMissiles()
{
}

void PollWeaponSystems()
{
}

void ResetMissileList()
{
}

// Stand-ins until the missiles are drawn: none is drawn or lit.
void DrawMissiles()
{
}

void LightMissiles()
{
}

void UnlightMissiles()
{
}
