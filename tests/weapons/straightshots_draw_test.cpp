#include "game/handover.h"
#include "platform/dx_sound.h"
#include "platform/sfxcache.h"
#include "render/engine.h"
#include "render/raster/pelvane.h"
#include "support/demoview.h"
#include "ui/camera.h"
#include "weapons/animfx.h"
#include "weapons/fxview.h"
#include "weapons/kinds.h"
#include "weapons/missiles.h"
#include "weapons/weapons.h"
#include "weapons/weapons_fixture.h"
#include "world/boundquery.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

i32 FacesOfOneView()
{
    framecount = framecount + 1;
    PlotLevelView();
    return totalFacesQueued;
}

// Faces of one view with one missile copy of the weapon at the point.
i32 FacesWithMissileAt(WeaponSystemType* system, u8 salvoIndex, i32 x, i32 y)
{
    missileDisplayCopy[0] = MissileType{};
    missileDisplayCopy[0].x = x, missileDisplayCopy[0].y = y;
    missileDisplayCopy[0].z = GetTerrainHeight(&level, x, y) + 300;
    missileDisplayCopy[0].weaponSystem = system;
    missileDisplayCopy[0].salvoIndex = salvoIndex;
    missileDisplayCount = 1;
    i32 faces = FacesOfOneView();
    missileDisplayCount = 0;
    return faces;
}

// Each straight kind draws its body or sprite; the tracers skip their odd
// shots, and the DREADNOUGHT's lobbed missiles draw as rockets.
TEST(StraightShotsDrawTest, EachKindDrawsItsShotAndTheTracersSkipOddShots)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    i32 x = cameraX, y = cameraY;
    ASSERT_NE(AddNewUnit(UTYPE_METANKB, 1, x - 1500, y, GetGroundHeight(&level, x - 1500, y), 0, 0, 0), nullptr);
    SnapshotDisplayState();
    PublishDisplayState();
    missileDisplayCount = 0;
    i32 empty = FacesOfOneView();
    struct {
        MissileDrawCallback draw;
        i32 slot;
        u8 salvoIndex;
        int drawn;
    } cases[] = {
        {MissileDraw_JEEP, 0, 0, 1},         {MissileDraw_JEEP, 0, 1, 0},        {MissileDraw_JEEP, 0, 4, 1},
        {MissileDraw_QORNTRACER, 0, 2, 1},   {MissileDraw_QORNTRACER, 0, 3, 0},  {MissileDraw_SPG, 0, 1, 1},
        {MissileDraw_STEALTHLASER, 0, 0, 1}, {MissileDraw_BIRDOFPREY, 1, 0, 1},  {MissileDraw_DREADNOUGHT, 0, 0, 1},
        {MissileDraw_DREADNOUGHT, 2, 0, 1},  {MissileDraw_LASERTURRET, 0, 0, 1}, {MissileDraw_PHOENIX, 0, 0, 1},
        {MissileDraw_BANSHEE, 0, 0, 1},      {MissileDraw_ROBOTURRET, 0, 0, 1},
    };
    for (const auto& c : cases) {
        WeaponSystemType system = {};
        system.slot = (u8)c.slot;
        system.missileDrawCallback = c.draw;
        i32 faces = FacesWithMissileAt(&system, c.salvoIndex, x, y);
        if (c.drawn)
            EXPECT_GT(faces, empty) << WeaponCallbackName(c.draw) << " shot " << (int)c.salvoIndex;
        else
            EXPECT_EQ(faces, empty) << WeaponCallbackName(c.draw) << " shot " << (int)c.salvoIndex;
    }
    demo.Stop();
}

// A body lies just above the tile under it when that tile was drawn in
// this frame, by its own point otherwise, and nearer on a deck.
TEST(StraightShotsDrawTest, ABodysDepthFollowsItsTileOrItsPointAndADeck)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    missileDisplayCount = 0;
    FacesOfOneView();
    MissileType shot = {};
    shot.x = cameraX, shot.y = cameraY, shot.z = GetTerrainHeight(&level, shot.x, shot.y) + 300;
    const LevelTileType* tile = TileDrawnThisFrame(shot.x, shot.y);
    ASSERT_NE(tile, nullptr) << "the tile under the camera is drawn";
    EXPECT_EQ(MissileBodyDepth(&shot), tile->depthKey + 1025);
    shot.flags = MISSILE_ON_DECK;
    EXPECT_EQ(MissileBodyDepth(&shot), tile->depthKey + 1025 - 5000);
    shot.flags = 0;
    shot.x = shot.y = -5000;
    EXPECT_EQ(MissileBodyDepth(&shot), ViewPointDepth(shot.x, shot.y, shot.z) + 32768);
    demo.Stop();
}

// On the river the shells and the outpost's rockets splash; the bolts,
// which make no water test, burst as on land.
TEST(StraightShotsDrawTest, OnTheRiverTheShellsAndRocketsSplashAndTheBoltsDoNot)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    const i32 x = 32 * 1024, y = 31 * 1024;
    ASSERT_NE(GetWaterBits(x, y), 0) << "the middle of the demo mission's river";
    struct {
        MissileUpdateCallback update;
        u8 effect;
        i32 size;
    } cases[] = {
        {MissileUpdate_SPG, FX_SPLASH, 400},
        {MissileUpdate_ROBOTURRET, FX_SPLASH, 400},
        {MissileUpdate_STEALTHLASER, FX_LASERBLU, 400},
        {MissileUpdate_LASERTURRET, FX_SMALLX, 600},
    };
    for (const auto& c : cases) {
        while (animFXListHead->next)
            RemoveAnimFX(animFXListHead->next);
        WeaponSystemType system = {};
        system.missileUpdateCallback = c.update;
        MissileType* shot = CreateMissile(x, y, GetGroundHeight(&level, x, y) + 20, nullptr, nullptr, &system);
        ASSERT_NE(shot, nullptr);
        shot->vz = -100, shot->timer = 30, shot->flags = MISSILE_ON_DECK;
        UpdateMissiles();
        const char* name = WeaponCallbackName(c.update);
        ASSERT_EQ(animFXCount, 1) << name;
        const AnimFXType& effect = *animFXListHead->next;
        EXPECT_EQ(effect.effect, c.effect) << name;
        EXPECT_EQ(effect.width, c.size) << name;
        if (c.effect == FX_SPLASH) {
            EXPECT_EQ(effect.frameRate, 1) << name;
            EXPECT_EQ(effect.flags & ~ANIMFX_MIRRORED, ANIMFX_STANDING) << name << ": a splash never carries the deck";
        }
    }
    ResetMissileList();
    demo.Stop();
}

// The demo mission's patrols fire their own weapons at each other: the
// tracers and the laser walker make shots that fly and end, and the shots'
// samples come from the demo sound library.
TEST(StraightShotsDrawTest, TheDemoPatrolsFireTheirOwnWeaponsAndTheirShotsAreHeard)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    UnitType* jeep = FindUnitByGuid(0x8200);
    UnitType* drone = FindUnitByGuid(0x8204);
    UnitType* banshee = FindUnitByGuid(0x8206);
    ASSERT_NE(jeep, nullptr);
    ASSERT_NE(drone, nullptr);
    ASSERT_NE(banshee, nullptr);
    jeep->target = drone;
    drone->target = banshee->target = jeep;
    SetSoundListener(jeep->x, jeep->y, 0);
    i32 most = 0;
    for (i32 frame = 0; frame < 200; frame++) {
        gframecount = gframecount + 1;
        banshee->animCount = 58; // the walker's firing frames, which its attack steps to
        for (UnitType* unit : {jeep, drone, banshee})
            for (i32 slot = 0; slot < 2; slot++)
                Fire(unit, slot);
        UpdateMissiles();
        PollAnimFX();
        most = std::max(most, missileCount);
    }
    EXPECT_GT(most, 3);
    std::vector<i32> cached;
    for (SfxCacheSlotType* slot = sfxCacheHead->next; slot != sfxCacheHead; slot = slot->next)
        cached.push_back(slot->sample);
    EXPECT_TRUE(std::any_of(cached.begin(), cached.end(), [](i32 s) { return s >= 114 && s <= 117; }))
        << "a tracer's sound";
    EXPECT_NE(std::find(cached.begin(), cached.end(), 122), cached.end()) << "the laser walker's sound";
    jeep->target = drone->target = banshee->target = nullptr;
    for (i32 frame = 0; frame < 600; frame++)
        UpdateMissiles();
    EXPECT_EQ(missileCount, 0) << "every shot ends";
    demo.Stop();

    // A new game: the tracers' sound timers start afresh, so the first
    // shot is heard although it opens no salvo.
    ASSERT_EQ(demo.Start(0), 1);
    jeep = FindUnitByGuid(0x8200);
    ASSERT_NE(jeep, nullptr);
    jeep->target = FindUnitByGuid(0x8204);
    gframecount = 5;
    SalvoShotCount(jeep, 0) = 1;
    u32 seed = randomSeed;
    WeaponFire_JEEP(jeep, unitInfo[jeep->type].weaponSystems[0]);
    EXPECT_EQ(DrawsSince(seed), 1);
    demo.Stop();
}

} // namespace
