// The per-unit AI states: what each posts, pushes and pops, and the
// answer to an attack.
#include "ai/ai_fixture.h"

namespace {

// Gives each test a computer gun, guid 0x1000, at (10000, 10000). StartAI puts AISTATE_GUARD at
// the bottom of its stack, so tests that need another bottom state reset the stack after that
// call.
struct AIStateTest : AITest {
    UnitType* guard = nullptr;
    void SetUp() override
    {
        AITest::SetUp();
        guard = Add(0x1000, ENEMY_GUN, 2, 10000, 10000);
    }
    // The messages one step of the unit posts.
    std::vector<std::vector<u32>> Step(UnitType* unit)
    {
        // Drops whatever earlier calls left in the outbox, so that the result holds this step's
        // messages alone.
        gameMessageOutboxCount = 0;
        UpdateAIState(unit);
        std::vector<std::vector<u32>> sent;
        for (const GameMessageType& m : TakeOutbox())
            sent.push_back(Words(m));
        return sent;
    }
    // Marks the unit as hit without any combat. Nothing happens until the unit's next step, which
    // reads the flag and the attacker's guid.
    static void HitBy(UnitType* unit, UnitType* attacker)
    {
        unit->flags |= UNIT_BEINGATTACKED;
        unit->attackerGuid = attacker->guid;
    }
};

using Messages = std::vector<std::vector<u32>>;

// A guard spreads its search over four frames: a candidate is examined when the frame's low two
// bits equal those of the candidate's guid. For 0x2002 these are 2, so frames 0, 1 and 3 post
// nothing.
TEST_F(AIStateTest, AGuardLooksAtEachCandidateOnlyOnItsOwnFrameOfFour)
{
    UnitType* near = Add(0x2002, GUN_TYPE, 1, 12000, 10000);
    StartAI();
    for (i32 frame = 0; frame < 4; frame++) {
        gframecount = frame;
        Messages sent = Step(guard);
        if (frame == 2) {
            EXPECT_EQ(sent, (Messages{{KRMSG_ATTACK, 0x1000, 0x2002, 1, 0}}));
            EXPECT_EQ(TopAIState(guard)->target, near->guid);
            EXPECT_EQ(TopAIState(guard)->fresh, 0);
            // The test doesn't deliver messages, so the action must be set by hand or the guard
            // would count as idle on its next step.
            guard->action = KRMSG_ATTACK; // as the order's handler sets it
        } else {
            EXPECT_TRUE(sent.empty()) << frame;
        }
    }
    // Busy with its attack it looks no further; idle again it looks afresh.
    gframecount = 6;
    EXPECT_TRUE(Step(guard).empty());
    // Frame 6 is again the candidate's frame, yet the idle guard first drops its old target and
    // becomes fresh before it takes a new one.
    guard->action = 0;
    Step(guard);
    EXPECT_EQ(TopAIState(guard)->fresh, 1);
    EXPECT_EQ(TopAIState(guard)->target, 0u);
}

// The guids are all multiples of four, so every candidate falls due on frame 0 and none is missed
// merely because it is not its turn.
TEST_F(AIStateTest, AGuardLeavesUnitsBeyondItsReachHiddenOrCarried)
{
    UnitType* far = Add(0x2000, GUN_TYPE, 1, 14001, 10000); // beyond 4000
    UnitType* cloaked = Add(0x2004, GUN_TYPE, 1, 11000, 10000);
    cloaked->cloak = 100;
    UnitType* carried = Add(0x2008, GUN_TYPE, 1, 11000, 10000);
    carried->inCarrier = 1;
    // Within reach, but it belongs to the guard's own player.
    UnitType* computers = Add(0x200C, ENEMY_GUN, 2, 11000, 10000);
    (void)far, (void)computers;
    StartAI();
    gframecount = 0;
    EXPECT_TRUE(Step(guard).empty());
    // The new unit is a target the guard would otherwise take on frame 0, so an empty outbox can
    // only come from the switch. It joins after StartAI and so has to be handed to the AI
    // separately.
    aiStateSwitch = 0;
    Add(0x2010, GUN_TYPE, 1, 11000, 10000);
    AddNewUnitToAI(FindUnitByGuid(0x2010));
    EXPECT_TRUE(Step(guard).empty()) << "the state switch holds guards";
}

// A tower looks further than the 4000 that bounds a walking guard: this target is 7600 away.
TEST_F(AIStateTest, AGunThatCannotMoveFiresWhenItsWeaponsReach)
{
    UnitType* tower = Add(0x1001, ENEMY_TOWER, 2, 10000, 10000);
    // The tower fires through its crew, whose gun reaches twice as far from
    // inside: 2 x 8 range units.
    UnitType* crew = Add(0x1002, ENEMY_GUN, 2, 10000, 10000);
    // Carrying is recorded on both sides, as a flag on the crew and as its guid in the tower's
    // cargo slot, and the two have to agree.
    crew->inCarrier = 1;
    tower->cargo[0] = crew->guid;
    Add(0x2001, GUN_TYPE, 1, 10000, 17600); // within (8 x 500) >> 8 = 15 range units a tower has
    StartAI();
    // The low two bits of 0x2001 are 1, so this is the frame on which the target is examined.
    gframecount = 1;
    // The fourth word is 0 for the tower, where a walking guard's order has 1.
    EXPECT_EQ(Step(tower), (Messages{{KRMSG_ATTACK, 0x1001, 0x2001, 0, 0}}));
}

// The attacker is 20000 away. The step removes the retaliation and the return beneath it and
// pushes a move; if the return stayed, the unit would later walk back to the place it fled.
TEST_F(AIStateTest, ARetaliationOutOfReachRunsAwayAndDropsTheReturnBelow)
{
    UnitType* attacker = Add(0x2000, GUN_TYPE, 1, 10000, 30000);
    StartAI();
    ResetAIStateStack(guard);
    PushAIState(guard, AISTATE_GUARD);
    PushAIState(guard, AISTATE_RETURN, 10000, 10000);
    PushAIState(guard, AISTATE_RETALIATE, attacker->guid, 10000, 10000, 1000);
    Step(guard);
    EXPECT_EQ(Stack(guard), (std::vector<i32>{AISTATE_GUARD, AISTATE_MOVEQ}));
    const AIStateEntryType* run = TopAIState(guard);
    EXPECT_EQ(run->x, 10000);
    // The attacker is at a larger y, so the flight goes 3000 towards smaller y, to about 7000. The
    // tolerance of 1 allows for rounding.
    EXPECT_NEAR(run->y, 10000 - 3000, 1) << "straight away from the attacker";
    // The step that chose to run only changed the stack; the move order is posted by the next one.
    EXPECT_EQ(Step(guard), (Messages{{KRMSG_MOVE, 0x1000, 10000, (u32)run->y, ~0u}}));
}

TEST_F(AIStateTest, ARetaliationInReachAttacksAndAnIdleOneGivesUpAfterSevenSteps)
{
    UnitType* attacker = Add(0x2000, GUN_TYPE, 1, 10000, 14000);
    StartAI();
    ResetAIStateStack(guard);
    PushAIState(guard, AISTATE_GUARD);
    PushAIState(guard, AISTATE_RETALIATE, attacker->guid, 10000, 10000, 1000);
    EXPECT_EQ(Step(guard), (Messages{{KRMSG_ATTACK, 0x1000, 0x2000, 1, 0}}));
    // The action is never set, so the unit looks idle after its order. Six idle steps are
    // tolerated and the seventh pops the state, which makes the guard beneath it fresh.
    for (int step = 1; step <= 6; step++) {
        Step(guard);
        EXPECT_EQ(TopAIStateCode(guard), AISTATE_RETALIATE) << step;
    }
    Step(guard);
    EXPECT_EQ(Stack(guard), std::vector<i32>{AISTATE_GUARD});
    EXPECT_EQ(TopAIState(guard)->fresh, 1);
}

// The leash is measured from the point stored in the state, here (10000, 10000) with range 1000.
// Exactly 1000 away is still allowed; 1001 posts a stop and pops the state.
TEST_F(AIStateTest, ABusyRetaliationStopsBeyondItsLeash)
{
    UnitType* attacker = Add(0x2000, GUN_TYPE, 1, 10000, 14000);
    StartAI();
    PushAIState(guard, AISTATE_RETALIATE, attacker->guid, 10000, 10000, 1000);
    // With the fresh mark cleared and an attack as the action, the state is in the middle of its
    // fight and has no order left to post.
    TopAIState(guard)->fresh = 0;
    guard->action = KRMSG_ATTACK;
    guard->y = 11000;
    EXPECT_TRUE(Step(guard).empty());
    guard->y = 11001;
    EXPECT_EQ(Step(guard), (Messages{{KRMSG_STOP, 0x1000, 0, 0, 0}}));
    EXPECT_EQ(Stack(guard), std::vector<i32>{AISTATE_GUARD});
}

// The home point is 20481 away on the x axis, so the clamped squared distance is -1, which is
// below any squared range and never counts as too far.
TEST_F(AIStateTest, ADefenceFarFromHomeIsNeverLeashedSinceItsDistanceIsClamped)
{
    UnitType* target = Add(0x2000, GUN_TYPE, 1, 10000, 12000);
    UnitType* building = Add(0x1001, ENEMY_FACTORY, 2, 10000, 10000);
    StartAI();
    ResetAIStateStack(guard);
    PushAIState(guard, AISTATE_DEFEND, target->guid, building->guid, 10000 + 20481, 10000, 100);
    EXPECT_EQ(Step(guard), (Messages{{KRMSG_ATTACK, 0x1000, 0x2000, 1, 0}}));
    guard->action = KRMSG_ATTACK;
    EXPECT_TRUE(Step(guard).empty());
    EXPECT_EQ(TopAIStateCode(guard), AISTATE_DEFEND);
    // At 20480 the distance is a real number again, far above the range of 100, so the same
    // defence now stops. Its stack ends empty because no guard was pushed beneath it.
    TopAIState(guard)->x = 10000 + 20480;
    EXPECT_EQ(Step(guard), (Messages{{KRMSG_STOP, 0x1000, 0, 0, 0}}));
    EXPECT_TRUE(Stack(guard).empty());
}

// Only the guard takes a step, yet the stacks of other units change too: the attacked unit pushes
// the answer onto its neighbours itself.
TEST_F(AIStateTest, AnAttackedGuardRetaliatesAndCallsItsNeighboursForHelp)
{
    UnitType* attacker = Add(0x2000, GUN_TYPE, 1, 10000, 13000);
    UnitType* neighbour = Add(0x1001, ENEMY_GUN, 2, 10000, 16000);
    UnitType* mover = Add(0x1002, ENEMY_GUN, 2, 12000, 13000);
    UnitType* hunter = Add(0x1003, ENEMY_GUN, 2, 10000, 12000);
    UnitType* distant = Add(0x1004, ENEMY_GUN, 2, 10000, 30000);
    StartAI();
    ResetAIStateStack(mover), PushAIState(mover, AISTATE_MOVE, 0, 0);
    ResetAIStateStack(hunter), PushAIState(hunter, AISTATE_HUNT);
    TopAIState(guard)->fresh = 0;
    guard->action = KRMSG_MOVE;
    HitBy(guard, attacker);
    Step(guard);
    // The return lies below the retaliation, so when the fight is popped the unit goes back to
    // where it stood when the call came.
    const std::vector<i32> answered{AISTATE_GUARD, AISTATE_RETURN, AISTATE_RETALIATE};
    EXPECT_EQ(Stack(guard), answered);
    EXPECT_EQ(TopAIState(guard)->target, attacker->guid);
    EXPECT_EQ(TopAIState(guard)->range, 4000);
    EXPECT_EQ(guard->aiStack[1].x, 10000);
    EXPECT_EQ(guard->aiStack[1].y, 10000);
    EXPECT_EQ(Stack(neighbour), answered);
    EXPECT_EQ(neighbour->aiStack[1].y, 16000) << "a helper comes back to its own place";
    // A unit already on a move gets the retaliation but no return, since the move beneath it
    // already has a destination.
    EXPECT_EQ(Stack(mover), (std::vector<i32>{AISTATE_MOVE, AISTATE_RETALIATE}));
    // A hunter close by is left alone, and so is a guard 20000 away.
    EXPECT_EQ(Stack(hunter), std::vector<i32>{AISTATE_HUNT});
    EXPECT_EQ(Stack(distant), std::vector<i32>{AISTATE_GUARD});
}

TEST_F(AIStateTest, AnAttackedUnitOnTheMoveStopsAndTurnsOnTheAttacker)
{
    UnitType* attacker = Add(0x2000, GUN_TYPE, 1, 10000, 20000); // beyond its weapons
    // The attacker is 10000 away; the factor widens the range within which the unit fights back
    // instead of running.
    aiRules.retaliateRangeFac = 2.0f;
    StartAI();
    ResetAIStateStack(guard);
    PushAIState(guard, AISTATE_MOVE, 40000, 40000);
    TopAIState(guard)->fresh = 0;
    guard->action = KRMSG_MOVE;
    HitBy(guard, attacker);
    Step(guard);
    // The first step clears the action itself, which leaves the unit idle so that the next step
    // can post the attack.
    EXPECT_EQ(guard->action, 0);
    EXPECT_EQ(Stack(guard), (std::vector<i32>{AISTATE_MOVE, AISTATE_RETALIATE}));
    EXPECT_EQ(Step(guard), (Messages{{KRMSG_ATTACK, 0x1000, 0x2000, 1, 0}}));
}

// A hunter searches on the one frame in 32 given by its own guid, unlike a guard, which goes by
// the candidate's guid. The cloaked gun at 5000 and the ship at 1000 are nearer but passed over,
// so the gun at 10000 wins over the one at 30000.
TEST_F(AIStateTest, AHunterPicksTheNearestTargetOnItsOwnFrame)
{
    Add(0x2000, GUN_TYPE, 1, 40000, 10000);
    Add(0x2001, GUN_TYPE, 1, 20000, 10000);
    Add(0x2002, GUN_TYPE, 1, 15000, 10000)->cloak = 100;
    Add(0x2003, ENEMY_SHIP, 1, 11000, 10000);
    StartAI();
    ResetAIStateStack(guard);
    PushAIState(guard, AISTATE_HUNT);
    gframecount = 1;
    EXPECT_TRUE(Step(guard).empty());
    gframecount = 32; // 0x1000 & 31
    EXPECT_EQ(Step(guard), (Messages{{KRMSG_ATTACK, 0x1000, 0x2001, 1, 0}}));
    EXPECT_EQ(TopAIState(guard)->target, 0x2001u);
}

// In a network game of two humans and the computer, every machine decides
// the computer's moves alike, whichever human it plays: guards and hunters
// look at both humans' units. Only player 1's machine, which speaks for
// the computer, posts the orders.
TEST_F(AIStateTest, EveryMachineOfANetworkGameDecidesAlikeAndOnlyTheSpeakerPosts)
{
    SeatTwoHumansAndTheComputer();
    guard->owner = 3;
    UnitType* hunter = Add(0x1001, ENEMY_GUN, 3, 30000, 10000);
    Add(0x2002, GUN_TYPE, 2, 12000, 10000); // near the guard
    Add(0x2001, GUN_TYPE, 1, 20000, 10000); // nearest the hunter
    StartAI();
    struct {
        i32 local;
        size_t posted;
    } machines[] = {{1, 1}, {2, 0}};
    for (const auto& machine : machines) {
        // Only the local player differs between the two runs; the stacks are reset so that both
        // decide from the same start.
        SetLocalPlayer(machine.local);
        ResetAIStateStack(guard);
        PushAIState(guard, AISTATE_GUARD);
        ResetAIStateStack(hunter);
        PushAIState(hunter, AISTATE_HUNT);
        // Frame 2 matches the low two bits of 0x2002, the gun near the guard.
        gframecount = 2;
        EXPECT_EQ(Step(guard).size(), machine.posted) << machine.local;
        // The target is recorded even where nothing is posted. If a silent machine skipped this,
        // its stacks would drift apart from the speaker's.
        EXPECT_EQ(TopAIState(guard)->target, 0x2002u) << machine.local;
        gframecount = 33; // 0x1001 & 31
        EXPECT_EQ(Step(hunter).size(), machine.posted) << machine.local;
        EXPECT_EQ(TopAIState(hunter)->target, 0x2001u) << machine.local;
    }
}

TEST_F(AIStateTest, AnAttackStateEndsWithItsTarget)
{
    UnitType* target = Add(0x2000, GUN_TYPE, 1, 11000, 10000);
    StartAI();
    PushAIState(guard, AISTATE_ATTACK, target->guid);
    EXPECT_EQ(Step(guard), (Messages{{KRMSG_ATTACK, 0x1000, 0x2000, 1, 0}}));
    // The log prints the target's guid in decimal: 0x2000 is 8192.
    EXPECT_TRUE(Logged("AISTATE_ATTACK[8192] 'Walker'\n"));
    guard->action = KRMSG_ATTACK;
    Step(guard);
    EXPECT_EQ(TopAIStateCode(guard), AISTATE_ATTACK);
    // The state notices the loss on its next step, pops itself and leaves the guard that StartAI
    // had put beneath it.
    target->flags |= UNIT_DESTROYED;
    Step(guard);
    EXPECT_EQ(Stack(guard), std::vector<i32>{AISTATE_GUARD});
    EXPECT_TRUE(Logged(" AISTATE_ATTACK COMPLETE\n"));
}

// The first step pushes a leg to the patrol's point and overwrites that point with the unit's
// position. Swapping the two at each leg is what makes the patrol go back and forth without a
// second stored point.
TEST_F(AIStateTest, APatrolShuttlesBetweenItsPointAndWhereItStarted)
{
    StartAI();
    ResetAIStateStack(guard);
    PushAIState(guard, AISTATE_PATROL, 20000, 10000);
    Step(guard);
    EXPECT_EQ(Stack(guard), (std::vector<i32>{AISTATE_PATROL, AISTATE_PATROLLEG}));
    EXPECT_EQ(guard->aiStack[0].x, 10000) << "the next leg leads back";
    EXPECT_EQ(Step(guard), (Messages{{KRMSG_MOVE, 0x1000, 20000, 10000, ~0u}}));
    // 400 short of the point counts as arrived, so the leg need not end on the exact spot.
    guard->x = 19600;
    Step(guard); // idle: move again
    EXPECT_TRUE(Step(guard).empty());
    EXPECT_EQ(Stack(guard), std::vector<i32>{AISTATE_PATROL});
    // With the leg gone, the patrol pushes the next one, which heads for the point saved at the
    // start.
    Step(guard);
    EXPECT_EQ(guard->aiStack[1].x, 10000);
}

} // namespace

namespace {

using AIReactionTest = AIStateTest;

TEST_F(AIReactionTest, IdleComputerUnitsNearTheirCallerAttackAStealthyUnitOfThePlayer)
{
    // Stealth belongs to the unit type, so this affects every unit of GUN_TYPE in the test.
    unitInfo[GUN_TYPE].flags |= UNITFLAG_STEALTHY;
    UnitType* stealthy = Add(0x2000, GUN_TYPE, 1, 16000, 10000);
    UnitType* busy = Add(0x1001, ENEMY_GUN, 2, 16000, 12000);
    UnitType* far = Add(0x1002, ENEMY_GUN, 2, 23000, 10000);
    UnitType* tower = Add(0x1003, ENEMY_TOWER, 2, 16000, 16999);
    StartAI();
    busy->action = KRMSG_MOVE;
    (void)far, (void)tower;
    AttackStealthUnitsNear(guard);
    // The guard and the tower answer. The busy unit has an action already, and the far one stands
    // 7000 from the stealthy unit, where the tower stands 6999 from it.
    EXPECT_EQ(Outbox().size(), 2u);
    EXPECT_EQ(Words(TakeOutbox()[1]), (std::vector<u32>{KRMSG_ATTACK, 0x1003, 0x2000, 1, 0}));
    EXPECT_EQ(CountLogged("Attacking players stealth unit...\n"), 2);

    // The stealthy unit was noticed at exactly 6000 from the caller; one unit further nobody
    // reacts.
    stealthy->x = 16001; // 6001 from the caller
    AttackStealthUnitsNear(guard);
    EXPECT_TRUE(Outbox().empty());
}

// The first match in list order is taken, not the nearest: 0x2000 is out of range at 6001, 0x2001
// is accepted at exactly 6000, and 0x2002 at 5000 is never preferred.
TEST_F(AIReactionTest, AComputerUnitAttacksTheFirstOfThePlayersSubmarinesNearIt)
{
    const u8 SUBMARINE = 18;
    Row(SUBMARINE, CATEGORY_SEA);
    Add(0x2000, SUBMARINE, 1, 16001, 10000);
    Add(0x2001, SUBMARINE, 1, 16000, 10000);
    Add(0x2002, SUBMARINE, 1, 15000, 10000);
    StartAI();
    AttackNearbySubmarine(guard);
    std::vector<GameMessageType> sent = TakeOutbox();
    // Stops the test here if nothing was sent, since the next line reads the first message.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Words(sent[0]), (std::vector<u32>{KRMSG_ATTACK, 0x1000, 0x2001, 1, 0}));
}

} // namespace
