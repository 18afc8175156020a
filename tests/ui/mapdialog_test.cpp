// The map-file dialog lists the maps folder through the host's dialogs.
#include "game/gameflow_fixture.h"

#include "host/dialogs.h"
#include "platform/datafile.h"
#include "ui/mapdialog.h"

#include <cstdlib>

namespace {

// Shared between the tests and the responder: a test sets pick, and Pick records in listed what
// the dialog offered.
std::vector<std::string> listed;
std::string pick;

// Plays the user. It reads the whole list, selects the entry equal to pick, and answers OK, or
// Cancel when pick is empty.
u32 Pick(HostDialogType* dialog)
{
    listed.clear();
    for (int i = 0; i < HostGetListCount(dialog, 1120); i++) {
        listed.push_back(HostGetListEntry(dialog, 1120, i));
        if (listed.back() == pick)
            HostSetListSelection(dialog, 1120, i);
    }
    return pick.empty() ? HID_CANCEL : HID_OK;
}

struct MapDialogTest : GameFlowTest {
    void SetUp() override
    {
        GameFlowTest::SetUp();
        std::snprintf(rootDirectory, sizeof(rootDirectory), "%s", root.path.c_str());
        root.Write("maps/human/lwlnds.krm", "x");
        root.Write("maps/human/second.krm", "x");
        root.Write("maps/human/notes.txt", "x");
        // With its extension this name has 244 characters. The dialog must leave it out and log
        // that, and the text file is left out for its extension.
        root.Write("maps/human/" + std::string(240, 'l') + ".krm", "x");
    }
    void TearDown() override
    {
        // The responder is global and would otherwise answer dialogs in later tests.
        HostSetDialogResponder(nullptr);
        GameFlowTest::TearDown();
    }
};

TEST_F(MapDialogTest, TheChosenMapComesBackAsAFullPath)
{
    pick = "second.krm";
    HostSetDialogResponder(Pick);
    char* path = ChooseMapFile("maps\\human", "Map files", "krm");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), root.path + "/maps/human/second.krm");
    // The path belongs to the caller, who must free it.
    std::free(path);
    EXPECT_EQ(listed, (std::vector<std::string>{"lwlnds.krm", "second.krm"}));
    EXPECT_TRUE(Logged("ChooseMapFile: '" + std::string(240, 'l') + ".krm' left out"));
}

TEST_F(MapDialogTest, CancelledOrHeadlessGivesNull)
{
    pick = "";
    HostSetDialogResponder(Pick);
    EXPECT_EQ(ChooseMapFile("maps\\human", "Map files", "krm"), nullptr);
    // Without a responder no one can answer the dialog, and that counts as a cancel.
    HostSetDialogResponder(nullptr);
    EXPECT_EQ(ChooseMapFile("maps\\human", "Map files", "krm"), nullptr);
}

} // namespace
