/*
 * Feeds unit reference text to the parser and checks the rows and weapon systems it changes. A
 * unit line selects a row, a weaponsystem line selects one of its existing weapons, and later
 * keywords write to whichever is selected. Parsing returns 0 on success and 1 at the first error,
 * which is logged with its line and leaves earlier changes in place. Names and weapon systems must
 * therefore exist before any text is read. The last two tests go through enciphered files on disk
 * instead of text in memory.
 */
#include "fixture.h"

#include "mkdata/mkdata.h"
#include "platform/tokenise.h"
#include "unitinfo/unitref.h"
#include "unitinfo/weaponsystem.h"
#include "weapons/weapons.h"

namespace {

struct UnitRefTest : UnitTableTest {
    void SetUp() override
    {
        UnitTableTest::SetUp();
        // Must come before the weapon system is made, because it clears the rows.
        SetUnitInfoNames();
        // Row 2 ("metankb") with one weapon system in slot 0.
        CreateWeaponSystem(2, 0, TARGETCLASS_GROUND, 8, 0, 30, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 2, 0,
                           WEAPON_KIND(DRAGOON));
    }
    void TearDown() override
    {
        // The unit data is released before the base fixture is taken down.
        FreeUnitInfo();
        UnitTableTest::TearDown();
    }
    static int Parse(const std::string& text) { return ParseUnitRefText(text.c_str(), (int)text.size()); }
};

TEST_F(UnitRefTest, EveryKeywordSetsItsField)
{
    // The second maxfuel shows that the last value wins, and also that a keyword ends the flags
    // list before it. The unit is found although its name is in capitals. Weapon systems are
    // counted from 1 in the text, so weaponsystem 1 is slot 0.
    const std::string text =
        "unit METANKB\n"
        "  maxhealth 700 maxspeed 90 acceleration 5 turnrate 18 cost 650 numinpack 2\n"
        "  hotspot -3 12 weight 40 visibility good altitude 250 maxfuel 120\n"
        "  flags stealthy antigrav\n"
        "  maxfuel 99\n"
        "  category ground cancontain 4 orderspeed 3\n"
        "  groundfirepower 50 airfirepower 6 seafirepower 7 defensivevalue 60 ordercategory ADVGROUND\n"
        "  weaponsystem 1 targetclass air ships\n"
        "  range 9 minrange 2 reloadspeed 44 salvosize 3 salvospacing 5\n";
    ASSERT_EQ(Parse(text), 0) << Log();
    const UnitInfoType& row = unitInfo[UTYPE_METANKB];
    EXPECT_EQ(row.maxhealth, 700);
    EXPECT_EQ(row.maxspeed, 90u);
    EXPECT_EQ(row.acceleration, 5);
    EXPECT_EQ(row.turnrate, 18);
    EXPECT_EQ(row.cost, 650);
    EXPECT_EQ(row.numinpack, 2);
    EXPECT_EQ(row.hotSpotX, -3);
    EXPECT_EQ(row.hotSpotY, 12);
    EXPECT_EQ(row.visibility, 8);
    EXPECT_EQ(row.altitude, 250);
    EXPECT_EQ(row.maxfuel, 99);
    EXPECT_EQ(row.flags, UNITFLAG_STEALTHY | UNITFLAG_ANTIGRAV);
    EXPECT_EQ(row.category, CATEGORY_GROUND);
    EXPECT_EQ(row.cancontain, 4);
    // The text says 3, but the stored value is 60: this field is converted, not copied.
    EXPECT_EQ(row.orderspeed, 60);
    EXPECT_EQ(row.groundfirepower, 50);
    EXPECT_EQ(row.airfirepower, 6);
    EXPECT_EQ(row.seafirepower, 7);
    EXPECT_EQ(row.defensivevalue, 60);
    EXPECT_EQ(row.ordercategory, 3);
    const WeaponSystemType& weapon = *row.weaponSystems[0];
    // GROUND comes from the fixture; targetclass adds its words to the bits already there and does
    // not replace them.
    EXPECT_EQ(weapon.targetClass, TARGETCLASS_GROUND | TARGETCLASS_AIR | TARGETCLASS_SEA);
    EXPECT_EQ(weapon.range, 9);
    EXPECT_EQ(weapon.minRange, 2);
    EXPECT_EQ(weapon.reloadTime, 44);
    EXPECT_EQ(weapon.salvoSize, 3);
    EXPECT_EQ(weapon.salvoSpacing, 5);
    EXPECT_NE(Log().find("Set hotspot to (-3,12)\n"), std::string::npos);
}

TEST_F(UnitRefTest, WordsAndNumbersAreReadAsTheirFieldsTake)
{
    struct Case {
        const char* text;
        u16 UnitInfoType::*field;
        // Numbers wrap instead of being refused: 70000 less 65536 is 4464, and -1 becomes 65535.
        // 99999999999 is first cut to 32 bits, 1215752191, and then to 16 bits, 59391. Reading
        // stops at the first character that is not a digit, so "12abc" is 12.
        u16 value;
    } cases[] = {
        {"visibility poor", &UnitInfoType::visibility, 4},
        {"visibility Normal", &UnitInfoType::visibility, 6},
        {"visibility verygood", &UnitInfoType::visibility, 8},
        {"altitude none", &UnitInfoType::altitude, 0},
        {"altitude HOVER", &UnitInfoType::altitude, 1},
        {"altitude +40", &UnitInfoType::altitude, 40},
        {"maxhealth 70000", &UnitInfoType::maxhealth, 4464},
        {"maxhealth -1", &UnitInfoType::maxhealth, 65535},
        {"maxhealth 12abc", &UnitInfoType::maxhealth, 12},
        {"cost 99999999999", &UnitInfoType::cost, (u16)1215752191u},
        {"flags none", &UnitInfoType::flags, 0},
    };
    for (const Case& c : cases) {
        // Needed for the next pass to find metankb again: a name matches only a row whose hit
        // points are still 0.
        unitInfo[UTYPE_METANKB].maxhealth = 0;
        ASSERT_EQ(Parse(std::string("unit metankb\n") + c.text), 0) << c.text;
        EXPECT_EQ(unitInfo[UTYPE_METANKB].*c.field, c.value) << c.text;
    }
}

TEST_F(UnitRefTest, ANameTakesTheNextRowNotYetRead)
{
    // Two rows are named HIGH1. The first mention takes the lower one, and the second, in any case
    // of letters, takes the next.
    ASSERT_EQ(Parse("unit HIGH1\nmaxhealth 10\nunit high1   // the second one\nmaxhealth 20\n"), 0) << Log();
    EXPECT_EQ(unitInfo[UTYPE_HIGH1].maxhealth, 10);
    EXPECT_EQ(unitInfo[UTYPE_VEQ].maxhealth, 20);
    // Both rows now have hit points, and that outlasts the call, so a third mention finds no row
    // even in a new text.
    EXPECT_EQ(Parse("unit HIGH1"), 1);
    EXPECT_NE(Log().find("LoadUnitRefFile: Unknown unit identifier 'HIGH1' at line 1\n"), std::string::npos);

    SetUnitInfoNames();
    // There is no maxhealth line here, so the unit word alone is enough to mark the row as read.
    EXPECT_EQ(Parse("unit apc\nunit apc\n"), 1);
    EXPECT_NE(Log().find("LoadUnitRefFile: Unknown unit identifier 'apc' at line 2\n"), std::string::npos);
}

TEST_F(UnitRefTest, AListEndsAtTheFirstForeignWordWhichIsReadAsTheNextKeyword)
{
    // The parser learns that the list is over only by reading "range", and must then treat that
    // word as a keyword, or the range would be lost.
    ASSERT_EQ(Parse("unit metankb\nweaponsystem 1\ntargetclass submarines\n\n range 3"), 0) << Log();
    EXPECT_EQ(unitInfo[UTYPE_METANKB].weaponSystems[0]->targetClass, TARGETCLASS_GROUND | TARGETCLASS_SUBMARINE);
    EXPECT_EQ(unitInfo[UTYPE_METANKB].weaponSystems[0]->range, 3);
    // The word after a list is reported on its own line.
    EXPECT_EQ(Parse("unit apc\nflags stealthy\n\n\nbogus"), 1);
    EXPECT_NE(Log().find("LoadUnitRefFile: Unrecognised token 'bogus' at line 5"), std::string::npos);
}

TEST_F(UnitRefTest, TheFirstErrorEndsTheFileWithItsLineAndKeepsWhatCameBefore)
{
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {"unit", "Missing unit identifier at line 1\n"},
        {"unit  // no name", "Missing unit identifier at line 1\n"},
        {"unit nosuch", "Unknown unit identifier 'nosuch' at line 1\n"},
        {"maxhealth 5", "'maxhealth' before any unit at line 1\n"},
        {"unit metankb\nrange 3", "'range' before any weaponsystem at line 2\n"},
        {"unit metankb\nmaxhealth", "Missing maxhealth parameter at line 2\n"},
        {"unit metankb\nhotspot 4", "Missing hotspot parameter at line 2\n"},
        {"unit metankb\nordercategory", "Missing order category parameter at line 2\n"},
        {"unit metankb\nvisibility dim", "Unrecognised visibility specifier 'dim' at line 2\n"},
        {"unit metankb\nflags fast", "Unrecognised flag specifier 'fast' at line 2\n"},
        {"unit metankb\ncategory big", "Unrecognised category specifier 'big' at line 2\n"},
        {"unit metankb\nordercategory navy", "Unrecognised order category specifier 'navy' at line 2\n"},
        {"unit metankb\nweaponsystem 1 targetclass space", "Unrecognised targetclass specifier 'space' at line 2\n"},
        {"unit metankb\nweaponsystem 7", "Weapon system number out of range at line 2\n"},
        {"unit metankb\nweaponsystem 0", "Weapon system number out of range at line 2\n"},
        {"unit metankb\nweaponsystem 2", "Reference to non-present weapon system at line 2\n"},
        {"unit metankb\nbogus 1", "Unrecognised token 'bogus' at line 2 (18 bytes)\n"},
        {"unit metankb\n/ 3", "Unrecognised token '/' at line 2 (14 bytes)\n"},
        {"unit metankb\nmaxhealth 5 */", "Unrecognised token '*' at line 2"},
    };
    for (const Case& c : cases) {
        // Every case starts from fresh rows, since a unit that has been read would not be found a
        // second time.
        FreeUnitInfo();
        SetUnitInfoNames();
        CreateWeaponSystem(2, 0, TARGETCLASS_GROUND, 8, 0, 30, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 2, 0,
                           WEAPON_KIND(DRAGOON));
        EXPECT_EQ(Parse(c.text), 1) << c.text;
        EXPECT_NE(Log().find(std::string("LoadUnitRefFile: ") + c.line), std::string::npos) << c.text;
    }
    // The last case sets 5 before it meets the stray mark, and an error does not undo it.
    EXPECT_EQ(unitInfo[UTYPE_METANKB].maxhealth, 5);
}

TEST_F(UnitRefTest, FilesAreReadThroughTheirEncipheredForm)
{
    ASSERT_EQ(WriteDemoEncFile(root.path, "human.ref", "/* human */ unit metankb\nmaxhealth 640\n"), 1);
    ASSERT_EQ(WriteDemoEncFile(root.path, "neutral.ref", "unit comcent\nmaxhealth 7\n"), 1);
    // Callers give the plain name; the file that is opened has ".enc" added, as the log line at
    // the end shows.
    EXPECT_EQ(LoadUnitRefFile("human.ref"), 0);
    EXPECT_EQ(unitInfo[UTYPE_METANKB].maxhealth, 640);
    EXPECT_EQ(LoadUnitRefFile("missing.ref"), 1);

    // Each file is read whatever the others gave; the dummy gets its hit points.
    unitInfo[UTYPE_METANKB].maxhealth = 0;
    // One file is absent, so the result is nonzero, yet the values from the other two must still
    // arrive.
    EXPECT_NE(LoadUnitRefFiles(), 0);
    EXPECT_EQ(unitInfo[UTYPE_METANKB].maxhealth, 640);
    EXPECT_EQ(unitInfo[UTYPE_COMCENT].maxhealth, 7);
    EXPECT_EQ(unitInfo[UTYPE_UNUSED].maxhealth, 100);
    EXPECT_NE(Log().find("LoadEncryptedFile: Could not open 'qorn.ref.enc'"), std::string::npos);
}

TEST_F(UnitRefTest, TheDemoFilesReadWithoutAnErrorAndFillEverySideRow)
{
    ASSERT_EQ(WriteDemoUnitRefs(root.path), 1);
    // The initialisers must run first: the files can only alter weapon systems that exist, and a
    // reference to an absent one is an error.
    RunUnitInitialisers();
    EXPECT_EQ(LoadUnitRefFiles(), 0) << Log();
    for (int row = 0; row < UTYPE_NEUTRAL_FIRST - 1; row++) {
        // Rows without a model name can't be named by a file, so nothing is expected of them.
        if (!unitInfo[row].modelName)
            continue;
        EXPECT_GT(unitInfo[row].maxhealth, 1) << row;
        EXPECT_NE(unitInfo[row].category, 0) << row;
        EXPECT_NE(unitInfo[row].ordercategory, 0) << row;
    }
    // These two rows lie beyond the range of the loop above. The casts give the braced list a
    // single element type.
    for (int row : {(int)UTYPE_HUMDEL, (int)UTYPE_QORNDEL})
        EXPECT_EQ(unitInfo[row].category, CATEGORY_AIR);
    // The files leave the weapon systems as the initialisers made them.
    EXPECT_EQ(unitInfo[UTYPE_MK3WKR].weaponSystems[4]->minRange, 4);
    // Since targetclass only adds bits, a value of 0 shows that no file gave this weapon a target.
    EXPECT_EQ(unitInfo[UTYPE_SEEKER].weaponSystems[0]->targetClass, 0);
    EXPECT_EQ(unitInfo[UTYPE_CRMISI].weaponSystems[0]->reloadTime, 400);
}

} // namespace
