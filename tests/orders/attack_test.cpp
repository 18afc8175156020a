/*
 * Drives the attack orders, automatic targeting, retaliation and turret turning directly, one call
 * standing for one frame, and checks the action, target, params or hit points left on the units.
 * Cast lays out the units named by the G_ ids; Add places extra ones. An attack case writes the
 * order state with SetAttack, then calls the handler. The tests share the one gun, and Arm puts it
 * in slot 0 of a unit type, so its range and turret settings apply to every type armed that way.
 * Global state changed here has to be put back, because later tests see the same tables.
 */
#include "orders_fixture.h"

#include "session/campaign.h"
#include "orders/attack.h"
#include "world/unitaction.h"
#include "world/unitparams.h"
#include "platform/byteorder.h"
#include "platform/trig.h"
#include "render/qmt3d.h"
#include "weapons/damage.h"
#include "weapons/geometry.h"
#include "weapons/missiles.h"
#include "world/collide.h"

#include <cstdlib>

namespace {

enum : u8 { O_MOBILESAM = 6, O_ANTIMISSILE = 40, O_HUNTER = 63, O_MOLE = 12 };

struct AttackTest : OrdersTest {
    QmtObjectType turretModel{};
    std::vector<u8> armed;
    void SetUp() override
    {
        OrdersTest::SetUp();
        gun.range = 20;
        Cast();
    }
    void TearDown() override
    {
        // The unitInfo rows outlive the test, so each armed slot is emptied here; a row left
        // pointing at the gun would stay armed in the next test.
        for (u8 type : armed)
            unitInfo[type].weaponSystems[0] = nullptr;
        FreeMissilePool();
        gameSave.currLevel = 1;
        OrdersTest::TearDown();
    }
    void Arm(u8 type)
    {
        // The gun goes into the row of the type, so every unit of that type carries it, whichever
        // side owns it.
        unitInfo[type].weaponSystems[0] = &gun;
        armed.push_back(type);
    }
    // The unit attacks the target with slot 0, pursuing it.
    static void SetAttack(UnitType* unit, UnitType* target)
    {
        unit->action = ACTION_ATTACK;
        // The guid and the pointer must name the same unit.
        unit->targetGuid = target->guid;
        unit->target = target;
        unit->params[0] = 1;
        SetUnitParamByte(unit, 1, 2, 254);
        // Byte 3 of param 1 is the pursuit flag that later tests read back: 1 pursues, 0 stays
        // put.
        SetUnitParamByte(unit, 1, 3, 1);
        // The target's position is copied at this moment, so a test that moves the target does so
        // before calling this.
        SetUnitParam(unit, 2, target->x);
        SetUnitParam(unit, 3, target->y);
    }
};

TEST_F(AttackTest, AFullyCloakedTargetOutOfReachEndsTheAttackButNotAHunters)
{
    Arm(O_HUNTER);
    UnitType* enemy = U(G_ENEMY);
    enemy->cloak = 100;
    // The casts give both list elements one type; the two enumerators come from different enums,
    // and the loop could not deduce a list from them.
    for (u8 type : {(u8)O_TANK, (u8)O_HUNTER}) {
        SCOPED_TRACE((int)type);
        // 7001 is one past the limit on x while y is equal, so the x distance alone ends the
        // tank's attack. The type is added to the guid to keep the two units apart.
        UnitType* unit = Add(0x200 + type, type, 1, enemy->x - 7001, enemy->y);
        SetAttack(unit, enemy);
        Attack_Normal(unit, 1);
        EXPECT_EQ(unit->action, type == O_HUNTER ? ACTION_ATTACK : ACTION_NONE);
    }
    // Exactly 7000 still counts as within reach, so the limit is inclusive.
    UnitType* near = Add(0x300, O_TANK, 1, enemy->x - 7000, enemy->y);
    SetAttack(near, enemy);
    Attack_Normal(near, 1);
    EXPECT_EQ(near->action, ACTION_ATTACK) << "within 7000 on both axes the attack goes on";
}

TEST_F(AttackTest, AUnitInsideItsMinimumRangeRelocatesAfterTheCountedFrames)
{
    // The log shows 4 as 2048, so one step of range is 512 map units, and an enemy 500 away is
    // well inside the minimum.
    gun.minRange = 4;
    UnitType* tank = U(G_TANK);
    UnitType* enemy = U(G_ENEMY);
    enemy->x = tank->x + 500, enemy->y = tank->y;
    SetAttack(tank, enemy);
    Attack_Normal(tank, 1);
    EXPECT_EQ(CountLogged("In minimum range (2048): @(10000,10000) NME@(10500,10000)"), 1)
        << "the order's start value counts as long enough";
    // Only the route and the action are reset. Calling SetAttack again would also rewrite the
    // params with the order's start value, which already counts as long enough, and the next call
    // would relocate at once.
    ClearUnitRoute(tank);
    tank->action = ACTION_ATTACK;
    // These are 39 calls, frames 1 to 39, none of which may add a log line; the single call after
    // the loop is the 40th.
    for (i32 frame = 1; frame < 40; frame++)
        Attack_Normal(tank, 1);
    EXPECT_EQ(CountLogged("In minimum range"), 1);
    Attack_Normal(tank, 1);
    EXPECT_EQ(CountLogged("In minimum range"), 2) << "the 40th counted frame relocates again";
}

TEST_F(AttackTest, ATroopInsideATowerReachesTwiceAsFarAndATankInsideACarrierGivesUp)
{
    UnitType* enemy = U(G_ENEMY);
    UnitType* trooper = U(G_TROOPER);
    // At 512 per step a range of 20 reaches 10240, so 15000 is too far for the plain gun but
    // within the doubled 20480.
    trooper->x = enemy->x - 15000, trooper->y = enemy->y, trooper->inCarrier = 1;
    SetAttack(trooper, enemy);
    Attack_Normal(trooper, 1);
    EXPECT_EQ(trooper->action, ACTION_ATTACK);
    EXPECT_NE(trooper->flags & UNIT_ATTACKING, 0u) << "in range at twice the weapon's reach";
    UnitType* tank = U(G_TANK);
    // The same flag that doubled the trooper's reach ends the tank's attack, so the outcome
    // depends on the unit as well as on the flag.
    tank->inCarrier = 1;
    SetAttack(tank, enemy);
    Attack_Normal(tank, 1);
    EXPECT_EQ(tank->action, ACTION_NONE);
}

struct ReachCase {
    i32 distance;
    u8 computer;
    int attacks;
};

// An idle soldier of a human player reaches computer-owned enemies out to
// 240/256 of its range, others only to half of it.
TEST_F(AttackTest, AnIdleSoldiersReachDependsOnWhoOwnsTheEnemy)
{
    // Each pair brackets one limit. Half of 10240 is 5120, which lies between 5100 and 5200.
    const ReachCase cases[] = {
        {9200, 1, 1},
        {9300, 1, 0},
        {5100, 0, 1},
        {5200, 0, 0},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << (c.computer ? " computer" : " other"));
        // The cast is laid out afresh for each case, so the trooper starts idle and keeps no
        // target from the case before.
        Cast();
        players[2].aiControlled = c.computer;
        UnitType* trooper = U(G_TROOPER);
        UnitType* enemy = U(G_ENEMY);
        enemy->x = trooper->x + c.distance, enemy->y = trooper->y;
        // The tank and the second trooper are moved far off, leaving the trooper and the enemy as
        // the pair that matters.
        U(G_TANK)->x = U(G_TROOPER2)->x = 30000;
        AutoTargetUnit(trooper);
        EXPECT_EQ(trooper->action == ACTION_ATTACK && trooper->targetGuid == G_ENEMY, c.attacks != 0);
        if (c.attacks) {
            EXPECT_EQ(GetUnitParamByte(trooper, 1, 3), 0) << "no pursuit";
        }
    }
    // The last case leaves player 2 marked as not computer-run, and the players table outlives
    // this test.
    players[2].aiControlled = 1;
}

TEST_F(AttackTest, AnAntiMissilePostPicksOnlyOthersMissilesOnItsFrames)
{
    ASSERT_EQ(InitMissilePool(), 1);
    Arm(O_ANTIMISSILE);
    WeaponSystemType rocket{};
    rocket.interceptable = 1;
    UnitType* post = Add(0x400, O_ANTIMISSILE, 1, 16000, 16000);
    MissileType* own = CreateMissile(17000, 16000, 1000, U(G_TANK), nullptr, &rocket);
    ASSERT_NE(own, nullptr);
    // Frames 100 to 103 include 102, on which the post does pick a target further down, so the
    // refusal here comes from the missile's owner and not from the frame.
    for (i32 frame = 0; frame < 4; frame++) {
        gframecount = 100 + frame;
        AnticipateMissiles(post);
        EXPECT_EQ(post->action, ACTION_NONE) << "its own side's missile is never its target";
    }
    // Position, height and weapon match the first missile; only the shooter differs.
    MissileType* incoming = CreateMissile(17000, 16000, 1000, U(G_ENEMY), nullptr, &rocket);
    for (i32 frame : {100, 101, 103}) {
        gframecount = frame;
        AnticipateMissiles(post);
        EXPECT_EQ(post->action, ACTION_NONE) << "frame " << frame;
    }
    gframecount = 102;
    AnticipateMissiles(post);
    EXPECT_EQ(post->action, ACTION_INTERCEPTMISSILE);
    // The unit's target field holds a missile here, so both sides are compared as plain addresses.
    EXPECT_EQ((void*)post->target, (void*)incoming);
}

TEST_F(AttackTest, TheMolesBlastIsSofterInTheHumanCampaignsFifteenthMission)
{
    // Set before Cast, so that the enemy is created with 3000 hit points in both rounds.
    unitInfo[O_ENEMY_TANK].maxhealth = 3000;
    for (i16 mission : {1, 15}) {
        SCOPED_TRACE(mission);
        Cast();
        gameSave.currLevel = mission;
        UnitType* enemy = U(G_ENEMY);
        UnitType* mole = Add(0x500, O_MOLE, 1, enemy->x - 10, enemy->y);
        mole->targetGuid = enemy->guid;
        mole->action = ACTION_ATTACK;
        mole->reload[0] = 5;
        // The enemy's position is stored in the mole's own state, x at byte 0 and y at byte 8, as
        // if the attack were already under way.
        PutU32(&mole->typeState[0], (u32)enemy->x);
        PutU32(&mole->typeState[8], (u32)enemy->y);
        mole->animCount = 30;
        MoleAttackPoll(mole, 1);
        // Mission 15 does 600 points of damage where mission 1 does 1500, two fifths as much.
        EXPECT_EQ(enemy->hitPoints, 3000 - (mission == 15 ? 600 : 1500));
        EXPECT_NE(mole->flags & UNIT_DESTROYED, 0u);
    }
}

TEST_F(AttackTest, ATurretNeverPointsIntoItsForbiddenArc)
{
    gun.turretObject = &turretModel;
    gun.turretLimit = 40;
    UnitType* tank = U(G_TANK);
    tank->heading = 0;
    tank->turretHeading[0] = 0;
    // Heading 0 looks along positive y, so this point is almost exactly astern, near 720 of the
    // 1440 steps in a turn and in the middle of the arc checked below, 520 to 920.
    i32 behindX = tank->x - 10, behindY = tank->y - 5000;
    for (i32 frame = 0; frame < 80; frame++) {
        TurnTurretToPoint(tank, 0, behindX, behindY);
        i32 h = tank->turretHeading[0];
        EXPECT_FALSE(h > 520 && h < 920) << "frame " << frame << " heading " << h;
    }
    // turretModel belongs to this fixture, so the gun must not keep pointing at it once the test
    // ends.
    gun.turretLimit = 0;
    gun.turretObject = nullptr;
}

// A turret on a turned hull settles on its target and stays there.
TEST_F(AttackTest, ATurretOnATurnedHullSettlesOnItsTarget)
{
    gun.turretObject = &turretModel;
    UnitType* tank = U(G_TANK);
    tank->heading = 400;
    tank->turretHeading[0] = 0;
    // Sine and cosine are scaled by 4096, and the shift by 12 removes that again, giving a point
    // 5000 units straight ahead of the hull.
    i32 aheadX = tank->x + ((5000 * Sine4096(400)) >> 12), aheadY = tank->y + ((5000 * Cosine4096(400)) >> 12);
    i32 faced = 0;
    for (i32 frame = 0; frame < 60; frame++)
        faced = TurnTurretToPoint(tank, 0, aheadX, aheadY);
    EXPECT_EQ(faced, 1);
    // The turret's heading is relative to the hull, so facing a target dead ahead means 0 and not
    // 400. Taking the shorter way round makes 1439 count as one step off.
    EXPECT_LE(std::min<i32>(tank->turretHeading[0], 1440 - tank->turretHeading[0]), 1);
    gun.turretObject = nullptr;
}

TEST_F(AttackTest, AProtectorStrikesTheStandingAttackerOfItsCharge)
{
    UnitType* tank = U(G_TANK);
    UnitType* enemy = U(G_ENEMY);
    Arm(O_ENEMY_TANK);
    // The attacker is not passed to the call below; it has to be found through the attack it is
    // already carrying out on the tank.
    SetAttack(enemy, tank);
    RetaliateForProtected(U(G_TROOPER), tank);
    EXPECT_EQ(U(G_TROOPER)->targetGuid, G_ENEMY);
    EXPECT_EQ(GetUnitParamByte(U(G_TROOPER), 1, 3), 1) << "with pursuit";
}

// An idle mobile SAM that can engage its attacker answers without
// pursuit; a hit on the computer's unit leaves its answer to the AI.
TEST_F(AttackTest, AHitUnitAnswersItsAttacker)
{
    Arm(O_MOBILESAM);
    Arm(O_ENEMY_TANK);
    UnitType* sam = Add(0x600, O_MOBILESAM, 1, 19000, 19000);
    UnitType* enemy = U(G_ENEMY);
    // Player 1's other units are moved far from the SAM, which stands at 19000, to keep them out
    // of the exchange.
    U(G_TANK)->x = U(G_TROOPER)->x = U(G_TROOPER2)->x = U(G_ENGINEER)->x = 1000;
    Hit(sam, nullptr, 1, 256, enemy, nullptr);
    EXPECT_EQ(sam->action, ACTION_ATTACK);
    EXPECT_EQ(sam->targetGuid, G_ENEMY);
    EXPECT_EQ(GetUnitParamByte(sam, 1, 3), 1) << "retaliation against a computer player pursues";
    Hit(enemy, nullptr, 1, 256, sam, nullptr);
    EXPECT_EQ(enemy->action, ACTION_NONE);
}

} // namespace
