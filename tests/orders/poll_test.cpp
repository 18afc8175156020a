// The unit poll: its passes, the removal of destroyed units, the computer's
// target schedule, construction sites, the collapse countdown, healing.
#include "orders_fixture.h"

#include "ai/ai.h"
#include "session/aitargets.h"
#include "session/handover.h"
#include "orders/units.h"
#include "world/unitparams.h"
#include "render/anim.h"
#include "session/camera.h"
#include "world/conditions.h"
#include "world/destroyed.h"
#include "world/level.h"

namespace {

// Starts from an empty unit list on the loaded level, so a poll meets only the units that the test
// itself adds. The base set-up must run first, because it loads the level and the table rows; the
// list is then freed and made anew, as units are added to an initialised list.
struct PollTest : OrdersTest {
    void SetUp() override
    {
        OrdersTest::SetUp();
        FreeUnitList();
        ASSERT_EQ(InitUnitList(), 1);
    }
    // Runs one poll with the frame counter set by hand. Tests may skip frames or repeat one, so
    // they can go straight to the frame a schedule depends on.
    static void PollAt(i32 frame)
    {
        gframecount = frame;
        PollUnits();
    }
    // Flags are packed four bytes to a word, lowest byte first: k = 5 reads word 1 shifted right
    // by 8.
    static u8 MissionFlagByte(int k) { return (u8)(missionFlags[k / 4] >> (8 * (k % 4))); }
    // The list is circular and its root is a sentinel, so the root isn't counted and an empty list
    // gives 0.
    static int DestroyedRecords()
    {
        int count = 0;
        for (DestroyedUnitType* record = destroyedUnitRoot->next; record != destroyedUnitRoot; record = record->next)
            count++;
        return count;
    }
};

// All five GUIDs end in hex 5 and so share one slot: 0x105 is 261, and 261 mod 16 is 5, giving
// frames 5, 21 and 37. Any difference between the units therefore comes from their action or
// owner, not from their slot.
TEST_F(PollTest, AHumanUnitLooksForTargetsEverySixteenFramesInItsGuidsSlot)
{
    UnitType* idle = Add(0x105, O_TANK, 1, 5000, 5000);
    UnitType* patrol = Add(0x125, O_TANK, 1, 6000, 5000);
    patrol->action = KRMSG_PATROL;
    UnitType* moving = Add(0x135, O_TANK, 1, 7000, 5000);
    moving->action = KRMSG_MOVE;
    UnitType* computers = Add(0x145, O_ENEMY_TANK, 2, 8000, 5000);
    UnitType* neutral = Add(0x155, O_TANK, 0, 9000, 5000);
    std::vector<i32> frames;
    for (i32 frame = 0; frame < 40; frame++) {
        gframecount = frame;
        if (IsAutoTargetDue(idle))
            frames.push_back(frame);
        EXPECT_EQ(IsAutoTargetDue(patrol), IsAutoTargetDue(idle)) << frame;
        EXPECT_FALSE(IsAutoTargetDue(moving) || IsAutoTargetDue(computers) || IsAutoTargetDue(neutral)) << frame;
    }
    EXPECT_EQ(frames, (std::vector<i32>{5, 21, 37}));
}

TEST_F(PollTest, TheComputersTargetsAreClearedEvery4800FramesBeforeAnyUnitIsPolled)
{
    // A centre taken from the computer (former owner 2) becomes the gunship target at every poll
    // while it is flagged as captured. That is why 0x78 is already replaced at frame 4799, where
    // no clearing is due.
    UnitType* centre = Add(0x200, O_CENTRE, 1, 5000, 5000);
    centre->flags |= UNIT_CAPTURED;
    centre->formerOwner = 2;
    aiSubmarineTarget = 0x77;
    aiGunshipTarget = 0x78;
    PollAt(4799);
    EXPECT_EQ(aiSubmarineTarget, 0x77u);
    EXPECT_EQ(aiGunshipTarget, 0x200u);
    // Put back to a different value, so that 0x200 after the next poll must have been written by
    // that poll and isn't left from the last one.
    aiGunshipTarget = 0x78;
    PollAt(4800);
    EXPECT_EQ(aiSubmarineTarget, 0u);
    EXPECT_EQ(aiGunshipTarget, 0x200u); // set again by the captured centre after the clearing
    // Without the flag nothing sets the target again, so the clearing at 9600, twice 4800, stays
    // visible.
    centre->flags &= ~UNIT_CAPTURED;
    aiSubmarineTarget = aiGunshipTarget = 0x79;
    PollAt(9600);
    EXPECT_EQ(aiGunshipTarget, 0u);
}

TEST_F(PollTest, AUnitOutOfPlayIsLoggedAndRecordedOnceWhicheverPassMeetsIt)
{
    UnitType* early = Add(0x300, O_TANK, 1, 5000, 5000);
    DestroyUnit(early);
    // A rising missile above its top is destroyed in the second pass and
    // leaves at the next poll.
    UnitType* missile = Add(0x301, 107, 0, 6000, 6000);
    missile->z = 30000;
    PollAt(10);
    EXPECT_EQ(FindUnitByGuid(0x300), nullptr);
    ASSERT_NE(FindUnitByGuid(0x301), nullptr);
    EXPECT_NE(missile->flags & UNIT_DESTROYED, 0u);
    PollAt(11);
    // One poll more than the removals need: a unit handled twice would show here as a third log
    // line or record.
    PollAt(12);
    EXPECT_EQ(FindUnitByGuid(0x301), nullptr);
    EXPECT_EQ(CountLogged("NetAction@10: Unit 0x300 ["), 1);
    EXPECT_EQ(CountLogged("NetAction@11: Unit 0x301 ["), 1);
    EXPECT_EQ(CountLogged("NetAction@"), 2);
    EXPECT_EQ(DestroyedRecords(), 2);
}

struct SiteTest : PollTest {
    // While a unit is a site, its targetGuid holds the type to be built, not a GUID; it goes back
    // to 0 when the building is finished.
    UnitType* Site(u8 builtType, i32 health)
    {
        UnitType* site = Add(0x400, O_SITE, 1, 9000, 9000);
        site->targetGuid = builtType;
        site->hitPoints = (i16)health;
        return site;
    }
};

// With these rows and two builders a step is 12 points, so health goes 976, 988, 1000 at frames 21
// and 23. The site turns into the centre in place, keeping its unit and cargo; the builders are
// still in their slots after that poll, with the order to leave.
TEST_F(SiteTest, BuildersInsideSpeedTheSiteUpAndLeaveTheFinishedBuilding)
{
    unitInfo[O_CENTRE].maxhealth = 1000;
    unitInfo[O_CENTRE].orderspeed = 100;
    UnitType* site = Site(O_CENTRE, 1000 - 2 * 12);
    for (u32 guid : {0x401u, 0x402u}) {
        UnitType* builder = Add(guid, O_ENGINEER, 1, 9000, 9000);
        builder->inCarrier = 1;
        site->cargo[guid - 0x401] = guid;
    }
    PollAt(20); // even frames add nothing
    EXPECT_EQ(site->hitPoints, 1000 - 24);
    PollAt(21);
    EXPECT_EQ(site->hitPoints, 1000 - 24 + 12);
    EXPECT_EQ(site->type, O_SITE);
    PollAt(23);
    EXPECT_EQ(site->type, O_CENTRE);
    EXPECT_EQ(site->targetGuid, 0u);
    EXPECT_EQ(site->cargo[0], 0x401u);
    EXPECT_EQ(site->cargo[1], 0x402u);
    EXPECT_EQ(FindUnitByGuid(0x401)->action, KRMSG_LEAVE);
    EXPECT_EQ(FindUnitByGuid(0x402)->action, KRMSG_LEAVE);
    EXPECT_EQ(debriefStats[1].buildingsConstructed, 1);
}

TEST_F(SiteTest, AFinishedTowerTakesItsGarrisonAndItsBuilderStillLeaves)
{
    unitInfo[O_GUARDTOWER].maxhealth = 400;
    unitInfo[O_GUARDTOWER].orderspeed = 400;
    UnitType* site = Site(O_GUARDTOWER, 398);
    UnitType* builder = Add(0x401, O_ENGINEER, 1, 9000, 9000);
    builder->inCarrier = 1;
    // Slot 1 is chosen because the new soldier is put there, which forces the builder to move to
    // slot 0.
    site->cargo[1] = 0x401;
    PollAt(1);
    ASSERT_EQ(site->type, O_GUARDTOWER);
    EXPECT_EQ(builder->action, KRMSG_LEAVE);
    UnitType* soldier = FindUnitByGuid(site->cargo[1]);
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->type, O_TROOPER);
    EXPECT_EQ(soldier->owner, 1);
    EXPECT_EQ(soldier->inCarrier, 1);
    EXPECT_EQ(soldier->host, site);
    EXPECT_EQ(site->cargo[0], 0x401u); // the builder moved out of the garrison's slot
}

// The site has no builder aboard and still grows. 300 / 1000 would be a step of 0, so 1 is used;
// six frames in a row hold two growth frames, hence 5 + 1 + 1 = 7.
TEST_F(SiteTest, AShipSiteGrowsEveryThirdFrame)
{
    unitInfo[O_SHIP].maxhealth = 300;
    unitInfo[O_SHIP].orderspeed = 1000; // a step below 1 counts as 1
    UnitType* site = Site(O_SHIP, 5);
    for (i32 frame = 30; frame < 36; frame++)
        PollAt(frame);
    EXPECT_EQ(site->hitPoints, 7);
    EXPECT_EQ(site->speed, 1);
}

TEST_F(PollTest, ABuildingsCountdownEndsInItsCollapse)
{
    unitInfo[UTYPE_OILW].category = CATEGORY_BUILDING;
    UnitType* well = Add(0x500, 136, 0, 9000, 9000);
    well->flags |= UNIT_BIGBURNINGWELL;
    well->animDelay = 2;
    // The number in the name picks the flag: BurnOil02 is this well and sets byte 1. BurnOil03
    // names another GUID, so byte 2 stays 0, and BurnOil01 is left unnamed to bring out the log
    // line.
    AddNamedUnit("BurnOil02", 0x500);
    AddNamedUnit("BurnOil03", 0x501);
    screenShake = 0;
    PollAt(40);
    EXPECT_EQ(MissionFlagByte(1), 0);
    PollAt(41);
    EXPECT_EQ(well->animDelay, 0);
    EXPECT_EQ(well->flags & UNIT_BIGBURNINGWELL, 0u);
    EXPECT_EQ(GetUnitParam(well, 0), 100);
    EXPECT_EQ(MissionFlagByte(0), 0);
    EXPECT_EQ(MissionFlagByte(1), 1);
    EXPECT_EQ(MissionFlagByte(2), 0);
    EXPECT_TRUE(Logged("** COULD NOT FIND GUID FOR 'BurnOil01'"));
    EXPECT_FALSE(Logged("** COULD NOT FIND GUID FOR 'BurnOil02'"));
    EXPECT_EQ(screenShake, 16);
}

// Every frame the windmill's sails step through their 36 frames and its
// rotor, which has no motion of its own, faces the wind.
TEST_F(PollTest, AWindmillsRotorFacesTheWindEveryFrameAndItsSailsTurn)
{
    const u8 windmill = 202;
    AnimatedComponentType rotor{};
    rotor.mode = COMPONENT_FIXED;
    rotor.lastFrame = -1;
    // The row is shared by all tests and would go on pointing at the local rotor after this one
    // ends, so the old pointer is kept and put back.
    AnimatedComponentType* kept = unitInfo[windmill].components[0];
    unitInfo[windmill].components[0] = &rotor;
    UnitType* mill = Add(0x600, windmill, 0, 9000, 9000);
    // Starting at 33 makes the sails pass 35 and wrap to 0 on the third poll.
    mill->animCount = 33;
    const struct {
        float wind;
        // The wind times four, cut toward zero and not wrapped to a full circle: 12.3 gives 49.2,
        // so 49, while 400 gives 1600 and -10.5 gives -42.
        i32 angle; // quarter degrees, truncated
        u8 sails;
    } frames[] = {
        {0.0f, 0, 34}, {90.0f, 360, 35}, {12.3f, 49, 0}, {359.9f, 1439, 1}, {-10.5f, -42, 2}, {400.0f, 1600, 3},
    };
    i32 frame = 50;
    for (const auto& f : frames) {
        windDirection = f.wind;
        PollAt(frame++);
        EXPECT_EQ(ReadComponentAngle(&rotor), f.angle) << f.wind;
        EXPECT_EQ(mill->animCount, f.sails) << f.wind;
    }
    // A second poll in the same frame turns it again, to the wind of now.
    windDirection = 45.0f;
    PollAt(frame - 1);
    EXPECT_EQ(ReadComponentAngle(&rotor), 180);

    // A windmill row without its rotor only turns its sails.
    unitInfo[windmill].components[0] = nullptr;
    PollAt(frame);
    // The repeated frame moved the sails too, from 3 to 4, so this poll brings them to 5.
    EXPECT_EQ(mill->animCount, 5);
    unitInfo[windmill].components[0] = kept;
    windDirection = 0;
}

TEST_F(PollTest, ACarrierHealsItsUnitsInTurnEveryTenthFrame)
{
    unitInfo[O_TROOPER].maxhealth = 50;
    unitInfo[UTYPE_QVERDE].cancontain = 3;
    UnitType* carrier = Add(0x600, 90, 1, 9000, 9000);
    std::vector<UnitType*> patients;
    for (u32 i = 0; i < 2; i++) {
        patients.push_back(Add(0x601 + i, O_TROOPER, 1, 9000, 9000));
        patients.back()->hitPoints = 10;
        patients.back()->inCarrier = 1;
        // Slot 1 is left empty to show that turns go round the units aboard, not the slots: four
        // turns give each patient two points, 10 to 12.
        carrier->cargo[2 * i] = 0x601 + i; // slots 0 and 2
    }
    for (i32 frame = 100; frame < 140; frame++)
        PollAt(frame);
    // Frames 100, 110, 120, 130: turns 10, 11, 12, 13 alternate the two.
    EXPECT_EQ(patients[0]->hitPoints, 12);
    EXPECT_EQ(patients[1]->hitPoints, 12);
    EXPECT_NE(sidebarEvents & SIDEBAREVENT_CARGOCHANGED, 0u);
}

// A hunter without a route posts its move at once, at a point at least 5000 from each map edge.
// The move only lands in the outbox, so the count is reset by hand between the stages.
TEST_F(PollTest, AnIdleComputerSubmarineHunterPostsARandomMoveOnceInItsSlot)
{
    UnitType* hunter = Add(0x700, 64, 2, 9000, 9000);
    PollAt(5);
    ASSERT_EQ(gameMessageOutboxCount, 1);
    GameMessageType move = gameMessageOutbox[0];
    EXPECT_EQ(move.id, KRMSG_MOVE);
    EXPECT_EQ(move.data[0], 0x700u);
    for (u32 word : {move.data[1], move.data[2]}) {
        EXPECT_GE(word, 5000u);
        EXPECT_LE(word, 32u * 1024 - 5000);
    }
    // With a route it waits for its slot: GUID 0x700 mod 200 = 192.
    hunter->waypoints = (WaypointType*)AllocMem(sizeof(WaypointType), "test route", __FILE__, __LINE__);
    hunter->waypointCount = 1, hunter->waypointIndex = 0;
    gameMessageOutboxCount = 0;
    // These 200 frames hold each slot exactly once, so just frame 192 posts.
    for (i32 frame = 6; frame < 206; frame++)
        PollAt(frame);
    EXPECT_EQ(gameMessageOutboxCount, 1);
    // A human player's hunter never does.
    hunter->owner = 1;
    gameMessageOutboxCount = 0;
    // 392 is 192 + 200, the hunter's slot again, so only the change of owner can explain the
    // silence.
    PollAt(392);
    EXPECT_EQ(gameMessageOutboxCount, 0);
}

TEST_F(PollTest, AStealthyUnitStandingIdleCloaksInStepsOfFour)
{
    unitInfo[O_TANK].flags |= UNITFLAG_STEALTHY;
    UnitType* tank = Add(0x800, O_TANK, 1, 9000, 9000);
    for (i32 frame = 0; frame < 10; frame++)
        PollAt(frame);
    EXPECT_EQ(tank->cloak, 40);
    tank->action = KRMSG_ATTACK; // busy units stay as seen as they are
    PollAt(10);
    EXPECT_EQ(tank->cloak, 40);
    tank->action = 0;
    // 29 more polls would give 40 + 116 = 156; the cloak stops at 100.
    for (i32 frame = 11; frame < 40; frame++)
        PollAt(frame);
    EXPECT_EQ(tank->cloak, 100);
    unitInfo[O_TANK].flags &= ~UNITFLAG_STEALTHY;
}

} // namespace
