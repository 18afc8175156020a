#include "game/handover.h"
#include "render/engine.h"
#include "render/raster/pelvane.h"
#include "support/demoview.h"
#include "ui/camera.h"
#include "weapons/fxview.h"
#include "weapons/kinds.h"
#include "weapons/missiles.h"
#include "weapons/weapons.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

#include <gtest/gtest.h>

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
// shots, and the DREADNOUGHT draws a bolt only for its laser.
TEST(StraightShotsDrawTest, EachKindDrawsItsShotAndTheTracersSkipOddShots)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    i32 x = cameraX, y = cameraY;
    ASSERT_NE(AddNewUnit(2, 1, x - 1500, y, GetGroundHeight(&level, x - 1500, y), 0, 0, 0), nullptr);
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
        {MissileDraw_DREADNOUGHT, 2, 0, 0},  {MissileDraw_LASERTURRET, 0, 0, 1}, {MissileDraw_PHOENIX, 0, 0, 1},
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

} // namespace
