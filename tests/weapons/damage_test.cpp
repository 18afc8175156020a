/*
 * Checks damage from a single hit through to the end of a wreck. Hit takes a plain figure or asks
 * the weapon's damage callback, scales it and subtracts it from the target; ExplodeAt and
 * AreaDamage spread such hits over a radius. A killed unit is left at -1 hit points, and
 * PollUnitDamageEffects, called once a frame, then plays out its death. The tests share global
 * players, statistics and unit tables, so the fixtures reset what they change.
 */
#include "weapons/weapons_fixture.h"

#include "frontend/debrief.h"
#include "session/globals.h"
#include "session/speech.h"
#include "platform/dx_sound.h"
#include "weapons/damage.h"
#include "world/unitaction.h"
#include "session/camera.h"
#include "render/qmt3d.h"
#include "weapons/geometry.h"
#include "world/sites.h"

#include <gtest/gtest.h>

namespace {

enum : u8 { GRENADIER = 27 };

struct DamageTest : WeaponsTest {
    // The callback is a plain function without a fixture pointer, so its answer and what it saw
    // are kept in statics.
    static inline i32 callbackDamage = 0;
    static inline i32 callbackCalls = 0;
    static inline MissileType* seenMissile = nullptr;
    static i32 KindDamage(WeaponSystemType*, UnitType*, MissileType* missile)
    {
        callbackCalls++;
        seenMissile = missile;
        return callbackDamage;
    }
    WeaponSystemType weapon{};

    void SetUp() override
    {
        WeaponsTest::SetUp();
        // Statics outlive a test, so the counters and the missile seen are cleared before each
        // one.
        callbackDamage = callbackCalls = 0;
        seenMissile = nullptr;
        weapon.damageCallback = KindDamage;
        weapon.slot = 2;
        Row(GRENADIER, CATEGORY_TROOP, "Grenadier", 50);
        Row(UTYPE_LANDMINE, CATEGORY_GROUND);
        ClearDebriefStats();
        attackWarnUnits = attackWarnBuildings = 0;
    }
    void TearDown() override
    {
        // The players are global: a level or an invulnerability left behind would change the
        // damage in the next test.
        for (PlayerType& player : players)
            player.firepowerLevel = player.armourLevel = 0, player.invulnerable = 0;
        WeaponsTest::TearDown();
    }
};

// The fraction is in 256ths, and lost is the number of hit points missing from the tank's 300
// afterwards.
struct ScalingCase {
    i32 damage, fraction;
    i8 firepower, armour;
    i32 lost;
};

// Integer scaling in the order fraction, firepower, armour, with at least
// one point after the fraction and again at the end.
TEST_F(DamageTest, DamageIsScaledByTheFractionAndBothPlayersUpgrades)
{
    // Each upgrade level is worth 20 percent. With both at 2, 100 becomes 140 by firepower and
    // then 84 by armour. 7 at 64/256 is cut to 1, while 1 against armour 4 would be cut to 0 and
    // is raised to 1.
    const ScalingCase cases[] = {
        {100, 256, 0, 0, 100}, {100, 128, 0, 0, 50}, {100, 1, 0, 0, 1},     {2, 1, 0, 0, 1},   {100, 256, 2, 2, 84},
        {100, 256, 2, 0, 140}, {100, 256, 0, 2, 60}, {100, 256, -2, 0, 60}, {1, 256, 0, 4, 1}, {7, 64, 0, 0, 1},
    };
    for (const ScalingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.damage << " at " << c.fraction << " F " << (int)c.firepower << " A "
                                        << (int)c.armour);
        UnitType* shooter = Add(0x100, TANK, 2, 1000, 1000);
        UnitType* target = Add(0x101, TANK, 1, 9000, 9000);
        players[2].firepowerLevel = c.firepower;
        players[1].armourLevel = c.armour;
        Hit(target, nullptr, c.damage, c.fraction, shooter, nullptr);
        EXPECT_EQ(300 - target->hitPoints, c.lost);
        // Both units go before the next case, so that it starts with a fresh tank of 300 hit
        // points under the same GUIDs.
        RemoveUnit(shooter);
        RemoveUnit(target);
    }
}

TEST_F(DamageTest, APlainFigureIsDamageAndAWeaponAsksItsKind)
{
    UnitType* target = Add(0x101, TANK, 1, 9000, 9000);
    Hit(target, nullptr, 2999, 256, nullptr, nullptr);
    EXPECT_EQ(target->hitPoints, -1) << "2999 is a plain figure: the tank dies";
    EXPECT_EQ(callbackCalls, 0);

    UnitType* other = Add(0x102, TANK, 1, 9000, 9000);
    callbackDamage = 40;
    // With a weapon given, the damage argument of 0 is not used: the 40 from the callback is what
    // the target loses.
    MissileType* missile = CreateMissile(9000, 9000, 0, nullptr, other, &weapon);
    Hit(other, &weapon, 0, 256, nullptr, missile);
    EXPECT_EQ(callbackCalls, 1);
    EXPECT_EQ(seenMissile, missile);
    EXPECT_EQ(other->hitPoints, 260);

    callbackDamage = 0;
    Hit(other, &weapon, 0, 256, nullptr, nullptr);
    EXPECT_EQ(seenMissile, nullptr) << "the kind is asked without a missile";
    EXPECT_EQ(other->hitPoints, 260) << "a kind that deals nothing leaves the target untouched";
}

TEST_F(DamageTest, MinesDeadUnitsAndInvulnerablePlayersTakeNothing)
{
    UnitType* mine = Add(0x101, UTYPE_LANDMINE, 1, 9000, 9000);
    i16 mineHealth = mine->hitPoints;
    Hit(mine, nullptr, 50, 256, nullptr, nullptr);
    EXPECT_EQ(mine->hitPoints, mineHealth);

    UnitType* tank = Add(0x102, TANK, 2, 9000, 9000);
    players[2].invulnerable = 1;
    Hit(tank, nullptr, 50, 256, nullptr, nullptr);
    EXPECT_EQ(tank->hitPoints, 300);
    players[2].invulnerable = 0;

    Hit(tank, nullptr, 400, 256, nullptr, nullptr);
    ASSERT_EQ(tank->hitPoints, -1) << "a death has begun";
    // The first death has already counted a loss, so the statistics are cleared to show whether
    // the second hit adds another.
    ClearDebriefStats();
    Hit(tank, nullptr, 400, 256, nullptr, nullptr);
    EXPECT_EQ(tank->hitPoints, -1);
    EXPECT_EQ(debriefStats[2].unitsLost, 0) << "the second hit on a dying unit does nothing";
}

TEST_F(DamageTest, ADeathCountsTheLossAndTheKill)
{
    UnitType* shooter = Add(0x100, TANK, 2, 1000, 1000);
    UnitType* target = Add(0x101, TANK, 1, 9000, 9000);
    Hit(target, nullptr, 500, 256, shooter, nullptr);
    EXPECT_EQ(debriefStats[1].unitsLost, 1);
    EXPECT_EQ(debriefStats[2].unitsDestroyed, 1);
    EXPECT_EQ(target->action, ACTION_NONE);
    // The attacker is kept as a GUID and not as a pointer, so it has to be looked up.
    EXPECT_EQ(FindUnitByGuid(target->attackerGuid), shooter);
}

TEST_F(DamageTest, TheLocalPlayersUnitGivesOneSpokenAlert)
{
    UnitType* tank = Add(0x101, TANK, 1, 9000, 9000);
    // -1 means that no speech is waiting. The unit's GUID 0x101 is 257, which leaves 2 when
    // divided by 3.
    speechPending[1] = -1;
    gframecount = 8;
    Hit(tank, nullptr, 1, 256, nullptr, nullptr);
    EXPECT_EQ(speechPending[1], 175) << "GUID mod 3 = 2 on an even frame";
    EXPECT_EQ(lastAlertX.load(), 9000);
    EXPECT_EQ(attackWarnUnits, 1);
    // Emptying the slot again shows that attackWarnUnits, still 1, is what holds back the second
    // alert.
    speechPending[1] = -1;
    Hit(tank, nullptr, 1, 256, nullptr, nullptr);
    EXPECT_EQ(speechPending[1], -1) << "no second alert until the hold-off clears";
}

// A blast of a player outside the table counts for nobody: no kill, no
// firepower, no side spared, and its attacker reads as none afterwards.
TEST_F(DamageTest, ABlastForAPlayerOutsideTheTableCountsForNobody)
{
    UnitType* own = Add(0x101, TANK, 1, 5000, 5000);
    UnitType* other = Add(0x102, TANK, 2, 5200, 5000);
    players[1].firepowerLevel = 3;
    i32 firepower[MAX_PLAYERS];
    for (i32 p = 0; p < MAX_PLAYERS; p++)
        firepower[p] = players[p].firepower;
    // The two fractions are those at the centre and at the edge. With both at 256 the full 400
    // reaches each tank, more than its 300 hit points; the last argument, 255, is the player.
    ExplodeAt(5000, 5000, nullptr, 400, 1000, 256, 256, 255);
    EXPECT_EQ(own->hitPoints, -1) << "no side is spared";
    EXPECT_EQ(other->hitPoints, -1);
    for (i32 p = 0; p < MAX_PLAYERS; p++) {
        EXPECT_EQ(debriefStats[p].unitsDestroyed, 0);
        EXPECT_EQ(players[p].firepower, firepower[p]);
    }
    EXPECT_EQ(FindUnitByGuid(own->attackerGuid), nullptr);
}

TEST_F(DamageTest, ABlastForAPlayerSparesNoneOfItsOwnAndScalesByItsFirepower)
{
    UnitType* own = Add(0x101, TANK, 1, 5000, 5000);
    UnitType* edge = Add(0x102, TANK, 2, 5000, 6000);
    UnitType* outside = Add(0x103, TANK, 2, 5000, 6001);
    players[1].firepowerLevel = 1;
    // The fraction falls from 256 at the centre to 64 at the radius. The tank exactly 1000 away is
    // still hit: 100 * 64 / 256 = 25, and 20 percent firepower makes it 30. One unit further out
    // nothing is lost.
    ExplodeAt(5000, 5000, nullptr, 100, 1000, 256, 64, 1);
    EXPECT_EQ(own->hitPoints, 300 - 120) << "own side hit, firepower +20 %";
    EXPECT_EQ(edge->hitPoints, 300 - 30) << "the edge's fraction, then the firepower";
    EXPECT_EQ(outside->hitPoints, 300);
}

TEST_F(DamageTest, AMissilesAreaSparesTheLaunchersSideUnlessAsked)
{
    UnitType* launcher = Add(0x100, TANK, 1, 1000, 1000);
    UnitType* own = Add(0x101, TANK, 1, 5000, 5000);
    UnitType* enemy = Add(0x102, TANK, 2, 5000, 5500);
    UnitType* plane = Add(0x103, HUMAN_PLANE, 2, 5000, 5000);
    weapon.damageCallback = KindDamage;
    callbackDamage = 100;
    MissileType* missile = CreateMissile(5000, 5000, 0, launcher, enemy, &weapon);
    // The fraction falls from 256 to 0 over 1000, so the enemy at 500 gets 128 and loses half of
    // the callback's 100. The last argument decides whether the launcher's side is hit too.
    AreaDamage(missile, 1000, 256, 0, 0);
    EXPECT_EQ(own->hitPoints, 300);
    EXPECT_EQ(enemy->hitPoints, 300 - 50);
    EXPECT_EQ(plane->hitPoints, 100) << "aircraft are not in an area blast";
    AreaDamage(missile, 1000, 256, 0, 1);
    EXPECT_EQ(own->hitPoints, 200);
    AreaDamage(missile, 0, 256, 0, 1);
    EXPECT_EQ(own->hitPoints, 200) << "a blast of no radius hits nothing";
}

TEST_F(DamageTest, AGrenadiersDeathBlastHitsItsOwnSide)
{
    UnitType* grenadier = Add(0x101, GRENADIER, 1, 5000, 5000);
    UnitType* friendTank = Add(0x102, TANK, 1, 5300, 5000);
    Hit(grenadier, nullptr, 100, 256, nullptr, nullptr);
    EXPECT_EQ(grenadier->hitPoints, -1);
    EXPECT_LT(friendTank->hitPoints, 300);
}

// Every machine draws the scream's number, whatever its language, player
// or frame: the generator stays in step.
TEST_F(DamageTest, ATroopsScreamDrawsTheGeneratorOnEveryMachine)
{
    languageIndex = LANGUAGE_ENGLISH;
    gframecount = 155;
    u32 seeds[2];
    for (i32 local : {1, 2}) {
        SetLocalPlayer(local);
        // Both passes start from the same seed, so a difference at the end can only come from who
        // the local player is.
        ResetGameRandom();
        UnitType* trooper = Add(0x101, TROOPER, 1, 5000, 5000);
        Hit(trooper, nullptr, 100, 256, nullptr, nullptr);
        seeds[local - 1] = randomSeed;
        RemoveUnit(trooper);
    }
    EXPECT_EQ(seeds[0], seeds[1]);
    SetLocalPlayer(1);
}

// A burning troop is pushed along its own heading turned about, whatever
// the camera of this machine looks at.
TEST_F(DamageTest, ABurningTroopIsPushedBehindItsHeading)
{
    UnitType* trooper = Add(0x101, TROOPER, 1, 5000, 5000);
    trooper->heading = 0;
    // The death is set up by hand: below zero, hitPoints counts the frames since it began, going
    // down by one at each poll.
    trooper->hitPoints = -1;
    trooper->animSeq = 3;
    gframecount = 1;
    PollUnitDamageEffects(trooper);
    EXPECT_EQ(trooper->y, 5000);
    EXPECT_LT(trooper->x, 5000) << "cos of heading + 720 is -1";
    EXPECT_EQ(trooper->hitPoints, -2);
    // Jumping to -51 saves polling through the whole burning; the next poll destroys the unit.
    trooper->hitPoints = -51;
    PollUnitDamageEffects(trooper);
    EXPECT_NE(trooper->flags & UNIT_DESTROYED, 0u);
}

TEST_F(DamageTest, AHarboursEndTakesOnlyTheDummyAtItsBerth)
{
    Row(HUMAN_SHIP, CATEGORY_SEA);
    UnitType* harbour = Add(0x101, HARBOUR, 1, 8000, 8000);
    i32 x, y;
    GetPointAheadOfUnit(harbour, &x, &y);
    UnitType* berth = Add(0x102, UTYPE_UNUSED, 1, x, y);
    // This dummy differs from the one at the berth only by a single unit in x, so the match on
    // position has to be exact.
    UnitType* aside = Add(0x103, UTYPE_UNUSED, 1, x + 1, y);
    // On these dummies targetGuid holds a unit type, not the GUID of a unit.
    berth->targetGuid = aside->targetGuid = HUMAN_SHIP;
    Hit(harbour, nullptr, 500, 256, nullptr, nullptr);
    EXPECT_NE(berth->flags & UNIT_DESTROYED, 0u);
    EXPECT_EQ(aside->flags & UNIT_DESTROYED, 0u);
}

TEST_F(DamageTest, AMissileFindsTheUnitItsStepPassedThrough)
{
    static QmtObjectType model{};
    model.minX = model.minY = -200, model.maxX = model.maxY = 200;
    model.minZ = 0, model.maxZ = 300, model.planRadius = 200, model.radius = 300;
    unitInfo[TANK].object = &model;
    UnitType* launcher = Add(0x100, TANK, 1, 1000, 1000);
    UnitType* tank = Add(0x101, TANK, 2, 5000, 5000);
    MissileType* missile = CreateMissile(4700, 5000, 100, launcher, tank, &weapon);
    missile->vx = 600;
    // The step started at x - vx = 4700 and ends at 5300, while the box spans 4800 to 5200.
    // Neither end is inside it, so a test of the end point alone would miss the tank.
    missile->x = 5300;
    EXPECT_EQ(FindMissileHitUnit(missile, 10), tank) << "the step crossed the box";
    missile->z = missile->vz = 0;
    missile->z = 1000;
    EXPECT_EQ(FindMissileHitUnit(missile, 10), nullptr) << "both ends above it";
    missile->z = 100;
    missile->y = 5500;
    EXPECT_EQ(FindMissileHitUnit(missile, 10), nullptr) << "both ends beside it";
    // The tank now counts as the launcher, so the path that hit it before has to pass through its
    // own side.
    missile->launcher = tank;
    missile->y = 5000;
    EXPECT_EQ(FindMissileHitUnit(missile, 10), nullptr) << "the launcher's own side";
    // unitInfo is global, so the model is taken out again before other tests use the type.
    unitInfo[TANK].object = nullptr;
}

} // namespace

namespace {

// Gives the three wreck types a minimal model of one vertex and one polygon, as the effects of a
// death need a shape to work from.
struct WreckTest : DamageTest {
    QmtObjectType model{};
    QmtVertexType vertex{0, 0, 250};
    void SetUp() override
    {
        DamageTest::SetUp();
        model.minX = model.minY = -200, model.maxX = model.maxY = 200;
        model.minZ = 0, model.maxZ = 300, model.radius = 300, model.planRadius = 200;
        model.vertexCount = model.polygonCount = 1;
        model.vertices = &vertex;
        for (u8 type : {TANK, HUMAN_SHIP, HARBOUR})
            unitInfo[type].object = &model;
        unitInfo[HARBOUR].maxhealth = 1000;
        level.minHeight = 400;
    }
    void TearDown() override
    {
        // The model is a member of the fixture and dies with it, so the global table must not keep
        // pointing to it.
        for (u8 type : {TANK, HUMAN_SHIP, HARBOUR})
            unitInfo[type].object = nullptr;
        screenShake = 0;
        DamageTest::TearDown();
    }
};

// Each kind of wreck goes its own way on the frames after its death.
TEST_F(WreckTest, ShipsSinkBuildingsCollapseAndVehiclesExplode)
{
    UnitType* ship = Add(0x101, HUMAN_SHIP, 1, 5000, 5000);
    UnitType* harbour = Add(0x102, HARBOUR, 1, 9000, 9000);
    UnitType* tank = Add(0x103, TANK, 1, 13000, 13000);
    // 2000 is more than even the harbour's 1000 hit points, so one hit starts all three deaths.
    for (UnitType* unit : {ship, harbour, tank})
        Hit(unit, nullptr, 2000, 256, nullptr, nullptr);
    ship->z = harbour->z = tank->z = 1000;
    for (UnitType* unit : {ship, harbour, tank})
        PollUnitDamageEffects(unit);
    EXPECT_NE(ship->flags & UNIT_SINKING, 0u);
    EXPECT_EQ(ship->z, 1000 - 19);
    EXPECT_NE(harbour->flags & UNIT_EXPLODINGBUILDING, 0u);
    EXPECT_GE(screenShake, 16);
    EXPECT_NE(tank->flags & UNIT_DESTROYED, 0u) << "a vehicle explodes at once";
    i32 z = harbour->z;
    PollUnitDamageEffects(harbour);
    EXPECT_LT(harbour->z, z) << "the collapse has begun";
    // The limit of 200 frames lets a ship that never goes under fail the check below instead of
    // looping forever.
    for (i32 frame = 0; frame < 200 && !(ship->flags & UNIT_DESTROYED); frame++)
        PollUnitDamageEffects(ship);
    EXPECT_NE(ship->flags & UNIT_DESTROYED, 0u) << "the ship went under the water level";
}

TEST_F(WreckTest, ADamagedUnitSmokesUntilLongAfterItsLastHit)
{
    UnitType* tank = Add(0x101, TANK, 1, 5000, 5000);
    tank->z = 5000;
    // The hit leaves 50 of 300, under the quarter of 75. Any four frames in a row hold two even
    // ones, so three points give six effects.
    Hit(tank, nullptr, 250, 256, nullptr, nullptr);
    i32 before = animFXCount;
    for (i32 frame = 0; frame < 4; frame++, gframecount++)
        PollUnitDamageEffects(tank);
    EXPECT_EQ(animFXCount - before, 6) << "three smoke points below a quarter of its health, on each even frame";
    // Setting the counter by hand replaces a wait of 161 frames without a hit.
    tank->framesSinceHit = 161;
    before = animFXCount;
    PollUnitDamageEffects(tank);
    EXPECT_EQ(animFXCount, before);
}

} // namespace
