/*
 * Checks how units are matched with the buildings that host, repair or produce them, and what
 * happens to hosted aircraft when the host is destroyed or captured. The tests fill the unit list,
 * run a finder or a transfer, and compare guids, pointers or flags, with 0 standing for no unit.
 * Return bases are looked up twice, in the live list and in the display copies made by HandOver,
 * and both must agree. List order matters throughout, because it settles ties and decides which
 * unit is met first.
 */
#include "world_fixture.h"

#include "session/gamemsg.h"
#include "world/pads.h"

#include <vector>

namespace {

using HostingTest = WorldTest;

// One base to set up for a return case. Zero hit points make it a ruin, and the two counts fill it
// up to or just below its capacity.
struct BaseSpec {
    u32 guid;
    u8 type;
    u8 owner;
    i32 x, y;
    i16 hitPoints;
    int hosted;    // aircraft whose host it is
    int cargoUsed; // cargo slots taken
};

struct ReturnCase {
    const char* what;
    u8 type;
    u8 owner;
    std::vector<BaseSpec> bases;
    u32 expected; // 0: none
};

void AddBases(const std::vector<BaseSpec>& bases)
{
    // Hosted aircraft are numbered from 0x1000 to stay clear of the small guids the cases use for
    // the unit and its bases.
    u32 hostedGuid = 0x1000;
    for (const BaseSpec& spec : bases) {
        UnitType* base = AddUnit(spec.guid, spec.type, spec.owner, spec.x, spec.y, 0, 0, 0, 0);
        base->hitPoints = spec.hitPoints;
        // A slot counts as taken once it is not zero; no unit with this guid needs to exist.
        for (int slot = 0; slot < spec.cargoUsed; slot++)
            base->cargo[slot] = 0x9999;
        for (int i = 0; i < spec.hosted; i++)
            AddUnit(hostedGuid++, HUMAN_PLANE, spec.owner, spec.x, spec.y, 0, 0, 0, 0)->host = base;
    }
}

u32 GuidOf(const UnitType* unit)
{
    return unit ? unit->guid : 0;
}

// Runs each case against both finders. The limits show in pairs of bases: an airfield is full with
// 6 aircraft, a hangar with 5, and a cargo base with 6 slots used, so the farther base with one
// place less must win. The unit stands at the origin, which makes a base's coordinates its
// distance.
TEST_F(HostingTest, TheReturnBaseIsTheNearestWithRoomInTheListAndInTheDisplayCopies)
{
    const ReturnCase cases[] = {
        {"an aircraft passes a full airfield",
         HUMAN_PLANE,
         1,
         {{10, AIRFIELD, 1, 1000, 0, 100, 6, 0}, {11, AIRFIELD, 1, 5000, 0, 100, 5, 0}},
         11},
        {"every airfield full",
         HUMAN_PLANE,
         1,
         {{10, AIRFIELD, 1, 1000, 0, 100, 6, 0}, {11, AIRFIELD, 1, 5000, 0, 100, 6, 0}},
         0},
        {"a machine aircraft passes a hangar with five",
         MACHINE_PLANE,
         2,
         {{20, HANGAR, 2, 100, 0, 100, 5, 0}, {21, HANGAR, 2, 9000, 0, 100, 4, 0}},
         21},
        {"a trooper needs a free cargo slot",
         TROOPER,
         1,
         {{30, CLONING, 1, 100, 0, 100, 0, 6}, {31, CLONING, 1, 8000, 0, 100, 0, 5}},
         31},
        {"a tank finds no depot with a free slot", TANK, 1, {{40, REPDEP, 1, 100, 0, 100, 0, 6}}, 0},
        {"a ship returns however many its harbour hosts", HUMAN_SHIP, 1, {{50, HARBOUR, 1, 100, 0, 100, 9, 6}}, 50},
        {"machine ships go to the docks",
         HUMAN_SHIP,
         2,
         {{55, HARBOUR, 2, 100, 0, 100, 0, 0}, {56, DOCKS, 2, 900, 0, 100, 0, 0}},
         56},
        {"of equally near bases the first in list order",
         TANK,
         1,
         {{60, REPDEP, 1, 0, 3000, 100, 0, 0},
          {61, REPDEP, 1, 3000, 0, 100, 0, 0},
          {62, REPDEP, 1, -3000, 0, 100, 0, 0}},
         60},
        {"the nearer of two", TANK, 1, {{63, REPDEP, 1, 0, 3001, 100, 0, 0}, {64, REPDEP, 1, 3000, 0, 100, 0, 0}}, 64},
        {"another player's base, a ruin and a base of the other side",
         TANK,
         1,
         {{70, REPDEP, 2, 10, 0, 100, 0, 0},
          {71, REPDEP, 1, 20, 0, 0, 0, 0},
          {72, QVERDE, 1, 30, 0, 100, 0, 0},
          {73, REPDEP, 1, 9000, 0, 100, 0, 0}},
         73},
        {"the side is the owner's, not the type's",
         TANK,
         2,
         {{80, REPDEP, 2, 100, 0, 100, 0, 0}, {81, QVERDE, 2, 5000, 0, 100, 0, 0}},
         81},
        {"a building has no base", REPDEP, 1, {{90, REPDEP, 1, 100, 0, 100, 0, 0}}, 0},
    };
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty list, since leftover bases would compete with the new
        // ones.
        FreeUnitList();
        ASSERT_EQ(InitUnitList(), 1);
        UnitType* unit = AddUnit(1, c.type, c.owner, 0, 0, 0, 0, 0, 0);
        AddBases(c.bases);
        EXPECT_EQ(GuidOf(FindReturnBase(unit)), c.expected);
        // The display copies exist only after the hand-over, so it must come after the last unit
        // is added and before the display lookups.
        HandOver();
        const UnitType* copy = FindDisplayUnit(1);
        ASSERT_NE(copy, nullptr);
        const UnitType* base = FindDisplayReturnBase(copy);
        EXPECT_EQ(GuidOf(base), c.expected);
        if (base) {
            // Equal guids are not enough: the display finder must return the display copy itself
            // and not the unit in the live list.
            EXPECT_EQ(base, FindDisplayUnit(c.expected));
        }
    }
}

TEST_F(HostingTest, PadSlotsAreTakenByTheHostsOwnAircraft)
{
    UnitType* airfield = Add(1, AIRFIELD);
    UnitType* hangar = Add(2, HANGAR, 2);
    auto land = [](UnitType* host, i8 slot) {
        // The running unit count gives each aircraft a new guid, as nothing is removed during this
        // test.
        UnitType* plane = Add(0x100 + (u32)unitCount, HUMAN_PLANE, host->owner);
        plane->host = host;
        plane->padSlot = slot;
    };
    EXPECT_EQ(FindFreePadSlot(airfield), 0);
    for (i8 slot : {0, 1, 3})
        land(airfield, slot);
    // The lowest free slot is returned, so with 0, 1 and 3 taken the answer is 2. A result of 255
    // means that no slot is left.
    EXPECT_EQ(FindFreePadSlot(airfield), 2);
    EXPECT_EQ(CountHostedUnits(airfield), 3);
    for (i8 slot : {2, 4, 5})
        land(airfield, slot);
    EXPECT_EQ(FindFreePadSlot(airfield), 255);
    // A hangar has five slots; slots outside them count for nothing.
    for (i8 slot : {0, 1, 2, 3, 5, -1})
        land(hangar, slot);
    EXPECT_EQ(FindFreePadSlot(hangar), 4);
    land(hangar, 4);
    EXPECT_EQ(FindFreePadSlot(hangar), 255);
    // The count goes by host alone, so the aircraft in slots 5 and -1 are included: 6 + 1 = 7.
    EXPECT_EQ(CountHostedUnits(hangar), 7);
}

TEST_F(HostingTest, TheNearestUnitOfAType)
{
    EXPECT_EQ(FindNearestUnitOfType(-1, 0, TANK, 1), nullptr);
    EXPECT_EQ(FindNearestUnitOfType(0, 0, TANK, 1), nullptr);
    UnitType* ordered = Add(1, TANK, 1, 100, 0);
    ordered->action = KRMSG_ORDER;
    Add(2, TANK, 2, 0, 0);
    // This tank is exactly at the origin, but with no hit points it must never be chosen.
    Add(3, TANK, 1, 0, 0)->hitPoints = 0;
    UnitType* far = Add(4, TANK, 1, 90000, 90000);
    UnitType* near = Add(5, TANK, 1, -50, -80);
    UnitType* tied = Add(6, TANK, 1, 50, 80);
    // With x = -1 the first that is not carrying out an order.
    EXPECT_EQ(FindNearestUnitOfType(-1, 12345, TANK, 1), far);
    // Two tanks are equally far from the origin, at (-50, -80) and (50, 80); the earlier one in
    // the list wins.
    EXPECT_EQ(FindNearestUnitOfType(0, 0, TANK, 1), near);
    EXPECT_EQ(FindNearestUnitOfType(50, 80, TANK, 1), tied);
    // A search by distance does not care about orders, so the tank that was passed over above is
    // found here.
    EXPECT_EQ(FindNearestUnitOfType(100, 0, TANK, 1), ordered);
    // At this range a squared distance no longer fits in 32 bits: 131072 squared is 2 to the power
    // of 34. The tank at (90000, 90000) must still come out nearest.
    EXPECT_EQ(FindNearestUnitOfType(131072, 131072, TANK, 1), far);
    ordered->action = 0;
    EXPECT_EQ(FindNearestUnitOfType(-1, 0, TANK, 1), ordered);
}

TEST_F(HostingTest, GroundFactoriesByOrderCategoryAndSide)
{
    const u8 machineTank = WALKER;
    Row(machineTank, CATEGORY_GROUND);
    // The first two helpads are decoys, one without hit points and one of another owner, so the
    // expected guid is 3.
    Add(1, HELPAD)->hitPoints = 0;
    Add(2, HELPAD, 2);
    Add(3, HELPAD);
    Add(4, ADVHPAD);
    Add(5, LANPAD);
    Add(6, ADVLPAD);
    struct Case {
        u8 type, category, orderCategory;
        u32 expected;
    } cases[] = {
        {TANK, CATEGORY_GROUND, 2, 3},        {TANK, CATEGORY_GROUND, 3, 4}, {machineTank, CATEGORY_GROUND, 2, 5},
        {machineTank, CATEGORY_GROUND, 3, 6}, {TANK, CATEGORY_GROUND, 1, 0}, {TANK, CATEGORY_GROUND, 4, 0},
        {TANK, CATEGORY_TROOP, 2, 0},
    };
    for (const Case& c : cases) {
        // The type's row is rewritten for each case. Order category 2 leads to the plain pad and 3
        // to the advanced one, while other order categories or a troop find nothing. The owner is
        // 1 throughout, so the choice between the two families of pads comes from the type.
        unitInfo[c.type].category = c.category;
        unitInfo[c.type].ordercategory = c.orderCategory;
        EXPECT_EQ(GuidOf(FindGroundFactory(c.type, 1)), c.expected) << (int)c.type << " " << (int)c.orderCategory;
    }
    EXPECT_EQ(FindGroundFactory(250, 1), nullptr);
}

TEST_F(HostingTest, OnlyAircraftParkedOnTheirPadsGoWithTheHost)
{
    UnitType* airfield = Add(1, AIRFIELD, 1, 10000, 20000);
    UnitType* otherField = Add(2, AIRFIELD, 1, 40000, 20000);
    struct Case {
        const char* what;
        u8 owner;
        UnitType* host;
        u32 flags;
        i32 dx, dy;
        int destroyed;
    } cases[] = {
        {"on its pad", 1, airfield, UNIT_LANDED, 0, 0, 1},
        {"63 off its pad", 1, airfield, UNIT_LANDED | UNIT_ONPAD, 63, -63, 1},
        {"64 off its pad", 1, airfield, UNIT_LANDED, 64, 0, 0},
        {"64 off on the other axis", 1, airfield, UNIT_LANDED, 0, -64, 0},
        {"not landed", 1, airfield, 0, 0, 0, 0},
        {"another player's", 2, airfield, UNIT_LANDED, 0, 0, 0},
        {"another host's", 1, otherField, UNIT_LANDED, 0, 0, 0},
    };
    std::vector<UnitType*> planes;
    for (const Case& c : cases) {
        UnitType* plane = Add(0x100 + (u32)planes.size(), HUMAN_PLANE, c.owner);
        plane->host = c.host;
        plane->flags = c.flags;
        // There are seven cases but only six pads, so the last aircraft wraps round to slot 0,
        // which is free because it has a different host.
        plane->padSlot = (i8)(planes.size() % 6);
        i32 x, y, z;
        FindPadPosition(c.host, plane->padSlot, &x, &y, &z);
        // Placing the aircraft relative to its computed pad lets the cases test the limit
        // directly: 63 off on both axes still counts as parked, 64 on either one does not.
        plane->x = x + c.dx, plane->y = y + c.dy;
        planes.push_back(plane);
    }
    DestroyParkedAircraft(airfield);
    for (size_t i = 0; i < planes.size(); i++) {
        // The flag and the hit points must change together, and an aircraft that is spared must
        // keep both.
        EXPECT_EQ((planes[i]->flags & UNIT_DESTROYED) != 0, cases[i].destroyed == 1) << cases[i].what;
        EXPECT_EQ(planes[i]->hitPoints == 0, cases[i].destroyed == 1) << cases[i].what;
    }
}

TEST_F(HostingTest, ACapturedHostHandsItsAircraftToTheCapturer)
{
    UnitType* airfield = Add(1, AIRFIELD, 1);
    UnitType* capturer = Add(2, TROOPER, 2);
    UnitType* plane = Add(3, HUMAN_PLANE, 1);
    UnitType* truck = Add(4, TANK, 1);
    UnitType* visitor = Add(5, MACHINE_PLANE, 2);
    UnitType* elsewhere = Add(6, HUMAN_PLANE, 1);
    // The three share a host but differ in what matters: the truck is no aircraft, and the visitor
    // already belongs to the capturer. Only the plane may change owner, lose its selection and be
    // marked as captured.
    for (UnitType* unit : {plane, truck, visitor}) {
        unit->host = airfield;
        unit->selected = 1;
    }
    TransferHostedAircraft(airfield, capturer);
    EXPECT_EQ(plane->owner, 2);
    EXPECT_EQ(plane->selected, 0);
    EXPECT_TRUE(plane->flags & UNIT_CAPTURED);
    for (const UnitType* unit : {truck, elsewhere})
        EXPECT_EQ(unit->owner, 1) << unit->guid;
    EXPECT_EQ(truck->selected, 1);
    EXPECT_EQ(visitor->selected, 1);
    EXPECT_FALSE(visitor->flags & UNIT_CAPTURED);
}

TEST_F(HostingTest, TheSmallFinders)
{
    EXPECT_EQ(FindUnitOfTypeAndOwner(TANK, 1), nullptr);
    EXPECT_EQ(IsAnyUnitNear(0, 0, nullptr), 0);
    UnitType* tank = Add(1, TANK, 1, 10000, 10000);
    Add(2, TANK, 2);
    Add(3, TANK, 1)->hitPoints = 0;
    EXPECT_EQ(FindUnitOfTypeAndOwner(TANK, 1), tank);
    EXPECT_EQ(GuidOf(FindUnitOfTypeAndOwner(TANK, 2)), 2u);
    EXPECT_EQ(FindUnitOfTypeAndOwner(TROOPER, 1), nullptr);
    struct Case {
        i32 x, y;
        const UnitType* except;
        int near;
    } cases[] = {
        {12999, 7001, nullptr, 1}, {13000, 10000, nullptr, 0}, {10000, 13000, nullptr, 0},
        {10000, 10000, tank, 0},   {-2999, 2999, nullptr, 1},
    };
    // Nearness is judged on each axis separately, below 3000. The point (12999, 7001) is 2999 off
    // on both axes and counts, though it is over 4200 away in a straight line; exactly 3000 on one
    // axis does not. The last point is far from the tank and matches a unit left at the default
    // position.
    for (const Case& c : cases)
        EXPECT_EQ(IsAnyUnitNear(c.x, c.y, c.except), c.near) << c.x << "," << c.y;
}

TEST_F(HostingTest, EachOwnerTakesTheSideOfItsUnitsTypes)
{
    // The sides start out opposite to the expected ones, so a player that is not updated fails the
    // test.
    players[1].hardwareType = SIDE_MACHINE;
    players[2].hardwareType = SIDE_HUMAN;
    players[0].hardwareType = SIDE_HUMAN;
    Add(1, TANK, 1);
    Add(2, WALKER, 2);
    Add(3, 150, 0);
    SetSidesFromUnits();
    EXPECT_EQ(players[1].hardwareType, SIDE_HUMAN);
    EXPECT_EQ(players[2].hardwareType, SIDE_MACHINE);
    EXPECT_EQ(players[0].hardwareType, SIDE_MACHINE);
}

} // namespace
