/*
 * Hands unit records straight to LoadUnitSection through ReadUnitSection, without a map file
 * around them, and checks the units made from them and the lines logged. The second list holds
 * contained units, which a carrier or airfield claims by having their guid in a cargo slot.
 * Players, network settings and the current mission are globals that change what the reader does,
 * so the tests set them before the read. Units are then looked up by guid, where null means that
 * none was made.
 */
#include "world/map_fixture.h"

namespace {

// The type numbers as the records store them.
enum : u8 { TANK = 2, TROOPER = 25, GUNSHIP = 20, AIRFIELD = 35, CENTRE = 43, APC = 0, NEUTRAL_CENTRE = 92 };

TEST_F(MapTest, ANetworkGameForTwoSkipsThePlayersAboveIt)
{
    networkGame = 2;
    KrmUnitType apc = Unit(1, APC, 3);
    // The cargo slot holds the guid of the contained trooper, which belongs to player 3 as well
    // and is skipped too.
    apc.cargo[0] = 2;
    ASSERT_EQ(ReadUnitSection(3, {Unit(10, TANK, 1), apc, Unit(11, TANK, 4), Unit(12, TANK, 2)},
                              {Unit(2, TROOPER, 3), Unit(3, TROOPER, 2)}),
              1);
    // Units 10 and 12 and the contained unit 3 are left. Unit 3 is in no cargo slot, but its
    // player is allowed.
    EXPECT_EQ(unitCount, 3);
    EXPECT_EQ(FindUnitByGuid(1), nullptr);
    EXPECT_EQ(FindUnitByGuid(2), nullptr);
    EXPECT_TRUE(Logged("Skipping player 3 unit (type 0, guid 0x1)\n"));
    EXPECT_TRUE(Logged("Skipping player 3 contained unit (type 25, guid 0x2)\n"));
}

TEST_F(MapTest, HealthMinesAndContainedUnits)
{
    // Health in a record is a percentage, so 50 gives half of the type's maximum.
    KrmUnitType apc = Unit(1, APC, 1, "", 50);
    apc.cargo[2] = 2;
    ASSERT_EQ(ReadUnitSection(3, {apc, Unit(4, TANK, 1, "", 0), Unit(5, 86, 2)}, {Unit(2, TROOPER, 1, "", 0)}), 1);
    UnitType* carrier = FindUnitByGuid(1);
    UnitType* tank = FindUnitByGuid(4);
    UnitType* mine = FindUnitByGuid(5);
    UnitType* troop = FindUnitByGuid(2);
    ASSERT_TRUE(carrier && tank && mine && troop);
    EXPECT_EQ(carrier->hitPoints, unitBalance[APC].maxHealth / 2);
    EXPECT_EQ(tank->hitPoints, 1);  // a map unit keeps at least one
    EXPECT_EQ(troop->hitPoints, 0); // a contained unit does not
    EXPECT_EQ(troop->inCarrier, 1);
    EXPECT_EQ(troop->x, carrier->x);
    EXPECT_EQ(carrier->cargo[2], 2u);
    EXPECT_EQ(carrier->flags & UNIT_PLACED, UNIT_PLACED);
    EXPECT_EQ(troop->flags & UNIT_PLACED, 0u);
    EXPECT_EQ(mine->type, UTYPE_LANDMINE);
    // The mine's record names player 2. The load moves that number into fuel and leaves the mine
    // itself to player 0.
    EXPECT_EQ(mine->owner, 0);
    EXPECT_EQ(mine->fuel, 2);
}

TEST_F(MapTest, AnAircraftInAnAirfieldsCargoSlotIsParkedOnThatPad)
{
    KrmUnitType airfield = Unit(1, AIRFIELD, 1);
    airfield.cargo[3] = 9;
    // No cargo slot names this aircraft, so it has no container. That is logged, but the unit is
    // still made and counts as carried.
    KrmUnitType lost = Unit(8, GUNSHIP, 1);
    ASSERT_EQ(ReadUnitSection(3, {airfield}, {Unit(9, GUNSHIP, 1), lost}), 1);
    UnitType* host = FindUnitByGuid(1);
    UnitType* plane = FindUnitByGuid(9);
    ASSERT_TRUE(host && plane);
    EXPECT_EQ(plane->inCarrier, 0);
    EXPECT_EQ(plane->padSlot, 3);
    EXPECT_EQ(plane->host, host);
    EXPECT_EQ(plane->flags & (UNIT_ONPAD | UNIT_LANDED), (u32)(UNIT_ONPAD | UNIT_LANDED));
    // Pad 3 is marked as taken by bit 3, the value 8.
    EXPECT_EQ(host->padBits, 1 << 3);
    // The slot is emptied because the aircraft now stands on the pad and is no longer cargo.
    EXPECT_EQ(host->cargo[3], 0u);
    EXPECT_EQ(FindUnitByGuid(8)->inCarrier, 1);
    EXPECT_TRUE(Logged("** ERROR: (LoadUnitSection) Could not find container for air unit\n"));
}

TEST_F(MapTest, UnitsThatCannotBeMadeAreSkippedAndTheRestLoad)
{
    // One record for each fault: a type that cannot be made and a player out of range, first among
    // the map's units and then among the contained ones.
    KrmUnitType carrier = Unit(1, APC, 1);
    carrier.cargo[0] = 77;
    KrmUnitType airfield = Unit(3, AIRFIELD, 1);
    airfield.cargo[1] = 78;
    ASSERT_EQ(ReadUnitSection(3, {Unit(70, 250, 1, "Ghost"), Unit(71, TANK, 9), carrier, airfield},
                              {Unit(77, 230, 1), Unit(78, GUNSHIP, 7)}),
              1);
    EXPECT_EQ(unitCount, 2);
    // The log gives guids in hexadecimal: 70 is 0x46, 71 is 0x47 and 78 is 0x4e.
    EXPECT_TRUE(Logged("LoadUnitSection: Skipped unit 0x46 (type 250, player 1)\n"));
    EXPECT_TRUE(Logged("LoadUnitSection: Skipped unit 0x47 (type 2, player 9)\n"));
    EXPECT_TRUE(Logged("LoadUnitSection: Skipped unit 0x4e (type 20, player 7)\n"));
    // A name is listed even when its unit is skipped, so a guid found by name may belong to no
    // unit and the lookup by guid has to be checked for null.
    EXPECT_EQ(FindNamedUnitGuid("Ghost"), 70u);
    EXPECT_EQ(FindUnitByGuid(70), nullptr);
}

TEST_F(MapTest, NamedUnitsAreFoundWithoutRegardToCaseFirstAddedFirst)
{
    ASSERT_EQ(ReadUnitSection(3, {Unit(1, TANK, 1, "Alpha"), Unit(2, TANK, 1, "ALPHA"), Unit(3, TANK, 1, "Beta")}), 1);
    EXPECT_EQ(FindNamedUnitGuid("alpha"), 1u);
    EXPECT_EQ(FindNamedUnitGuid("BETA"), 3u);
    // Zero means that no unit has the name.
    EXPECT_EQ(FindNamedUnitGuid("Gamma"), 0u);
    EXPECT_TRUE(Logged("** FindNamedUnitGuid: Could not find GUID for unit 'Gamma'\n"));
    EXPECT_TRUE(Logged("Adding unit 'Alpha' to named list (type 2, guid 0x1 (1))...\n"));
    RemoveForSpecialTreatment("beta");
    UnitType* beta = FindUnitByGuid(3);
    // The unit stays in the list; it is only hidden and moved away, to x 0 and height 36863.
    EXPECT_EQ(beta->x, 0);
    EXPECT_EQ(beta->z, 36863);
    EXPECT_EQ(beta->flags & (UNIT_INVULNERABLE | UNIT_AUTOCONTROL | UNIT_HIDDEN),
              (u32)(UNIT_INVULNERABLE | UNIT_AUTOCONTROL | UNIT_HIDDEN));
    RemoveForSpecialTreatment("Delta");
    EXPECT_TRUE(Logged("** Could not find 'Delta' unit for special treatment!\n"));
}

TEST_F(MapTest, ComputerCentresGetTheirMoney)
{
    ASSERT_EQ(ReadUnitSection(3, {Unit(1, CENTRE, 1), Unit(2, 88, 2), Unit(3, NEUTRAL_CENTRE, 0)}), 1);
    EXPECT_EQ(FindUnitByGuid(1)->special[0], 12345);
    EXPECT_EQ(FindUnitByGuid(1)->special[2], 12345);
    // Player 2's centre ignores the 12345 in its record and draws a random sum instead, so only
    // the range can be checked.
    i32 random = FindUnitByGuid(2)->special[0];
    EXPECT_GE(random, 5000);
    EXPECT_LE(random, 15000);
    EXPECT_TRUE(Logged("AI Computer centre money set to "));
}

TEST_F(MapTest, TheNeutralCentresShareTheirMoneyWhenThePlayerCountsDiffer)
{
    players[2].aiControlled = 0;
    networkGame = 2;
    networkPlayerCount = 2, mapRecommendedPlayers = 4;
    KrmUnitType rich = Unit(1, NEUTRAL_CENTRE, 0), poor = Unit(2, NEUTRAL_CENTRE, 0);
    // Together 4001. Both centres end with half of it, rounded down to 2000.
    rich.money = 3000, poor.money = 1001;
    ASSERT_EQ(ReadUnitSection(3, {rich, poor}), 1);
    EXPECT_EQ(FindUnitByGuid(1)->special[0], 2000);
    EXPECT_EQ(FindUnitByGuid(2)->special[2], 2000);
}

TEST_F(MapTest, TheCampaignSetUpRows)
{
    // Each row names a side, a mission and a unit that the mission treats specially. The unit is
    // written as type stored and must end up as type, with flagsSet on and flagsClear off. Money 0
    // means that the sum is not checked.
    struct {
        u8 side;
        i16 mission;
        const char* name;
        u32 flagsSet;
        u32 flagsClear;
        u8 stored, type;
        i32 money;
    } cases[] = {
        {SIDE_HUMAN, 5, "FirstBridge", UNIT_DESTROYABLEBRIDGE, 0, TANK, TANK, 0},
        {SIDE_HUMAN, 12, "BurnOil02", UNIT_BIGBURNINGWELL | UNIT_INVULNERABLE, UNIT_BURNINGWELL, 136, 136, 0},
        {SIDE_HUMAN, 14, "hostage07", UNIT_INDISGUISE | UNIT_HIDDEN, 0, TROOPER, TROOPER, 0},
        {SIDE_MACHINE, 3, "Villager2", UNIT_INDISGUISE | UNIT_SPECIALVISIBLE, 0, 70, 25, 0},
        {SIDE_MACHINE, 4, "VEQ", UNIT_INVULNERABLE, 0, TANK, UTYPE_VEQ, 0},
        {SIDE_MACHINE, 14, "Bridge1", UNIT_DESTROYABLEBRIDGE, UNIT_INVULNERABLE, 117, 117, 0},
        {SIDE_MACHINE, 2, "Comp01", 0, 0, 88, 88, 15000},
        {SIDE_MACHINE, 11, "CompCentre", 0, 0, 88, 88, 110000},
    };
    for (const auto& c : cases) {
        SetupComputerGamePlayers("Ann", "Ann", c.side);
        gameSave.currLevel = c.mission;
        ASSERT_EQ(ReadUnitSection(3, {Unit(1, c.stored, 2, c.name)}), 1) << c.name;
        UnitType* unit = FindUnitByGuid(1);
        ASSERT_NE(unit, nullptr) << c.name;
        // Masking with both sets and comparing with flagsSet alone tests in one step that the
        // first are on and the second are off.
        EXPECT_EQ(unit->flags & (c.flagsSet | c.flagsClear), c.flagsSet) << c.name;
        EXPECT_EQ(unit->type, c.type) << c.name;
        // When the type changes, as from 70 to 25 for "Villager2", the info pointer has to change
        // with it.
        EXPECT_EQ(unit->info, &unitInfo[c.type]) << c.name;
        if (c.money) {
            EXPECT_EQ(unit->special[0], c.money) << c.name;
        }
        FreeLevel(&level);
        StartLevel();
    }
    // The hostage of the human side's mission 14 changes to player 1.
    SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
    gameSave.currLevel = 14;
    ASSERT_EQ(ReadUnitSection(3, {Unit(1, TROOPER, 2, "hostage07")}), 1);
    EXPECT_EQ(FindUnitByGuid(1)->owner, 1);
    gameSave.currLevel = 9;
    // A mission without special units still loads, even from an empty section; the line shows side
    // 0 and mission 9.
    ASSERT_EQ(ReadUnitSection(3, {}), 1);
    EXPECT_TRUE(Logged("** No special units handled for mission 0:9\n"));
}

TEST_F(MapTest, AUnitSectionAboveVersionThreeIsRefused)
{
    EXPECT_EQ(ReadUnitSection(4, {}), 0);
    EXPECT_TRUE(Logged("LoadUnitSection: Unknown unit section version 4\n"));
    EXPECT_EQ(unitCount, 0);
}

} // namespace
