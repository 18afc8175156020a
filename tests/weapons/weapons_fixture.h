// A two-player game on a small flat level with an empty unit list, the
// missile and effect pools, and a weapon kind of the tests' own whose fire
// callback launches a missile and notes the frame of every shot.
#pragma once

#include "world/world_fixture.h"

#include "game/gamethread.h"
#include "platform/random.h"
#include "unitinfo/weaponsystem.h"
#include "weapons/animfx.h"
#include "weapons/missiles.h"
#include "weapons/weapons.h"
#include "world/heights.h"
#include "world/level.h"

#include <vector>

enum : u8 { GUNNER = 2, LANDED_TARGET = 64, TOWER = 38 };

// The number of GameRandom draws that took the generator from the seed to
// where it is now.
inline i32 DrawsSince(u32 seed)
{
    u32 now = randomSeed;
    randomSeed = seed;
    i32 draws = 0;
    while (randomSeed != now && draws < 100000) {
        GameRandom(0);
        draws++;
    }
    return draws;
}

struct WeaponsTest : WorldTest {
    static inline std::vector<i32> shotFrames;
    static inline i32 drawnMissiles = 0;
    static i32 NoteShot(UnitType* unit, WeaponSystemType* system)
    {
        shotFrames.push_back(gframecount);
        CreateMissile(unit->x, unit->y, unit->z, unit, unit->target, system);
        return 1;
    }
    static void CountDraw(MissileType*) { drawnMissiles++; }
    static void FlyStraight(MissileType* missile) { MoveMissileLinear(missile); }

    WeaponSystemType* fxSystems[GLOBAL_FX_SYSTEMS] = {};

    void SetUp() override
    {
        WorldTest::SetUp();
        shotFrames.clear();
        drawnMissiles = 0;
        gframecount = 0;
        ResetGameRandom();
        level.width = level.height = 32;
        level.widthShift = 5;
        ASSERT_EQ(AllocLevelGrids(&level), 1);
        ASSERT_EQ(SetupLevel(&level), 1);
        for (u32 i = 0; i < LevelVertexCount(); i++)
            level.heights[i] = level.baseHeights[i] = 400;
        ASSERT_EQ(InitMissilePool(), 1);
        ASSERT_EQ(InitAnimFX(), 1);
        MissileUpdateCallback updates[] = {MissileUpdate_MUZZLEFLASH, MissileUpdate_MUZZLEFLASH2, MissileUpdate_DEBRIS,
                                           MissileUpdate_SMOKINGDEBRIS};
        for (i32 i = 0; i < GLOBAL_FX_SYSTEMS; i++)
            globalFXSystems[i] = fxSystems[i] = CreateWeaponSystem(
                0, 6 + i, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0,
                WeaponCallbacksType{nullptr, nullptr, updates[i], CountDraw, nullptr, nullptr});
    }
    void TearDown() override
    {
        for (WeaponSystemType*& system : globalFXSystems) {
            FreeWeaponSystem(system);
            system = nullptr;
        }
        FreeAnimFX();
        FreeMissilePool();
        FreeLevel(&level);
        messageLog = 0;
        gframecount = 0;
        WorldTest::TearDown();
    }
    // A weapon of the test kind in the slot of the type, in model units.
    static WeaponSystemType* Gun(u8 type, i32 slot, u16 reload, u8 salvo, u8 spacing, i16 aimDelay = 0, u8 range = 20,
                                 u8 minRange = 0)
    {
        WeaponSystemType* system = CreateWeaponSystem(
            type, slot, TARGETCLASS_GROUND | TARGETCLASS_SEA, range, minRange, reload, salvo, spacing, 0, 100, 50,
            nullptr, 0, 0, 0, 4, 0, 0,
            WeaponCallbacksType{nullptr, NoteShot, FlyStraight, CountDraw, nullptr, nullptr});
        system->aimDelay = aimDelay;
        return system;
    }
    // Runs Fire for the slot once a frame from the current frame on.
    static void FireFrames(UnitType* unit, i32 slot, i32 frames)
    {
        for (i32 i = 0; i < frames; i++) {
            gframecount++;
            Fire(unit, slot);
        }
    }
};
