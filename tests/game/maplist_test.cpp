/*
 * Tests ScanMapFiles by writing small map files under a temporary root, running one scan, and
 * comparing the global file lists and title tables it fills. The fixture starts logging and memory
 * before each test, and afterwards frees the lists and shuts both down. Names and Titles turn the
 * linked lists and fixed title arrays into vectors, so a whole result is compared at once.
 */
#include "session/maplist.h"

#include "logged_root.h"
#include "mkdata/mapfiles.h"
#include "mkdata/mkdata.h"
#include "platform/mem.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct MapListTest : LoggedRootTest {
    void SetUp() override
    {
        StartLog();
        ASSERT_TRUE(InitMem(0x100000));
    }
    void TearDown() override
    {
        // The list heads are globals that outlive the fixture, so each is nulled after freeing;
        // otherwise the next test would start with pointers to freed nodes.
        for (FileListType** list : {&humanMapFiles, &qornMapFiles, &networkMapFiles}) {
            FreeFileList(*list);
            *list = nullptr;
        }
        ShutdownMem();
        ShutdownDebug();
    }
    void WriteMap(const std::string& relative, const char* title) const
    {
        // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, so
        // the calling test still runs on.
        std::vector<u8> map = MakeKrm(title, 32, 32, 0, {});
        ASSERT_TRUE(WriteDemoFile(root.path, relative, map.data(), map.size()));
    }
    static std::vector<std::string> Names(const FileListType* list)
    {
        std::vector<std::string> names;
        for (; list; list = list->next)
            names.push_back(list->name);
        return names;
    }
    static std::vector<std::string> Titles(const char (*titles)[MAP_TITLE_SIZE])
    {
        std::vector<std::string> found;
        // Reading stops at the first empty title, so a gap in the table would hide every title
        // behind it.
        for (int i = 0; i < MAP_TITLE_SLOTS && titles[i][0]; i++)
            found.push_back(titles[i]);
        return found;
    }
};

TEST_F(MapListTest, MapsAreListedByNameWithoutRegardToCaseWithTheirTitles)
{
    // Written out of order and in mixed case: a plain ASCII comparison would put HMISS02 before
    // hmiss01.
    WriteMap("maps/human/hmiss10.krm.fla", "Tenth");
    WriteMap("maps/human/hmiss01.krm.fla", "First");
    WriteMap("maps/human/HMISS02.krm.fla", "Second");
    WriteMap("maps/qorn/qmiss01.krm.fla", "Machine");
    ScanMapFiles();
    EXPECT_EQ(Names(humanMapFiles),
              (std::vector<std::string>{"hmiss01.krm.fla", "HMISS02.krm.fla", "hmiss10.krm.fla"}));
    EXPECT_EQ(Titles(humanMapTitles), (std::vector<std::string>{"First", "Second", "Tenth"}));
    EXPECT_EQ(Titles(qornMapTitles), (std::vector<std::string>{"Machine"}));
    EXPECT_EQ(networkMapFiles, nullptr);
    EXPECT_TRUE(Titles(networkMapTitles).empty());
    EXPECT_NE(Log().find("Found maps @ '"), std::string::npos);
}

TEST_F(MapListTest, AMapThatCannotBeOpenedGetsNoSlot)
{
    WriteMap("maps/network/a.krm.fla", "Alpha");
    // A folder matches the pattern but cannot be read as a map.
    root.Write("maps/network/b.krm.fla/placeholder", "");
    WriteMap("maps/network/c.krm.fla", "Gamma");
    // Needed even though the network list is under test, since a scan without this map leaves all
    // lists empty.
    WriteMap("maps/human/hmiss01.krm.fla", "First");
    ScanMapFiles();
    // The folder stays in the file list but takes no title slot, so c.krm.fla is the third name
    // yet has the second title.
    EXPECT_EQ(Names(networkMapFiles).size(), 3u);
    EXPECT_EQ(Titles(networkMapTitles), (std::vector<std::string>{"Alpha", "Gamma"}));
}

TEST_F(MapListTest, TitlesAreKeptWholeUpToTheirFieldAndAlwaysTerminated)
{
    // The lengths sit just below, at and above the 32 characters a title keeps, so 45 is cut to
    // 32.
    const std::string thirtyOne(31, 'a'), thirtyTwo(32, 'b'), longer(45, 'c');
    WriteMap("maps/human/hmiss01.krm.fla", thirtyOne.c_str());
    WriteMap("maps/human/hmiss02.krm.fla", thirtyTwo.c_str());
    WriteMap("maps/human/hmiss03.krm.fla", longer.c_str());
    ScanMapFiles();
    EXPECT_EQ(Titles(humanMapTitles), (std::vector<std::string>{thirtyOne, thirtyTwo, std::string(32, 'c')}));
}

TEST_F(MapListTest, OnlyThirtyTitlesAreKept)
{
    WriteMap("maps/human/hmiss01.krm.fla", "First");
    for (int i = 0; i < 35; i++) {
        char name[64], title[16];
        // Zero padding makes name order match number order, so the thirtieth title is "Net 29".
        std::snprintf(name, sizeof(name), "maps/network/net%02d.krm.fla", i);
        std::snprintf(title, sizeof(title), "Net %d", i);
        WriteMap(name, title);
    }
    ScanMapFiles();
    EXPECT_EQ(Names(networkMapFiles).size(), 35u);
    std::vector<std::string> titles = Titles(networkMapTitles);
    ASSERT_EQ(titles.size(), 30u);
    EXPECT_EQ(titles.back(), "Net 29");
    EXPECT_NE(Log().find("ScanMapFiles: More than 30 maps in 'network'"), std::string::npos);
}

TEST_F(MapListTest, WithoutTheFirstCampaignMapEveryListIsEmpty)
{
    WriteMap("maps/qorn/qmiss01.krm.fla", "Machine");
    ScanMapFiles();
    EXPECT_EQ(humanMapFiles, nullptr);
    EXPECT_EQ(qornMapFiles, nullptr);
    EXPECT_EQ(networkMapFiles, nullptr);
    EXPECT_TRUE(Titles(qornMapTitles).empty());
    EXPECT_NE(Log().find("ScanMapFiles: No maps folder found\n"), std::string::npos);
}

} // namespace
