/*
 * Exercises the helpers that fill the unit table, mostly one at a time, on a table the tests
 * prepare themselves. Tests that need model names call SetUnitInfoNames first; it clears every
 * row, so flags and other test data must be written after it. SetUnitActions is then given small
 * group lists, and its two results are read back: the four places per target, which each call
 * rewrites, and the permission bits, which add up over calls. The remaining tests cover list
 * parsing, offset scaling, shadow names and part orders, with bad input expected to leave a log
 * line.
 */
#include "fixture.h"

#include <vector>

namespace {

using SetupTest = UnitTableTest;

// Callback for ForEachUnitType. It can't capture anything, so the target vector comes through
// context, which must point to a std::vector<int>.
void Collect(int row, void* context)
{
    ((std::vector<int>*)context)->push_back(row);
}

TEST_F(SetupTest, UnitTypeListsExpandInOrderAndRejectWhatIsNotANumberOfTheTable)
{
    struct Case {
        const char* list;
        int ok;
        std::vector<int> rows;
    };
    // Rows come out in the order written, not sorted, and a range may be a single number, as in
    // "5, 2-2". An empty list is valid. 214 is one past the last row, and "5-3" runs backwards, so
    // both are refused. In "1, x" the callback has already run for 1 when the error is met, so a
    // failed call can still have had an effect.
    const Case cases[] = {
        {"0-3, 7, 209-210", 1, {0, 1, 2, 3, 7, 209, 210}},
        {"213", 1, {213}},
        {"", 1, {}},
        {"5, 2-2", 1, {5, 2}},
        {"214", 0, {}},
        {"5-3", 0, {}},
        {"1, x", 0, {1}},
        {"3-", 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> rows;
        EXPECT_EQ(ForEachUnitType(c.list, Collect, &rows), c.ok) << c.list;
        EXPECT_EQ(rows, c.rows) << c.list;
    }
    EXPECT_NE(Log().find("ForEachUnitType: Bad unit-type list '214'\n"), std::string::npos);
}

// Rows 162 and 163 stand for bridges; 150 for an ordinary structure.
void MarkBridges()
{
    // One bridge has the flag alone and the other has a second flag beside it, so code that
    // compares the whole field with UNITFLAG_BRIDGE would miss row 163. Call this after
    // SetUnitInfoNames, which would wipe the flags.
    unitInfo[UTYPE_ROPEBRID].flags = UNITFLAG_BRIDGE;
    unitInfo[UTYPE_8RBRIB].flags = UNITFLAG_BRIDGE | UNITFLAG_PLAINOBJECT;
}

TEST_F(SetupTest, AnEmptyListLeavesEveryPlaceNoneAndGivesOnlyTheBridgeMoves)
{
    SetUnitInfoNames();
    MarkBridges();
    // Plants a permission bit before the call, to show below that SetUnitActions keeps bits that
    // were there already.
    unitInfo[UTYPE_MITANKB].allowedActions[20] = ActionBit(ActionCode::ACTION_STOP);
    SetUnitActions(UTYPE_MITANKB, ActionListType{nullptr, 0});
    // NONE has to be written to every place: a freshly cleared row reads as MOVE, so a target that
    // was skipped would show up here.
    for (int target = 0; target < UNIT_TYPE_COUNT; target++) {
        if (target == UTYPE_ROPEBRID || target == UTYPE_8RBRIB) {
            EXPECT_EQ(Places(UTYPE_MITANKB, target), "MOVE NONE NONE NONE");
            EXPECT_EQ(Allowed(UTYPE_MITANKB, target), "MOVE");
        } else {
            EXPECT_EQ(Places(UTYPE_MITANKB, target), "NONE NONE NONE NONE") << target;
        }
    }
    EXPECT_EQ(Allowed(UTYPE_MITANKB, UTYPE_GUNSHP), "STOP");
    EXPECT_EQ(Allowed(UTYPE_MITANKB, UTYPE_NATO), "");
}

TEST_F(SetupTest, GroupsFillFourPlacesAndEveryBitSkippingNoneAndAddToEarlierSets)
{
    SetUnitInfoNames();
    static const ActionGroupType groups[] = {
        {"10", "MOVE MOVESLOW STOP PATROL RETURN EVACUATE"},
        {"11", "NONE NONE"},
        {"12", "NONE STOP NONE RETURN"},
        {"13", ""},
        {"14", "CLEARMINE STOP RETURN RETURN"},
    };
    SetUnitActions(UTYPE_APC, ACTION_LIST(groups));
    // Six codes for four places: the first four are kept in order, while all six set their bits.
    EXPECT_EQ(Places(UTYPE_APC, UTYPE_LASCARB), "MOVE MOVESLOW STOP PATROL");
    // Allowed lists the bits in a fixed order of its own, so EVACUATE comes before RETURN although
    // the group has them the other way round.
    EXPECT_EQ(Allowed(UTYPE_APC, UTYPE_LASCARB), "MOVE MOVESLOW STOP PATROL EVACUATE RETURN");
    EXPECT_EQ(Places(UTYPE_APC, UTYPE_MASH), "NONE NONE NONE NONE");
    EXPECT_EQ(unitInfo[UTYPE_APC].allowedActions[11], 0u);
    // NONE takes up no place: "NONE STOP NONE RETURN" closes up to STOP and RETURN in the first
    // two.
    EXPECT_EQ(Places(UTYPE_APC, UTYPE_MOLE), "STOP RETURN NONE NONE");
    EXPECT_EQ(Places(UTYPE_APC, UTYPE_LANDCR), "NONE NONE NONE NONE");
    // A repeated code is not merged; RETURN fills two places.
    EXPECT_EQ(Places(UTYPE_APC, UTYPE_PATRBT), "CLEARMINE STOP RETURN RETURN");

    static const ActionGroupType more[] = {{"10", "ATTACK"}};
    // The second call starts the places afresh, so target 12, which the new list does not name,
    // falls back to NONE. The bits are only added to: target 10 keeps its six and gains ATTACK.
    SetUnitActions(UTYPE_APC, ACTION_LIST(more));
    EXPECT_EQ(Places(UTYPE_APC, UTYPE_LASCARB), "ATTACK NONE NONE NONE");
    EXPECT_EQ(Allowed(UTYPE_APC, UTYPE_LASCARB), "MOVE MOVESLOW STOP ATTACK PATROL EVACUATE RETURN");
    EXPECT_EQ(Places(UTYPE_APC, UTYPE_MOLE), "NONE NONE NONE NONE");
}

TEST_F(SetupTest, AListWithAttackAttacksTheNeutralStructuresByDefaultButDrivesOntoBridges)
{
    SetUnitInfoNames();
    MarkBridges();
    static const ActionGroupType groups[] = {
        {"0", "ATTACK"},
        {"162", "ATTACK PROTECT"},
        {"186", "PROTECT"},
    };
    SetUnitActions(UTYPE_JEEP, ACTION_LIST(groups));
    // On a bridge MOVE replaces the ATTACK in the first place and leaves PROTECT in the second.
    // The ATTACK bit survives, so the unit may still be ordered to attack the bridge.
    EXPECT_EQ(Places(UTYPE_JEEP, UTYPE_ROPEBRID), "MOVE PROTECT NONE NONE");
    EXPECT_EQ(Allowed(UTYPE_JEEP, UTYPE_ROPEBRID), "MOVE ATTACK PROTECT");
    EXPECT_EQ(Places(UTYPE_JEEP, UTYPE_8RBRIB), "MOVE NONE NONE NONE");
    // None of these targets is named in the list. They get ATTACK because the list contains it for
    // some other target.
    for (int target : {93, 150, 185, 187, 205, 206, 207}) {
        EXPECT_EQ(Places(UTYPE_JEEP, target), "ATTACK NONE NONE NONE") << target;
        EXPECT_EQ(Allowed(UTYPE_JEEP, target), "ATTACK") << target;
    }
    // Its neighbours 185 and 187 take the default attack, but this row has a group of its own and
    // keeps just what that says.
    EXPECT_EQ(Places(UTYPE_JEEP, UTYPE_SECRET), "PROTECT NONE NONE NONE");
    EXPECT_EQ(Places(UTYPE_JEEP, UTYPE_VEQ), "NONE NONE NONE NONE");
    // With row 208 above, these mark where the default stops: 93 and 207 get it, while 92 and 208
    // do not.
    for (int target : {1, 92, 209, 210, 211, 213})
        EXPECT_EQ(Places(UTYPE_JEEP, target), "NONE NONE NONE NONE") << target;
}

TEST_F(SetupTest, TheSpecialTroopsAndListsWithoutAttackGetOnlyTheBridgeMoves)
{
    SetUnitInfoNames();
    MarkBridges();
    static const ActionGroupType armed[] = {{"0", "ATTACK"}};
    static const ActionGroupType unarmed[] = {{"0", "STOP"}, {"150", "OCCUPY"}};
    struct Case {
        int row;
        ActionListType list;
    };
    // The first two rows are denied the default attack although their list has ATTACK. The third
    // is an ordinary unit whose list lacks it, and the outcome is the same.
    const Case cases[] = {
        {UTYPE_SPEFCS, ACTION_LIST(armed)},
        {UTYPE_ELIMIN, ACTION_LIST(armed)},
        {0, ACTION_LIST(unarmed)},
    };
    for (const Case& c : cases) {
        SetUnitActions(c.row, c.list);
        EXPECT_EQ(Places(c.row, 163), "MOVE NONE NONE NONE") << c.row;
        EXPECT_EQ(Places(c.row, 93), "NONE NONE NONE NONE") << c.row;
        EXPECT_EQ(unitInfo[c.row].allowedActions[93], 0u) << c.row;
    }
    // Row 0 was set last by the loop, so its own group for target 150 is still in place; the
    // missing default does not disturb what a list asks for.
    EXPECT_EQ(Places(UTYPE_APC, UTYPE_NATO), "OCCUPY NONE NONE NONE");
}

TEST_F(SetupTest, AnUnknownCodeWordDropsItsGroupWithALogLine)
{
    SetUnitInfoNames();
    // STOP is a valid word, but FLY spoils the whole group, so target 4 gets nothing. The groups
    // are independent: target 5 is still set, and the bad row number 300 costs only its own group.
    static const ActionGroupType groups[] = {{"4", "STOP FLY"}, {"5", "STOP"}, {"300", "STOP"}};
    SetUnitActions(UTYPE_APC, ACTION_LIST(groups));
    EXPECT_EQ(Places(UTYPE_APC, UTYPE_HOTANK), "NONE NONE NONE NONE");
    EXPECT_EQ(Places(UTYPE_APC, UTYPE_MITANKB), "STOP NONE NONE NONE");
    EXPECT_NE(Log().find("SetUnitActions: Bad action codes 'STOP FLY'\n"), std::string::npos);
    EXPECT_NE(Log().find("ForEachUnitType: Bad unit-type list '300'\n"), std::string::npos);
}

TEST_F(SetupTest, EntryPointsAreScaledBySinglePrecisionPointSixteenAndTruncated)
{
    struct Case {
        i16 x, y;
        i16 storedX, storedY;
    };
    // Single-precision 0.16 is slightly below 0.16, so 8000 gives about 1279.99997, which
    // truncates to 1279. Rounding the product to single precision first would give 1280.
    // Truncation goes towards zero, so -2300 becomes -367, and 25 becomes 3 rather than 4.
    const Case cases[] = {
        {0, -2300, 0, -367},  {0, -3000, 0, -479},          {0, 8000, 0, 1279},    {-5200, 0, -831, 0},
        {-9000, 0, -1439, 0}, {5800, 7000, 927, 1119},      {0, -14000, 0, -2239}, {0, 0, 0, 0},
        {25, -25, 3, -3},     {32767, -32768, 5242, -5242},
    };
    for (const Case& c : cases) {
        SetUnitOffset(UTYPE_APC, c.x, c.y);
        EXPECT_EQ(unitInfo[UTYPE_APC].entryPoint.x, c.storedX) << c.x;
        EXPECT_EQ(unitInfo[UTYPE_APC].entryPoint.y, c.storedY) << c.y;
    }
}

TEST_F(SetupTest, ShadowNamesMarkTheEighthCharacterOrAppendOne)
{
    struct Case {
        const char* model;
        const char* shadow;
    };
    // Only a name of exactly eight characters has its last one replaced, as TRUKPARK becomes
    // TRUKPAR_. Shorter and longer names, even the empty one, get the underscore added, so
    // "CONFINE12" grows to ten characters.
    const Case cases[] = {
        {"TRUKPARK", "TRUKPAR_"},    {"hetankb", "hetankb_"}, {"DWNED_~1", "DWNED_~_"}, {"apc", "apc_"}, {"", "_"},
        {"CONFINE12", "CONFINE12_"},
    };
    for (const Case& c : cases) {
        char name[32];
        MakeShadowName(c.model, name, sizeof(name));
        EXPECT_STREQ(name, c.shadow);
    }
}

TEST_F(SetupTest, FindShadowObjectFindsTheShadowOrLogsItsName)
{
    SetUnitInfoNames();
    // The name is built from the row's model name, so the names must be set before the lookup.
    QmtObjectType* shadow = AddObject("trukpar_");
    EXPECT_EQ(FindShadowObject(UTYPE_TRUKPARK), shadow);
    EXPECT_EQ(FindShadowObject(UTYPE_HETANKB), nullptr);
    EXPECT_NE(Log().find("-- ERROR --: Could not find shadow object 'hetankb_'\n"), std::string::npos);
}

TEST_F(SetupTest, PartOrdersStopAtTheEndMarkAndAtNineEntries)
{
    SetUnitInfoNames();
    const u8 four[] = {0, 7, 6, 1, PART_ORDER_END};
    SetUnitListBytes(UTYPE_DESTYRB, four);
    EXPECT_EQ(unitInfo[UTYPE_DESTYRB].partCount, 4);
    EXPECT_EQ(std::vector<u8>(unitInfo[UTYPE_DESTYRB].partOrder, unitInfo[UTYPE_DESTYRB].partOrder + 4),
              (std::vector<u8>{0, 7, 6, 1}));

    // An empty order must leave the end mark in the first entry along with a count of 0.
    unitInfo[UTYPE_BATSHPB].partOrder[0] = PART_ORDER_END;
    const u8 none[] = {PART_ORDER_END};
    SetUnitListBytes(UTYPE_BATSHPB, none);
    EXPECT_EQ(unitInfo[UTYPE_BATSHPB].partCount, 0);
    EXPECT_EQ(unitInfo[UTYPE_BATSHPB].partOrder[0], PART_ORDER_END);

    // Eleven entries come before the end mark; copying stops at PART_ORDER_SIZE, so the last two
    // are dropped instead of running past the array.
    const u8 overlong[] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, PART_ORDER_END};
    SetUnitListBytes(UTYPE_MINESW, overlong);
    EXPECT_EQ(unitInfo[UTYPE_MINESW].partCount, PART_ORDER_SIZE);
}

TEST_F(SetupTest, SetUnitInfoNamesClearsEveryRowAndNamesItsModelAndSide)
{
    // Dirties a row in three different fields, to show that the call clears old contents and does
    // not merely add the names.
    unitInfo[UTYPE_MITANKB].maxhealth = 99;
    unitInfo[UTYPE_MITANKB].flags = UNITFLAG_BRIDGE;
    unitInfo[UTYPE_MITANKB].actionCodes[3][0] = ActionCode::ACTION_STOP;
    SetUnitInfoNames();
    EXPECT_EQ(unitInfo[UTYPE_MITANKB].maxhealth, 0);
    EXPECT_EQ(unitInfo[UTYPE_MITANKB].flags, 0);
    // The cleared value of a place is MOVE, not NONE, so a row is not ready for use until
    // SetUnitActions has filled its places.
    EXPECT_EQ(unitInfo[UTYPE_MITANKB].actionCodes[3][0], ActionCode::ACTION_MOVE);
    EXPECT_EQ(unitInfo[UTYPE_NOTHING].modelName, nullptr);
    EXPECT_EQ(unitInfo[UTYPE_LANDSCAPE].modelName, nullptr);
    struct Case {
        int row;
        const char* model;
        u8 side;
    };
    // The sides follow blocks of rows, with exceptions near the end: 211 is human and 212 machine
    // although neutral rows surround them. Rows 144 and 208 share the model name HIGH1, so a name
    // does not always identify one row.
    const Case cases[] = {
        {0, "apc", SIDE_HUMAN},        {45, "repdep", SIDE_HUMAN},     {211, "humdel", SIDE_HUMAN},
        {47, "heastr", SIDE_MACHINE},  {91, "crmisi", SIDE_MACHINE},   {212, "qorndel", SIDE_MACHINE},
        {92, "comcent", SIDE_NEUTRAL}, {129, "SEATANK", SIDE_NEUTRAL}, {144, "HIGH1", SIDE_NEUTRAL},
        {208, "HIGH1", SIDE_NEUTRAL},  {209, "unused", SIDE_NEUTRAL},  {213, "comcent2", SIDE_NEUTRAL},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(unitInfo[c.row].modelName, c.model) << c.row;
        EXPECT_EQ(unitInfo[c.row].side, c.side) << c.row;
    }
}

} // namespace
