/*
 * Checks missile drawing by counting queued faces and particles instead of comparing pixels. The
 * first test draws a view without missiles as a baseline, then puts one display copy at a time
 * into the same view and expects the total either to rise or to stay exactly equal. Beams need two
 * ends, so two different display units near the camera serve as launcher and target. The second
 * test calls the drawing functions directly and takes counts before and after each group of calls.
 */
#include "game/handover.h"
#include "world/units.h"
#include "world/unitparams.h"
#include "platform/random.h"
#include "render/engine.h"
#include "render/raster/pelvane.h"
#include "support/demoview.h"
#include "ui/camera.h"
#include "weapons/animfx.h"
#include "weapons/beams.h"
#include "weapons/kinds.h"
#include "weapons/missiles.h"
#include "weapons/particles.h"
#include "weapons/weapons.h"
#include "world/heights.h"
#include "world/level.h"

#include <gtest/gtest.h>

namespace {

// The total covers the whole view, land and units included, so a result means something only
// against another view from the same camera and display state.
i32 FacesOfOneView()
{
    framecount = framecount + 1;
    PlotLevelView();
    return totalFacesQueued;
}

// The display unit nearest the camera's focus, of another GUID than the one given.
const UnitType* UnitNearFocus(u32 besides)
{
    const UnitType* nearest = nullptr;
    // Distance is |dx| + |dy|, widened to 64 bits before subtracting so that far coordinates can't
    // overflow. The strict comparison keeps the first of two equally near units, and null comes
    // back if no other unit exists.
    i64 best = INT64_MAX;
    for (i32 i = 0; i < displayUnitCount; i++) {
        const UnitType& u = displayUnits[i];
        i64 d = std::llabs((i64)u.x - cameraX) + std::llabs((i64)u.y - cameraY);
        if (u.guid != besides && d < best)
            best = d, nearest = &u;
    }
    return nearest;
}

// Each family's draw callback, given one missile copy in front of the
// camera: bodies, beams from a launcher to a target, lightning, the cruise
// missile with its shadow; the invisible kinds, a cruise missile still in
// its tube and a charge under the water draw nothing, and no drawing takes
// a number from the game's generator.
TEST(WeaponFamiliesDrawTest, EachFamilyDrawsWhatItsKindShows)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    SnapshotDisplayState();
    PublishDisplayState();
    const UnitType* from = UnitNearFocus(0);
    ASSERT_NE(from, nullptr);
    const UnitType* to = UnitNearFocus(from->guid);
    ASSERT_NE(to, nullptr);
    // Drops the missiles published with the demo, so that the baseline holds none.
    missileDisplayCount = 0;
    i32 empty = FacesOfOneView();
    // A nonzero height puts the missile at the camera's focus, and -50 puts it under the ground.
    // Zero selects the two-ended layout between the units instead. The paired rows mark
    // thresholds: the silo's missile is hidden at timer 19 and drawn at 20.
    struct {
        MissileDrawCallback draw;
        i32 slot;
        i16 timer;
        i32 above; // over the ground
        int drawn;
    } cases[] = {
        {MissileDraw_DRAGOON, 0, 0, 300, 1},      {MissileDraw_SLAYER, 2, 0, 300, 1},
        {MissileDraw_MISTANK, 0, 0, 300, 1},      {MissileDraw_MK4WALKER, 0, 0, 300, 1},
        {MissileDraw_BATTLE, 0, 0, 300, 1},       {MissileDraw_BATTLE, 3, 0, 300, 1},
        {MissileDraw_MK3WALKER, 0, 0, 300, 1},    {MissileDraw_BATTLEDROID, 0, 0, 300, 1},
        {MissileDraw_GRENADIER, 0, 0, 300, 1},    {MissileDraw_GUNSHIP, 0, 0, 300, 1},
        {MissileDraw_GUNSHIP, 2, 0, 300, 1},      {MissileDraw_GUNSHIP, 4, 0, 300, 0},
        {MissileDraw_GATTACK, 0, 0, 300, 1},      {MissileDraw_MOBSAM, 0, 0, 300, 1},
        {MissileDraw_GUNTUR, 3, 0, 300, 1},       {MissileDraw_SAMTURRET, 0, 0, 300, 1},
        {MissileDraw_ANTIMISSILE, 0, 0, 300, 1},  {MissileDraw_HUNTER, 2, 0, 300, 1},
        {MissileDraw_MISSILESILO, 0, 19, 300, 0}, {MissileDraw_MISSILESILO, 0, 20, 300, 1},
        {MissileDraw_SEABASE, 0, 30, 300, 1},     {MissileDraw_STBOMB, 0, 5, 300, 1},
        {MissileDraw_MINESWEEPER, 1, 0, 300, 1},  {MissileDraw_MINESWEEPER, 1, 0, -50, 0},
        {MissileDraw_SUBMARINE, 0, 0, 300, 1},    {MissileDraw_SUBMARINE, 2, 0, 300, 1},
        {MissileDraw_SUBMARINE, 4, 0, 300, 0},    {MissileDraw_ASSAULTLASER, 0, 4, 0, 1},
        {MissileDraw_ELIMINATOR, 0, 2, 0, 1},     {MissileDraw_EMTROOP, 0, 4, 0, 1},
        {MissileDraw_SPECIALFORCES, 0, 1, 0, 0},  {MissileDraw_HUNTERKILLER, 0, 1, 0, 0},
        {MissileDraw_INFERNODROID, 0, 0, 0, 0},   {MissileDraw_DEVASTATOR, 0, 0, 0, 1},
    };
    // Taken after the baseline view, so the final comparison covers just the views with a missile
    // in them.
    u32 seed = randomSeed;
    for (const auto& c : cases) {
        WeaponSystemType system = {};
        system.slot = (u8)c.slot;
        system.muzzleY = 100, system.muzzleZ = 80;
        system.missileDrawCallback = c.draw;
        MissileType& copy = missileDisplayCopy[0];
        copy = MissileType{};
        copy.weaponSystem = &system;
        copy.timer = c.timer;
        copy.launcherGuid = from->guid, copy.targetGuid = to->guid;
        if (c.above) {
            copy.x = cameraX, copy.y = cameraY;
            copy.z = GetGroundHeight(&level, copy.x, copy.y) + c.above;
        } else {
            // For a two-ended case the position holds the target's end and the velocity fields
            // hold the launcher's end, both raised by 100.
            copy.x = to->x, copy.y = to->y, copy.z = to->z + 100;
            copy.vx = from->x, copy.vy = from->y, copy.vz = from->z + 100;
        }
        copy.pitch = 8;
        missileDisplayCount = 1;
        i32 faces = FacesOfOneView();
        // Emptied before the next pass, because the copy points to a weapon system that lives only
        // for this pass of the loop.
        missileDisplayCount = 0;
        const char* name = WeaponCallbackName(c.draw);
        // Exact equality works for the undrawn cases because nothing else in the scene changes
        // between views.
        if (c.drawn)
            EXPECT_GT(faces, empty) << name << " slot " << c.slot << " timer " << c.timer;
        else
            EXPECT_EQ(faces, empty) << name << " slot " << c.slot << " timer " << c.timer;
    }
    EXPECT_EQ(randomSeed, seed) << "drawing leaves the game's generator alone";
    demo.Stop();
}

// A torpedo leaves one bubble behind it each time it is drawn, in the
// visual pool; the lightning is three strands of 31 lines.
TEST(WeaponFamiliesDrawTest, TorpedoBubblesAndLightningStrands)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    i32 x = cameraX, y = cameraY, z = GetGroundHeight(&level, x, y) + 200;
    WeaponSystemType system = {};
    // This missile is in no list. The callback gets it directly, so a bubble can come from nowhere
    // but these three calls.
    MissileType torpedo = {};
    torpedo.weaponSystem = &system;
    torpedo.x = x, torpedo.y = y, torpedo.z = z, torpedo.vx = 90;
    // Both pools are counted because the bubbles must not enter the game's pool, whose particles
    // belong to the simulation.
    i32 bubbles = CountParticles(&visualParticles), flames = CountParticles(&gameParticles);
    for (i32 i = 0; i < 3; i++)
        MissileDraw_SUBMARINE(&torpedo);
    EXPECT_EQ(CountParticles(&visualParticles) - bubbles, 3);
    EXPECT_EQ(CountParticles(&gameParticles), flames);

    // The view is drawn first and the count read after it, so the difference holds only the arc's
    // own lines: 3 x 31 = 93.
    framecount = framecount + 1;
    PlotLevelView();
    u32 before = getFaceCount();
    DrawLightningArc(x - 1500, y, z, x + 1500, y + 500, z + 300, 1000, 0);
    EXPECT_EQ(getFaceCount() - before, 3u * 31u);
    demo.Stop();
}

} // namespace
