/*
 * Builds the whole unit table as start-up does, through the initialisers, the reference files and
 * the derived fields, and checks the finished rows. SetUp prepares the input: models with known
 * boxes, reference files and game text. Each test calls Build itself, so that it can first change
 * a model, overwrite a reference file or count pool blocks. The results land in the global
 * unitInfo table and in the debug log, which the tests read back. TearDown releases the table
 * before the base class closes the pool.
 */
#include "fixture.h"

#include "mkdata/mkdata.h"
#include "platform/gametext.h"
#include "platform/random.h"
#include "render/anim.h"
#include "weapons/weapons.h"

namespace {

enum : i32 { BOX = 1000 };

// The whole table as start-up builds it, on the demo reference files and
// the demo library, every object given a box of BOX on each side, flat,
// and one vertex.
struct CompleteTest : UnitTableTest {
    void SetUp() override
    {
        UnitTableTest::SetUp();
        LoadDemoObjects();
        // The list is a ring. The loop starts behind the head and stops on coming back to it, so
        // the head itself is not given a box.
        for (QmtObjectType* o = qmtGetObjectList()->next; o != qmtGetObjectList(); o = o->next) {
            o->minX = o->minY = -BOX;
            o->maxX = o->maxY = BOX;
            o->minZ = o->maxZ = 0;
            o->vertexCount = 1;
        }
        ASSERT_EQ(WriteDemoUnitRefs(root.path), 1);
        ASSERT_EQ(WriteDemoGameText(root.path), 1);
        std::strcpy(languageName, "english");
        ASSERT_EQ(LoadGameText(), 1);
    }
    void TearDown() override
    {
        // The table and its animated components hold pool blocks, so they go before the base class
        // shuts the pool down. One test has already made both calls by this point, so they must
        // bear being made twice.
        FreeUnitInfo();
        FreeAnimatedComponents();
        FreeGameText();
        UnitTableTest::TearDown();
    }
    // Unlike BuildStockedTable in the fixture, this goes through InitUnitInfo, which reads the
    // .ref files as well. A row can therefore end up different from what the initialisers leave,
    // as the mine entries do.
    static void Build()
    {
        SetUnitInfoNames();
        InitUnitInfo();
    }
};

TEST_F(CompleteTest, TheDemoRootBuildsWithoutAnErrorAndNamesEveryRowAndAction)
{
    Build();
    std::string log = Log();
    EXPECT_EQ(log.find("LoadUnitRefFile:"), std::string::npos);
    EXPECT_EQ(log.find("ERROR Reading .ref file"), std::string::npos);
    EXPECT_NE(log.find("InitUnitInfo: .ref file read OK\n"), std::string::npos);
    EXPECT_EQ(unitInfo[UTYPE_APC].name, GameTextOf(2));
    EXPECT_EQ(unitInfo[UTYPE_QORNDEL].name, GameTextOf(214));
    EXPECT_STREQ(unitInfo[UTYPE_COMCENT2].name, "<unknown>");
    EXPECT_EQ(unitInfo[UTYPE_LANDSCAPE].name, GameTextOf(TEXTSTR_LANDSCAPE));
    EXPECT_EQ(actionCodeNames[0], GameTextOf(TEXTSTR_MOVE));
    EXPECT_EQ(actionCodeNames[21], GameTextOf(TEXTSTR_BUILDADV));
    EXPECT_EQ(actionCodeNames[22], GameTextOf(TEXTSTR_CLEARMINE));
    EXPECT_EQ(actionCodeNames[25], GameTextOf(TEXTSTR_CANCEL));
    EXPECT_EQ(actionCodeNames[26], GameTextOf(TEXTSTR_HACK_RESEARCH));
    // The unused row is filled in too, and it points at the APC's model instead of having one of
    // its own.
    EXPECT_EQ(unitInfo[UTYPE_UNUSED].maxhealth, 100);
    EXPECT_EQ(unitInfo[UTYPE_UNUSED].cancontain, 6);
    EXPECT_EQ(unitInfo[UTYPE_UNUSED].object, unitInfo[UTYPE_APC].object);
    // A row without parts still begins its order with the end marker, so the order can be walked
    // without looking at partCount.
    EXPECT_EQ(unitInfo[UTYPE_MITANKB].partOrder[0], 0);
    EXPECT_EQ(unitInfo[UTYPE_HEASTR].partOrder[0], PART_ORDER_END);
    EXPECT_EQ(unitInfo[UTYPE_HEASTR].partCount, 0);
}

TEST_F(CompleteTest, TheDemoLibraryHoldsEveryModelTheTableAsksFor)
{
    // The log is read whole each time and grows as the test runs. Cutting it at the last library
    // message leaves what Build wrote, so lookups made while loading the library don't count.
    size_t loaded = Log().rfind("Finished library");
    ASSERT_NE(loaded, std::string::npos);
    Build();
    std::string log = Log().substr(loaded);
    EXPECT_EQ(log.find("qmtFindObject: Could not find object"), std::string::npos) << log;
    EXPECT_EQ(log.find("Could not find shadow object"), std::string::npos);
    EXPECT_NE(unitInfo[UTYPE_HUMDEL].shadowObject, nullptr);
    EXPECT_NE(unitInfo[UTYPE_URBRIMB].middleSpan, nullptr);
}

TEST_F(CompleteTest, WeaponCountsRangesAndDerivedFlags)
{
    Build();
    // A weapon count of 0 settles neither the range nor the no-weapons flag: row 47 has range 0
    // and the flag, row 38 has range 5120 without the flag, and row 171 has range 5120 with it.
    // The two ends of the range can also be equal, as in row 91 with its single weapon.
    struct Case {
        int row;
        int count;
        i32 minRange, maxRange;
        u16 set, clear;
    } cases[] = {
        {47, 0, 0, 0, UNITFLAG_NOWEAPONS | UNITFLAG_NOTURRET, UNITFLAG_ANTIAIR},
        {38, 0, 0, 5120, UNITFLAG_NOTURRET, UNITFLAG_NOWEAPONS},
        {83, 0, 0, 5120, UNITFLAG_NOTURRET, UNITFLAG_NOWEAPONS},
        {67, 2, 6144, 6144, UNITFLAG_NOTURRET, UNITFLAG_NOWEAPONS | UNITFLAG_ANTIAIR},
        {52, 6, 5120, 5120, UNITFLAG_NOTURRET | UNITFLAG_WALKER, UNITFLAG_ANTIAIR},
        {53, 2, 3072, 3072, UNITFLAG_ANTIAIR, UNITFLAG_NOTURRET | UNITFLAG_WALKER},
        {3, 5, 2560, 5120, 0, UNITFLAG_NOTURRET},
        {60, 4, 4096, 8192, UNITFLAG_ANTIAIR, UNITFLAG_NOTURRET},
        {62, 3, 512, 1536, UNITFLAG_NOTURRET, UNITFLAG_ANTIAIR},
        {91, 1, 65536, 65536, UNITFLAG_NOTURRET, 0},
        {12, 1, 32768, 32768, UNITFLAG_NOTURRET, 0},
        {171, 0, 0, 5120, UNITFLAG_NOWEAPONS, 0},
        {203, 4, 16384, 65536, UNITFLAG_ANTIAIR, 0},
    };
    for (const Case& c : cases) {
        const UnitInfoType& info = unitInfo[c.row];
        EXPECT_EQ(info.weaponCount, c.count) << c.row;
        EXPECT_EQ(info.minRange, c.minRange) << c.row;
        EXPECT_EQ(info.maxRange, c.maxRange) << c.row;
        // Every bit of set must be present, while no bit of clear may be. A 0 in either column
        // asks for nothing.
        EXPECT_EQ(info.flags & c.set, c.set) << c.row;
        EXPECT_EQ(info.flags & c.clear, 0) << c.row;
    }
    for (int row : {49, 50, 52, 56})
        EXPECT_TRUE(unitInfo[row].flags & UNITFLAG_WALKER) << row;
    // A guard tower keeps its attack though it has no weapons of its own.
    EXPECT_TRUE(unitInfo[UTYPE_GUATWR].allowedActions[2] & ActionBit(ActionCode::ACTION_ATTACK));
    // Bridges keep their middle span and get no derived fields.
    EXPECT_NE(unitInfo[UTYPE_URBRIMB].middleSpan, nullptr);
    // The whole flags word is compared, so a derived flag such as UNITFLAG_NOWEAPONS creeping onto
    // a bridge would fail here.
    EXPECT_EQ(unitInfo[UTYPE_URBRIMB].flags, UNITFLAG_PLAINOBJECT | UNITFLAG_BRIDGE);
    EXPECT_EQ(unitInfo[UTYPE_URBRIMB].minRange, 0);
}

TEST_F(CompleteTest, MinesAreClearedByTheirClearersAndDrivenOverByEveryOtherRow)
{
    Build();
    for (int row = 0; row < UNIT_TYPE_COUNT; row++) {
        // The final mine entries replace the whole land-mine list. The initialisers leave
        // UTYPE_DEMDRN with CLEARMINE STOP RETURN, and the last two are gone here.
        if (row == UTYPE_SAPPER || row == UTYPE_DEMDRN) {
            EXPECT_EQ(Places(row, UTYPE_LANDMINE), "CLEARMINE NONE NONE NONE") << row;
            EXPECT_TRUE(unitInfo[row].allowedActions[UTYPE_LANDMINE] & ActionBit(ActionCode::ACTION_CLEARMINE));
        } else {
            EXPECT_EQ(unitInfo[row].actionCodes[UTYPE_LANDMINE][0], ActionCode::ACTION_MOVE) << row;
            EXPECT_EQ(Allowed(row, UTYPE_LANDMINE), "MOVE") << row;
        }
        // For sea mines the mask is compared in full. UTYPE_MINESW comes out of the initialisers
        // with STOP ATTACK RETURN CLEARMINE allowed and must end with CLEARMINE alone.
        if (row == UTYPE_MINESW || row == UTYPE_SEEKER) {
            EXPECT_EQ(Allowed(row, UTYPE_SEAMINE), "CLEARMINE") << row;
        } else {
            EXPECT_EQ(unitInfo[row].actionCodes[UTYPE_SEAMINE][0], ActionCode::ACTION_MOVE) << row;
            EXPECT_EQ(Allowed(row, UTYPE_SEAMINE), "MOVE") << row;
        }
    }
    // The rest of a clearer's list stays; only clearing is allowed.
    EXPECT_EQ(Places(UTYPE_MINESW, UTYPE_SEAMINE), "CLEARMINE STOP RETURN RETURN");
    EXPECT_EQ(Places(UTYPE_SEEKER, UTYPE_SEAMINE), "CLEARMINE STOP RETURN NONE");
    // The scout drone's actions over every target.
    u32 all = 0;
    for (u32 allowed : unitInfo[UTYPE_SCODRN].allowedActions)
        all |= allowed;
    // The masks of all targets are joined and compared for equality, so an action too many fails
    // as surely as one too few.
    u32 expected = 0;
    for (ActionCode code :
         {ActionCode::ACTION_MOVE, ActionCode::ACTION_MOVESLOW, ActionCode::ACTION_STOP, ActionCode::ACTION_ATTACK,
          ActionCode::ACTION_PATROL, ActionCode::ACTION_PROTECT, ActionCode::ACTION_OCCUPY, ActionCode::ACTION_RETURN})
        expected |= ActionBit(code);
    EXPECT_EQ(all, expected);
}

TEST_F(CompleteTest, VehicleFootprintsShrinkAndWalkersShrinkTwice)
{
    // Damage vertices are picked during Build, so the count has to be raised before it. Ten
    // vertices give the indices 0 to 9.
    QmtObjectType* many = qmtFindObject("hunter");
    many->vertexCount = 10;
    Build();
    // From BOX, 1000, a vehicle's box falls to nine tenths, 900, and a walker's to seven tenths of
    // that, 630. Rows 33, 78 and 93 keep 1000. Row 70 has a model made from a flat image, which
    // SetUp never saw; its 75 fits a half width of 84 cut to 75.6 and truncated.
    struct Case {
        int row;
        i32 box;
    } cases[] = {{0, 900}, {49, 630}, {56, 630}, {33, 1000}, {78, 1000}, {93, 1000}, {70, 75}};
    for (const Case& c : cases) {
        EXPECT_EQ(unitInfo[c.row].object->maxX, c.box) << c.row;
        EXPECT_EQ(unitInfo[c.row].object->minY, -c.box) << c.row;
        EXPECT_EQ(unitInfo[c.row].object->maxZ, c.row == UTYPE_LIBADR ? 140 : 0) << c.row;
    }
    for (u8 vertex : unitInfo[UTYPE_HUNTER].damageVertices)
        EXPECT_LE(vertex, 9);
    // A moved seed shows that the build drew on the random generator. A model of one vertex leaves
    // index 0 as the sole choice.
    EXPECT_NE(randomSeed, (u32)RANDOM_START_SEED);
    for (u8 vertex : unitInfo[UTYPE_APC].damageVertices)
        EXPECT_EQ(vertex, 0);
}

TEST_F(CompleteTest, ABrokenReferenceFileIsReportedAndTheGameGoesOnWithWhatWasRead)
{
    ASSERT_EQ(WriteDemoEncFile(root.path, "qorn.ref", "unit heastr\nmaxhealth 555\nwobble 3\nunit scodrn\n"), 1);
    Build();
    std::string log = Log();
    EXPECT_NE(log.find("LoadUnitRefFile: Unrecognised token 'wobble' at line 3"), std::string::npos);
    EXPECT_NE(log.find("ERROR Reading .ref file, press RETURN to continue\n"), std::string::npos);
    EXPECT_NE(log.find("Error parsing .ref file"), std::string::npos);
    EXPECT_EQ(log.find("InitUnitInfo: .ref file read OK\n"), std::string::npos);
    EXPECT_EQ(unitInfo[UTYPE_HEASTR].maxhealth, 555);
    EXPECT_EQ(unitInfo[UTYPE_SCODRN].maxhealth, 0);
    EXPECT_GT(unitInfo[UTYPE_APC].maxhealth, 1);
}

// Counts the pool records in use. The bound is inclusive because memLastRecord is the index of the
// last record, not a count.
int UsedBlocks()
{
    int used = 0;
    for (i32 i = 0; i <= memLastRecord; i++)
        used += memRecords[i].used;
    return used;
}

TEST_F(CompleteTest, FreeingTheTableLeavesNothingOfItInThePool)
{
    // Taken after SetUp, so the models and texts already loaded are in both counts and the
    // difference is the table's own.
    int before = UsedBlocks();
    Build();
    EXPECT_GT(UsedBlocks(), before);
    FreeUnitInfo();
    FreeAnimatedComponents();
    EXPECT_EQ(UsedBlocks(), before);
    for (const UnitInfoType& info : unitInfo) {
        EXPECT_EQ(info.flatObject, nullptr);
        for (const WeaponSystemType* weapon : info.weaponSystems)
            EXPECT_EQ(weapon, nullptr);
    }
    // The row owns the model made from its flat image, and freeing the table clears it. The APC's
    // model belongs to the object store and stays until the base class empties that.
    EXPECT_EQ(unitInfo[UTYPE_LIBADR].object, nullptr);
    EXPECT_NE(unitInfo[UTYPE_APC].object, nullptr);
}

} // namespace
