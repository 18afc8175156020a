/*
 * Checks what happens to a unit's order when it is saved, restored, answered by voice or carried
 * out as leaving a container. The fixture adds a landing craft and exit points to the movement
 * fixture's world and puts the clock under manual control. Orders are mostly set up by writing the
 * unit's fields directly, then one engine call is made and the fields it should have changed are
 * read back. Where different paths end in similar fields, the logged line tells which one was
 * taken.
 */
#include "movement_fixture.h"

#include "session/handover.h"
#include "session/speech.h"
#include "host/clock.h"
#include "orders/speech.h"
#include "orders/units.h"
#include "platform/gametext.h"
#include "ui/replies.h"
#include "world/hosting.h"
#include "world/unitaction.h"

namespace {

struct ActionTest : MoverTest {
    void SetUp() override
    {
        MoverTest::SetUp();
        Mover(UTYPE_LANDCR, &vehicleModel, MOVEMENT_LANDING_CRAFT, 40, 4, 30);
        unitInfo[UTYPE_LANDCR].cancontain = 6;
        // At heading 0 this puts the exit 1000 ahead in y: a container at 16000,16000 lets its
        // unit out at 16000,17000.
        unitInfo[UTYPE_LANDCR].entryPoint = {0, 1000};
        unitInfo[BUNKER].entryPoint = {0, 1000};
        // With a manual clock, time passes only through HostAdvanceClock, so the reply timing does
        // not depend on the speed of the machine.
        HostSetManualClock(1);
        ResetSpeechLines();
    }
    // The unit rides in the container's first slot; the door stands open.
    static UnitType* Carried(UnitType* container, u8 type, u8 action = KRMSG_LEAVE)
    {
        // Both sides of the link are set: inCarrier on the unit and its guid in the container's
        // cargo. A successful leave has to clear both, and the tests check each.
        container->animCount = 30;
        UnitType* unit = Place(type, container->x, container->y, container->owner);
        unit->inCarrier = 1;
        unit->action = action;
        container->cargo[0] = unit->guid;
        return unit;
    }
};

TEST_F(ActionTest, AMoveOrderedBeforeALocalAttackResumesWhenTheTargetIsLost)
{
    UnitType* tank = Place(TANK_TYPE, 5000, 5000);
    UnitType* enemy = Place(MACHINE_TANK, 7000, 9000, 2);
    // The move order: its goal in the parameters, saved as it came by message.
    ASSERT_EQ(StartUnitMove(KRMSG_MOVE, tank, 5000, 12000, (u32)-1, nullptr, nullptr), 1);
    // The parameters must be filled before PushUnitAction, as they are the goal the saved move
    // later returns to.
    SetUnitParam(tank, 0, 5000), SetUnitParam(tank, 1, 12000), SetUnitParam(tank, 2, 0);
    PushUnitAction(tank);
    for (int frame = 0; frame < 20; frame++)
        Frame(tank, PollAction_Move);
    // A local attack keeps the saved move.
    ClearUnitRoute(tank);
    // The attack is written in by hand, with the target's pointer and guid together. As the route
    // was cleared just before, any waypoints found after the target's loss come from new planning.
    tank->action = KRMSG_ATTACK;
    tank->target = enemy, tank->targetGuid = enemy->guid;
    DestroyUnit(enemy);
    EXPECT_EQ(tank->action, KRMSG_MOVE);
    // The saved slot is emptied on resuming, so the same move cannot be resumed twice.
    EXPECT_EQ(tank->savedAction, 0);
    ASSERT_NE(tank->waypoints, nullptr) << "the resumed move is planned again";
    EXPECT_EQ(tank->routeGoalY, 12000);
    EXPECT_GT(FramesToFinish(tank, PollAction_Move, 500), 0);
    EXPECT_EQ(tank->y, 12000);
}

TEST_F(ActionTest, ARestoredMoveToWhereTheUnitStandsIsNotPlanned)
{
    UnitType* tank = Place(TANK_TYPE, 5000, 5000);
    tank->savedAction = KRMSG_MOVE;
    std::memset(tank->savedParams, 0, sizeof(tank->savedParams));
    i32 x = 5000, y = 5000;
    // The saved parameters are raw bytes: x in bytes 0 to 3, y in bytes 4 to 7. They equal the
    // tank's own position, so the action comes back without a route.
    std::memcpy(tank->savedParams, &x, 4);
    std::memcpy(tank->savedParams + 4, &y, 4);
    PopUnitAction(tank);
    EXPECT_EQ(tank->action, KRMSG_MOVE);
    EXPECT_EQ(tank->waypoints, nullptr);
}

TEST_F(ActionTest, ASavedTargetThatWasDestroyedIsRestoredAsMissing)
{
    UnitType* tank = Place(TANK_TYPE, 5000, 5000);
    UnitType* charge = Place(APC, 6000, 5000);
    tank->action = KRMSG_PROTECT;
    tank->target = charge, tank->targetGuid = charge->guid;
    PushUnitAction(tank);
    // The unit is gone before the pop, so the pointer held at the time of the push is stale. The
    // order itself survives with a null target, and code that polls it has to allow for that.
    charge->flags |= UNIT_DESTROYED;
    RemoveUnit(charge);
    PopUnitAction(tank);
    EXPECT_EQ(tank->action, KRMSG_PROTECT);
    EXPECT_EQ(tank->target, nullptr);
    EXPECT_EQ(FindActionTarget(tank), nullptr);
}

TEST_F(ActionTest, TwoOrdersWithinHalfASecondGiveOneReply)
{
    UnitType* tank = Place(TANK_TYPE, 5000, 6000);
    UnitType* enemy = Place(MACHINE_TANK, 9000, 9000, 2);
    // The clock reads 0, 300, 450, 510 and 1110 at the five steps. The half second counts from the
    // last reply spoken, not the last order: at 510 the previous order is only 60 old, yet the
    // tank answers. At 1110 the window is long past, so the enemy's silence has another cause than
    // timing.
    struct Step {
        u32 advance;
        UnitType* unit;
        int spoken;
    } steps[] = {{0, tank, 1}, {300, tank, 0}, {150, tank, 0}, {60, tank, 1}, {600, enemy, 0}};
    for (const Step& step : steps) {
        HostAdvanceClock(step.advance);
        // Cleared before each step, so any value but -1 afterwards was queued by this very call.
        speechPending[0] = -1;
        PlayOrderAcknowledge(step.unit);
        EXPECT_EQ(speechPending[0] != -1, step.spoken) << step.advance;
    }
    // The alert position is that of the tank that spoke; the silent enemy at 9000,9000 did not
    // move it.
    EXPECT_EQ(lastAlertX, 5000);
    EXPECT_EQ(lastAlertY, 6000);
}

TEST_F(ActionTest, RepliesChooseTheirSampleByTypeFrameAndGuid)
{
    // The two rows of type 12 share a guid and differ only in the frame, 4 or 5, which alone
    // changes the samples from 39 and 190 to 36 and 194.
    struct Case {
        u8 type;
        u32 guid;
        i32 frame;
        i32 order, select;
    } cases[] = {
        {0, 0x40000000, 0, 12, 184},   {0, 0x40000001, 2, 20, 193},        {2, 0x40000000, 1, 18, 188},
        {12, 0x40000002, 4, 39, 190},  {12, 0x40000002, 5, 36, 194},       {18, 0x40000003, 0, 82, 288},
        {25, 0x40000004, 0, 0, 220},   {31, 0x40000003, 1, 7, 255},        {70, 0x40000000, 4, 351, 354},
        {89, 0x40000001, 0, 306, 344}, {(u8)UTYPE_UNUSED, 1, 0, 306, 287},
    };
    for (const Case& c : cases) {
        UnitType* unit = Place(c.type, 5000, 5000);
        unit->guid = c.guid;
        gframecount = c.frame;
        // The clock stands still here, so without this reset the half-second rule would silence
        // each case after the first.
        ResetOrderReplies();
        PlayOrderAcknowledge(unit);
        EXPECT_EQ(speechPending[0], c.order) << (int)c.type << " frame " << c.frame;
        PlaySelectAcknowledge(unit);
        EXPECT_EQ(speechRequests[0], c.select) << (int)c.type << " frame " << c.frame;
        // Position and some guids repeat between cases, so the used unit is marked as gone before
        // the next one is placed.
        unit->flags |= UNIT_DESTROYED;
    }
}

TEST_F(ActionTest, SamplesTheGroupTableDoesNotNameAreNeverRepeats)
{
    InitSpeechPriorities();
    EXPECT_EQ(speechGroups[254], speechGroups[256]);
    EXPECT_EQ(speechGroups[155], 5);
    for (i32 sample : {0, 12, 253, 258, 359})
        EXPECT_EQ(speechGroups[sample], SPEECH_GROUP_NONE) << sample;
}

TEST_F(ActionTest, ActionNamesComeFromTheGameText)
{
    InitActionNames();
    EXPECT_STREQ(actionNames[0], "None");
    EXPECT_EQ(actionNames[KRMSG_MOVE], GameTextOf(TEXTSTR_MOVE));
    EXPECT_EQ(actionNames[KRMSG_PATROL], GameTextOf(TEXTSTR_PATROLACT));
    EXPECT_EQ(actionNames[KRMSG_REPAIR], GameTextOf(TEXTSTR_REPAIRACT));
    EXPECT_EQ(actionNames[KRMSG_CANCEL], GameTextOf(TEXTSTR_CANCEL));
    // These numbers have no name of their own but still hold a printable string.
    for (int action : {16, 22, 24, 26, 29})
        EXPECT_STREQ(actionNames[action], "unknown") << action;
}

TEST_F(ActionTest, AUnitLeavesByTheExitPointOrTheNearestFreeSpotWithinReach)
{
    // A clearRadius of 2600 closes the square from 13400 to 18600 to troops, exit included. The
    // nearest free spot is then beyond a reach of 2000 but within 6000, so the last three cases
    // differ only in how far the container lets its unit look.
    struct Case {
        const char* what;
        u8 containerType, owner;
        int blockExit;
        i32 clearRadius; // troops may not stand within it
        int leaves;
        const char* line;
    } cases[] = {
        {"a clear exit", UTYPE_LANDCR, 1, 0, 0, 1, "Original leave point OK\n"},
        {"a unit at the exit", UTYPE_LANDCR, 1, 1, 0, 1, "Leave point from findclosest\n"},
        {"nothing free within 2000", UTYPE_LANDCR, 1, 0, 2600, 0, "InitLeave(): Entry/exit point is blocked\n"},
        {"a computer player's craft looks to 6000", UTYPE_LANDCR, 2, 0, 2600, 1, "Leave point from findclosest\n"},
        {"an immobile container looks to 6000", BUNKER, 1, 0, 2600, 1, "Leave point from findclosest\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new map for each case, so that the block added for one does not carry over to the
        // next.
        LoadPlainMap(32);
        if (c.clearRadius)
            AddBlock(MOVEMENT_TROOP, 16000 - c.clearRadius, 16000 - c.clearRadius, 16000 + c.clearRadius,
                     16000 + c.clearRadius);
        UnitType* container = Place(c.containerType, 16000, 16000, c.owner);
        if (c.blockExit)
            Place(APC, 16000, 17000);
        UnitType* soldier = Carried(container, TROOPER_TYPE);
        // Cleared so that the line looked for below was logged by this case.
        debugger.reports.clear();
        InitLeave(soldier);
        EXPECT_TRUE(Logged(c.line)) << debugger.Joined();
        // The leave order ends even when the exit is blocked: the unit stays aboard and does not
        // keep trying by itself.
        EXPECT_EQ(soldier->action, 0);
        EXPECT_EQ(soldier->inCarrier, !c.leaves);
        EXPECT_EQ(container->cargo[0] == 0, c.leaves);
        if (c.leaves && !c.blockExit && !c.clearRadius) {
            EXPECT_EQ(soldier->x, 16000);
            EXPECT_EQ(soldier->y, 17000);
        }
        if (c.leaves && c.clearRadius) {
            // The larger of the two distances is taken because the closed area is a square: being
            // 2600 away on either axis is enough to be outside it.
            EXPECT_GE(std::max(std::abs(soldier->x - 16000), std::abs(soldier->y - 16000)), c.clearRadius);
        }
    }
}

TEST_F(ActionTest, TheExitOffsetTurnsWithTheContainerAndLeavesItsBox)
{
    // A full turn is 1440, so 360 turns the offset 0,1000 to 1000,0 and 720 to 0,-1000. In the
    // last case the y of 15900 is kept and only x moves, 560 to the left.
    struct Case {
        i32 heading;
        EntryPointType offset;
        i32 x, y;
    } cases[] = {
        {0, {0, 1000}, 16000, 17000},
        {360, {0, 1000}, 17000, 16000}, // facing +x, the exit ahead is at +x
        {720, {0, 1000}, 16000, 15000},
        {0, {0, -100}, 16000 - 560, 15900}, // inside the box widened by 355: out past the left side
    };
    for (const Case& c : cases) {
        unitInfo[UTYPE_LANDCR].entryPoint = c.offset;
        UnitType* craft = Place(UTYPE_LANDCR, 16000, 16000, 1, c.heading);
        UnitType* soldier = Carried(craft, TROOPER_TYPE);
        InitLeave(soldier);
        EXPECT_EQ(soldier->x, c.x) << c.heading;
        EXPECT_EQ(soldier->y, c.y) << c.heading;
        soldier->flags |= UNIT_DESTROYED, craft->flags |= UNIT_DESTROYED;
        // The cases share one map, so the pair is moved far away; otherwise the soldier would
        // still stand where a later one may have to come out.
        soldier->x = craft->x = -90000;
    }
    EXPECT_TRUE(Logged("Entry point is inside unit bounds (0,-100)\n"));
}

TEST_F(ActionTest, LeavingWaitsForTheDoorAndStopsAMovingContainer)
{
    UnitType* apc = Place(APC, 16000, 16000);
    unitInfo[APC].entryPoint = {0, -1000};
    UnitType* soldier = Carried(apc, TROOPER_TYPE);
    apc->animCount = 0;
    ASSERT_EQ(StartUnitMove(KRMSG_MOVE, apc, 16000, 20000, (u32)-1, nullptr, nullptr), 1);
    // With the door shut this call only marks the container as being occupied. The leave has to be
    // tried again, as is done below once the door has opened.
    InitLeave(soldier);
    EXPECT_EQ(soldier->inCarrier, 1) << "the door is shut";
    EXPECT_NE(apc->flags & UNIT_BEINGOCCUPIED, 0u);
    apc->animCount = 9;
    InitLeave(soldier);
    EXPECT_EQ(soldier->inCarrier, 0);
    // The container's own move is dropped, route included, and is not resumed by this call.
    EXPECT_EQ(apc->action, 0);
    EXPECT_EQ(apc->waypoints, nullptr);
    EXPECT_NE(sidebarEvents & SIDEBAREVENT_CARGOCHANGED, 0u);
}

TEST_F(ActionTest, AHackerThatLeavesStopsHacking)
{
    UnitType* building = Place(BUNKER, 16000, 16000, 2);
    UnitType* hacker = Carried(building, HACKER, KRMSG_HACK);
    // Carried gives the unit its container's owner, so the hacker is handed back to player 1 to
    // make it an intruder in player 2's building.
    hacker->owner = 1;
    InitLeave(hacker);
    EXPECT_EQ(hacker->inCarrier, 0);
    EXPECT_NE(hacker->action, KRMSG_HACK);
}

TEST_F(ActionTest, AUnitInNoContainerGivesUpLeaving)
{
    UnitType* soldier = Place(TROOPER_TYPE, 16000, 16000);
    soldier->action = KRMSG_LEAVE;
    soldier->savedAction = KRMSG_MOVE;
    // Both the current and the saved action are cleared, so the soldier does not fall back on the
    // saved move.
    Frame(soldier, PollAction_Leave);
    EXPECT_EQ(soldier->action, 0);
    EXPECT_EQ(soldier->savedAction, 0);
    EXPECT_TRUE(Logged("InitLeave: Could not find container unit\n"));
}

} // namespace
