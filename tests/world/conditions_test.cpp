/*
 * Builds small worlds of units, players, flags and timers and checks what mission conditions make
 * of them. A table drives single tests through EvalConditionLeaf, then hand-made trees drive
 * EvalCondition, with a log line serving as proof that a branch was evaluated. The same byte trees
 * then go through the map reader and the save reader, including trees that are too deep, too large
 * or cut short. The world lives in globals such as the unit list, missionFlags, missionTimers and
 * gframecount, so the table loop resets them before a case's own setup runs.
 */
#include "world_fixture.h"

#include "ai/teams.h"
#include "game/gamethread.h"
#include "game/savesections.h"
#include "mkdata/mapfiles.h"
#include "platform/datafile.h"
#include "world/conditions.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Two types the conditions treat apart from a tank: the first keeps its player in a computer game
// if its cargo holds something, and the second is not counted as present in a square.
enum : u8 { COMPUTER_CENTRE = 92, DELIVERY_PLANE = 211 };

struct ConditionTest : WorldTest {
    void SetUp() override
    {
        WorldTest::SetUp();
        gframecount = 0;
        ClearMissionFlagsAndTimers();
        // Six slots cover cargo[2], which Carrying fills. unitInfo is a global table, so TearDown
        // puts the 0 back.
        unitInfo[TANK].cancontain = 6;
    }
    void TearDown() override
    {
        unitInfo[TANK].cancontain = 0;
        FreeAITeams();
        ClearMissionFlagsAndTimers();
        WorldTest::TearDown();
    }
    // The passenger goes into the third slot, so a search that looked at the first slot alone
    // would miss it. A carried value of 0 leaves the carrier empty. The passenger's own record is
    // not touched here.
    static UnitType* Carrying(u32 guid, u32 carried, u8 owner = 1)
    {
        UnitType* carrier = Add(guid, TANK, owner, 20000, 20000);
        carrier->cargo[2] = carried;
        return carrier;
    }
};

// The meaning of a1 to a4 depends on the method: CONDITION_CONTAINS takes carrier and passenger,
// CONDITION_PRESENT takes unit, x, y and the reach of the square to either side.
struct LeafCaseType {
    const char* what;
    std::function<void()> setUp;
    u32 method;
    i32 a1, a2, a3, a4;
    int holds;
};

// A selector stands where a GUID could stand: its form bits are joined with a type or player
// number in one argument, cast because leaf arguments are signed.
const i32 allTroopers = (i32)(SELECT_ALL_OF_TYPE | (u32)TROOPER);
const i32 anyTrooper = (i32)(SELECT_ANY_OF_TYPE | (u32)TROOPER);
const i32 allTanks = (i32)(SELECT_ALL_OF_TYPE | (u32)TANK);
const i32 anyTank = (i32)(SELECT_ANY_OF_TYPE | (u32)TANK);
// SELECT_EVERY_TYPE takes the place of the type number, so these two range over units of whatever
// type.
const i32 everyUnit = (i32)(SELECT_ALL_OF_TYPE | SELECT_EVERY_TYPE);
const i32 anyUnit = (i32)(SELECT_ANY_OF_TYPE | SELECT_EVERY_TYPE);
const i32 allOfOne = (i32)(SELECT_ALL_OF_PLAYER | 1);
const i32 anyOfOne = (i32)(SELECT_ANY_OF_PLAYER | 1);
const i32 anyPlayer = (i32)PLAYER_ANY;
const i32 allPlayers = (i32)PLAYER_ALL;

// The table loop calls setUp without a check, and calling an empty std::function throws, so cases
// that need no world name this instead.
void Nothing()
{
}

void CarrierWithTrooper()
{
    WorldTest::Add(0x11, TROOPER, 1);
    ConditionTest::Carrying(0x10, 0x11);
}

// With one trooper aboard and one outside, the "all" and "any" forms must give different answers.
void TrooperOutside()
{
    CarrierWithTrooper();
    WorldTest::Add(0x12, TROOPER, 1);
}

// Adds records of the dead alone and puts no unit in the unit list, so CONDITION_DESTROYED has to
// answer from the records.
void DestroyedTanksOfTwo()
{
    AddDestroyedUnit(0x20, TANK, 2);
    AddDestroyedUnit(0x21, TANK, 2);
}

// The tanks' records lie two blocks of dead troopers behind the first.
void DestroyedTanksOfTwoBehindTroopers()
{
    // GUIDs from 0x1000 up keep the troopers clear of 0x20 and 0x21 as long as the blocks are
    // filled this way, and their type keeps them out of the tank selectors.
    for (u32 i = 0; i < 2 * DESTROYED_UNITS_PER_BLOCK; i++)
        AddDestroyedUnit(0x1000 + i, TROOPER, 1);
    DestroyedTanksOfTwo();
}

// One tank of player 1 among player 2's makes "all tanks were player 2's" fail and "any tank was
// player 1's" hold.
void DestroyedTankOfOneToo()
{
    DestroyedTanksOfTwo();
    AddDestroyedUnit(0x22, TANK, 1);
}

// The unit is alive and in the list, so an answer of "destroyed" can come from the flag alone.
// Held by player 1 it counts as lost to player 2 whichever player is local; held by player 2 it
// does not count.
void CapturedBy(u8 owner, i32 local)
{
    WorldTest::Add(0x30, TANK, owner)->flags |= UNIT_CAPTURED;
    SetLocalPlayer(local);
}

void PlayerOneHasATank()
{
    WorldTest::Add(0x40, TANK, 1);
}

// The unit exists but is hidden, and the table expects such a player to count as eliminated.
void PlayerTwoOnlySetAside()
{
    WorldTest::Add(0x41, TANK, 2)->flags |= UNIT_HIDDEN;
}

// Two things must come together for the centre to keep player 2 in the game: a computer game and a
// filled slot. No unit has the GUID 0x99, so a slot that isn't 0 is enough.
void ComputerCentreOfTwo(int carrying, int computerGame)
{
    // This replaces the two network players that the table loop set up just before.
    if (computerGame)
        SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
    UnitType* centre = WorldTest::Add(0x42, COMPUTER_CENTRE, 2);
    centre->cargo[5] = carrying ? 0x99 : 0;
}

// The units share y and lie 45000 apart in x, so a square with a reach of 100 around the first
// holds "any" but not "all" of player 1's units.
void TwoUnitsOfOne()
{
    WorldTest::Add(0x50, TANK, 1, 5000, 6000);
    WorldTest::Add(0x51, TANK, 1, 50000, 6000);
}

// The unit stands at the centre of the square the cases ask about, so flags, cloak or type alone
// decide the answer.
void UnitAt(u32 flags, u8 cloak, u8 type)
{
    UnitType* unit = WorldTest::Add(0x50, type, 1, 5000, 6000);
    unit->flags |= flags;
    unit->cloak = cloak;
}

// The passenger's own record stays where it boarded; the carrier is elsewhere.
void PassengerAway()
{
    UnitType* passenger = WorldTest::Add(0x60, TROOPER, 1, 5000, 6000);
    // The link is set on both sides, here and in the carrier's cargo. The carrier stands at 20000,
    // 20000, which is where the passenger must be found.
    passenger->inCarrier = 1;
    ConditionTest::Carrying(0x61, 0x60);
}

// A failed ASSERT_EQ leaves this helper but not the test. The member count is set by hand with no
// units behind it, since the count alone should decide whether the team is destroyed.
void Team(u16 id, i32 members)
{
    ASSERT_EQ(InitAITeams(), 1);
    AITeamType* team = CreateAITeam();
    team->id = id;
    team->memberCount = members;
}

// Over an empty set the "all" form holds and the "any" form does not: with no troopers in the
// world every trooper is aboard, and with no tank destroyed all destroyed tanks were player 2's.
// The table pins both answers for CONDITION_CONTAINS and CONDITION_DESTROYED.
TEST_F(ConditionTest, EveryLeafMethodAndSelectorForm)
{
    // Edges differ by method. A unit 100 from the centre is outside a square of reach 100, while
    // frames 100 and 200 both lie inside the window 100 to 200. A timer set to 50 expires at frame
    // 51, and a flag needs at least 1. For flag indexes 8 and -1 the nearest real entry is set, so
    // clamping the index would wrongly hold; for timers, frame 51 would expire a cleared entry.
    const LeafCaseType cases[] = {
        {"a carrier holds its passenger", CarrierWithTrooper, CONDITION_CONTAINS, 0x10, 0x11, 0, 0, 1},
        {"a carrier does not hold another unit", CarrierWithTrooper, CONDITION_CONTAINS, 0x10, 0x12, 0, 0, 0},
        {"a missing carrier holds nothing", CarrierWithTrooper, CONDITION_CONTAINS, 0x99, 0x11, 0, 0, 0},
        {"every trooper aboard", CarrierWithTrooper, CONDITION_CONTAINS, 0x10, allTroopers, 0, 0, 1},
        {"not every trooper aboard", TrooperOutside, CONDITION_CONTAINS, 0x10, allTroopers, 0, 0, 0},
        {"any trooper aboard", TrooperOutside, CONDITION_CONTAINS, 0x10, anyTrooper, 0, 0, 1},
        {"any tank carries the trooper", CarrierWithTrooper, CONDITION_CONTAINS, anyTank, 0x11, 0, 0, 1},
        {"every trooper aboard, with no troopers", [] { ConditionTest::Carrying(0x10, 0); }, CONDITION_CONTAINS, 0x10,
         allTroopers, 0, 0, 1},
        {"any trooper aboard, with no troopers", [] { ConditionTest::Carrying(0x10, 0); }, CONDITION_CONTAINS, 0x10,
         anyTrooper, 0, 0, 0},

        {"destroyed as its owner's", DestroyedTanksOfTwo, CONDITION_DESTROYED, 0x20, 2, 0, 0, 1},
        {"destroyed, but another player's", DestroyedTanksOfTwo, CONDITION_DESTROYED, 0x20, 1, 0, 0, 0},
        {"destroyed as any player's", DestroyedTanksOfTwo, CONDITION_DESTROYED, 0x20, anyPlayer, 0, 0, 1},
        {"a GUID never destroyed", DestroyedTanksOfTwo, CONDITION_DESTROYED, 0x23, anyPlayer, 0, 0, 0},
        {"every destroyed tank was player 2's", DestroyedTanksOfTwo, CONDITION_DESTROYED, allTanks, 2, 0, 0, 1},
        {"destroyed as its owner's, blocks behind", DestroyedTanksOfTwoBehindTroopers, CONDITION_DESTROYED, 0x21, 2, 0,
         0, 1},
        {"destroyed, blocks behind, another player's", DestroyedTanksOfTwoBehindTroopers, CONDITION_DESTROYED, 0x21, 1,
         0, 0, 0},
        {"every destroyed tank was player 2's, blocks behind", DestroyedTanksOfTwoBehindTroopers, CONDITION_DESTROYED,
         allTanks, 2, 0, 0, 1},
        {"one destroyed tank was player 1's", DestroyedTankOfOneToo, CONDITION_DESTROYED, allTanks, 2, 0, 0, 0},
        {"one destroyed tank was player 1's, any", DestroyedTankOfOneToo, CONDITION_DESTROYED, anyTank, 1, 0, 0, 1},
        {"all tanks, none destroyed", Nothing, CONDITION_DESTROYED, allTanks, 2, 0, 0, 1},
        {"any tank, none destroyed", Nothing, CONDITION_DESTROYED, anyTank, 2, 0, 0, 0},
        {"every unit of player 2 destroyed", DestroyedTanksOfTwo, CONDITION_DESTROYED, (i32)(SELECT_ALL_OF_PLAYER | 2),
         2, 0, 0, 1},
        {"captured by player 1 on player 1's machine", [] { CapturedBy(1, 1); }, CONDITION_DESTROYED, 0x30, 2, 0, 0, 1},
        {"captured by player 1 on player 2's machine", [] { CapturedBy(1, 2); }, CONDITION_DESTROYED, 0x30, 2, 0, 0, 1},
        {"captured by player 2 on player 2's machine", [] { CapturedBy(2, 2); }, CONDITION_DESTROYED, 0x30, anyPlayer,
         0, 0, 0},
        {"captured by player 1, any player", [] { CapturedBy(1, 2); }, CONDITION_DESTROYED, 0x30, anyPlayer, 0, 0, 1},

        {"a player beyond the count", PlayerOneHasATank, CONDITION_ELIMINATED, 3, 0, 0, 0, 1},
        {"a player with a tank", PlayerOneHasATank, CONDITION_ELIMINATED, 1, 0, 0, 0, 0},
        {"a player without units", PlayerOneHasATank, CONDITION_ELIMINATED, 2, 0, 0, 0, 1},
        {"a player whose units are set aside", PlayerTwoOnlySetAside, CONDITION_ELIMINATED, 2, 0, 0, 0, 1},
        {"a network game's computer centre", [] { ComputerCentreOfTwo(1, 0); }, CONDITION_ELIMINATED, 2, 0, 0, 0, 1},
        {"a computer game's empty centre", [] { ComputerCentreOfTwo(0, 1); }, CONDITION_ELIMINATED, 2, 0, 0, 0, 1},
        {"a computer game's centre holding a unit", [] { ComputerCentreOfTwo(1, 1); }, CONDITION_ELIMINATED, 2, 0, 0, 0,
         0},
        {"all players, one with a tank", PlayerOneHasATank, CONDITION_ELIMINATED, allPlayers, 0, 0, 0, 0},
        {"all players, nobody with units", Nothing, CONDITION_ELIMINATED, allPlayers, 0, 0, 0, 1},
        {"any player, one without units", PlayerOneHasATank, CONDITION_ELIMINATED, anyPlayer, 0, 0, 0, 1},

        {"an event never holds", Nothing, CONDITION_EVENT, 0, 0, 0, 0, 0},
        {"a flag set", [] { missionFlags[3] = 1; }, CONDITION_FLAG, 3, 0, 0, 0, 1},
        {"a flag below 1", [] { missionFlags[3] = -5; }, CONDITION_FLAG, 3, 0, 0, 0, 0},
        {"flag 8 is outside the table", [] { missionFlags[7] = 1; }, CONDITION_FLAG, 8, 0, 0, 0, 0},
        {"flag -1 is outside the table", [] { missionFlags[0] = 1; }, CONDITION_FLAG, -1, 0, 0, 0, 0},

        {"owned by its player", PlayerOneHasATank, CONDITION_OWNS, 0x40, 1, 0, 0, 1},
        {"owned by another player", PlayerOneHasATank, CONDITION_OWNS, 0x40, 2, 0, 0, 0},
        {"a missing unit is nobody's", Nothing, CONDITION_OWNS, 0x40, 0, 0, 0, 0},
        {"every unit owned by player 1", TwoUnitsOfOne, CONDITION_OWNS, everyUnit, 1, 0, 0, 1},

        {"inside the square", TwoUnitsOfOne, CONDITION_PRESENT, 0x50, 5000, 6000, 100, 1},
        {"on the square's edge", TwoUnitsOfOne, CONDITION_PRESENT, 0x50, 5100, 5900, 100, 0},
        {"any unit of player 1 in the square", TwoUnitsOfOne, CONDITION_PRESENT, anyOfOne, 5000, 6000, 100, 1},
        {"every unit of player 1 in the square", TwoUnitsOfOne, CONDITION_PRESENT, allOfOne, 5000, 6000, 100, 0},
        {"any unit at all in the square", TwoUnitsOfOne, CONDITION_PRESENT, anyUnit, 50000, 6000, 10, 1},
        {"no unit at all", Nothing, CONDITION_PRESENT, anyUnit, 0, 0, 1000000, 0},
        {"cloaked at 99", [] { UnitAt(0, 99, TANK); }, CONDITION_PRESENT, 0x50, 5000, 6000, 100, 1},
        {"cloaked at 100", [] { UnitAt(0, 100, TANK); }, CONDITION_PRESENT, 0x50, 5000, 6000, 100, 0},
        {"a delivery aircraft", [] { UnitAt(0, 0, DELIVERY_PLANE); }, CONDITION_PRESENT, 0x50, 5000, 6000, 100, 0},
        {"under automatic control", [] { UnitAt(UNIT_AUTOCONTROL, 0, TANK); }, CONDITION_PRESENT, 0x50, 5000, 6000, 100,
         0},
        {"a passenger where it boarded", PassengerAway, CONDITION_PRESENT, 0x60, 5000, 6000, 100, 0},
        {"a passenger where its carrier is", PassengerAway, CONDITION_PRESENT, 0x60, 20000, 20000, 100, 1},

        {"the first frame of the window", [] { gframecount = 100; }, CONDITION_TIME, 100, 200, 0, 0, 1},
        {"the last frame of the window", [] { gframecount = 200; }, CONDITION_TIME, 100, 200, 0, 0, 1},
        {"before the window", [] { gframecount = 99; }, CONDITION_TIME, 100, 200, 0, 0, 0},
        {"after the window", [] { gframecount = 201; }, CONDITION_TIME, 100, 200, 0, 0, 0},
        {"true", Nothing, CONDITION_TRUE, 0, 0, 0, 0, 1},
        {"false", Nothing, CONDITION_FALSE, 0, 0, 0, 0, 0},
        {"an unknown method", Nothing, CONDITION_METHOD_COUNT, 0, 0, 0, 0, 0},

        {"a timer on its frame", [] { missionTimers[2] = 50, gframecount = 50; }, CONDITION_EXPIREDTIMER, 2, 0, 0, 0,
         0},
        {"a timer past its frame", [] { missionTimers[2] = 50, gframecount = 51; }, CONDITION_EXPIREDTIMER, 2, 0, 0, 0,
         1},
        {"timer 8 is outside the table", [] { gframecount = 51; }, CONDITION_EXPIREDTIMER, 8, 0, 0, 0, 0},
        {"timer -1 is outside the table", [] { gframecount = 51; }, CONDITION_EXPIREDTIMER, -1, 0, 0, 0, 0},

        {"a team with members", [] { Team(5, 2); }, CONDITION_TEAMDESTROYED, 5, 0, 0, 0, 0},
        {"a team without members", [] { Team(5, 0); }, CONDITION_TEAMDESTROYED, 5, 0, 0, 0, 1},
        {"a team that does not exist", [] { Team(5, 2); }, CONDITION_TEAMDESTROYED, 6, 0, 0, 0, 1},
        {"no team list", Nothing, CONDITION_TEAMDESTROYED, 5, 0, 0, 0, 1},

        {"attacked", [] { UnitAt(UNIT_BEENATTACKED, 0, TANK); }, CONDITION_ATTACKED, 0x50, 0, 0, 0, 1},
        {"never attacked", [] { UnitAt(0, 0, TANK); }, CONDITION_ATTACKED, 0x50, 0, 0, 0, 0},
    };
    for (const LeafCaseType& c : cases) {
        // The reset comes before setUp so that a case may override it, for example with another
        // local player, a computer game or a later frame.
        FreeUnitList();
        ASSERT_EQ(InitUnitList(), 1);
        FreeAITeams();
        SetupNetworkPlayers(2, 1);
        ClearMissionFlagsAndTimers();
        gframecount = 0;
        c.setUp();
        EXPECT_EQ(EvalConditionLeaf(c.method, c.a1, c.a2, c.a3, c.a4), c.holds) << c.what;
    }
}

TEST_F(ConditionTest, OnlyAHoldingAttackedTestIsLogged)
{
    Add(0x50, TANK)->flags |= UNIT_BEENATTACKED;
    EXPECT_EQ(EvalConditionLeaf(CONDITION_ATTACKED, 0x50, 0, 0, 0), 1);
    // The line is written when the test holds and not when it fails, as the missing unit 0x51
    // shows. The inner-node test relies on this to count evaluations.
    EXPECT_EQ(CountLogged("BEENATTACKED\n"), 1);
    EXPECT_EQ(EvalConditionLeaf(CONDITION_ATTACKED, 0x51, 0, 0, 0), 0);
    EXPECT_EQ(CountLogged("BEENATTACKED\n"), 1);
}

// Both child pointers are null, and the three arguments after a1 are 0.
MissionConditionType Leaf(u32 method, i32 a1 = 0)
{
    return {CONDITION_LEAF, method, {a1, 0, 0, 0}, {}};
}

// The node points at its children without owning them. These trees live on the stack, so they must
// not be handed to FreeCondition.
MissionConditionType Node(u32 kind, MissionConditionType* left, MissionConditionType* right = nullptr)
{
    return {kind, 0, {}, {left, right}};
}

TEST_F(ConditionTest, InnerNodesShortCircuitExceptXor)
{
    Add(0x50, TANK)->flags |= UNIT_BEENATTACKED;
    // The third leaf is true and logs a line when evaluated, so as the right side of a node it
    // shows both the result and whether that side was reached.
    MissionConditionType yes = Leaf(CONDITION_TRUE), no = Leaf(CONDITION_FALSE), logs = Leaf(CONDITION_ATTACKED, 0x50);
    MissionConditionType andNo = Node(CONDITION_AND, &no, &logs), andYes = Node(CONDITION_AND, &yes, &logs);
    MissionConditionType orYes = Node(CONDITION_OR, &yes, &logs), orNo = Node(CONDITION_OR, &no, &logs);
    // XOR cannot be settled by its left side, so the right one must be logged in both trees.
    MissionConditionType xorYes = Node(CONDITION_XOR, &yes, &logs), xorNo = Node(CONDITION_XOR, &no, &logs);
    // Kind 5 is given two true sides, so its result of 0 comes from the unknown kind and not from
    // a false child.
    MissionConditionType notNo = Node(CONDITION_NOT, &no), fifth = Node(5, &yes, &yes);
    const struct {
        const char* what;
        const MissionConditionType* tree;
        int holds, logged;
    } cases[] = {
        {"AND of a false left side", &andNo, 0, 0},
        {"AND of a true left side", &andYes, 1, 1},
        {"OR of a true left side", &orYes, 1, 0},
        {"OR of a false left side", &orNo, 1, 1},
        {"XOR of two true sides", &xorYes, 0, 1},
        {"XOR of a false and a true side", &xorNo, 1, 1},
        {"NOT of false", &notNo, 1, 0},
        {"a node of kind 5", &fifth, 0, 0},
        {"no tree", nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        // The log keeps growing through the loop, so the lines are counted as a difference around
        // one evaluation.
        int before = CountLogged("BEENATTACKED\n");
        EXPECT_EQ(EvalCondition(c.tree), c.holds) << c.what;
        EXPECT_EQ(CountLogged("BEENATTACKED\n") - before, c.logged) << c.what;
    }
}

TEST_F(ConditionTest, FlagBytesWriteTheFlagsInTheSavesByteOrder)
{
    // Byte k belongs to flag k / 4, lowest byte first. Byte 5 is the second byte of flag 1, so 2
    // becomes 0x200; bytes 30 and 31 are the top half of flag 7, giving 0x80070000, which is
    // negative as an i32.
    SetMissionFlagByte(0, 1);
    SetMissionFlagByte(5, 2);
    SetMissionFlagByte(31, 0x80);
    SetMissionFlagByte(30, 7);
    EXPECT_EQ(missionFlags[0], 1);
    EXPECT_EQ(missionFlags[1], 0x200);
    EXPECT_EQ(missionFlags[7], (i32)0x80070000);
    EXPECT_EQ(EvalConditionLeaf(CONDITION_FLAG, 1, 0, 0, 0), 1);
    // A negative word is not a set flag.
    EXPECT_EQ(EvalConditionLeaf(CONDITION_FLAG, 7, 0, 0, 0), 0);
    // Byte 5 was the one byte set in flag 1, so clearing it brings the whole word to 0.
    SetMissionFlagByte(5, 0);
    EXPECT_EQ(EvalConditionLeaf(CONDITION_FLAG, 1, 0, 0, 0), 0);
    // Eight flags of four bytes make bytes 0 to 31, so these are the nearest indexes outside. Both
    // are logged, and the first and last flags must keep their values.
    for (i32 k : {-1, 32}) {
        SetMissionFlagByte(k, 9);
        EXPECT_TRUE(Logged("SetMissionFlagByte: Byte " + std::to_string(k) + " is outside the flags\n"));
    }
    EXPECT_EQ(missionFlags[0], 1);
    EXPECT_EQ(missionFlags[7], (i32)0x80070000);
}

// Works on its own copy of the bytes. The subtraction is unsigned, so by must not exceed the size.
std::vector<u8> CutShort(std::vector<u8> bytes, std::size_t by)
{
    bytes.resize(bytes.size() - by);
    return bytes;
}

// Both readers share these cases. The failure text leaves out the reader's name, which the tests
// put in front, and holds is used by the map reader's test alone.
struct TreeCaseType {
    const char* what;
    std::vector<u8> bytes;
    const char* failure; // null: the tree is read whole
    int holds;
};

std::vector<TreeCaseType> TreeCases()
{
    // The cases sit on both sides of the limits. 255 NOTs and their leaf are 256 nodes deep and
    // pass, one more fails; a full tree of 4095 nodes fits under 4096, and the next size, 8191,
    // does not. An unknown kind with two sides is still read whole but evaluates to 0.
    return {
        {"255 NOTs over a leaf", KrmNotChain(255), nullptr, 0},
        {"256 NOTs over a leaf", KrmNotChain(256), "A condition tree is deeper than 256 nodes\n", 0},
        {"4095 nodes", KrmFullTree(11), nullptr, 1},
        {"8191 nodes", KrmFullTree(12), "A condition tree has more than 4096 nodes\n", 0},
        {"a leaf cut short", CutShort(KrmLeaf(CONDITION_TRUE), 3), "The data ends inside a condition tree\n", 0},
        {"an AND without its right side", KrmNode(CONDITION_AND, KrmLeaf(CONDITION_TRUE)),
         "The data ends inside a condition tree\n", 0},
        {"no kind word", {1, 0}, "The data ends inside a condition tree\n", 0},
        {"a kind of 7 with two sides", KrmNode(7, KrmLeaf(CONDITION_TRUE), KrmLeaf(CONDITION_TRUE)), nullptr, 0},
    };
}

TEST_F(ConditionTest, HostileTreesFailTheMapReaderAndAreFreed)
{
    // The vector that TreeCases returns lives until the loop ends, so the bytes stay valid while a
    // view reads them.
    for (TreeCaseType& c : TreeCases()) {
        MemFileType view = MemFileOver(c.bytes.data(), (u32)c.bytes.size());
        MissionConditionType* tree = LoadCondition(&view);
        EXPECT_EQ(tree != nullptr, c.failure == nullptr) << c.what;
        if (c.failure) {
            EXPECT_TRUE(Logged(std::string("LoadCondition: ") + c.failure)) << c.what;
        } else {
            // A tree read whole must also use up its bytes, or whatever follows it in a map would
            // be read from the wrong place.
            EXPECT_EQ(view.remaining, 0) << c.what;
        }
        // A failed read gives null, which evaluates to 0, so the failing cases list 0 in holds.
        EXPECT_EQ(EvalCondition(tree), c.holds) << c.what;
        FreeCondition(tree);
    }
}

TEST_F(ConditionTest, HostileTreesFailTheSaveReaderAndAreFreed)
{
    for (const TreeCaseType& c : TreeCases()) {
        SaveReaderType file = SaveReaderOf(c.bytes.data(), (u32)c.bytes.size());
        MissionConditionType* tree = Load_Condition(&file);
        EXPECT_EQ(tree != nullptr, c.failure == nullptr) << c.what;
        // The save reader reports a failure twice, by returning null and by marking the file as
        // failed, and the two must agree.
        EXPECT_EQ(file.failed != 0, c.failure != nullptr) << c.what;
        if (c.failure) {
            EXPECT_TRUE(Logged(std::string("Load_Condition: ") + c.failure)) << c.what;
        }
        FreeCondition(tree);
    }
}

TEST_F(ConditionTest, ATreeWrittenBySaveReadsBackTheSame)
{
    // The tree holds a negative argument and a node of kind 6, which has no meaning to the
    // evaluator, since saving must keep such values as they are.
    std::vector<u8> bytes = KrmNode(CONDITION_XOR, KrmNode(CONDITION_NOT, KrmLeaf(CONDITION_PRESENT, -5, 1, 2, 3)),
                                    KrmNode(6, KrmLeaf(CONDITION_TRUE), KrmLeaf(CONDITION_FLAG, 7)));
    SaveReaderType file = SaveReaderOf(bytes.data(), (u32)bytes.size());
    MissionConditionType* tree = Load_Condition(&file);
    ASSERT_NE(tree, nullptr);
    SaveWriterType writer;
    Save_Condition(&writer, tree);
    EXPECT_EQ(writer.bytes, bytes);
    FreeCondition(tree);
}

TEST_F(ConditionTest, AMapTreeIsLoggedAsItIsRead)
{
    // The expected log shows the layout: an inner node opens a brace, logs its children in order
    // and closes it, while a leaf lists the arguments its method uses, two for CONDITION_DESTROYED
    // and one for CONDITION_EXPIREDTIMER.
    std::vector<u8> bytes = KrmNode(CONDITION_OR, KrmLeaf(CONDITION_DESTROYED, 8195, 2),
                                    KrmNode(CONDITION_NOT, KrmLeaf(CONDITION_EXPIREDTIMER, 0)));
    MemFileType view = MemFileOver(bytes.data(), (u32)bytes.size());
    FreeCondition(LoadCondition(&view));
    std::string log;
    // Reports carry a prefix that ends in "] ". Cutting it off lets the pieces join into one text
    // that can be searched across reports.
    for (const std::string& report : debugger.reports)
        log += report.substr(report.find("] ") + 2);
    EXPECT_NE(log.find("<OR>{\n<DESTROYED> 8195,2\n<NOT>{\n<EXPIREDTIMER> 0\n}\n}\n"), std::string::npos) << log;
}

TEST_F(ConditionTest, ATreeWithoutMemoryFailsTheRead)
{
    std::vector<u8> bytes = KrmNode(CONDITION_AND, KrmLeaf(CONDITION_TRUE), KrmLeaf(CONDITION_TRUE));
    MemFileType view = MemFileOver(bytes.data(), (u32)bytes.size());
    // The bytes and the view are made before the pool is filled, so the shortage first meets the
    // reader's own nodes. The filler stays in scope to the end, so NewCondition runs into it too.
    PoolFiller full(4096);
    EXPECT_EQ(LoadCondition(&view), nullptr);
    EXPECT_TRUE(Logged("LoadCondition: Out of memory"));
    EXPECT_EQ(NewCondition(CONDITION_TRUE), nullptr);
}

} // namespace
