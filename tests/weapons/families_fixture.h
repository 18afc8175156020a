// The weapon families on the weapons harness: unit types with a small model
// box, a strip of sea along the east of the level, the particle pools, and
// weapon systems of the families' own callbacks freed after each test.
#pragma once

#include "weapons/weapons_fixture.h"

#include "render/qmt3d.h"
#include "weapons/kinds.h"
#include "weapons/particles.h"
#include "world/boundary.h"

#include <gtest/gtest.h>

#include <vector>

// These values index unitInfo directly.
enum : u8 {
    SLAYER = 3,
    MOBILESAM = 6,
    MINESWEEPER = 17,
    SUBMARINE = 18,
    STEALTHBOMBER = 24,
    GRENADIER = 27,
    HEAVYDROID = 72,
    HUNTER = 63,
    HUNTERKILLER = 64,
    INFERNODROID = 73,
    MISSILESILO = 91,
    ANTIMISSILETURRET = 40,
    SEABASEB = 203,
};
// Land starts 24 tiles of 1024 units from the west edge to the sea, 24 x 1024 = 24576, and the sea
// bed lies 200 below the ground.
enum : i32 { GROUND = 400, SEA_START = 24576, SEA_BED = 200, HIGH = 3000 };

// Set-up builds on the weapons harness and tear-down undoes it in reverse, clearing the global
// unit rows of pointers to anything that dies with the test.
struct FamiliesTest : WeaponsTest {
    QmtObjectType box = {};
    // Every system made through Weapon, kept so that TearDown can unhook and free it.
    std::vector<WeaponSystemType*> systems;
    // Types whose global row points at this fixture's box. The box ends with the fixture, so these
    // pointers have to be cleared.
    std::vector<u8> boxedTypes;

    void SetUp() override
    {
        // The base comes first because the steps below read the level's size and change its unit
        // rows.
        WeaponsTest::SetUp();
        ResetWeaponKinds();
        ASSERT_EQ(InitParticles(), 1);
        box.minX = -100, box.maxX = 100, box.minY = -200, box.maxY = 200, box.minZ = 0, box.maxZ = 200;
        for (u8 type :
             std::initializer_list<u8>{TANK, TROOPER, HUMAN_SHIP, SLAYER, MOBILESAM, MINESWEEPER, SUBMARINE, GRENADIER,
                                       HEAVYDROID, HUNTER, HUNTERKILLER, INFERNODROID, MISSILESILO, ANTIMISSILETURRET})
            BoxType(type);
        for (u8 type : std::initializer_list<u8>{MINESWEEPER, SUBMARINE, HUNTER})
            Row(type, CATEGORY_SEA, nullptr, 200);
        Row(GRENADIER, CATEGORY_TROOP);
        Row(MISSILESILO, CATEGORY_BUILDING, nullptr, 500);
        level.minHeight = SEA_BED;
        // Tiles become world units at 1024 each, so a level 32 tiles wide would end at x = 32768.
        float w = (float)level.width * 1024, h = (float)level.height * 1024;
        AddSea(SEA_START, 0, w, h);
    }
    void TearDown() override
    {
        // The slot is cleared before the system is freed, so the unit row never holds a dangling
        // pointer.
        for (WeaponSystemType* system : systems) {
            unitInfo[system->unitType].weaponSystems[system->slot] = nullptr;
            FreeWeaponSystem(system);
        }
        for (u8 type : boxedTypes)
            unitInfo[type].object = nullptr;
        FreeParticles();
        WeaponsTest::TearDown();
    }
    void BoxType(u8 type)
    {
        unitInfo[type].object = &box;
        boxedTypes.push_back(type);
    }
    // Water for boats and ships over the rectangle.
    static void AddSea(float x1, float y1, float x2, float y2)
    {
        // Boats and ships keep separate boundary lists, so the rectangle is added to both.
        for (int movementClass : {MOVEMENT_BOAT, MOVEMENT_SHIP}) {
            // A list is made only when missing, so a second call adds its rectangle to the first
            // one's list.
            if (!level.boundaries[movementClass])
                level.boundaries[movementClass] = NewBoundaryList();
            BoundaryListType* polygon = AddBoundaryPolygon(level.boundaries[movementClass], 4);
            // The corners go round the rectangle in order. The edges are computed from them, so
            // that call has to follow the last vertex.
            const float corners[4][2] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
            for (int i = 0; i < 4; i++)
                polygon->vertices[i].x = corners[i][0], polygon->vertices[i].y = corners[i][1];
            CalculateBoundaryEdges(polygon);
        }
    }
    // The kind's weapon in the slot of the type, muzzle in model units.
    WeaponSystemType* Weapon(u8 type, i32 slot, const WeaponCallbacksType& callbacks, i32 muzzleX = 0,
                             i32 muzzleY = 100, i32 muzzleZ = 50, u8 range = 40, u16 reload = 40)
    {
        // The weapon accepts ground, sea and air targets, leaving range and the callbacks to
        // decide what happens. The muzzle is scaled on creation by about 1.6, so the default 100
        // and 50 become about 160 and 80.
        WeaponSystemType* system = CreateWeaponSystem(
            type, slot, TARGETCLASS_GROUND | TARGETCLASS_SEA | TARGETCLASS_AIR, range, 0, reload, 1, 0, muzzleX,
            muzzleY, muzzleZ, nullptr, 0, 0, 0, 0, 0, 0, callbacks);
        systems.push_back(system);
        return system;
    }
    static UnitType* Place(u32 guid, u8 type, u8 owner, i32 x, i32 y, i32 z = GROUND)
    {
        // Add chooses its own height, so the wanted one is written afterwards.
        UnitType* unit = Add(guid, type, owner, x, y);
        unit->z = z;
        return unit;
    }
    // Game frames of the missiles.
    static void Fly(i32 frames)
    {
        // The frame counter moves before each update, and nothing but missiles is stepped: units
        // stand still and particles don't age.
        for (i32 i = 0; i < frames; i++) {
            gframecount++;
            UpdateMissiles();
        }
    }
    static std::vector<MissileType*> MissilesOf(const WeaponSystemType* system)
    {
        // The head is a sentinel, so the walk starts at its successor and ends at null. The
        // pointers still belong to the list, so collect them again after flying more frames.
        std::vector<MissileType*> found;
        for (MissileType* missile = missileListHead->next; missile; missile = missile->next)
            if (missile->weaponSystem == system)
                found.push_back(missile);
        return found;
    }
    static i32 EffectsOf(u8 effect)
    {
        i32 count = 0;
        for (AnimFXType* fx = animFXListHead->next; fx; fx = fx->next)
            count += fx->effect == effect;
        return count;
    }
};
