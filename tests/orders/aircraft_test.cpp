// Aircraft: pads, take-off and landing, fuel and the trip home, arrivals
// from the map's edge, and the delivery craft.
#include "orders_fixture.h"

#include "orders/aircraft.h"
#include "orders/production.h"
#include "world/unitaction.h"
#include "world/unitparams.h"
#include "orders/units.h"
#include "world/heights.h"
#include "world/pads.h"

namespace {

enum : u8 { O_APC = UTYPE_HETANKB };
enum : u32 { G_PLANE = 0x90, G_CRAFT = 0x91 };

struct AircraftTest : OrdersTest {
    void SetUp() override
    {
        OrdersTest::SetUp();
        Cast();
        localPlayer = 1;
    }
    // The flight state is byte 3 of parameter 3. The tests below meet 0 when cruising or landed, 1
    // for take-off and also for the trip to a pad, 2 without a home, 6 when falling, 8 for a
    // delivery craft seeking a factory and 9 for the quiet way home.
    static u8 FlightByte(const UnitType* unit) { return GetUnitParamByte(unit, 3, 3); }
    static UnitType* Parked(u32 guid, u8 type, i8 slot)
    {
        // The airfield's padBits stay untouched: they mark a pad in use during take-off or
        // landing. A parked plane takes its pad through host and padSlot, which is how six of
        // these fill the airfield in a later test.
        UnitType* airfield = U(G_AIRFIELD);
        i32 x, y, z;
        FindPadPosition(airfield, slot, &x, &y, &z);
        UnitType* plane = AddUnit(guid, type, 1, x, y, z, 0, 0, 0);
        plane->host = airfield;
        plane->padSlot = slot;
        plane->flags |= UNIT_ONPAD | UNIT_LANDED;
        return plane;
    }
    // Frames of the first and second passes of the poll for the one unit.
    static void Fly(UnitType* unit, i32 frames)
    {
        // The flag is tested after the fuel poll, so a plane that is sent home by it starts its
        // automatic flight in the same frame.
        for (i32 i = 0; i < frames; i++, gframecount++) {
            MoveAircraftStep(unit);
            AircraftFuelPoll(unit);
            if (unit->flags & UNIT_AUTOCONTROL)
                PollAutoAction(unit);
        }
    }
};

TEST_F(AircraftTest, PadsLieRoundTheirHostTurnedByItsHeading)
{
    UnitType* airfield = U(G_AIRFIELD);
    // Pad 0 lies at 1600,1968 from the host. A quarter turn takes x,y to y,-x, which gives
    // 1968,-1600.
    const struct {
        i32 heading, slot, x, y, height;
    } cases[] = {
        {0, 0, 5000 + 1600, 15000 + 1968, 0},
        {360, 0, 5000 + 1968, 15000 - 1600, 0}, // a quarter turn
        {0, 5, 5000 + 1600, 15000 - 1920, 0},
    };
    for (const auto& c : cases) {
        airfield->heading = c.heading;
        i32 x, y, z;
        EXPECT_EQ(FindPadPosition(airfield, c.slot, &x, &y, &z), c.height);
        EXPECT_EQ(x, c.x) << c.heading << " " << c.slot;
        EXPECT_EQ(y, c.y) << c.heading << " " << c.slot;
    }
    i32 x, y, z;
    // The return value is the pad's height above its host, and z is the host's own z plus that
    // height.
    EXPECT_EQ(FindPadPosition(U(G_CENTRE), 0, &x, &y, &z), 2032) << "other hosts' pads are raised";
    EXPECT_EQ(z, U(G_CENTRE)->z + 2032);
}

TEST_F(AircraftTest, AHelicopterTakesOffClimbsFliesAndStops)
{
    UnitType* plane = Parked(G_PLANE, UTYPE_GUNSHP, 0);
    // Any value but 0 would do; it lets the later check see that the take-off put the frame back
    // to 0.
    plane->animFrame = 7;
    ASSERT_EQ(StartAirMove(ACTION_MOVE, plane, 20000, 15000), 1);
    EXPECT_EQ(FlightByte(plane), 1) << "take-off from the pad";
    Fly(plane, 1);
    EXPECT_EQ(plane->flags & UNIT_LANDED, 0u);
    EXPECT_NE(U(G_AIRFIELD)->padBits & 1, 0) << "the pad is in use while it lifts off";
    // z is taken after the first frame. The last counted frame only changes the state, so 11
    // frames, for example, would mean a climb of 320.
    i32 z = plane->z, frames = 0;
    for (; frames < 500 && FlightByte(plane) == 1; frames++)
        Fly(plane, 1);
    EXPECT_EQ(plane->z - z, 32 * (frames - 1)) << "32 a frame, then a frame to level off";
    EXPECT_GE(plane->z, GetGroundHeight(&level, plane->x, plane->y) + unitInfo[UTYPE_GUNSHP].altitude);
    EXPECT_EQ(FlightByte(plane), 0) << "cruising";
    EXPECT_EQ(U(G_AIRFIELD)->padBits, 0);
    EXPECT_EQ(plane->animFrame, 0) << "gear up";
    for (i32 i = 0; i < 2000 && plane->waypointIndex != -1; i++)
        Fly(plane, 1);
    EXPECT_EQ(plane->x, 20000);
    EXPECT_EQ(plane->y, 15000);
    EXPECT_EQ(plane->action, ACTION_NONE);
    EXPECT_EQ(plane->waypointIndex, -1) << "a helicopter stops flying at its goal";
}

TEST_F(AircraftTest, AJetInTheAirRefusesAMoveButTakesOffFromItsPad)
{
    UnitType* jet = Parked(G_PLANE, UTYPE_GRATAR, 1);
    EXPECT_EQ(StartAirMove(ACTION_MOVE, jet, 20000, 20000), 1);
    EXPECT_EQ(FlightByte(jet), 1);
    // The jet is put in the air by hand and its action cleared, so the refusals below come from
    // its being airborne and not from an order still running.
    jet->flags &= ~(UNIT_ONPAD | UNIT_LANDED);
    jet->action = ACTION_NONE;
    EXPECT_EQ(StartAirMove(ACTION_MOVE, jet, 10000, 10000), 0);
    EXPECT_EQ(StartAirMove(ACTION_MOVEQ, jet, 10000, 10000), 0);
    EXPECT_EQ(jet->routeGoalX, 20000) << "the refused move changes nothing";
    // An attack with the same goal is accepted, so the refusal depends on the kind of order, not
    // on the place.
    EXPECT_EQ(StartAirMove(ACTION_ATTACK, jet, 10000, 10000), 1) << "other flights are taken";
}

TEST_F(AircraftTest, FarFromItsHostItTurnsHomeWhenItsFuelFallsToTheTrip)
{
    // 10000 from its host at speed 100: (10000 / 100 / 48) x 650 / 256 + 4 = 9.
    unitInfo[UTYPE_GUNSHP].maxspeed = 100;
    UnitType* airfield = U(G_AIRFIELD);
    UnitType* plane = AddUnit(G_PLANE, UTYPE_GUNSHP, 1, airfield->x + 10000, airfield->y, 3000, 0, 0, 0);
    plane->host = airfield, plane->padSlot = 0;
    plane->waypointIndex = 0;
    plane->action = ACTION_MOVE;
    plane->fuel = 11;
    // The divisions are whole-number ones, left to right: 10000 / 100 / 48 is 2, 2 x 650 / 256 is
    // 5, and 4 more make 9. Fuel falls from 11 to 10, still above the trip, then to 9, where the
    // plane turns home.
    for (i32 fuel : {10, 9}) {
        gframecount = 48 * fuel;
        AircraftFuelPoll(plane);
        EXPECT_EQ(plane->fuel, fuel);
        EXPECT_EQ(plane->flags & UNIT_AUTOCONTROL, fuel == 9 ? UNIT_AUTOCONTROL : 0u) << "fuel " << fuel;
    }
    EXPECT_EQ(FlightByte(plane), 9) << "home, quietly";
    EXPECT_EQ(plane->action, ACTION_NONE);
    gframecount = 49;
    AircraftFuelPoll(plane);
    EXPECT_EQ(plane->fuel, 9) << "only on frames divisible by 48";
}

TEST_F(AircraftTest, AnAircraftOfSpeedZeroNeverTurnsHomeAndFallsWhenDry)
{
    // The trip estimate divides by the speed, so a speed of 0 needs a path of its own: no trip
    // home is ever begun.
    unitInfo[UTYPE_GUNSHP].maxspeed = 0;
    UnitType* plane = AddUnit(G_PLANE, UTYPE_GUNSHP, 1, 25000, 25000, 3000, 0, 0, 0);
    plane->host = U(G_AIRFIELD), plane->padSlot = 0;
    plane->fuel = 5;
    // Five polls, at frames 48 to 240, use up the five units. Reaching 0 does not yet bring the
    // plane down; the next poll, at 288, finds the tank empty and starts the fall.
    for (i32 i = 0; i < 5; i++) {
        gframecount = 48 * (i + 1);
        AircraftFuelPoll(plane);
        EXPECT_EQ(plane->flags & UNIT_AUTOCONTROL, 0u);
    }
    EXPECT_EQ(plane->fuel, 0);
    gframecount = 48 * 6;
    AircraftFuelPoll(plane);
    EXPECT_EQ(FlightByte(plane), 6) << "out of fuel it falls";
    EXPECT_NE(plane->flags & UNIT_AUTOCONTROL, 0u);
    for (i32 i = 0; i < 200 && plane->hitPoints > 0; i++)
        PollAutoAction(plane);
    EXPECT_EQ(plane->hitPoints, 0) << "it crashes";
}

TEST_F(AircraftTest, OnItsPadItRefuelsAndRepairs)
{
    UnitType* plane = Parked(G_PLANE, UTYPE_GUNSHP, 2);
    i32 most = unitInfo[UTYPE_GUNSHP].maxfuel;
    // The gain is not constant: 0 gains 4, 10 gains 3 and 69 gains 1. Near the top the fuel stops
    // exactly at the maximum and does not run past it.
    const struct {
        i32 fuel, after;
    } cases[] = {{0, 4}, {69, 70}, {10, 13}, {most - 2, most}, {most - 3, most}};
    for (const auto& c : cases) {
        plane->fuel = (u8)c.fuel;
        gframecount = 48;
        AircraftFuelPoll(plane);
        EXPECT_EQ(plane->fuel, c.after) << c.fuel;
    }
    plane->hitPoints = 10;
    // Repair is slower than refuelling: the poll at frame 96 adds no hit point, the one at 144
    // adds one.
    gframecount = 96;
    AircraftFuelPoll(plane);
    EXPECT_EQ(plane->hitPoints, 10);
    gframecount = 144;
    AircraftFuelPoll(plane);
    EXPECT_EQ(plane->hitPoints, 11);
}

TEST_F(AircraftTest, ANewAircraftFliesInFromTheEdgeAndLandsOnItsPad)
{
    UnitType* airfield = U(G_AIRFIELD);
    AirUnitArrival(airfield, UTYPE_GUNSHP);
    UnitType* plane = FindType(UTYPE_GUNSHP);
    ASSERT_NE(plane, nullptr);
    EXPECT_TRUE(Logged("Aircraft arriving at pad #0"));
    EXPECT_EQ(plane->fuel, unitInfo[UTYPE_GUNSHP].maxfuel * 75 / 100);
    EXPECT_EQ(plane->host, airfield);
    EXPECT_EQ(FlightByte(plane), 1);
    // The automatic flight clears its own flag on landing, which ends the loop; 3000 frames is
    // only a bound against one that never lands.
    for (i32 i = 0; i < 3000 && (plane->flags & UNIT_AUTOCONTROL); i++)
        Fly(plane, 1);
    i32 x, y, z;
    FindPadPosition(airfield, 0, &x, &y, &z);
    EXPECT_EQ(plane->x, x);
    EXPECT_EQ(plane->y, y);
    EXPECT_EQ(plane->z, z);
    EXPECT_NE(plane->flags & UNIT_LANDED, 0u);
    EXPECT_EQ(FlightByte(plane), 0);
    EXPECT_EQ(airfield->padBits, 0) << "the pad is free again";
    EXPECT_TRUE(Logged("AUTOACTION_AIRCRAFTRETURNLANDING"));
}

TEST_F(AircraftTest, AnArrivalWithoutAFreePadCirclesUntilABaseHasRoom)
{
    UnitType* airfield = U(G_AIRFIELD);
    for (i8 slot = 0; slot < 6; slot++)
        Parked(0xA0 + slot, UTYPE_GUNSHP, slot);
    AirUnitArrival(airfield, UTYPE_GUNSHP);
    EXPECT_TRUE(Logged("Aircraft has arrived but has no pad!"));
    // Seven gunships exist by now, so a search by type could return a parked one. The guid counter
    // gives the newest unit.
    UnitType* plane = FindUnitByGuid(GetUnitGuidCounter());
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->host, nullptr);
    gframecount = 0;
    PollAutoAction(plane);
    EXPECT_EQ(FlightByte(plane), 2) << "homeless";
    i32 heading = plane->heading;
    gframecount = 1;
    PollAutoAction(plane);
    // The heading falls by 16 a frame. Adding 1440 first keeps the remainder from going negative:
    // from 0 it goes to 1424.
    EXPECT_EQ(plane->heading, (heading + 1440 - 16) % 1440) << "circling";
    // Guid 0xA3 was parked in slot 3, so that is the slot the circling plane must be given.
    RemoveUnit(FindUnitByGuid(0xA3));
    gframecount = 32;
    PollAutoAction(plane);
    EXPECT_EQ(FlightByte(plane), 1) << "a pad has freed";
    EXPECT_EQ(plane->padSlot, 3);
}

TEST_F(AircraftTest, ADeliveryCraftDropsItsVehicleAndLeaves)
{
    UnitType* factory = U(G_FACTORY);
    // The craft starts level with the factory in x and far from it in y, so its flight is along y
    // alone.
    UnitType* craft = AddUnit(G_CRAFT, UTYPE_HUMDEL, 1, factory->x, 100, 3500, 0, 0, 0);
    craft->host = factory;
    craft->flags |= UNIT_AUTOCONTROL;
    SetDeliveryOrder(craft, O_APC, factory->x, factory->y);
    // The loop stops in the frame the vehicle appears, while the craft is still at the drop point;
    // that is why the pad bit can be seen set below.
    for (i32 i = 0; i < 3000 && !FindType(O_APC); i++, gframecount++)
        PollAutoAction(craft);
    UnitType* tank = FindType(O_APC);
    ASSERT_NE(tank, nullptr);
    EXPECT_TRUE(Logged("Landing 2"));
    EXPECT_EQ(tank->x, factory->x);
    EXPECT_EQ(tank->owner, 1);
    EXPECT_NE(factory->padBits & 1, 0) << "the factory's drop point is in use";
    for (i32 i = 0; i < 3000 && !(craft->flags & UNIT_DESTROYED); i++, gframecount++)
        PollAutoAction(craft);
    EXPECT_NE(craft->flags & UNIT_DESTROYED, 0u) << "gone at the far edge";
    EXPECT_EQ(factory->padBits, 0);
}

TEST_F(AircraftTest, ADeliveryCraftLosingItsFactoryDiesOrSearchesBeforeItFalls)
{
    UnitType* factory = U(G_FACTORY);
    UnitType* craft = AddUnit(G_CRAFT, UTYPE_HUMDEL, 1, factory->x, factory->y, 3500, 0, 0, 0);
    craft->host = factory;
    craft->flags |= UNIT_AUTOCONTROL;
    SetDeliveryOrder(craft, O_TANK, factory->x, factory->y);
    PollAutoAction(craft);
    ASSERT_EQ(GetUnitParamByte(craft, 3, 1), 1) << "lowering";
    // Only the hit points are taken, so the craft's host pointer still leads to a unit and the
    // next poll can see that it is dead.
    factory->hitPoints = 0;
    PollAutoAction(craft);
    EXPECT_EQ(craft->hitPoints, 0) << "it goes down with its factory";
    // Another craft with no factory of its owner left looks ten times.
    DestroyUnit(factory);
    // This craft has no host set and no factory is left to find, so its first poll goes straight
    // to the search, step 4 with flight state 8.
    UnitType* homeless = AddUnit(G_CRAFT + 1, UTYPE_HUMDEL, 1, 16000, 16000, 3500, 0, 0, 0);
    homeless->flags |= UNIT_AUTOCONTROL;
    SetDeliveryOrder(homeless, O_TANK, 0, 0);
    gframecount = 1;
    PollAutoAction(homeless);
    EXPECT_EQ(GetUnitParamByte(homeless, 3, 1), 4);
    // Ten looks over 200 frames come to one every 20. The state has to hold at 8 through frame 199
    // and change on frame 200 itself.
    for (i32 frame = 2; frame <= 200; frame++) {
        gframecount = frame;
        PollAutoAction(homeless);
        if (frame < 200) {
            ASSERT_EQ(FlightByte(homeless), 8) << frame;
        }
    }
    EXPECT_EQ(FlightByte(homeless), 6) << "after 200 frames it falls";
}

} // namespace
