/*
 * Destroys units in small hand-built worlds and checks what the rest of the game still remembers
 * of them. DestroyUnit marks the unit and its cargo, then clears references held by orders, hosts,
 * missiles, teams and boundaries, but leaves the unit in the list. PollUnits later takes it out
 * and adds a record to the destroyed list, whose order and memory use the last tests follow. Units
 * refer to each other by pointer, by GUID or by both, and several tests turn on which of these
 * counts.
 */
#include "world_fixture.h"

#include "ai/ai.h"
#include "ai/teams.h"
#include "session/gamemsg.h"
#include "orders/units.h"
#include "platform/mem.h"
#include "weapons/missiles.h"
#include "weapons/weapons.h"
#include "platform/ringlist.h"
#include "world/buildbound.h"
#include "world/orderlist.h"
#include "world/vecroute.h"

#include <vector>

namespace {

using DestroyTest = WorldTest;

// Both flags must be set together and the unit must be parked at x -100000, so a unit that is
// merely under auto control does not pass.
int IsDestroyed(const UnitType* unit)
{
    return (unit->flags & (UNIT_DESTROYED | UNIT_AUTOCONTROL)) == (UNIT_DESTROYED | UNIT_AUTOCONTROL) &&
           unit->x == -100000;
}

TEST_F(DestroyTest, ACarrierGoesWithEverythingItCarriesAndTheirCargo)
{
    UnitType* carrier = Add(1, HUMAN_SHIP, 1, 5000, 5000);
    UnitType* truck = Add(2, TANK);
    UnitType* trooper = Add(3, TROOPER);
    // Shares the carrier's place and the truck's type, but sits in no cargo slot, so neither
    // position nor type may spread the destruction.
    UnitType* bystander = Add(4, TANK, 1, 5000, 5000);
    // Cargo slots hold GUIDs, not pointers: 2 is the truck, and the truck's slot 5 names trooper
    // 3. The slots before them are empty, so the search must go past a zero.
    carrier->cargo[1] = 2;
    truck->cargo[5] = 3;
    truck->inCarrier = trooper->inCarrier = 1;
    DestroyUnit(carrier);
    for (const UnitType* unit : {carrier, truck, trooper})
        EXPECT_TRUE(IsDestroyed(unit)) << unit->guid;
    EXPECT_FALSE(bystander->flags & UNIT_DESTROYED);
    EXPECT_EQ(bystander->x, 5000);
    // Each carried unit that went cleared its slot.
    EXPECT_EQ(carrier->cargo[1], 0u);
    EXPECT_EQ(truck->cargo[5], 0u);
    EXPECT_EQ(FindUnitByGuid(1), carrier);
    // A null unit is accepted and does nothing that would stop the test.
    DestroyUnit(nullptr);
}

TEST_F(DestroyTest, CargoThatLoopsBackIsDestroyedOnce)
{
    // Each row lists the GUIDs that units 1, 2 and 3 carry. Following them without noticing units
    // already being destroyed would never end.
    struct Case {
        const char* what;
        std::vector<std::vector<u32>> cargo; // per unit 1, 2, 3
    } cases[] = {
        {"a unit that carries itself", {{1}, {}, {}}},
        {"two units that carry each other", {{2}, {1}, {}}},
        {"a ring of three", {{2}, {3}, {1}}},
        {"a carrier holding one unit twice", {{2, 2}, {1}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh list for each case lets GUIDs 1 to 3 be used again.
        FreeUnitList();
        ASSERT_EQ(InitUnitList(), 1);
        std::vector<UnitType*> units;
        for (u32 guid = 1; guid <= 3; guid++) {
            units.push_back(Add(guid, HUMAN_SHIP));
            for (size_t slot = 0; slot < c.cargo[guid - 1].size(); slot++)
                units.back()->cargo[slot] = c.cargo[guid - 1][slot];
        }
        DestroyUnit(units[0]);
        for (UnitType* unit : units) {
            // Expected to go are unit 1 and whichever units some cargo list names. With two units
            // carrying each other the lists name 2 and 1, so unit 3 must survive. This shortcut
            // holds because in these cases each loaded carrier is itself reached from unit 1; a
            // new row must keep to that.
            int carried = unit == units[0];
            for (const auto& list : c.cargo)
                for (u32 guid : list)
                    carried |= guid == unit->guid;
            EXPECT_EQ(IsDestroyed(unit), carried) << unit->guid;
        }
    }
}

TEST_F(DestroyTest, AUnitDestroyedEarlierIsDestroyedAgainWithItsCarrier)
{
    UnitType* carrier = Add(1, HUMAN_SHIP);
    UnitType* wreck = Add(2, TANK);
    UnitType* witness = Add(3, TANK);
    // No PollUnits follows, so the wreck is still in the list and its GUID can be found when the
    // carrier goes.
    DestroyUnit(wreck);
    // Taken aboard again, and hit by it, after its destruction.
    carrier->cargo[0] = 2;
    witness->attackerGuid = wreck->guid;
    witness->flags |= UNIT_BEINGATTACKED;
    // The wreck already carries the destroyed flag, yet it must go through the clearing again:
    // otherwise the slot and the witness would keep naming it.
    DestroyUnit(carrier);
    EXPECT_EQ(carrier->cargo[0], 0u);
    EXPECT_EQ(witness->attackerGuid, 0u);
    EXPECT_FALSE(witness->flags & UNIT_BEINGATTACKED);
}

// Supplies one enemy unit, GUID 0x50, that the tests refer to in various ways and then destroy.
// Targeting makes a unit whose pointer and GUID both name it, which is what a full reference
// needs.
struct ReferenceTest : DestroyTest {
    UnitType* gone = nullptr;
    void SetUp() override
    {
        DestroyTest::SetUp();
        gone = Add(0x50, TANK, 2, 7000, 7000);
    }
    UnitType* Targeting(u32 guid, u8 action)
    {
        UnitType* v = Add(guid, TANK);
        v->action = action;
        v->target = gone;
        v->targetGuid = gone->guid;
        return v;
    }
};

TEST_F(ReferenceTest, AnOrderAgainstTheUnitEndsByItsKind)
{
    struct Case {
        u8 action;
        u8 actionAfter;
        int targetCleared;
    } cases[] = {
        {KRMSG_ATTACK, KRMSG_PATROL, 1}, // the saved patrol resumes
        {KRMSG_OCCUPY, 0, 1},
        {KRMSG_PICKUP, 0, 1},
        {KRMSG_PLACEBOMB, 0, 1},
        {KRMSG_PROTECT, 0, 1},
        {KRMSG_REPAIR, 0, 1},
        {KRMSG_RETURN, 0, 1},
        {KRMSG_MOVE, KRMSG_MOVE, 0},
        {KRMSG_ORDER, KRMSG_ORDER, 0},
        {KRMSG_HACK, KRMSG_HACK, 0},
    };
    std::vector<UnitType*> units;
    u32 guid = 0x100;
    for (const Case& c : cases) {
        // Each unit saves the same patrol, yet just the attacker returns to it. The other cleared
        // orders end idle, and a move, order or hack keeps both its action and its target.
        UnitType* v = Targeting(guid++, c.action);
        v->savedAction = KRMSG_PATROL;
        v->savedParams[0] = 9;
        units.push_back(v);
    }
    DestroyUnit(gone);
    for (size_t i = 0; i < units.size(); i++) {
        const UnitType* v = units[i];
        SCOPED_TRACE((int)cases[i].action);
        EXPECT_EQ(v->action, cases[i].actionAfter);
        EXPECT_EQ(v->target == nullptr, cases[i].targetCleared == 1);
        EXPECT_EQ(v->targetGuid == 0, cases[i].targetCleared == 1);
    }
    // The parameter saved with the patrol comes back with it, and the saved slot is emptied so
    // that it cannot resume twice.
    EXPECT_EQ(units[0]->params[0], 9);
    EXPECT_EQ(units[0]->savedAction, 0);
    // Seven rows lose their target; the attack takes its own path, which leaves six log lines.
    EXPECT_EQ(CountLogged("DestroyUnit: Clearing non-attack action"), 6);
}

TEST_F(ReferenceTest, AnAttackerThatHadSavedProtectingTheUnitGoesIdle)
{
    UnitType* turncoat = Targeting(0x100, KRMSG_ATTACK);
    // Resuming this saved order would send the unit to protect what has just been destroyed, so
    // the saved order is dropped as well and the unit ends idle.
    turncoat->savedAction = KRMSG_PROTECT;
    turncoat->savedTarget = gone;
    turncoat->savedTargetGuid = gone->guid;
    DestroyUnit(gone);
    EXPECT_EQ(turncoat->action, 0);
    EXPECT_EQ(turncoat->target, nullptr);
    EXPECT_EQ(turncoat->targetGuid, 0u);
    EXPECT_EQ(turncoat->savedAction, 0);
    EXPECT_EQ(turncoat->savedTarget, nullptr);
}

TEST_F(ReferenceTest, ATargetIsForgottenOnlyWhenPointerAndGuidBothName)
{
    UnitType* other = Add(0x60, TANK);
    UnitType* byPointer = Targeting(0x100, KRMSG_OCCUPY);
    // One unit has the right pointer with another GUID, the next the right GUID with another
    // pointer. Neither half alone ends the order.
    byPointer->targetGuid = other->guid;
    UnitType* byGuid = Targeting(0x101, KRMSG_OCCUPY);
    byGuid->target = other;
    DestroyUnit(gone);
    EXPECT_EQ(byPointer->action, KRMSG_OCCUPY);
    EXPECT_EQ(byGuid->action, KRMSG_OCCUPY);
}

TEST_F(ReferenceTest, HostsCargoAttackersAndSavedProtectionAreCleared)
{
    UnitType* passenger = Add(0x100, TROOPER);
    passenger->host = gone;
    UnitType* carrier = Add(0x101, HUMAN_SHIP);
    // The destroyed unit sits in slots 0 and 4 with the passenger between them: clearing must not
    // stop at the first match, nor touch other cargo.
    carrier->cargo[0] = 0x50, carrier->cargo[4] = 0x50, carrier->cargo[2] = 0x100;
    UnitType* victim = Add(0x102, TANK);
    victim->attackerGuid = gone->guid;
    victim->flags = UNIT_BEINGATTACKED | UNIT_BEENATTACKED;
    UnitType* guard = Add(0x103, TANK);
    guard->savedAction = KRMSG_PROTECT, guard->savedTarget = gone, guard->savedTargetGuid = 0x50;
    UnitType* patroller = Add(0x104, TANK);
    // A saved patrol keeps its saved target even though it names the destroyed unit; the clearing
    // of saved orders applies to protection.
    patroller->savedAction = KRMSG_PATROL, patroller->savedTarget = gone, patroller->savedTargetGuid = 0x50;
    DestroyUnit(gone);
    EXPECT_EQ(passenger->host, nullptr);
    EXPECT_EQ(carrier->cargo[0] + carrier->cargo[4], 0u);
    EXPECT_EQ(carrier->cargo[2], 0x100u);
    EXPECT_EQ(victim->attackerGuid, 0u);
    EXPECT_EQ(victim->flags, (u32)UNIT_BEENATTACKED);
    EXPECT_EQ(guard->savedAction, 0);
    EXPECT_EQ(guard->savedTarget, nullptr);
    EXPECT_EQ(guard->savedTargetGuid, 0u);
    EXPECT_EQ(patroller->savedAction, KRMSG_PATROL);
    EXPECT_EQ(patroller->savedTarget, gone);
}

TEST_F(ReferenceTest, MissilesTeamsAndTheDisplayForgetTheUnit)
{
    ASSERT_EQ(InitMissilePool(), 1);
    ASSERT_EQ(InitAI(0), 1);
    WeaponSystemType gun = {};
    UnitType* shooter = Add(0x100, TANK);
    // The fourth argument is the launcher and the fifth the target. One missile has the unit in
    // each role, and each must lose that reference while keeping the other.
    MissileType* fromIt = CreateMissile(0, 0, 0, gone, shooter, &gun);
    MissileType* atIt = CreateMissile(0, 0, 0, shooter, gone, &gun);
    AITeamType* team = CreateAITeam();
    AddTeamMember(team, shooter);
    AddTeamMember(team, gone);
    DestroyUnit(gone);
    EXPECT_EQ(fromIt->launcher, nullptr);
    EXPECT_EQ(fromIt->target, shooter);
    EXPECT_EQ(atIt->launcher, shooter);
    EXPECT_EQ(atIt->target, nullptr);
    EXPECT_EQ(team->memberCount, 1);
    // The ring starts with a root, so its next entry is the first real member.
    EXPECT_EQ(team->members->next->unit, shooter);
    EXPECT_EQ(gone->aiList, 0);
    EXPECT_TRUE(viewEvents & VIEWEVENT_UNITSCHANGED);
    EXPECT_TRUE(sidebarEvents & SIDEBAREVENT_UNITSCHANGED);
    ShutdownAI(0);
    FreeMissilePool();
}

TEST_F(ReferenceTest, AHackerStopsHacking)
{
    gone->action = KRMSG_HACK;
    DestroyUnit(gone);
    EXPECT_EQ(gone->action, 0);
}

// Links a zeroed boundary for the owner at the tail of the shared ring. InitFindVecRoute must have
// run first, since it prepares the root this links to.
BuildingBoundaryType* AddBoundary(UnitType* owner)
{
    auto* boundary = (BuildingBoundaryType*)AllocMem(sizeof(BuildingBoundaryType), "Building boundary", __FILE__,
                                                     __LINE__);
    std::memset(boundary, 0, sizeof(*boundary));
    boundary->owner = owner;
    LinkAtTail(buildingBoundaryRoot, boundary);
    return boundary;
}

TEST_F(DestroyTest, OnlyABuildingTakesItsBoundaryWithIt)
{
    ASSERT_EQ(InitFindVecRoute(), 1);
    UnitType* depot = Add(1, REPDEP);
    UnitType* tank = Add(2, TANK);
    UnitType* standing = Add(3, REPDEP);
    AddBoundary(standing);
    // The tank gets a boundary although it is no building, to show that the unit's kind decides.
    // The depot's comes last in the ring, so it must be found by its owner and not by its
    // position.
    AddBoundary(tank);
    AddBoundary(depot);
    DestroyUnit(depot);
    DestroyUnit(tank);
    EXPECT_EQ(FindBuildingBoundary(depot), nullptr);
    ASSERT_NE(FindBuildingBoundary(tank), nullptr);
    ASSERT_NE(FindBuildingBoundary(standing), nullptr);
    FreeFindVecRoute();
}

TEST_F(DestroyTest, ThePollRecordsEachDestroyedUnitOnceInListOrderAndRemovesIt)
{
    unitInfo[TANK].groundfirepower = 3;
    UnitType* first = Add(1, TANK, 1);
    Add(2, TANK, 1);
    UnitType* third = Add(3, TROOPER, 2);
    // Destroyed in the order 3, 1, but recorded as 1, 3, because the poll walks the unit list.
    DestroyUnit(third);
    DestroyUnit(first);
    PollUnits();
    // The second poll must add no records, since the first has already removed both units.
    PollUnits();
    EXPECT_EQ(DestroyedGuids(), (std::vector<u32>{1, 3}));
    DestroyedUnitType* record = destroyedUnitRoot->prev;
    EXPECT_EQ(record->type, TROOPER);
    EXPECT_EQ(record->owner, 2);
    EXPECT_EQ(FindUnitByGuid(1), nullptr);
    EXPECT_EQ(FindUnitByGuid(3), nullptr);
    EXPECT_EQ(unitCount, 1);
    EXPECT_EQ(players[1].noofunitsiown, 1);
    // Two tanks gave 3 each; the one that is left accounts for the 3.
    EXPECT_EQ(players[1].firepower, 3);
    EXPECT_EQ(players[2].noofunitsiown, 0);
}

TEST_F(DestroyTest, DestroyedRecordsKeepTheirOrderAndLeaveOneByOne)
{
    AddDestroyedUnit(7, TANK, 1);
    DestroyedUnitType* middle = AddDestroyedUnit(8, TANK, 1);
    AddDestroyedUnit(9, TANK, 2);
    RemoveDestroyedUnit(middle);
    EXPECT_EQ(DestroyedGuids(), (std::vector<u32>{7, 9}));
    // Freeing also drops the root. Adding then returns null instead of making a list, and a second
    // free is accepted.
    FreeDestroyedUnitList();
    EXPECT_EQ(destroyedUnitRoot, nullptr);
    EXPECT_EQ(AddDestroyedUnit(10, TANK, 1), nullptr);
    FreeDestroyedUnitList();
}

// A long game's dead take one pool record for each block of them, and a
// place freed in a block is taken again before a new block is made.
TEST_F(DestroyTest, DestroyedUnitsTakeAPoolRecordPerBlockOfThem)
{
    const i32 before = PoolRecordsInUse();
    // Ten full blocks and one record more, so eleven blocks.
    const u32 count = 10 * DESTROYED_UNITS_PER_BLOCK + 1;
    std::vector<DestroyedUnitType*> added;
    std::vector<u32> guids;
    for (u32 guid = 1; guid <= count; guid++) {
        added.push_back(AddDestroyedUnit(guid, TANK, (u8)(guid % 3)));
        ASSERT_NE(added.back(), nullptr) << guid;
        guids.push_back(guid);
    }
    EXPECT_EQ(PoolRecordsInUse() - before, 11);
    EXPECT_EQ(DestroyedGuids(), guids);
    // These are indices, so GUIDs 6, 301 and 302 go. The pointers of the others stay valid,
    // because blocks do not move.
    for (u32 i : {5u, 300u, 301u})
        RemoveDestroyedUnit(added[i]);
    for (u32 guid : {0x7001u, 0x7002u, 0x7003u})
        AddDestroyedUnit(guid, TROOPER, 2);
    EXPECT_EQ(PoolRecordsInUse() - before, 11);
    // The higher indices are erased first, as taking out index 5 would shift them down by one. New
    // records go to the end of the order, whatever place in a block they occupy.
    guids.erase(guids.begin() + 300, guids.begin() + 302);
    guids.erase(guids.begin() + 5);
    guids.insert(guids.end(), {0x7001u, 0x7002u, 0x7003u});
    EXPECT_EQ(DestroyedGuids(), guids);
    EXPECT_EQ(destroyedUnitRoot->prev->type, TROOPER);
    FreeDestroyedUnitList();
    // The first count was taken with an empty list set up, so the list is made again before
    // comparing.
    ASSERT_EQ(InitDestroyedUnitList(), 1);
    EXPECT_EQ(PoolRecordsInUse(), before);
}

// Three hours of four players at the network game's limit of 200 units
// each, 80 units falling every minute and made again at once, factories
// among them: what the dead leave behind takes the pool's records a block
// at a time, and the table stays far from full.
TEST_F(DestroyTest, AThreeHourBattleOfFourAtTheUnitLimitLeavesTheRecordTableFarFromFull)
{
    SetupNetworkPlayers(4, 1);
    const u8 types[] = {TANK, TROOPER, CLONING, AIRFIELD, TANK};
    // Type and owner follow from n alone, so a replacement matches the unit that fell: n = 7 is a
    // CLONING for player 4. Over 800 values each of the four players gets 200 units.
    auto make = [&](u32 n) { return AddNewUnit(types[n % 5], (u8)(1 + n % 4), (i32)(n % 64) * 1024, 0, 0, 0, 0, 0); };
    std::vector<UnitType*> army;
    for (u32 n = 0; n < 4 * 200; n++)
        army.push_back(make(n));
    HandOver();
    const i32 before = PoolRecordsInUse();
    const i32 minutes = 3 * 60, fallenEachMinute = 80;
    for (i32 minute = 0; minute < minutes; minute++) {
        // Multiplying by 7919, which shares no factor with 800, scatters the fallen and keeps the
        // 80 picks of a minute distinct: the first three are 0, 719 and 638. A repeat would
        // destroy one unit twice and make two replacements for it.
        std::vector<u32> fallen;
        for (i32 k = 0; k < fallenEachMinute; k++)
            fallen.push_back((u32)(minute * fallenEachMinute + k) * 7919 % army.size());
        for (u32 n : fallen)
            DestroyUnit(army[n]);
        // The fallen must leave the list before their replacements are made, or the players would
        // stand above their limit.
        PollUnits();
        for (u32 n : fallen) {
            army[n] = make(n);
            ASSERT_NE(army[n], nullptr) << "minute " << minute;
        }
        HandOver();
    }
    // The copies of the last minute's factories are gone after another.
    HandOver();
    HandOver();
    const i32 fallen = minutes * fallenEachMinute;
    EXPECT_EQ((i32)CountRing(destroyedUnitRoot), fallen);
    EXPECT_EQ(unitCount, 4 * 200);
    EXPECT_EQ(CountRetiredOrderLists(), 0);
    // Rounds up: 180 minutes of 80 make 14400 dead, and a partly filled last block still costs one
    // record.
    EXPECT_LE(PoolRecordsInUse() - before, (fallen + DESTROYED_UNITS_PER_BLOCK - 1) / DESTROYED_UNITS_PER_BLOCK);
    EXPECT_LT(memLastRecord + 1, MEM_RECORD_COUNT / 4);
}

} // namespace
