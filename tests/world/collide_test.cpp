/*
 * Checks the search for the unit that a mover runs into, in its live and display forms. The live
 * form also acts: it knocks down fences and sets off mines, and mines near an exploding one get a
 * delay that PollUnits counts down. The display form works on copies and leaves the game
 * unchanged. Since the live search changes units, the tests reset or remove them between cases,
 * and they copy to the display again after each change the copies should show.
 */
#include "spots_fixture.h"

#include "session/camera.h"
#include "orders/units.h"
#include "world/collide.h"

namespace {

struct CollideTest : SpotTest {
    void SetUp() override
    {
        SpotTest::SetUp();
        // Mine explosions set this global, and it would otherwise carry over from an earlier test.
        screenShake = 0;
    }
    // A mover facing +y (heading 0) at (20000, 20000), with its box
    // x -200..200, y -300..300.
    UnitType* Mover(u8 type = SPOT_TANK, u8 owner = 1) { return Place(type, 20000, 20000, 0, owner); }
};

TEST_F(CollideTest, AGroundVehicleFlattensAStandingFenceThatStopsATroop)
{
    // The tank's front edge is at 20300 and the fence stands 10 further on, close enough to be
    // flattened. The result is null because a flattened fence does not stop the tank.
    UnitType* tank = Mover();
    UnitType* fence = Place(SPOT_FENCE, 20000, 20310);
    EXPECT_EQ(FindCollidingUnit(tank, nullptr, 0), nullptr);
    EXPECT_EQ(fence->pitch, 1) << "the tank is behind the fence's forward side";
    fence->pitch = 0;
    // A half turn, with 1440 to the full circle. The sign of the pitch is relative to the fence's
    // own heading, so it flips though the tank has not moved.
    fence->heading = 720;
    EXPECT_EQ(FindCollidingUnit(tank, nullptr, 0), nullptr);
    EXPECT_EQ(fence->pitch, -1) << "the tank is ahead of a fence turned round";
    fence->pitch = 0;
    // The tank would be found by the troop's search, so it has to go before the fence can be
    // tested alone.
    RemoveUnit(tank);
    UnitType* troop = Place(SPOT_TROOP, 20000, 20280);
    EXPECT_EQ(FindCollidingUnit(troop, nullptr, 0), fence);
    fence->pitch = 1;
    EXPECT_EQ(FindCollidingUnit(troop, nullptr, 0), nullptr) << "nothing is stopped by a fallen fence";
}

TEST_F(CollideTest, TroopsNeverCollideWithTroops)
{
    UnitType* troop = Place(SPOT_TROOP, 20000, 20000);
    Place(SPOT_TROOP, 20000, 20010);
    EXPECT_EQ(FindCollidingUnit(troop, nullptr, 0), nullptr);
    // The nearer troop is still in place, so finding the tank shows that the search passes over
    // troops and goes on.
    UnitType* tank = Place(SPOT_TANK, 20000, 20100);
    EXPECT_EQ(FindCollidingUnit(troop, nullptr, 0), tank);
}

TEST_F(CollideTest, ABuildingStopsAUnitOnlyWithAMarginAndThenCounts350Larger)
{
    UnitType* tank = Mover();
    // Building box y -600..600: its near edge touches the tank's front at 20300.
    UnitType* building = AddBuilding(20000, 20900);
    // The boxes touch at 20900 - 600 = 20300, yet with margin 0 the building does not count.
    EXPECT_EQ(FindCollidingUnit(tank, nullptr, 0), nullptr);
    EXPECT_EQ(FindCollidingUnit(tank, nullptr, 1), building);
    building->y = 21250; // 350 further: the grown box still meets the tank's
    EXPECT_EQ(FindCollidingUnit(tank, nullptr, 1), building);
    // The grown box now starts at 21252 - 600 - 350 = 20302, two units past the tank's front.
    building->y = 21252;
    EXPECT_EQ(FindCollidingUnit(tank, nullptr, 1), nullptr);
}

TEST_F(CollideTest, WhoIsACandidate)
{
    // The tank behind covers y 19200..19800 and overlaps the mover's 19700..20300, so it is left
    // out for its direction, not its distance. The one beside has dy 0, which still counts as
    // being in the way.
    struct {
        const char* what;
        u8 type;
        i32 dx, dy;
        u32 flags;
        u8 inCarrier;
        i16 hitPoints;
        int collides;
    } cases[] = {
        {"a tank ahead", SPOT_TANK, 0, 500, 0, 0, 100, 1},
        {"a tank behind", SPOT_TANK, 0, -500, 0, 0, 100, 0},
        {"a tank beside, level with it", SPOT_TANK, 350, 0, 0, 0, 100, 1},
        {"a destroyed tank", SPOT_TANK, 0, 500, UNIT_AUTOCONTROL, 0, 100, 0},
        {"a carried tank", SPOT_TANK, 0, 500, 0, 1, 100, 0},
        {"a submerged unit", SPOT_TANK, 0, 500, UNIT_SUBMERGED, 0, 100, 0},
        {"a dead troop", SPOT_TROOP, 0, 300, 0, 0, 0, 0},
        {"a live troop", SPOT_TROOP, 0, 300, 0, 0, 10, 1},
        {"6001 away", SPOT_TANK, 0, 6001, 0, 0, 100, 0},
    };
    for (const auto& c : cases) {
        UnitType* tank = Mover();
        UnitType* other = Place(c.type, 20000 + c.dx, 20000 + c.dy);
        // Assigned, not or-ed in, so the row's flags are the only ones set.
        other->flags = c.flags;
        other->inCarrier = c.inCarrier;
        other->hitPoints = c.hitPoints;
        EXPECT_EQ(FindCollidingUnit(tank, nullptr, 0) == other, c.collides == 1) << c.what;
        // Ignoring the other unit must give null in each row, which also shows that nothing is
        // left over from the row before.
        EXPECT_EQ(FindCollidingUnit(tank, other, 0), nullptr) << c.what << ", ignored";
        CopyToDisplay();
        EXPECT_EQ(FindCollidingDisplayUnit(DisplayCopyOf(tank), nullptr, 0) == DisplayCopyOf(other), c.collides == 1)
            << c.what << ", display copies";
        // Both go before the next row, or its mover would meet this row's units.
        RemoveUnit(other);
        RemoveUnit(tank);
    }
}

TEST_F(CollideTest, AUnitWithoutAModelMeetsNothing)
{
    // The tank 100 away would overlap a mover that had a box; without a model there is nothing to
    // compare, in either form.
    UnitType* shapeless = Place(TEST_CLASS_ROW + 1, 20000, 20000);
    Place(SPOT_TANK, 20000, 20100);
    EXPECT_EQ(FindCollidingUnit(shapeless, nullptr, 0), nullptr);
    CopyToDisplay();
    EXPECT_EQ(FindCollidingDisplayUnit(DisplayCopyOf(shapeless), nullptr, 0), nullptr);
}

TEST_F(CollideTest, AUnitOnADeckPassesOverItAndAShipPassesUnder)
{
    UnitType* deck = Place(SPOT_DECK, 20000, 20500, 0, 0);
    deck->z = 100;
    UnitType* tank = Mover();
    tank->z = 300 - 127; // above 100 + 200 - 128
    EXPECT_EQ(FindCollidingUnit(tank, nullptr, 0), nullptr);
    // 172 is the limit itself and does not count as above it, so one unit of height separates
    // passing from colliding.
    tank->z = 300 - 128;
    EXPECT_EQ(FindCollidingUnit(tank, nullptr, 0), deck);
    UnitType* ship = Mover(SPOT_SHIP);
    // The ship stands exactly where the tank does and also touches the deck, so finding the tank
    // shows that the deck was passed over.
    EXPECT_EQ(FindCollidingUnit(ship, nullptr, 0), tank) << "the deck is not in a ship's way";
    EXPECT_EQ(IsAboveDeck(tank, tank), 0) << "a model without sub-boxes is no deck";
}

TEST_F(CollideTest, WhichMinesGoOff)
{
    // Player 2 is hostile to player 1 and player 3 is an ally. The table uses this to show that an
    // allied land mine spares a unit while an allied sea mine does not.
    players[2].allies[1] = 0;
    players[3].allies[1] = 1;
    // The reach is 700 for a land mine and 2250 for a sea mine, and the limit itself is outside:
    // 699 and 2249 set one off, 700 and 2250 do not.
    struct {
        const char* what;
        u8 mine, layer;
        u8 moverType, moverOwner, action;
        i32 distance;
        int goesOff;
    } cases[] = {
        {"an enemy land mine at 699", SPOT_LAND_MINE, 2, SPOT_TANK, 1, 0, 699, 1},
        {"an enemy land mine at 700", SPOT_LAND_MINE, 2, SPOT_TANK, 1, 0, 700, 0},
        {"an allied player's land mine", SPOT_LAND_MINE, 3, SPOT_TANK, 1, 0, 100, 0},
        {"its own land mine", SPOT_LAND_MINE, 1, SPOT_TANK, 1, 0, 100, 0},
        {"a sapper", SPOT_LAND_MINE, 2, SPOT_SAPPER, 1, 0, 100, 0},
        {"a neutral unit", SPOT_LAND_MINE, 2, SPOT_TANK, 0, 0, 100, 0},
        {"a unit leaving", SPOT_LAND_MINE, 2, SPOT_TANK, 1, 13, 100, 0},
        {"an allied ship on a sea mine", SPOT_SEA_MINE, 3, SPOT_SHIP, 1, 0, 2249, 1},
        {"a ship at 2250", SPOT_SEA_MINE, 2, SPOT_SHIP, 1, 0, 2250, 0},
        {"a minesweeper", SPOT_SEA_MINE, 2, SPOT_MINESWEEPER, 1, 0, 100, 0},
    };
    for (const auto& c : cases) {
        UnitType* mover = Mover(c.moverType, c.moverOwner);
        mover->action = c.action;
        UnitType* mine = Place(c.mine, 20000 + c.distance, 20000, 0, 0);
        // A mine keeps the player who laid it in fuel. Its owner is 0 here, so the friend or foe
        // test has to read fuel.
        mine->fuel = c.layer;
        screenShake = 0;
        EXPECT_EQ(FindCollidingUnit(mover, nullptr, 0), nullptr) << c.what << ": a mine never stops a unit";
        EXPECT_EQ((mine->flags & UNIT_DESTROYED) != 0, c.goesOff == 1) << c.what;
        // A land mine shakes the screen by 8 and a sea mine by 10; a mine that stays quiet must
        // leave the 0 set above.
        EXPECT_EQ(screenShake, c.goesOff ? (c.mine == SPOT_LAND_MINE ? 8 : 10) : 0) << c.what;
        RemoveUnit(mine);
        RemoveUnit(mover);
    }
}

TEST_F(CollideTest, MinesInARowGoOffInAChain)
{
    players[2].allies[1] = 0;
    UnitType* mines[4];
    for (int i = 0; i < 4; i++) {
        // The first mine is 500 from the tank, within the 700 reach, and the second is 1500 away,
        // so the second can go off only through the chain.
        mines[i] = Place(SPOT_LAND_MINE, 20500 + 1000 * i, 20000, 0, 0);
        mines[i]->fuel = 2;
    }
    mines[3]->y += 1201; // out of reach of the third
    UnitType* tank = Mover();
    FindCollidingUnit(tank, nullptr, 0);
    EXPECT_NE(mines[0]->flags & UNIT_DESTROYED, 0u);
    // Each link adds 5 to the delay: the second mine waits 5 polls, and the third, 1000 further
    // on, 5 + 5 = 10. A delay of 0 means that none is pending.
    EXPECT_EQ(GetMineDelay(mines[1]), 5);
    EXPECT_EQ(GetMineDelay(mines[2]), 10);
    EXPECT_EQ(GetMineDelay(mines[3]), 0);
    // The unit poll counts the delays down and sets each off at 0; a mine
    // gone off leaves the list at the next poll.
    u32 second = mines[1]->guid, third = mines[2]->guid, fourth = mines[3]->guid;
    // A guid that is no longer found counts as gone off, so the check holds both in the poll of
    // the explosion and after removal.
    auto goneOff = [](u32 guid) {
        const UnitType* mine = FindUnitByGuid(guid);
        return !mine || (mine->flags & UNIT_DESTROYED);
    };
    for (int frame = 1; frame <= 11; frame++) {
        PollUnits();
        EXPECT_EQ(goneOff(second), frame >= 5) << frame;
        EXPECT_EQ(goneOff(third), frame >= 10) << frame;
        // The second mine goes off in poll 5 and is still listed then; poll 6 removes it.
        EXPECT_EQ(FindUnitByGuid(second) == nullptr, frame >= 6) << frame;
    }
    EXPECT_NE(FindUnitByGuid(fourth), nullptr);
}

TEST_F(CollideTest, TheDisplayFormPassesMinesAndChangesNothing)
{
    players[2].allies[1] = 0;
    UnitType* tank = Mover();
    UnitType* mine = Place(SPOT_LAND_MINE, 20100, 20000, 0, 0);
    mine->fuel = 2;
    UnitType* fence = Place(SPOT_FENCE, 20000, 20310);
    CopyToDisplay();
    // The live form would set off the mine 100 away and flatten the fence; here neither may
    // change, and the standing fence does not stop the tank.
    EXPECT_EQ(FindCollidingDisplayUnit(DisplayCopyOf(tank), nullptr, 0), nullptr);
    EXPECT_EQ(DisplayCopyOf(fence)->pitch, 0);
    EXPECT_EQ(mine->flags & UNIT_DESTROYED, 0u);
    // With a margin a fallen fence is in the display copies' way, though
    // not the live list's.
    fence->pitch = 1;
    // The copies still hold the standing fence, so the new pitch has to be copied before it can be
    // seen.
    CopyToDisplay();
    EXPECT_EQ(FindCollidingDisplayUnit(DisplayCopyOf(tank), nullptr, 0), nullptr);
    EXPECT_EQ(FindCollidingDisplayUnit(DisplayCopyOf(tank), nullptr, 1), DisplayCopyOf(fence));
    // The live call comes last because it would set off the mine, which has been checked as
    // untouched above.
    EXPECT_EQ(FindCollidingUnit(tank, nullptr, 1), nullptr);
}

TEST_F(CollideTest, ClearingARouteFreesItButAPadBoundUnitKeepsItOffItsPad)
{
    // The tank loses its route at the first call. The other two types keep theirs until UNIT_ONPAD
    // is set, and the second call then clears it.
    for (u8 type : {(u8)SPOT_TANK, (u8)UTYPE_GRATAR, (u8)UTYPE_PHOENX}) {
        UnitType* unit = Place(type, 1000, 1000);
        unit->waypoints = (WaypointType*)AllocMem(sizeof(WaypointType) * 2, "route", __FILE__, __LINE__);
        unit->waypointCount = 2;
        unit->waypointIndex = 1;
        ClearUnitRoute(unit);
        EXPECT_EQ(unit->waypoints == nullptr, type == SPOT_TANK) << (int)type;
        unit->flags |= UNIT_ONPAD;
        // For the tank this second call finds the route already gone, so clearing must work on a
        // null pointer and still leave index -1 and count 0.
        ClearUnitRoute(unit);
        EXPECT_EQ(unit->waypoints, nullptr);
        EXPECT_EQ(unit->waypointIndex, -1);
        EXPECT_EQ(unit->waypointCount, 0);
    }
}

} // namespace
