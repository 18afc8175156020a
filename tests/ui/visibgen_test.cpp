// The visibility-table generator: three passes over the 128 x 128 cells,
// then the save dialog; Escape aborts before anything is saved.
#include "game/gameflow_fixture.h"

#include "host/dialogs.h"
#include "host/messages.h"
#include "platform/datafile.h"
#include "ui/camera.h"
#include "ui/visibgen.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> asked;
u32 answer;

// Stands in for the person at the save dialog: it notes the caption with the proposed file name,
// then presses whichever button the test has put in answer.
u32 Answer(HostDialogType* dialog)
{
    asked.push_back(std::string(HostGetDialogCaption(dialog)) + " " + HostGetDialogItemText(dialog, IDC_VISIB_FILE));
    return answer;
}

struct VisibGenTest : GameFlowTest {
    void SetUp() override
    {
        GameFlowTest::SetUp();
        // Points the generator's output at the scratch folder, where the tests read visib.dat
        // back.
        std::snprintf(rootDirectory, sizeof(rootDirectory), "%s", root.path.c_str());
        asked.clear();
        HostSetDialogResponder(Answer);
        // Distinctive values, so a camera that was moved and not put back is noticed.
        cameraX = 5000, cameraY = 7000, cameraZoom = 222;
    }
    void TearDown() override
    {
        HostSetDialogResponder(nullptr);
        // Releases the Escape that one test presses. The loop then empties the message queue, so
        // that no stale key aborts the next run.
        HostPostMessage(nullptr, HMSG_KEYUP, VKEY_ESCAPE, 0);
        HostMessageType message;
        while (HostPeekMessage(&message))
            ;
        GameFlowTest::TearDown();
    }
    void ExpectCameraAsBefore() const
    {
        EXPECT_EQ(cameraX, 5000);
        EXPECT_EQ(cameraY, 7000);
        EXPECT_EQ(cameraZoom, 222);
    }
};

TEST_F(VisibGenTest, EveryCellOfTheThreePassesIsSavedWhereThePersonAgrees)
{
    answer = HID_OK;
    EXPECT_EQ(RunVisibilityGenerator(), HID_OK);
    EXPECT_EQ(asked, std::vector<std::string>{"Save visibility file as: visib.dat"});
    std::string table = root.Read("visib.dat");
    // Three passes over 128 x 128 cells with four bytes each: 3 * 16384 * 4 = 196608.
    EXPECT_EQ(table.size(), 196608u);
    EXPECT_EQ(table, std::string(196608, '\0'));
    // Progress starts again at 0% in each pass, so the first and last cells are logged three
    // times.
    EXPECT_EQ(CountLogged("Area (0,0) (0, 0, 0, 0) 0%"), 3);
    EXPECT_EQ(CountLogged("Area (127,127) (0, 0, 0, 0) 100%"), 3);
    ExpectCameraAsBefore();
}

TEST_F(VisibGenTest, ACancelledSaveOrEscapeLeavesTheOldFile)
{
    root.Write("visib.dat", "old");
    answer = HID_CANCEL;
    EXPECT_EQ(RunVisibilityGenerator(), HID_CANCEL);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(root.Read("visib.dat"), "old");
    ExpectCameraAsBefore();

    asked.clear();
    answer = HID_OK;
    // Posted before the run, the key waits in the queue until the generator reads its messages.
    HostPostMessage(nullptr, HMSG_KEYDOWN, VKEY_ESCAPE, 0);
    EXPECT_EQ(RunVisibilityGenerator(), HID_CANCEL);
    EXPECT_TRUE(asked.empty()) << "no save is offered";
    EXPECT_TRUE(Logged("VisibilityGeneratorDlgProc: Aborted"));
    EXPECT_EQ(root.Read("visib.dat"), "old");
    ExpectCameraAsBefore();
}

} // namespace
