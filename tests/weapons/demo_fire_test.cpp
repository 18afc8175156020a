#include "game/handover.h"
#include "session/savefile.h"
#include "game/savesections.h"
#include "render/engine.h"
#include "render/objdraw.h"
#include "render/raster/pelvane.h"
#include "support/demoview.h"
#include "ui/camera.h"
#include "unitinfo/weaponsystem.h"
#include "weapons/animfx.h"
#include "weapons/fxview.h"
#include "weapons/geometry.h"
#include "weapons/missiles.h"
#include "weapons/weaponfx.h"
#include "weapons/weapons.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

enum : u8 { SHOOTER_TYPE = UTYPE_METANKB, TARGET_TYPE = UTYPE_HEASTR, TEST_SLOT = 5 };
enum : i32 { SHOT_SPEED = 150 };

// The test's weapon kind: a flash at the muzzle and a straight bolt that
// bursts into an explosion and smoking debris when it reaches its target.
i32 FireBolt(UnitType* unit, WeaponSystemType* system)
{
    StartMuzzleFlash(unit, system, 0, 256, 0);
    i32 x = 0, y = 0, z = 0;
    CalcLaunchVector(unit, system, &x, &y, &z, 0);
    MissileType* bolt = CreateMissile(unit->x + x, unit->y + y, unit->z + z, unit, unit->target, system);
    return bolt && SetupDirectShot(bolt, unit->target, unit, 0, 0, 0, SHOT_SPEED, 0);
}

void FlyBolt(MissileType* bolt)
{
    MoveMissileLinear(bolt);
    const UnitType* target = bolt->target;
    if (!target || std::abs(target->x - bolt->x) > SHOT_SPEED || std::abs(target->y - bolt->y) > SHOT_SPEED)
        return;
    StartAnimFX(ANIMFX_EXPLOSION, bolt->x, bolt->y, bolt->z, 0, 0, 0, 512, 512, 0, 0, 1, 1, 0);
    SpawnDebris(bolt->x, bolt->y, bolt->z, 8, 1, 200);
    RemoveMissile(bolt);
}

void DrawBolt(MissileType* bolt)
{
    DrawObject(weaponFX[WEAPONFX_BOLT].object, bolt->x, bolt->y, bolt->z, bolt->pitch, bolt->roll, bolt->heading,
               ViewPointDepth(bolt->x, bolt->y, bolt->z) + 34768, nullptr, 0, 512, 512, 512, nullptr, 0, nullptr,
               nullptr, 0);
}

i32 FacesOfOneView()
{
    framecount = framecount + 1;
    PlotLevelView();
    return totalFacesQueued;
}

std::vector<u8> SectionImage(void (*save)(SaveWriterType*))
{
    SaveWriterType file;
    save(&file);
    return file.bytes;
}

// Reads a section written by its saver back through its loader.
int LoadSection(const std::vector<u8>& image, int (*load)(SaveReaderType*, u32))
{
    SaveReaderType body = {image.data(), SAVE_SECTION_HEADER_SIZE, (u32)image.size(), 0};
    return load(&body, 1);
}

struct DemoFireTest : ::testing::TestWithParam<int> {};

// A test weapon fires salvos on the demo mission: its bolts, flashes,
// explosions and debris are drawn on either device and saved.
TEST_P(DemoFireTest, SalvosOnTheDemoMissionAreDrawnAndSaved)
{
    int hardware = GetParam();
    DemoViewType demo;
    ASSERT_EQ(demo.Start(hardware), 1);
    ASSERT_NE(weaponFX[WEAPONFX_BOLT].object, nullptr) << "the demo root holds the weapon effect objects";
    ASSERT_NE(animFXAnims[ANIMFX_EXPLOSION].texture, nullptr) << "and the effect animations";
    WeaponSystemType* saved = unitInfo[SHOOTER_TYPE].weaponSystems[TEST_SLOT];
    CreateWeaponSystem(SHOOTER_TYPE, TEST_SLOT, TARGETCLASS_GROUND, 20, 0, 20, 3, 3, 0, 200, 120, nullptr, 0, 0, 0, 0,
                       0, 0, WeaponCallbacksType{nullptr, FireBolt, FlyBolt, DrawBolt, nullptr, nullptr});
    i32 x = cameraX, y = cameraY;
    UnitType* shooter = AddNewUnit(SHOOTER_TYPE, 1, x - 1800, y, GetGroundHeight(&level, x - 1800, y), 0, 0, 360);
    UnitType* target = AddNewUnit(TARGET_TYPE, 2, x + 1800, y, GetGroundHeight(&level, x + 1800, y), 0, 0, 1080);
    ASSERT_NE(shooter, nullptr);
    ASSERT_NE(target, nullptr);
    shooter->target = target;
    i32 shots = 0;
    for (i32 frame = 0; frame < 60; frame++) {
        gframecount = gframecount + 1;
        Fire(shooter, TEST_SLOT);
        UpdateMissiles();
        PollAnimFX();
        shots += missileCount > 0;
    }
    EXPECT_GT(shots, 0);
    EXPECT_GT(missileCount, 0);
    EXPECT_GT(animFXCount, 0);
    SnapshotDisplayState();
    PublishDisplayState();
    i32 withEffects = FacesOfOneView();
    DumpDemoView(DemoViewPixels(), hardware ? "fire_hardware" : "fire_software");
    i32 missiles = missileDisplayCount, effects = animFXDisplayCount;
    missileDisplayCount = animFXDisplayCount = 0;
    i32 without = FacesOfOneView();
    missileDisplayCount = missiles, animFXDisplayCount = effects;
    EXPECT_GT(withEffects, without) << "the bolts, flashes, debris and explosions add faces";

    std::vector<u8> missileImage = SectionImage(Save_Missiles), effectImage = SectionImage(Save_AnimFXs);
    i32 liveMissiles = missileCount, liveEffects = animFXCount;
    ASSERT_EQ(LoadSection(missileImage, Load_Missiles), 1);
    EXPECT_EQ(missileCount, liveMissiles);
    EXPECT_EQ(SectionImage(Save_Missiles), missileImage);
    while (animFXListHead->next)
        RemoveAnimFX(animFXListHead->next);
    ASSERT_EQ(LoadSection(effectImage, Load_AnimFXs), 1);
    EXPECT_EQ(animFXCount, liveEffects);
    EXPECT_EQ(SectionImage(Save_AnimFXs), effectImage);

    ResetMissileList();
    unitInfo[SHOOTER_TYPE].weaponSystems[TEST_SLOT] = saved;
    demo.Stop();
}

INSTANTIATE_TEST_SUITE_P(Devices, DemoFireTest, ::testing::Values(0, 1));

// Faces of one view with one piece of debris and one explosion at the point.
i32 FacesWithEffectsAt(i32 x, i32 y)
{
    i32 z = GetTerrainHeight(&level, x, y) + 300;
    missileDisplayCopy[0] = MissileType{};
    missileDisplayCopy[0].x = x, missileDisplayCopy[0].y = y, missileDisplayCopy[0].z = z;
    missileDisplayCopy[0].weaponSystem = globalFXSystems[FX_DEBRIS];
    missileDisplayCopy[0].arcHeight = 512;
    animFXDisplayCopy[0] = AnimFXType{};
    animFXDisplayCopy[0].x = x, animFXDisplayCopy[0].y = y, animFXDisplayCopy[0].z = z;
    animFXDisplayCopy[0].effect = ANIMFX_SMALL_EXPLOSION;
    animFXDisplayCopy[0].width = animFXDisplayCopy[0].height = 512;
    missileDisplayCount = animFXDisplayCount = 1;
    return FacesOfOneView();
}

// Lobbed shells, debris and effects can lie just off the map: they count
// as unseen, and no grid is read for them.
TEST(DemoFireEdgeTest, ShellsAndEffectsJustOffTheMapAreNeitherDrawnNorIndexed)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    // The widest view of the map's corner, whatever the start left.
    cameraX = 2500, cameraY = 2500, cameraYaw = 0, cameraZoom = 250;
    cameraZ = GetTerrainHeight(&level, cameraX, cameraY);
    cameraMovedFrame = framecount;
    // A unit of the local player's there, so that the corner is seen.
    AddNewUnit(UTYPE_METANKB, 1, 1500, 2500, GetGroundHeight(&level, 1500, 2500), 0, 0, 0);
    SnapshotDisplayState();
    PublishDisplayState();
    missileDisplayCount = animFXDisplayCount = 0;
    i32 empty = FacesOfOneView();
    ASSERT_GT(empty, 0) << "the corner's ground is drawn";
    EXPECT_GT(FacesWithEffectsAt(600, 2500), empty) << "on the map's first tile both are drawn";
    EXPECT_EQ(FacesWithEffectsAt(-400, 2500), empty);
    EXPECT_EQ(FacesWithEffectsAt(2500, -400), empty);
    EXPECT_EQ(FacesWithEffectsAt(level.width * 1024 + 300, 2500), empty);
    missileDisplayCount = animFXDisplayCount = 0;
    // The unit drawing's spanner (any frame number, taken round its
    // frames) and demolition pack are one sprite each.
    u32 faces = getFaceCount();
    i32 z = GetTerrainHeight(&level, 1500, 2500) + 300;
    for (i32 frame : {0, 14, 40})
        DrawRepairSpanner(1500, 2500, z, 0, frame);
    DrawDemoPack(1500, 2500, z, 0);
    EXPECT_EQ(getFaceCount(), faces + 4);
    demo.Stop();
}

} // namespace
