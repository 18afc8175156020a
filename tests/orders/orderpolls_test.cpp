/*
 * Runs the frame steps of unit orders, from laying mines to guarding a charge, mostly on a unit
 * put at its goal by hand, and checks their timing, costs, effects and log lines. Such a unit has
 * no route, so the move step reports arrival at once and Frame hands that result to the PollAction
 * function under test. The order is over when the unit's action becomes 0, which FramesToFinish
 * waits for. Some steps count by gframecount, so the frames expected depend on where it starts.
 * Loops over cases rebuild the shared unit list.
 */
#include "movement_fixture.h"

#include "session/debriefstats.h"
#include "session/globals.h"
#include "session/handover.h"
#include "platform/gametext.h"
#include "platform/textstr.h"
#include "ui/message.h"
#include "world/hosting.h"
#include "world/sites.h"

namespace {

struct OrderPollTest : MoverTest {
    // The unit stands at its goal, as a handler leaves it after its move.
    static UnitType* AtGoal(u8 type, i32 x, i32 y, u8 action, u8 owner = 1)
    {
        UnitType* unit = Place(type, x, y, owner);
        unit->action = action;
        // The goal has to equal the position exactly: a minelayer one unit off its goal gives up
        // in its first frame.
        unit->routeGoalX = x, unit->routeGoalY = y;
        return unit;
    }
    static void Target(UnitType* unit, UnitType* target)
    {
        // Pointer and guid go together: the pointer serves while the record lives, and the guid
        // still names a unit whose record has been freed.
        unit->target = target;
        unit->targetGuid = target->guid;
    }
    static int Count(u8 type)
    {
        int count = 0;
        // The list is a ring closed by unitListRoot, which is not counted as a unit. Units marked
        // destroyed can still be in it, so the count leaves them out; First below takes them too.
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            count += unit->type == type && !(unit->flags & UNIT_DESTROYED);
        return count;
    }
    static UnitType* First(u8 type)
    {
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            if (unit->type == type)
                return unit;
        return nullptr;
    }
};

TEST_F(OrderPollTest, AMinelayerLaysAfterItsCountedFramesAndPays)
{
    UnitType* sapper = AtGoal(SAPPER, 8000, 8000, KRMSG_LAYMINE);
    players[1].resources = 1000;
    // Counting starts at frame 0: frames 0 to 7 and 16 to 23 give 16 counts, frames 32 to 35 the
    // last 4, so the order ends in the 36th frame.
    int frames = FramesToFinish(sapper, PollAction_LayMine, 200);
    // The counter grows on frames with bit 3 clear: 20 counts take 36 frames.
    EXPECT_EQ(frames, 36);
    EXPECT_EQ(players[1].resources, 900);
    EXPECT_EQ(debriefStats[1].cashSpent, 100);
    UnitType* mine = First(UTYPE_LANDMINE);
    ASSERT_NE(mine, nullptr);
    // A laid mine belongs to player 0; fuel carries the number of the player who laid it.
    EXPECT_EQ(mine->owner, 0);
    EXPECT_EQ(mine->fuel, 1) << "the mine keeps its layer";
    EXPECT_EQ(mine->x, 8000);
    EXPECT_EQ(mine->y, 8000);
    EXPECT_NE(sapper->waypoints, nullptr) << "a land minelayer runs off its mine";
}

TEST_F(OrderPollTest, AMinelayerWithoutFundsGivesUp)
{
    UnitType* sapper = AtGoal(SAPPER, 8000, 8000, KRMSG_LAYMINE);
    // One short of the price of 100. The order still takes 36 frames, as the lack of money ends it
    // only after the counting.
    players[1].resources = 99;
    EXPECT_EQ(FramesToFinish(sapper, PollAction_LayMine, 200), 36);
    EXPECT_EQ(players[1].resources, 99);
    EXPECT_EQ(Count(UTYPE_LANDMINE), 0);
}

TEST_F(OrderPollTest, AMinelayerAwayFromItsMineSiteGivesUpAtOnce)
{
    UnitType* sapper = AtGoal(SAPPER, 8000, 8000, KRMSG_LAYMINE);
    sapper->routeGoalX = 8001;
    EXPECT_EQ(FramesToFinish(sapper, PollAction_LayMine, 5), 1);
    EXPECT_EQ(Count(UTYPE_LANDMINE), 0);
}

TEST_F(OrderPollTest, ASeaMinelayerLeavesItsMineAsternAndStays)
{
    UnitType* ship = AtGoal(SHIP_MINELAYER, 8000, 8000, KRMSG_LAYMINE);
    ship->heading = 360; // facing +x
    ASSERT_GT(FramesToFinish(ship, PollAction_LayMine, 200), 0);
    UnitType* mine = First(UTYPE_SEAMINE);
    ASSERT_NE(mine, nullptr);
    // Astern is opposite the heading: facing +x, the ship leaves the mine 1200 toward -x, at 6800.
    EXPECT_EQ(mine->x, 8000 - 1200);
    EXPECT_EQ(mine->y, 8000);
    EXPECT_EQ(ship->waypoints, nullptr);
    EXPECT_EQ(ship->x, 8000);
}

TEST_F(OrderPollTest, ASweeperClearsTheMineItStandsOn)
{
    UnitType* mine = Place(UTYPE_LANDMINE, 8000, 8000, 0);
    UnitType* sweeper = AtGoal(SAPPER, 8000, 8000, KRMSG_CLEARMINE);
    Target(sweeper, mine);
    EXPECT_EQ(FramesToFinish(sweeper, PollAction_ClearMine, 200), 36);
    EXPECT_NE(mine->flags & UNIT_DESTROYED, 0u);
}

TEST_F(OrderPollTest, ABombWaitsForABuildingThatIsAlreadyCountingDown)
{
    UnitType* building = Place(BUNKER, 8000, 8000, 2);
    UnitType* sapper = AtGoal(SAPPER, 8000, 8800, KRMSG_PLACEBOMB);
    Target(sapper, building);
    // Only the sapper is stepped here, so the building's count stays at 30 until the test clears
    // it.
    building->animDelay = 30;
    for (int frame = 0; frame < 100; frame++)
        Frame(sapper, PollAction_PlaceBomb);
    EXPECT_EQ(sapper->action, KRMSG_PLACEBOMB);
    EXPECT_EQ(sapper->params[15], 0) << "the bomb counter does not run";
    building->animDelay = 0;
    EXPECT_EQ(FramesToFinish(sapper, PollAction_PlaceBomb, 100), 40);
    EXPECT_EQ(building->animDelay, 200);
    EXPECT_NE(sapper->waypoints, nullptr) << "the sapper runs";
}

TEST_F(OrderPollTest, ABomberThatStoppedShortLogsAndGivesUp)
{
    UnitType* building = Place(BUNKER, 8000, 8000, 2);
    UnitType* sapper = AtGoal(SAPPER, 8000, 12000, KRMSG_PLACEBOMB);
    Target(sapper, building);
    EXPECT_EQ(FramesToFinish(sapper, PollAction_PlaceBomb, 5), 1);
    EXPECT_TRUE(Logged("KRMSG_PLACEBOMB: Unit has stopped but is not adjacent!\n"));
    EXPECT_EQ(building->animDelay, 0);
}

TEST_F(OrderPollTest, ASoldierTakesANeutralBunkerAndEntersIt)
{
    UnitType* bunker = Place(BUNKER, 8000, 8000, 0);
    UnitType* soldier = AtGoal(TROOPER_TYPE, 8000, 8600, KRMSG_OCCUPY);
    Target(soldier, bunker);
    EXPECT_EQ(FramesToFinish(soldier, PollAction_Occupy, 5), 1);
    EXPECT_EQ(bunker->owner, 1);
    EXPECT_EQ(bunker->cargo[0], soldier->guid);
    EXPECT_EQ(soldier->inCarrier, 1);
    EXPECT_EQ(soldier->x, 8000);
    EXPECT_NE(sidebarEvents & SIDEBAREVENT_CARGOCHANGED, 0u);
}

TEST_F(OrderPollTest, AUnitWaitsBesideATransportUntilItsDoorIsOpen)
{
    UnitType* apc = Place(APC, 8000, 8000);
    UnitType* soldier = AtGoal(TROOPER_TYPE, 8000, 8500, KRMSG_OCCUPY);
    Target(soldier, apc);
    for (int frame = 0; frame < 5; frame++) {
        Frame(soldier, PollAction_Occupy);
        EXPECT_NE(apc->flags & UNIT_BEINGOCCUPIED, 0u) << "the door is asked for every frame";
        // Cleared by hand, so that the next frame has to set it again for the check to pass.
        apc->flags &= ~UNIT_BEINGOCCUPIED;
    }
    EXPECT_EQ(soldier->action, KRMSG_OCCUPY);
    // An animCount of 9 is the open door; one frame later the soldier is aboard.
    apc->animCount = 9;
    Frame(soldier, PollAction_Occupy);
    EXPECT_EQ(soldier->action, 0);
    EXPECT_EQ(apc->cargo[0], soldier->guid);
}

TEST_F(OrderPollTest, ACommandCentreLetsInOnlyHackers)
{
    UnitType* centre = Place(43, 8000, 8000, 0);
    UnitType* soldier = AtGoal(TROOPER_TYPE, 8000, 8600, KRMSG_OCCUPY);
    Target(soldier, centre);
    unitInfo[UTYPE_COMCTR].cancontain = 2;
    Frame(soldier, PollAction_Occupy);
    EXPECT_EQ(soldier->action, 0);
    EXPECT_EQ(soldier->inCarrier, 0);
    EXPECT_EQ(centre->owner, 0);
}

TEST_F(OrderPollTest, RepairsGainTheirPointsAtTheirOwnRates)
{
    // A repairer on a building: 2 points every 8 frames.
    UnitType* building = Place(BUNKER, 8000, 8000);
    // The frame counter starts at 0, so 32 frames hold four gains of 2: 50 + 8 = 58.
    building->hitPoints = 50;
    UnitType* mechanic = AtGoal(TROOPER_TYPE, 8000, 8600, KRMSG_REPAIR);
    Target(mechanic, building);
    for (int frame = 0; frame < 32; frame++)
        Frame(mechanic, PollAction_Repair);
    EXPECT_EQ(building->hitPoints, 58);
    EXPECT_NE(building->flags & UNIT_BEINGREPAIRED, 0u);
    EXPECT_EQ(mechanic->params[4], 1) << "marked as at work";
    building->hitPoints = 99;
    EXPECT_GT(FramesToFinish(mechanic, PollAction_Repair, 20), 0);
    EXPECT_EQ(building->hitPoints, 100) << "clamped to the maximum";

    // A harbour on a berthed ship: 1 point on every odd frame.
    UnitType* harbour = Place(HARBOUR_TYPE, 20000, 20000);
    i32 berthX, berthY;
    GetPointAheadOfUnit(harbour, &berthX, &berthY);
    UnitType* ship = Place(SHIP_MINELAYER, berthX, berthY);
    ship->hitPoints = 40;
    ship->flags |= UNIT_SHIPREPAIR;
    harbour->action = KRMSG_REPAIR;
    Target(harbour, ship);
    // Frames 0 to 19 hold ten odd ones, so the ship goes from 40 to 50. The reset matters, as the
    // mechanic's part above has moved the counter on.
    gframecount = 0;
    for (int frame = 0; frame < 20; frame++)
        Frame(harbour, PollAction_Repair);
    EXPECT_EQ(ship->hitPoints, 50);
    ship->x += 3000;
    gframecount = 40;
    Frame(harbour, PollAction_Repair);
    EXPECT_EQ(ship->hitPoints, 50) << "too far from the berth";
    EXPECT_TRUE(Logged("Repair distance too great : "));
}

TEST_F(OrderPollTest, ACaptureUsesUpTheCapturerOnlyAgainstComputerPlayers)
{
    struct Case {
        const char* what;
        int computerGame;
        int capturerKept;
    } cases[] = {{"against the computer", 1, 0}, {"human players only", 0, 1}};
    for (const Case& c : cases) {
        if (c.computerGame)
            SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
        else
            SetupNetworkPlayers(2, 1);
        UnitType* building = Place(BUNKER, 8000, 8000, 2);
        UnitType* guard = Place(MACHINE_TROOP, 8000, 8000, 2);
        // A passenger is recorded twice, by inCarrier on the unit and by its guid in the
        // building's cargo. The capture has to destroy the guard and empty the slot as well.
        guard->inCarrier = 1;
        building->cargo[0] = guard->guid;
        UnitType* engineer = AtGoal(TROOPER_TYPE, 8000, 8600, KRMSG_CAPTURE);
        Target(engineer, building);
        Frame(engineer, PollAction_Capture);
        EXPECT_EQ(building->owner, 1) << c.what;
        EXPECT_NE(building->flags & UNIT_CAPTURED, 0u) << c.what;
        EXPECT_NE(guard->flags & UNIT_DESTROYED, 0u) << c.what;
        EXPECT_EQ(building->cargo[0], 0u) << c.what;
        // Against a computer player the capturer is spent on the building; among human players it
        // lives on without an order.
        EXPECT_EQ((engineer->flags & UNIT_DESTROYED) == 0, c.capturerKept) << c.what;
        EXPECT_EQ(engineer->action, 0) << c.what;
        FreeUnitList();
        ASSERT_EQ(InitUnitList(), 1);
    }
}

TEST_F(OrderPollTest, ACapturerWhoseBuildingIsGoneOnTheWayStops)
{
    UnitType* building = Place(BUNKER, 8000, 8000, 2);
    UnitType* engineer = Place(TROOPER_TYPE, 4000, 8000);
    // The goal is the middle of the bunker's edge at y 7400. The way takes about 200 frames at 20
    // a frame, so after 10 the engineer is still walking.
    ASSERT_EQ(StartUnitMove(KRMSG_CAPTURE, engineer, 8000, 7400, (u32)-1, nullptr, nullptr), 1);
    Target(engineer, building);
    for (int frame = 0; frame < 10; frame++)
        Frame(engineer, PollAction_Capture);
    // After these two calls the engineer's target pointer leads to a freed record, and only
    // targetGuid is left to find out by that the building is gone.
    DestroyUnit(building);
    RemoveUnit(building); // the record is freed: the capturer must not read it
    EXPECT_GT(FramesToFinish(engineer, PollAction_Capture, 400), 0);
    EXPECT_EQ(engineer->flags & UNIT_DESTROYED, 0u);
}

TEST_F(OrderPollTest, AHackerGetsIntoTheBuildingItStandsBy)
{
    UnitType* building = Place(BUNKER, 8000, 8000, 0);
    // A hacker 1500 from the building's centre is near enough to get in, while the second one,
    // 3000 away, is refused.
    UnitType* hacker = AtGoal(HACKER, 8000, 9500, KRMSG_HACK);
    Target(hacker, building);
    hacker->savedAction = KRMSG_MOVE;
    SetUnitParam(hacker, 0, 1); // a steal: it runs until the hacker leaves
    Frame(hacker, PollAction_Hack);
    EXPECT_EQ(building->cargo[0], hacker->guid);
    EXPECT_EQ(building->owner, 1);
    EXPECT_EQ(hacker->inCarrier, 1);
    // Getting in does not end this order, as it does for a soldier who occupies; the hack goes on
    // from inside.
    EXPECT_EQ(hacker->action, KRMSG_HACK);
    EXPECT_EQ(hacker->savedAction, 0);

    UnitType* far = AtGoal(HACKER, 8000, 11000, KRMSG_HACK);
    Target(far, building);
    Frame(far, PollAction_Hack);
    EXPECT_EQ(far->action, 0);
    EXPECT_TRUE(Logged("KRMSG_HACK: Unit has stopped but is not adjacent!\n"));
}

TEST_F(OrderPollTest, ABuilderAtItsSiteLevelsItPaysAndGoesInside)
{
    struct Case {
        const char* what;
        i32 resources;
        int built;
    } cases[] = {{"with the money", 5000, 1}, {"without it", 100, 0}};
    unitInfo[BUNKER].cost = 1200;
    for (const Case& c : cases) {
        players[1].resources = c.resources;
        UnitType* engineer = AtGoal(SAPPER, 12288, 12288, KRMSG_BUILD);
        SetUnitParam(engineer, 0, 12288), SetUnitParam(engineer, 1, 12288);
        // What a parameter slot holds depends on the order: here params[15] is the type to build,
        // with the site in values 0 and 1, while for a placed bomb the same slot is the counter.
        engineer->params[15] = BUNKER;
        int frames = FramesToFinish(engineer, PollAction_Build, 400);
        EXPECT_GT(frames, 0) << c.what;
        UnitType* site = First(UTYPE_UNUSED);
        EXPECT_EQ(site != nullptr, c.built) << c.what;
        EXPECT_EQ(engineer->inCarrier, c.built) << c.what;
        if (site) {
            EXPECT_EQ(site->hitPoints, 1);
            // A site keeps the type it is to become in targetGuid, which here is no unit's guid.
            EXPECT_EQ(site->targetGuid, (u32)BUNKER);
            EXPECT_EQ(site->cargo[0], engineer->guid);
            // The full cost is taken when the site is set up, while it still has 1 hit point.
            EXPECT_EQ(players[1].resources, c.resources - 1200);
            DestroyUnit(site); // its boundary goes with it
        } else {
            EXPECT_EQ(players[1].resources, c.resources) << c.what;
        }
        FreeUnitList();
        ASSERT_EQ(InitUnitList(), 1);
    }
}

// The local player is told why the building is not put up, with its
// player number and the building's name; another player's builder is not.
TEST_F(OrderPollTest, ABuilderThatCannotBuildTellsItsPlayerWhyInTheGameTextsWords)
{
    struct Case {
        const char* what;
        u8 owner;
        i32 resources;
        int network, blocked;
        const char* shown;
        int gaveUp;
    } cases[] = {
        {"short of money", 1, 100, 0, 0, "Player 1 has no money for the Bunker", 1},
        {"at the network unit limit", 1, 5000, 1, 0, "Player 1 has no money for the Bunker", 0},
        {"no room at the site", 1, 5000, 0, 1, "Player 1 finds no room", 1},
        {"another player's builder short of money", 2, 100, 0, 0, "", 1},
        {"another player's builder with no room", 2, 5000, 0, 1, "", 1},
    };
    gameText[TEXTSTR_ERROR12] = "Player %d has no money for the %s";
    gameText[TEXTSTR_ERROR13] = "Player %d finds no room";
    unitInfo[BUNKER].name = "Bunker";
    unitInfo[BUNKER].cost = 1200;
    // unitLimit and the game texts are global, so they are put back at the end for the tests that
    // follow.
    i32 limit = unitLimit;
    for (const Case& c : cases) {
        // Without this the last case's text would still stand when a case expects none.
        ClearMessage();
        players[c.owner].resources = c.resources;
        // unitLimit is 1 in all cases but holds the builder back only in a network game, so the
        // other cases fail for their own reasons.
        networkGame = c.network;
        unitLimit = 1; // the builder itself reaches it
        if (c.blocked)
            Place(JEEP, 12288, 12288, 2);
        UnitType* engineer = AtGoal(SAPPER, 12288, 12288, KRMSG_BUILD, c.owner);
        SetUnitParam(engineer, 0, 12288), SetUnitParam(engineer, 1, 12288);
        engineer->params[15] = BUNKER;
        Frame(engineer, PollAction_Build);
        EXPECT_STREQ(messageText, c.shown) << c.what;
        // At the unit limit the order stays in place for a later frame; the other refusals end it.
        EXPECT_EQ(engineer->action == 0, c.gaveUp) << c.what;
        EXPECT_EQ(First(UTYPE_UNUSED), nullptr) << c.what;
        EXPECT_EQ(players[c.owner].resources, c.resources) << c.what;
        networkGame = 0;
        FreeUnitList();
        ASSERT_EQ(InitUnitList(), 1);
    }
    unitLimit = limit;
    gameText[TEXTSTR_ERROR12] = gameText[TEXTSTR_ERROR13] = nullptr;
}

TEST_F(OrderPollTest, APatrolShuttlesBetweenItsTwoPoints)
{
    UnitType* jeep = Place(JEEP, 5000, 5000);
    jeep->action = KRMSG_PATROL;
    // Values 0 and 1 are the point it sets out from, 2 and 3 the far one.
    SetUnitParam(jeep, 0, 5000), SetUnitParam(jeep, 1, 5000);
    SetUnitParam(jeep, 2, 9000), SetUnitParam(jeep, 3, 5000);
    std::vector<i32> turns;
    // Each leg is 4000 long, about 100 frames at 40 a frame plus the turning round, so 1500 frames
    // are ample for three legs.
    for (int frame = 0; frame < 1500 && turns.size() < 4; frame++)
        if (Frame(jeep, PollAction_Patrol) == 1)
            turns.push_back(jeep->x);
    // The first step finds it standing and sends it to the patrol point.
    EXPECT_EQ(turns, (std::vector<i32>{5000, 9000, 5000, 9000}));
    EXPECT_EQ(jeep->action, KRMSG_PATROL);
}

TEST_F(OrderPollTest, AProtectorThatIsNotTouchingItsChargeStaysAndLogs)
{
    UnitType* charge = Place(APC, 8000, 8000);
    UnitType* tank = Place(TANK_TYPE, 12000, 8000);
    tank->action = KRMSG_PROTECT;
    Target(tank, charge);
    // Each frame searches anew and logs once; the tank neither moves nor drops the order.
    for (int frame = 0; frame < 3; frame++)
        Frame(tank, PollAction_Protect);
    EXPECT_EQ(CountLogged("Could not find a free space tile\n"), 3);
    EXPECT_EQ(tank->x, 12000);
    // The charge is destroyed but not removed from the list; the next step of the order notices
    // the loss, logs it and ends.
    DestroyUnit(charge);
    Frame(tank, PollAction_Protect);
    EXPECT_EQ(tank->action, 0);
    EXPECT_TRUE(Logged("PollUnits: KRMSG_PROTECT - target lost\n"));
}

} // namespace
