// The unit information panel's list, tabs and steps through the types.
#include "session/globals.h"
#include "session/mode.h"
#include "host/clock.h"
#include "host/messages.h"
#include "mkdata/mkdata.h"
#include "panel_fixture.h"
#include "render/anim.h"
#include "render/objlib.h"
#include "render/raster/pelvane.h"
#include "support/demoroot.h"
#include "ui/fsmap.h"
#include "ui/sidebar.h"
#include "unitinfo/unitinfo.h"
#include "unitinfo/unitsetup.h"
#include "world/mission.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace {

// Opens the unit information panel on the demo unit table, clicks its arrows, tabs and close
// button, and compares the listed types with the side and category in unitInfo. FSInfoListed gives
// the list and FSInfoCurrent the type shown, -1 when there is none. The panel also draws a model,
// so the fixture sets up objects, unit data and the rasteriser before a test and releases them
// after the panel is closed.
struct FSInfoTest : PanelPictureTest {
    void SetUp() override
    {
        PanelPictureTest::SetUp();
        ASSERT_EQ(qmtInitObjects(), 1);
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoUnitRefs), 1);
        SetUnitInfoNames();
        InitUnitInfo();
        // The rasteriser's pixel layout has to match the surface format the test runs with.
        ASSERT_EQ(setupFaceQueue(2000, RASTERLIB_16BIT | (rgb555 ? (u32)RASTERLIB_555 : 0u), 0), 1);
        // Lets player 1 build every type, so the mission's limits do not shorten the list. The
        // table is global, hence the clearing in TearDown.
        std::memset(missionPlayers[1].buildable, 1, sizeof(missionPlayers[1].buildable));
    }
    void TearDown() override
    {
        // Closed first, while the model and unit data it shows still exist.
        if (modalPanel)
            CloseFSInfoPanel();
        shutdownRasterLib();
        std::memset(missionPlayers[1].buildable, 0, sizeof(missionPlayers[1].buildable));
        FreeUnitInfo();
        FreeAnimatedComponents();
        SetUnitInfoNames();
        qmtDeleteAllObjects();
        qmtShutdownObjects();
        PanelPictureTest::TearDown();
    }
    static std::vector<i32> Listed()
    {
        i32 types[64];
        // The call returns how many entries it wrote, and only that part of the array is read.
        i32 n = FSInfoListed(types, 64);
        return std::vector<i32>(types, types + n);
    }
    // The panel acts on the press, so no release is sent.
    static void Click(i32 x, i32 y) { FSInfoMouseHandler(HMSG_LBUTTONDOWN, HMK_LBUTTON, Point(x, y)); }
};

TEST_P(FSInfoTest, WithoutASelectionTheHumanGroundListOpensAtItsStart)
{
    // All bits set means that no type is selected.
    OpenFSInfoPanel(~0u);
    std::vector<i32> listed = Listed();
    ASSERT_FALSE(listed.empty());
    EXPECT_LE(listed.size(), 40u);
    // Ground vehicles first, then troops; all of the human side.
    bool troops = false;
    // The flag is set at the first troop and stays set: categories 2, 2, 1, 1 pass, while 2, 1, 2
    // fails at the third type.
    for (i32 type : listed) {
        EXPECT_EQ(unitInfo[type].side, 0) << type;
        if (unitInfo[type].category == 1)
            troops = true;
        else
            EXPECT_FALSE(troops) << type << " after the troops";
    }
    EXPECT_EQ(FSInfoCurrent(), listed[0]);
    for (int frame = 0; frame < 3; frame++)
        RunFSInfoPanel();
    // The previous arrow at the start does nothing; the next one steps.
    Click(150, 20);
    EXPECT_EQ(FSInfoCurrent(), listed[0]);
    // The arrows share x 150: y 20 steps back and y 450 steps forward.
    Click(150, 450);
    EXPECT_EQ(FSInfoCurrent(), listed[1]);
    Click(150, 20);
    EXPECT_EQ(FSInfoCurrent(), listed[0]);
}

TEST_P(FSInfoTest, ASelectedTypeOpensOnItsTabsAndANeutralOneOnAnEmptyList)
{
    OpenFSInfoPanel(2);
    EXPECT_EQ(FSInfoCurrent(), 2);
    CloseFSInfoPanel();
    OpenFSInfoPanel(150); // neutral
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(FSInfoCurrent(), -1);
    RunFSInfoPanel(); // no model, name or description
    // With an empty list the next arrow has nothing to step to, so the current type must stay -1.
    Click(150, 450);
    EXPECT_EQ(FSInfoCurrent(), -1);
}

TEST_P(FSInfoTest, ATabClickRebuildsTheListAndTheCloseButtonReturns)
{
    OpenFSInfoPanel(~0u);
    // Tabs are 68 pixels apart, so index 3 puts the click at x 443.
    Click(3 * 68 + 239, 41); // the buildings tab
    for (i32 type : Listed())
        EXPECT_EQ(unitInfo[type].category, 5) << type;
    Click(98 + 243, 441); // the machine side
    for (i32 type : Listed())
        EXPECT_EQ(unitInfo[type].side, 1) << type;
    RunFSInfoPanel();
    // Set by hand, since the panel was not opened through its tab; the last check needs it to
    // start at 1.
    tabPressed[TAB_INFO] = 1;
    Click(500, 230);
    EXPECT_EQ(modalPanel, 0);
    EXPECT_EQ(gameMode, GAMEMODE_RUNNING);
    EXPECT_EQ(tabPressed[TAB_INFO], 0);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, FSInfoTest, ::testing::Values(0, 1));

} // namespace
