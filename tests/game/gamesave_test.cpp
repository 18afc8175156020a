/*
 * Checks the campaign record and the numbered mid-game save slots: their defaults, the bytes a
 * save is made of, and what a failed or unfinished save leaves behind. The layout tests call
 * BuildGame to fill the game's globals, take the save as bytes from Image, and then look up
 * sections by id to compare fields at fixed offsets. The slot tests put files under the fixture's
 * root directory and run the game's own functions on them, judging the result by return values,
 * globals, files and log lines. Loading goes in two steps through globals: LoadMidGamePosition
 * fills the preload copies and marks a slot as pending, and CopyMidGameSave turns the preloaded
 * campaign into the current game.
 */
#include "savegame_fixture.h"

#include "frontend/menu.h"
#include "session/mode.h"
#include "host/clock.h"
#include "mkdata/mkdata.h"
#include "platform/vbk/vbkdisplay.h"
#include "support/testsurface.h"
#include "ui/message.h"

namespace {

using GameSaveFileTest = SaveGameTest;

TEST_F(GameSaveFileTest, InitGameSaveSetsTheCampaignDefaults)
{
    // Filling the record with a non-zero pattern first means that a field InitGameSave forgets to
    // set shows up as 0x5A bytes instead of passing as zero.
    std::memset(&gameSave, 0x5A, sizeof(gameSave));
    EXPECT_EQ(InitGameSave(), 1);
    EXPECT_EQ(gameSave.version, 0x3153524Bu);
    EXPECT_STREQ(gameSave.name, "Player1");
    EXPECT_STREQ(gameSave.fullName, "Player One");
    EXPECT_EQ(gameSave.hardwareType, 0);
    EXPECT_EQ(gameSave.currLevel, 1);
    // Both objective arrays are checked at once, since the OR of two values is zero only when both
    // are zero.
    for (int i = 0; i < CAMPAIGN_OBJECTIVE_SLOTS; i++)
        EXPECT_EQ(gameSave.primaryObj[i] | gameSave.secondaryObj[i], 0);
}

TEST_F(GameSaveFileTest, SlotNamesComeFromTheFilesThatExistAndAreAlwaysTerminated)
{
    // The text and its zeros fill 64 bytes, 10 + 54, so "rest" starts just behind the description
    // and must not reach the name. The 80 x's have no terminator within those 64 bytes, so the
    // name is cut to 63 characters and a zero. The upper-case file name has to be found too.
    root.Write("saves/slot00.sav", std::string("First save") + std::string(54, '\0') + "rest");
    root.Write("saves/SLOT05.SAV", std::string(80, 'x'));
    root.Write("saves/slot09.sav", "");
    // Slot 3 has no file, so the old name must be cleared by the read; otherwise a deleted save
    // would still be listed.
    std::strcpy(saveSlotNames[3], "stale");
    ReadSaveSlotNames();
    EXPECT_STREQ(saveSlotNames[0], "First save");
    EXPECT_EQ(std::string(saveSlotNames[5]), std::string(63, 'x'));
    EXPECT_STREQ(saveSlotNames[3], "");
    EXPECT_STREQ(saveSlotNames[9], "");
    EXPECT_TRUE(Logged("Reading save game slots...\n"));
    EXPECT_TRUE(Logged("Looking for slot '" + root.path + "\\saves\\slot15.sav'...\n"));
    EXPECT_TRUE(Logged("Found save game 'First save' in slot #0\n"));
    EXPECT_FALSE(Logged("in slot #3\n"));
}

TEST_F(GameSaveFileTest, ADescriptionWithControlBytesIsKeptButLoggedOnOneLineWithout)
{
    // The stored name keeps its escape, newline, return and bell bytes, while the log shows a
    // question mark for each of the four. In the expected text the last question mark is escaped
    // because two of them followed by a quote would form a trigraph.
    std::string description = "Evil\x1B[31m\nred\r\x07";
    root.Write("saves/slot04.sav", description + std::string(64 - description.size(), '\0'));
    ReadSaveSlotNames();
    EXPECT_EQ(std::string(saveSlotNames[4]), description);
    EXPECT_TRUE(Logged("Found save game 'Evil?[31m?red?\?' in slot #4\n"));
}

TEST_F(GameSaveFileTest, TheLongestRootStillNamesTheWholeSlotFile)
{
    // A slash and ROOT_DIRECTORY_SIZE - 2 letters make ROOT_DIRECTORY_SIZE - 1 characters, the
    // longest path that still leaves room for the terminator. The path buffer for a slot must
    // therefore hold more than the root's own size.
    std::string longest = "/" + std::string(ROOT_DIRECTORY_SIZE - 2, 'r');
    SetRootDirectory(longest.c_str());
    ReadSaveSlotNames();
    EXPECT_TRUE(Logged("Looking for slot '" + longest + "\\saves\\slot15.sav'...\n"));
}

TEST_F(GameSaveFileTest, DeleteSaveSlotGivesTheFileSystemsResult)
{
    root.Write("saves/slot04.sav", "x");
    EXPECT_EQ(DeleteSaveSlot(4), 0);
    EXPECT_FALSE(root.Exists("saves/slot04.sav"));
    EXPECT_EQ(DeleteSaveSlot(4), -1);
}

TEST_F(GameSaveFileTest, TheSectionsFollowTheDescriptionInTheirOrderAndVersions)
{
    BuildGame();
    std::vector<u8> image = Image("Bridge at dawn");
    EXPECT_EQ(std::string((const char*)image.data()), "Bridge at dawn");
    for (size_t i = std::strlen("Bridge at dawn"); i < SAVE_DESCRIPTION_SIZE; i++)
        EXPECT_EQ(image[i], 0);
    // Each pair is a section id and its version, in file order. The ids do not rise steadily: 10
    // comes before 1, and 11 between 3 and 4. A change to a section's layout or place has to be
    // matched here.
    const u32 order[][2] = {{10, 1}, {1, 1},  {2, 2},  {3, 1},  {11, 1}, {4, 1},  {5, 1},  {6, 1},
                            {7, 1},  {12, 1}, {8, 3},  {13, 2}, {14, 1}, {15, 3}, {16, 1}, {17, 1},
                            {18, 1}, {19, 1}, {20, 1}, {21, 1}, {22, 1}, {23, 1}, {255, 1}};
    size_t at = SAVE_DESCRIPTION_SIZE;
    for (const auto& section : order) {
        // A section starts with a 12-byte header of id, version and body length. This stops the
        // test before a wrong length could lead to reads past the end of the image.
        ASSERT_LE(at + 12, image.size());
        EXPECT_EQ(Little32(&image[at]), section[0]);
        EXPECT_EQ(Little32(&image[at + 4]), section[1]) << section[0];
        // Adding the header and body sizes leads to the next header, so ending exactly at
        // image.size() proves that the lengths add up and nothing follows section 255.
        at += 12 + Little32(&image[at + 8]);
    }
    EXPECT_EQ(at, image.size());
    EXPECT_EQ(Little32(&image[image.size() - 4]), 0u);
    EXPECT_TRUE(Logged("Save_DebriefStats(fp)\n"));
    EXPECT_TRUE(Logged("Save_DebriefStats(fp) END\n"));
}

TEST_F(GameSaveFileTest, TheFixedSectionsHoldExactlyTheirFields)
{
    BuildGame();
    std::vector<u8> image = Image();
    BytesType gameBlock;
    // This block is 110 bytes, two fewer than the 112-byte record that LoadGameSave reads below,
    // because the version is cut to its low 16 bits: 0x3153524B becomes 0x524B.
    gameBlock.U16(0x524B).Text("Player1", 24).Text("Player One", 40).U16(0).U16(3);
    gameBlock.Zeros(1).U8(1).U8(1).Zeros(17).Zeros(20);
    EXPECT_EQ(SectionBody(image, 10), gameBlock.bytes);
    EXPECT_EQ(SectionBody(image, 7), BytesType().U32(214).bytes);
    EXPECT_EQ(SectionBody(image, 8), BytesType().U32(1234).U32('B').bytes);
    BytesType sidebar;
    sidebar.U32(3).Zeros(15 * 4).U32(42);
    EXPECT_EQ(SectionBody(image, 12), sidebar.bytes);
    BytesType flags;
    flags.Zeros(8).U32(8).Zeros(16).U32(0xFFFFFFFF).U32(1500).Zeros(20).U32(40).Zeros(4);
    EXPECT_EQ(SectionBody(image, 13), flags.bytes);
    BytesType stats;
    // Five blocks of 32 bytes, of which the second holds the words 1 to 8. Distinct values make a
    // swapped or shifted field visible.
    stats.Zeros(32);
    for (u32 word = 1; word <= 8; word++)
        stats.U32(word);
    stats.Zeros(3 * 32);
    EXPECT_EQ(SectionBody(image, 21), stats.bytes);
    BytesType view;
    view.U32(40000).U32(41000).U32(8000).U8(1).U32(360).U32(77).U32(250).U32(0x41CC0000);
    view.Zeros(2 * 52).U32(1).U32(2).U32(3).U32(1).U32(4);
    for (u32 word = 5; word <= 9; word++)
        view.U32(word);
    view.U32(150).U32(2).U32(0x42480000).Zeros(2 * 52).Zeros(2).U8(1).Zeros(2);
    EXPECT_EQ(SectionBody(image, 2), view.bytes);
    BytesType named;
    named.U32(1).Text("HumanBase", 16).U32(0x101);
    EXPECT_EQ(SectionBody(image, 11), named.bytes);
    EXPECT_EQ(SectionBody(image, 23), BytesType().U32(1).U32(0x90).U8(7).U8(2).bytes);
    BytesType groups;
    // Nine lists, each a count followed by that many unit ids. The first holds one unit, the next
    // seven are empty and take just their zero count, and the last holds two.
    groups.U32(1).U32(0x100);
    for (int n = 1; n < 8; n++)
        groups.U32(0);
    groups.U32(2).U32(0x102).U32(0x100);
    EXPECT_EQ(SectionBody(image, 22), groups.bytes);
}

TEST_F(GameSaveFileTest, APlayerIs167BytesWithItsAIBlockAndThreeProgressBytes)
{
    BuildGame();
    players[1].aiHomeSquareX = 0x21, players[1].armourLevel = 2, players[1].aiBuildCount[0] = 0x31;
    // 0x1FF does not fit the single byte stored for it, so 0xFF is expected at offset 164, the
    // first of the three bytes that end the 167-byte record.
    players[1].degradeProgress[0] = 0x1FF;
    std::vector<u8> body = SectionBody(Image(), 1);
    ASSERT_EQ(body.size(), 3u * 167);
    // Player 1 is the second record, so it starts at 167. The size check above has to be an ASSERT
    // because the reads below rely on three full records.
    const u8* p = &body[167];
    EXPECT_STREQ((const char*)p, "Ann");
    EXPECT_STREQ((const char*)p + 24, "Ann Smith");
    EXPECT_EQ(Little32(p + 64), players[1].colour);
    EXPECT_EQ(Little32(p + 72), (u32)COMPUTER_GAME_RESOURCES);
    EXPECT_EQ(p[84], SIDE_HUMAN);
    EXPECT_EQ(p[88], 0x21);
    EXPECT_EQ(p[90], 2);
    EXPECT_EQ(Little32(p + 97), 0x31u);
    EXPECT_EQ(Little32(p + 125 + 7 * 4), 2u);
    EXPECT_EQ(p[161], 0);
    EXPECT_EQ(p[163], 9);
    EXPECT_EQ(p[164], 0xFF);
    EXPECT_TRUE(Logged("Saving noofunitsiown for P1 = 2\n"));
}

TEST_F(GameSaveFileTest, AUnitSectionHoldsItsFieldsAtTheirPlaces)
{
    BuildGame();
    std::vector<u8> image = Image();
    long list = FindSection(image, 3);
    EXPECT_EQ(Little32(&image[list]), 3u);
    EXPECT_EQ(Little32(&image[list + 4]), 0x40000005u);
    // The list opens with two words, and then each unit has a 12-byte header of its own with the
    // body length in its third word. For this tank that is 481 fixed bytes plus three waypoints of
    // 12 bytes.
    const u8* header = &image[list + 8];
    EXPECT_EQ(Little32(header), 9u);
    EXPECT_EQ(Little32(header + 8), 481u + 3 * 12);
    const u8* u = header + 12;
    EXPECT_EQ(Little32(u), 0x100u);
    EXPECT_EQ(u[4], TANK_TYPE);
    EXPECT_EQ(u[6], 1);
    EXPECT_EQ(Little32(u + 12), 5000u);
    EXPECT_EQ(Little32(u + 32), 300u);
    EXPECT_EQ(Little32(u + 44 + 8), 0x777u);
    EXPECT_EQ(u[84] | u[85] << 8, 250);
    EXPECT_EQ(u[86], 0);
    EXPECT_EQ(u[93] | u[94] << 8, 0x0101);
    EXPECT_EQ(u[97], 255);
    EXPECT_EQ(u[100], 1);
    EXPECT_EQ(Little32(u + 107), 0x102u);
    // Four copies of a 16-byte block lie back to back from 111 up to 175, where the next field
    // begins.
    for (int copy = 0; copy < 4; copy++)
        EXPECT_EQ(u[111 + 16 * copy + 3], 9);
    EXPECT_EQ(Little32(u + 175), 0x101u);
    EXPECT_EQ(u[179 + 3 * 16 + 15], 4);
    EXPECT_EQ(Little32(u + 243), 0x101u);
    EXPECT_EQ(u[249], 17);
    EXPECT_EQ(u[286] | u[287] << 8, 1200);
    EXPECT_EQ(Little32(u + 308), 0x102u);
    EXPECT_EQ(Little32(u + 316), 50000u);
    EXPECT_EQ(Little32(u + 332), 3u);
    EXPECT_EQ(Little32(u + 336), 1u);
    EXPECT_EQ(Little32(u + 340), 2000u);
    EXPECT_EQ(Little32(u + 352 + 2 * 12 + 4), 4000u);
    EXPECT_EQ(u[352 + 2 * 12 + 8], 1);
    // The waypoints sit inside the record, not at its end: 352 bytes come before them and 129
    // after. All offsets past 352 therefore move by 12 for each waypoint, here by 36.
    const u8* ai = u + 352 + 36;
    EXPECT_EQ(ai[24], 5);
    EXPECT_EQ(Little32(ai + 28), 300u);
    EXPECT_EQ(Little32(ai + 120), 1u);
    EXPECT_EQ(Little32(ai + 124), 2u);
    EXPECT_EQ(ai[128], 0);
    // The next unit's header follows the tank's 481 + 36 bytes. This unit has no waypoints, so its
    // byte 480 is the same field as ai[128] above: 0 for the tank, and 1 here, where 214 more
    // bytes follow the fixed part.
    const u8* factory = u + 481 + 36;
    EXPECT_EQ(Little32(factory + 8), 481u + 214);
    EXPECT_EQ(factory[12 + 480], 1);
    EXPECT_EQ(factory[12 + 481 + TANK_TYPE], 3);
}

TEST_F(GameSaveFileTest, AUnitWithAnEmptyRouteArrayWritesNoWaypoints)
{
    BuildGame();
    UnitType* ship = FindUnitByGuid(0x102);
    // The array pointer is set while the count is zero. The record must follow the count: a length
    // of exactly 481 and a stored waypoint count of 0.
    ship->waypoints = (WaypointType*)AllocMem(sizeof(WaypointType), "Nav Route", __FILE__, __LINE__);
    ship->waypointCount = 0;
    std::vector<u8> image = Image();
    long list = FindSection(image, 3);
    size_t at = list + 8;
    // Steps over two units by their stored lengths, as they differ in size, to reach the ship, the
    // third in the list.
    for (int unit = 0; unit < 2; unit++)
        at += 12 + Little32(&image[at + 8]);
    EXPECT_EQ(Little32(&image[at + 8]), 481u);
    EXPECT_EQ(Little32(&image[at + 12 + 332]), 0u);
}

TEST_F(GameSaveFileTest, EffectsMissilesTeamsAndMailKeepTheirFramings)
{
    BuildGame();
    std::vector<u8> image = Image();
    u32 length = 0;
    long fx = FindSection(image, 4, &length);
    // Sections 4 and 5 have no count and end with one extra byte, which is 255 for section 4,
    // while the missiles in section 6 start with a four-byte count and have no end mark.
    EXPECT_EQ(length, 2u * 42 + 1);
    EXPECT_EQ(image[fx], 5);
    EXPECT_EQ(image[fx + 2], 7);
    EXPECT_EQ(image[fx + 84], 255);
    // The && matters: FindSection must have filled in length before it is compared, and a section
    // that is not found fails the test on its negative result.
    EXPECT_EQ(FindSection(image, 5, &length) >= 0 && length == 60 + 1, true);
    long missiles = FindSection(image, 6, &length);
    EXPECT_EQ(length, 4u + 2 * 86);
    EXPECT_EQ(Little32(&image[missiles]), 2u);
    const u8* shell = &image[missiles + 4];
    EXPECT_EQ(Little32(shell + 42), 0x100u);
    EXPECT_EQ(Little32(shell + 46), 0x102u);
    EXPECT_EQ(shell[50], TANK_TYPE);
    EXPECT_EQ(shell[51], 1);
    EXPECT_EQ(Little32(shell + 52), 120u);
    EXPECT_EQ(Little32(shell + 56), 120u);
    EXPECT_EQ(shell[51 + 86], 9);
    long teams = FindSection(image, 14, &length);
    EXPECT_EQ(Little32(&image[teams]), 2u);
    const u8* team = &image[teams + 4];
    EXPECT_EQ(team[0], 1);
    EXPECT_EQ(Little32(team + 24), 1u);
    EXPECT_EQ(Little32(team + 24 + 20), 0x102u);
    EXPECT_EQ(team[48], 1);
    EXPECT_EQ(Little32(team + 49), (u32)CONDITION_NOT);
    // The first team takes 77 bytes. The second lists no unit, so it lacks one four-byte id and
    // its later fields come four bytes sooner: the byte at 48 in the first team is at 44 here.
    const u8* empty = team + 49 + 4 + 24;
    EXPECT_EQ(Little32(empty + 24), 0u);
    EXPECT_EQ(empty[44], 0);
    EXPECT_EQ(Little32(empty + 45), 3u);
    std::vector<u8> mail = SectionBody(image, 20);
    BytesType expected;
    // Each string is stored as its length and then its bytes, and the length counts the
    // terminating zero: "HQ" is 3. An empty string is thus length 1 and a single zero byte, as in
    // the second mail.
    expected.U32(2).U32(3).Text("HQ", 3).U32(10).Text("Commander", 10).U32(7).Text("Orders", 7);
    expected.U32(17).Text("Hold the bridge.", 17).U32(1);
    expected.U32(6).Text("Intel", 6).U32(10).Text("Commander", 10).U32(1).U8(0).U32(9).Text("Nothing.", 9).U32(0);
    expected.U32(2).U32(0);
    EXPECT_EQ(mail, expected.bytes);
    std::vector<u8> points = SectionBody(image, 15);
    EXPECT_EQ(points.size(), 4u + 2 * (13 * 4 + 320 + 1 + 1 + 16 + 4) + 2 + 24);
}

TEST_F(GameSaveFileTest, ASaveReplacesTheSlotWholeAndHoldsTheNoticeThreeSeconds)
{
    HostSetManualClock(1);
    BuildGame();
    root.Write("saves/slot03.sav", "old");
    u32 start = HostGetTicks();
    EXPECT_EQ(SaveMidGamePosition(3, "Bridge at dawn"), 1);
    EXPECT_GE(HostGetTicks() - start, 3000u);
    std::string file = root.Read("saves/slot03.sav");
    // The image is built again after the save and compared byte for byte, so the file may hold
    // nothing of "old" and the save itself must not have changed the game state that is written.
    std::vector<u8> image = Image();
    EXPECT_EQ(file, std::string(image.begin(), image.end()));
    EXPECT_FALSE(root.Exists("saves/slot03.tmp"));
    EXPECT_TRUE(Logged("Saving mid-game position to slot 3, file '" + root.path +
                       "\\saves\\slot03.sav', name 'Bridge at dawn'...\n"));
}

// What a save killed half way left goes at the next start-up or save.
TEST_F(GameSaveFileTest, TheTemporaryFilesOfSavesThatDidNotEndAreRemoved)
{
    HostSetManualClock(1);
    BuildGame();
    const struct {
        const char* what;
        void (*next)();
    } cases[] = {
        {"start-up", ReadSaveSlotNames},
        {"save", [] { EXPECT_EQ(SaveMidGamePosition(2, "next"), 1); }},
    };
    // The files are written anew in each round because the round before removed them. The second
    // case saves to slot 2, which shows that a save clears the temporary files of other slots too,
    // while the finished slot05.sav stays.
    for (const auto& c : cases) {
        root.Write("saves/slot05.sav", "kept");
        root.Write("saves/slot05.tmp", "half a save");
        root.Write("saves/SLOT15.TMP", "");
        c.next();
        EXPECT_FALSE(root.Exists("saves/slot05.tmp")) << c.what;
        EXPECT_FALSE(root.Exists("saves/SLOT15.TMP")) << c.what;
        EXPECT_EQ(root.Read("saves/slot05.sav"), "kept") << c.what;
        EXPECT_TRUE(Logged("saves\\slot05.tmp', left by a save that did not end\n")) << c.what;
    }
}

TEST_F(GameSaveFileTest, AFailedSaveKeepsTheOldSlotAndTellsThePlayer)
{
    HostSetManualClock(1);
    BuildGame();
    root.Write("saves/slot07.sav", "the old save");
    // Writing a file below slot07.tmp makes that name a directory that is not empty, so the save
    // can neither clear it away nor open it as its temporary file. The old slot must not have been
    // touched by then.
    root.Write("saves/slot07.tmp/blocker", "");
    messageText[0] = 0;
    EXPECT_EQ(SaveMidGamePosition(7, "new"), 0);
    EXPECT_EQ(root.Read("saves/slot07.sav"), "the old save");
    EXPECT_TRUE(Logged("SaveMidGamePosition: Could not write file '"));
    EXPECT_NE(messageText[0], 0);
}

// SaveGameTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base. The parameter is 1 for 5-5-5 pixels and 0 for 5-6-5.
struct SaveNoticeTest : SaveGameTest, ::testing::WithParamInterface<int> {};

TEST_P(SaveNoticeTest, TheNoticeIsADarkRedBoxOnBothBuffers)
{
    HostSetManualClock(1);
    HostSetPixelFormat555(GetParam());
    rgb555 = GetParam();
    TestDisplay display;
    display.MakePrimaryPair(64);
    BuildGame();
    SaveMidGamePosition(1, "x");
    // Both values are red level 8 of 31. Red starts at bit 10 in 5-5-5, giving 0x2000, and at bit
    // 11 in 5-6-5, giving 0x4000.
    const u16 red = GetParam() ? 0x2000 : 0x4000;
    for (HostSurfaceType* surface : {frontBuffer, backBuffer}) {
        // The box covers x 89 to 396 and y 86 to 373, both ends included, which is 308 by 288
        // pixels. The two zero checks lie one pixel beyond its right and top edges.
        EXPECT_EQ(Pixel16(surface, 89, 86), red);
        EXPECT_EQ(Pixel16(surface, 396, 373), red);
        EXPECT_EQ(Pixel16(surface, 397, 200), 0);
        EXPECT_EQ(Pixel16(surface, 200, 85), 0);
    }
    // The surfaces belong to this test's display, so the globals are cleared before it goes out of
    // scope.
    frontBuffer = backBuffer = nullptr;
}

// The options page holds the small font while a game is saved from it.
TEST_P(SaveNoticeTest, TheNoticeTextIsPrintedInTheSmallFontThePageHolds)
{
    HostSetManualClock(1);
    HostSetPixelFormat555(GetParam());
    rgb555 = GetParam();
    TestDisplay display;
    display.MakePrimaryPair(64);
    ASSERT_EQ(WriteDemoFonts(root.path), 1);
    ASSERT_EQ(WriteDemoGameText(root.path), 1);
    CopyString(languageName, "English", sizeof(languageName));
    ASSERT_EQ(LoadGameText(), 1);
    ASSERT_STREQ(gameText[TEXTSTR_SAVINGGAME], "Saving the game...");
    BuildGame();
    const u16 red = GetParam() ? 0x2000 : 0x4000;
    // Counts the pixels that differ from the box colour in 20 rows across the full width of the
    // box. Since the box is one flat colour, anything counted there is text.
    auto textPixels = [&](HostSurfaceType* surface) {
        int count = 0;
        for (int y = 230; y < 250; y++)
            for (int x = 89; x < 397; x++)
                count += Pixel16(surface, x, y) != red;
        return count;
    };
    // The first save runs with the game text loaded but no font, so a count of zero shows that the
    // notice copes with a missing font and that the pixels counted later come from the font.
    SaveMidGamePosition(1, "x");
    EXPECT_EQ(textPixels(frontBuffer), 0) << "no font, no text";
    LoadMenuSmallFont();
    ASSERT_NE(menuSmallFont, nullptr);
    SaveMidGamePosition(1, "x");
    for (HostSurfaceType* surface : {frontBuffer, backBuffer})
        EXPECT_GT(textPixels(surface), 50);
    FreeMenuSmallFont();
    frontBuffer = backBuffer = nullptr;
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, SaveNoticeTest, ::testing::Values(0, 1));

TEST_F(GameSaveFileTest, APreLoadReadsThePlayersAndTheCampaignAndMarksTheSlot)
{
    HostSetManualClock(1);
    BuildGame();
    WriteSlot(6, Image());
    // The current campaign and players are reset after the slot is written, so the saved values
    // found below can only have come from the file. The current gameSave stays at level 1, as a
    // pre-load fills only the preload copies.
    InitGameSave();
    ResetPlayers();
    struct {
        i32 quiet;
        i32 restart;
    } cases[] = {{1, 0}, {0, 1}};
    for (const auto& c : cases) {
        // The pending value is the slot number plus one, 7 for slot 6, which leaves 0 free to mean
        // that no load is pending. A quiet pre-load leaves restartRequest and modalPanel alone;
        // otherwise it requests a restart and closes the panel.
        restartRequest = 0, modalPanel = 1, loadSlotPending = 0;
        EXPECT_EQ(LoadMidGamePosition(6, c.quiet), 1);
        EXPECT_EQ(loadSlotPending, 7);
        EXPECT_EQ(restartRequest, c.restart);
        EXPECT_EQ(modalPanel, c.quiet);
    }
    EXPECT_EQ(gameSave.currLevel, 1);
    EXPECT_EQ(preloadGameSave.currLevel, 3);
    EXPECT_EQ(preloadGameSave.version, 0x524Bu);
    EXPECT_STREQ(preloadPlayers[1].fullName, "Ann Smith");
    EXPECT_EQ(preloadPlayers[1].leaveFrame, -1);
    EXPECT_EQ(preloadPlayers[1].techLevel, 2);
    EXPECT_EQ(preloadPlayers[2].aiBuildCount[5], 3u);
    EXPECT_TRUE(Logged("Trying to pre-load slot 6...\n"));
    EXPECT_TRUE(Logged("\tcurrLevel 3\n"));
    EXPECT_TRUE(Logged("\tprimaryObj 2\n"));
    EXPECT_TRUE(Logged("Loading noofunitsiown for P2 = 1\n"));
}

TEST_F(GameSaveFileTest, APreLoadOfAMissingOrDamagedSlotChangesNothing)
{
    loadSlotPending = 0;
    EXPECT_EQ(LoadMidGamePosition(2, 1), 0);
    EXPECT_TRUE(Logged("LoadMidGamePosition: Could not read file '" + root.path + "\\saves\\slot02.sav'\n"));
    BuildGame();
    std::vector<u8> image = Image();
    // The cut falls 100 bytes into the players' section, inside the first 167-byte record. The
    // campaign block before it is still whole, so the load fails part of the way through and must
    // still leave no slot pending.
    image.resize(FindSection(image, 1) + 100);
    WriteSlot(2, image);
    EXPECT_EQ(LoadMidGamePosition(2, 1), 0);
    EXPECT_EQ(loadSlotPending, 0);
}

TEST_F(GameSaveFileTest, CopyMidGameSaveMakesAComputerGameOnTheSavedSidesMap)
{
    struct {
        i16 side;
        i16 level;
        const char* map;
        i32 mission;
    } cases[] = {{0, 3, "Maps\\Human\\hMiss03.krm", 2}, {1, 12, "Maps\\QORN\\qMiss12.krm", 26}};
    for (const auto& c : cases) {
        // These start values differ from the expected ones, so the test shows that the copy really
        // resets them to a game without a network and with three players.
        networkGame = 2, networkAwarePlayers = 2, playerCount = 5;
        preloadGameSave = {};
        preloadGameSave.hardwareType = c.side, preloadGameSave.currLevel = c.level;
        CopyMidGameSave();
        EXPECT_STREQ(mapName, c.map);
        EXPECT_EQ(missionIndex, c.mission);
        EXPECT_EQ(gameSave.currLevel, c.level);
        EXPECT_EQ(networkGame, 0);
        EXPECT_EQ(networkAwarePlayers, 0);
        EXPECT_EQ(playerCount, 3);
        EXPECT_EQ(localPlayer, 1);
    }
    EXPECT_TRUE(Logged("** CopyMidGameSave...\n"));
}

TEST_F(GameSaveFileTest, LoadGameSaveReadsTheWholeRecordOrReportsWhy)
{
    EXPECT_EQ(LoadGameSave("campaign.sav"), 0);
    EXPECT_TRUE(Logged("Could not read game save 'campaign.sav'\n"));
    // The file exists but ends after four bytes, which must be reported as a read problem and not
    // as a missing file.
    root.Write("short.sav", "KRS1");
    EXPECT_EQ(LoadGameSave("short.sav"), 0);
    EXPECT_TRUE(Logged("Problem reading game save 'short.sav'\n"));
    BytesType record;
    // The record is 112 bytes: 4 + 24 + 40 + 2 + 2, then 40 objective bytes. The three zeros
    // before the 1 place it in primaryObj[3]. Read as a little-endian word, "KRS1" is the version
    // that InitGameSave sets.
    record.Text("KRS1", 4).Text("Kim", 24).Text("Kim Lee", 40).U16(1).U16(4).Zeros(3).U8(1).Zeros(36);
    root.Write("campaign.sav", std::string(record.bytes.begin(), record.bytes.end()));
    EXPECT_EQ(LoadGameSave("campaign.sav"), 1);
    EXPECT_STREQ(gameSave.fullName, "Kim Lee");
    EXPECT_EQ(gameSave.hardwareType, 1);
    EXPECT_EQ(gameSave.currLevel, 4);
    EXPECT_EQ(gameSave.primaryObj[3], 1);
    EXPECT_EQ(WriteGameSave("Saves\\x.krs"), 1);
}

} // namespace
