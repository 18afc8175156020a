/*
 * Checks which actions a unit may take on a target and which one it takes by default.
 * GetAllowedActions answers with a bit mask and GetDefaultAction with a single code, both from the
 * table that InitUnitInfo completes in SetUp. The acting unit is a local copy made by Unit and
 * passed by address, while Show puts other units into the shared displayUnits array, where the
 * rules find bases, command centres and carried units. Both calls take the unit's row, the acting
 * player, the target's type and the target's owner, with NO_OWNER and NO_TARGET_TYPE for a missing
 * value.
 */
#include "fixture.h"

#include "session/players.h"
#include "mkdata/mkdata.h"
#include "render/anim.h"
#include "world/actionrules.h"
#include "world/units.h"

namespace {

// The completed table and a few display copies of units.
struct ActionsTest : UnitTableTest {
    void SetUp() override
    {
        UnitTableTest::SetUp();
        ASSERT_EQ(WriteDemoUnitRefs(root.path), 1);
        SetUnitInfoNames();
        InitUnitInfo();
        // Resetting the count is enough to forget earlier units, because Show clears a slot before
        // using it.
        displayUnitCount = 0;
    }
    void TearDown() override
    {
        FreeUnitInfo();
        FreeAnimatedComponents();
        UnitTableTest::TearDown();
    }
    // Returns the slot itself, so a caller can go on to change the listed unit, for instance to
    // set its hit points to 0.
    static UnitType& Show(u32 guid, u8 type, u8 owner)
    {
        UnitType& unit = displayUnits[displayUnitCount++];
        unit = UnitType{};
        unit.guid = guid;
        unit.type = type;
        unit.owner = owner;
        unit.hitPoints = 100;
        return unit;
    }
    static UnitType Unit(u8 type, u8 owner)
    {
        UnitType unit{};
        // The high base keeps these guids apart from the small ones given to Show: a tank of type
        // 2 gets 0x40000002.
        unit.guid = 0x40000000u + type;
        unit.type = type;
        unit.owner = owner;
        unit.hitPoints = 50;
        return unit;
    }
    static u32 Mask(std::initializer_list<ActionCode> codes)
    {
        u32 mask = 0;
        for (ActionCode code : codes)
            mask |= ActionBit(code);
        return mask;
    }
};

using A = ActionCode;

TEST_F(ActionsTest, TheTargetsOwnerCutsTheSet)
{
    // Without a standing depot of the same player, the return action would be missing from the
    // sets expected below.
    Show(1, 45, 1); // a repair depot to return to
    UnitType tank = Unit(2, 1);
    const u32 listed = unitInfo[UTYPE_METANKB].allowedActions[49];
    // Pins the starting set, since the cases below are all cuts of it. An enemy target removes
    // protect and return, an own target removes attack, and a neutral one is treated like an
    // enemy.
    ASSERT_EQ(listed, Mask({A::ACTION_ATTACK, A::ACTION_PROTECT, A::ACTION_STOP, A::ACTION_RETURN}));
    struct Case {
        const char* what;
        int owner, targetOwner;
        u32 mask;
    } cases[] = {
        {"no owner: the whole set", NO_OWNER, 2, listed},
        {"an enemy target", 1, 2, Mask({A::ACTION_ATTACK, A::ACTION_STOP})},
        {"an own target", 1, 1, Mask({A::ACTION_PROTECT, A::ACTION_STOP, A::ACTION_RETURN})},
        {"a neutral target", 1, 0, Mask({A::ACTION_ATTACK, A::ACTION_STOP})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetAllowedActions(&tank, 2, c.owner, 49, nullptr, c.targetOwner), c.mask) << c.what;
    EXPECT_EQ(GetAllowedActions(&tank, 2, 1, UTYPE_LANDSCAPE, nullptr, NO_OWNER),
              Mask({A::ACTION_MOVE, A::ACTION_MOVESLOW, A::ACTION_STOP}));
    EXPECT_EQ(GetDefaultAction(&tank, 2, 1, 49, nullptr, 2), A::ACTION_ATTACK);
    EXPECT_EQ(GetDefaultAction(&tank, 2, 1, 49, nullptr, 1), A::ACTION_PROTECT);
    EXPECT_EQ(GetDefaultAction(&tank, 2, 1, UTYPE_LANDSCAPE, nullptr, NO_OWNER), A::ACTION_MOVE);
    // Without a target type the set is that of every target together.
    u32 all = 0;
    // Joins the sets of all target types, which is what the call without a target type has to
    // give.
    for (u32 allowed : unitInfo[UTYPE_METANKB].allowedActions)
        all |= allowed;
    EXPECT_EQ(GetAllowedActions(&tank, 2, NO_OWNER, NO_TARGET_TYPE, nullptr, NO_OWNER), all);
    // A default needs a target: with none the answer is no action, although the allowed set is not
    // empty.
    EXPECT_EQ(GetDefaultAction(&tank, 2, 1, NO_TARGET_TYPE, nullptr, NO_OWNER), A::ACTION_NONE);
}

TEST_F(ActionsTest, MinesAreClearedOnlyByTheirClearers)
{
    for (int row = 0; row < UTYPE_NEUTRAL_FIRST; row++) {
        UnitType unit = Unit((u8)row, 1);
        // Of the rows checked here, two clear a land mine; for the others a mine is just a place
        // to move to.
        A expected = row == UTYPE_SAPPER || row == UTYPE_DEMDRN ? A::ACTION_CLEARMINE : A::ACTION_MOVE;
        // Rows without a model name are skipped, as nothing is expected of them.
        if (!unitInfo[row].modelName)
            continue;
        EXPECT_EQ(GetDefaultAction(&unit, row, 1, UTYPE_LANDMINE, nullptr, 0), expected) << row;
    }
    UnitType sweeper = Unit(17, 1);
    EXPECT_EQ(GetDefaultAction(&sweeper, 17, 1, UTYPE_SEAMINE, nullptr, 0), A::ACTION_CLEARMINE);
    UnitType seeker = Unit(62, 2);
    EXPECT_EQ(GetDefaultAction(&seeker, 62, 2, UTYPE_SEAMINE, nullptr, 0), A::ACTION_CLEARMINE);
    UnitType tank = Unit(2, 1);
    EXPECT_EQ(GetDefaultAction(&tank, 2, 1, UTYPE_SEAMINE, nullptr, 0), A::ACTION_MOVE);
}

TEST_F(ActionsTest, AUnitInDisguiseOccupiesWhereItWouldHack)
{
    UnitType agent = Unit(77, 2);
    EXPECT_EQ(GetDefaultAction(&agent, 77, 2, 92, nullptr, 0), A::ACTION_HACK);
    // The flag alone turns the default on the same target from hacking into occupying.
    agent.flags = UNIT_INDISGUISE;
    EXPECT_EQ(GetDefaultAction(&agent, 77, 2, 92, nullptr, 0), A::ACTION_OCCUPY);
    // Passing no owners turns the ownership cut off, so here the disguise alone is what removes
    // the hack action.
    EXPECT_FALSE(GetAllowedActions(&agent, 77, NO_OWNER, 92, nullptr, NO_OWNER) & ActionBit(A::ACTION_HACK));
    // An enemy's command centre cannot be hacked from outside the neutral set.
    agent.flags = 0;
    EXPECT_EQ(GetDefaultAction(&agent, 77, 2, 43, nullptr, 1), A::ACTION_STOP);
}

TEST_F(ActionsTest, BuildersNeedTheirCommandCentreForAdvancedBuildings)
{
    // One builder from each side, with player 1 owning the first and player 2 the second.
    for (int row : {30, 75}) {
        u8 owner = row == UTYPE_ENGEER ? 1 : 2;
        // The previous builder's command centres would otherwise still count.
        displayUnitCount = 0;
        UnitType builder = Unit((u8)row, owner);
        Show(5, row == UTYPE_ENGEER ? UTYPE_QCOCEN : UTYPE_COMCTR, owner);           // the other side's centre
        // 3 - owner swaps players 1 and 2. Neither of these centres is enough: the first has the
        // right owner but the wrong type, the second the right type but the wrong owner.
        Show(6, row == UTYPE_ENGEER ? UTYPE_COMCTR : UTYPE_QCOCEN, (u8)(3 - owner)); // an enemy's own-side centre
        EXPECT_FALSE(GetAllowedActions(&builder, row, owner, UTYPE_LANDSCAPE, nullptr, NO_OWNER) &
                     ActionBit(A::ACTION_BUILDADV))
            << row;
        Show(7, row == UTYPE_ENGEER ? UTYPE_COMCTR : UTYPE_QCOCEN, owner);
        u32 mask = GetAllowedActions(&builder, row, NO_OWNER, UTYPE_LANDSCAPE, nullptr, NO_OWNER);
        EXPECT_TRUE(mask & ActionBit(A::ACTION_BUILDADV)) << row;
        EXPECT_TRUE(mask & ActionBit(A::ACTION_BUILD)) << row;
    }
}

TEST_F(ActionsTest, HoldersAttackOnlyWithAnArmedUnitInside)
{
    Show(10, 25, 1); // infantry, armed
    Show(11, 30, 1); // engineer, unarmed
    for (int row : {38, 83, 171}) {
        UnitType holder = Unit((u8)row, 1);
        EXPECT_FALSE(GetAllowedActions(&holder, row, 1, 2, nullptr, 2) & ActionBit(A::ACTION_ATTACK)) << row;
        // Cargo slots hold guids that are looked up among the displayed units. An unarmed
        // passenger does not help, and neither does guid 99, which no displayed unit has.
        holder.cargo[3] = 11;
        holder.cargo[4] = 99; // gone
        EXPECT_FALSE(GetAllowedActions(&holder, row, 1, 2, nullptr, 2) & ActionBit(A::ACTION_ATTACK)) << row;
        holder.cargo[5] = 10;
        // Row 171 is checked for the refusals only.
        if (row != 171) {
            EXPECT_TRUE(GetAllowedActions(&holder, row, 1, 2, nullptr, 2) & ActionBit(A::ACTION_ATTACK)) << row;
        }
    }
    UnitType tower = Unit(38, 1);
    tower.cargo[0] = 10;
    EXPECT_EQ(GetDefaultAction(&tower, 38, 1, 2, nullptr, 2), A::ACTION_ATTACK);
    // A guid of 0 marks an empty slot, so the tower loses its attack and falls back to stop.
    tower.cargo[0] = 0;
    EXPECT_EQ(GetDefaultAction(&tower, 38, 1, 2, nullptr, 2), A::ACTION_STOP);
}

TEST_F(ActionsTest, ABuildingsOwnPanelOffersSellAndNeverMove)
{
    const u32 moves = Mask({A::ACTION_MOVE, A::ACTION_MOVESLOW, A::ACTION_STOP});
    for (int row : {33, 35, 43, 78, 84, 91}) {
        UnitType building = Unit((u8)row, 1);
        // With no target type this is the set for the unit's own panel.
        u32 mask = GetAllowedActions(&building, row, NO_OWNER, NO_TARGET_TYPE, nullptr, NO_OWNER);
        EXPECT_TRUE(mask & ActionBit(A::ACTION_SELL)) << row;
        EXPECT_EQ(mask & moves, 0u) << row;
    }
    // The same kind of call for a building of owner 0, the neutral player, offers no sale.
    UnitType centre = Unit(92, 0);
    EXPECT_FALSE(GetAllowedActions(&centre, 92, NO_OWNER, NO_TARGET_TYPE, nullptr, NO_OWNER) &
                 ActionBit(A::ACTION_SELL));
    UnitType tank = Unit(2, 1);
    EXPECT_FALSE(GetAllowedActions(&tank, 2, NO_OWNER, NO_TARGET_TYPE, nullptr, NO_OWNER) & ActionBit(A::ACTION_SELL));
}

TEST_F(ActionsTest, ADummyCanOnlyBeCancelledUnlessItStandsForAShip)
{
    UnitType dummy = Unit(UTYPE_UNUSED, 1);
    for (u32 borrowed : {2u, 36u, 209u, 500u}) {
        // For a dummy, targetGuid carries the number of the unit type it stands for, not a guid.
        dummy.targetGuid = borrowed;
        EXPECT_EQ(GetAllowedActions(&dummy, UTYPE_UNUSED, NO_OWNER, NO_TARGET_TYPE, nullptr, NO_OWNER),
                  ActionBit(A::ACTION_CANCEL))
            << borrowed;
    }
    // Standing for a ship it has the dummy row's own set: the mine entries.
    dummy.targetGuid = 15;
    EXPECT_EQ(GetAllowedActions(&dummy, UTYPE_UNUSED, NO_OWNER, NO_TARGET_TYPE, nullptr, NO_OWNER),
              ActionBit(A::ACTION_MOVE));
    dummy.targetGuid = 2;
    EXPECT_EQ(GetAllowedActions(&dummy, UTYPE_UNUSED, 1, NO_TARGET_TYPE, nullptr, NO_OWNER), 1u);
}

TEST_F(ActionsTest, ReturnNeedsABaseOfTheUnitsOwnPlayerThatStillStands)
{
    struct Case {
        int row;
        // Each pair is a unit row and the type of base it returns to. Both sides are covered.
        u8 base;
    } cases[] = {{2, 45}, {25, 33}, {14, 36}, {19, 35}, {49, 90}, {70, 78}, {59, 81}, {64, 80}};
    for (const Case& c : cases) {
        displayUnitCount = 0;
        // The player's hardware is set to the unit's side, because the pairs come from both.
        players[1].hardwareType = unitInfo[c.row].side;
        UnitType unit = Unit((u8)c.row, 1);
        // Asks again at each call, so the answer follows the units added step by step: an enemy's
        // base, then an own one with no hit points, then a standing one.
        auto returns = [&] {
            return (GetAllowedActions(&unit, c.row, NO_OWNER, NO_TARGET_TYPE, nullptr, NO_OWNER) &
                    ActionBit(A::ACTION_RETURN)) != 0;
        };
        EXPECT_FALSE(returns()) << c.row;
        Show(1, c.base, 2);
        EXPECT_FALSE(returns()) << c.row;
        Show(2, c.base, 1).hitPoints = 0;
        EXPECT_FALSE(returns()) << c.row;
        Show(3, c.base, 1);
        EXPECT_TRUE(returns()) << c.row;
    }
}

TEST_F(ActionsTest, RowsWithoutListsOfferNothingButTheMines)
{
    UnitType wall = Unit(41, 1);
    for (int target = 0; target < UNIT_TYPE_COUNT; target++) {
        // The two mine types are answered with a move even for a wall, which has no action lists
        // of its own.
        A expected = target == UTYPE_SEAMINE || target == UTYPE_LANDMINE ? A::ACTION_MOVE : A::ACTION_NONE;
        EXPECT_EQ(GetDefaultAction(&wall, 41, 1, target, nullptr, 2), expected) << target;
    }
    EXPECT_EQ(GetDefaultAction(&wall, 300, 1, 2, nullptr, 2), A::ACTION_NONE);
    EXPECT_EQ(GetAllowedActions(&wall, 41, 1, 214, nullptr, 2), 0u);
}

} // namespace
