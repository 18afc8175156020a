/*
 * Checks how the player roster and the address book are saved, loaded and edited. The file holds a
 * version word, the roster count at 4, 50 records of 96 bytes from 8, the address count at 4808
 * and 50 entries of 64 bytes from 4812, ending at 8012. InitStagingData puts defaults in the
 * global tables, a load lays the file's contents over them, and a save goes through a temporary
 * file. Where a test saves and then loads, it resets the tables in between, so that the values can
 * only come from disk.
 */
#include "fixture.h"

#include "platform/bytestream.h"

#include <climits>
#include <filesystem>

namespace {

using StagingDataTest = StagingTest;

// Building from iterators keeps the zero bytes, at which a C string would stop, so whole files can
// be compared.
std::string AsText(const std::vector<u8>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

void LoadBytes(const std::vector<u8>& bytes)
{
    // The defaults go in first, because fields that the stream does not reach keep whatever the
    // tables held before.
    InitStagingData();
    ByteStreamType stream = MemoryByteStream(bytes.data(), bytes.size());
    ReadStagingData(&stream);
}

// The lowest byte goes first whatever the machine's own order: 1000 is stored as E8 03 00 00.
void PutLittle32(std::vector<u8>& file, std::size_t offset, u32 value)
{
    for (int i = 0; i < 4; i++)
        file[offset + i] = (u8)(value >> (8 * i));
}

// The figures follow the order of the roster fields from gamesPlayed: index 1 is gamesWon, 2
// gamesSurrendered and 7 minutesPlayed. The third name has 30 characters, close to the 31 that a
// field can hold.
const std::vector<DemoProfileType> threeProfiles = {
    {"Ada", {4, 3, 0, 10, 2, 500, 400, 61}},
    {"Bo", {1, 0, 1, 0, 9, 0, 100, 3}},
    {"Cyrano de Bergerac the Third!!", {0, 0, 0, 0, 0, 0, 0, 0}},
};

TEST_F(StagingDataTest, SavesTheTablesAtTheirOffsetsAndReadsThemBack)
{
    InitStagingData();
    for (std::size_t i = 0; i < threeProfiles.size(); i++) {
        CopyString(roster[i].name, threeProfiles[i].name.c_str(), sizeof(roster[i].name));
        // One copy fills eight members starting at gamesPlayed, so they must stay adjacent and in
        // this order.
        std::memcpy(&roster[i].gamesPlayed, threeProfiles[i].statistics, sizeof(threeProfiles[i].statistics));
    }
    rosterCount = 3;
    CopyString(tcpipBook[1].address, "10.0.0.7", 32);
    CopyString(tcpipBook[1].name, "Upstairs", 32);
    tcpipCount = 2;
    SaveStagingArea();

    std::vector<u8> expected = MakeStagingData(
        threeProfiles, {{"Automatic search", "Search for existing games"}, {"10.0.0.7", "Upstairs"}});
    EXPECT_EQ(root.Read("saves/staging.dat"), AsText(expected));
    // The temporary file must be gone once the save has succeeded.
    EXPECT_FALSE(root.Exists("saves/staging.tmp"));

    InitStagingData();
    LoadStagingArea();
    ASSERT_EQ(rosterCount, 3);
    EXPECT_STREQ(roster[2].name, "Cyrano de Bergerac the Third!!");
    EXPECT_EQ(roster[0].minutesPlayed, 61);
    EXPECT_EQ(roster[1].gamesSurrendered, 1);
    ASSERT_EQ(tcpipCount, 2);
    EXPECT_STREQ(tcpipBook[1].name, "Upstairs");
    EXPECT_NE(Log().find("Roster has 3 entries"), std::string::npos);
    EXPECT_NE(Log().find("TCP/IP List has 2 entries"), std::string::npos);
}

TEST_F(StagingDataTest, WithoutAFileTheRosterIsEmptyAndTheBookHasItsSearchEntry)
{
    std::filesystem::remove(root.path + "/saves/staging.dat");
    InitStagingData();
    // The roster is filled after the reset, so the load itself has to clear it when there is no
    // file.
    FillRoster(4);
    LoadStagingArea();
    EXPECT_EQ(rosterCount, 0);
    EXPECT_EQ(roster[0].name[0], 0);
    EXPECT_EQ(tcpipCount, 1);
    EXPECT_STREQ(tcpipBook[0].address, "Automatic search");
    EXPECT_STREQ(tcpipBook[0].name, "Search for existing games");
    EXPECT_NE(Log().find("Could not load staging area data"), std::string::npos);
}

// A file cut anywhere loads what it holds; a field it ends in keeps its
// default, and the counts keep only the entries read whole.
TEST_F(StagingDataTest, AFileCutShortKeepsTheFieldsItDoesNotHold)
{
    std::vector<u8> whole = MakeStagingData(demoProfiles, demoAddresses);
    // The first record ends at 8 + 96 = 104. A cut at 40 holds its name but not the whole record,
    // so one name shows with a count of 0; at 136 the second name is in and the count is 1. An
    // address count of 1 is the default search entry.
    const struct {
        std::size_t length;
        i32 rosterCount, profilesNamed, tcpipCount;
    } cases[] = {
        {0, 0, 0, 1},    {3, 0, 0, 1},         {6, 0, 0, 1},    {8, 0, 0, 1},    {40, 0, 1, 1},
        {100, 0, 1, 1},  {104, 1, 1, 1},       {136, 1, 2, 1},  {4808, 2, 2, 1}, {4810, 2, 2, 1},
        {4812, 2, 2, 1}, {4812 + 64, 2, 2, 1}, {8011, 2, 2, 2}, {8012, 2, 2, 2},
    };
    for (const auto& c : cases) {
        LoadBytes(std::vector<u8>(whole.begin(), whole.begin() + (std::ptrdiff_t)c.length));
        EXPECT_EQ(rosterCount, c.rosterCount) << c.length;
        EXPECT_EQ(tcpipCount, c.tcpipCount) << c.length;
        i32 named = 0;
        for (const RosterEntryType& entry : roster)
            named += entry.name[0] != 0;
        EXPECT_EQ(named, c.profilesNamed) << c.length;
        // Below 4876 the first address entry is not whole, so the default text must still be
        // there.
        if (c.length < 4812 + 64) {
            EXPECT_STREQ(tcpipBook[0].address, "Automatic search") << c.length;
        }
    }
    // The roster's figures come through with a file that ends after it.
    LoadBytes(std::vector<u8>(whole.begin(), whole.begin() + 4808));
    EXPECT_EQ(roster[0].gamesWon, demoProfiles[0].statistics[1]);
    EXPECT_EQ(roster[1].minutesPlayed, demoProfiles[1].statistics[7]);
}

// A count outside its table is not trusted: the named entries that lead
// the table are kept, not blank ones.
TEST_F(StagingDataTest, CountsOutOfRangeKeepTheNamedEntries)
{
    // A count of 50 fills the table and is accepted as it stands, while 51 falls back to the 2
    // named entries. Zero is a valid roster, but the address book always has its search entry, so
    // 0 is out of range there. The words with the top bit set are negative as i32.
    const struct {
        u32 rosterCount, tcpipCount;
        i32 rosterKept, tcpipKept;
    } cases[] = {
        {2, 2, 2, 2},
        {50, 50, 50, 50},
        {51, 51, 2, 2},
        {0, 0, 0, 2},
        {0xFFFFFFFF, 0xFFFFFFFF, 2, 2},
        {0x80000000, 0x7FFFFFFF, 2, 2},
    };
    for (const auto& c : cases) {
        std::vector<u8> file = MakeStagingData(demoProfiles, demoAddresses);
        PutLittle32(file, 4, c.rosterCount);
        PutLittle32(file, 4808, c.tcpipCount);
        LoadBytes(file);
        EXPECT_EQ(rosterCount, c.rosterKept) << c.rosterCount;
        EXPECT_EQ(tcpipCount, c.tcpipKept) << c.tcpipCount;
    }
}

TEST_F(StagingDataTest, EveryNameEndsWithinItsField)
{
    std::vector<u8> file = MakeStagingData(demoProfiles, demoAddresses);
    // Each text field is 32 bytes and gets no ending zero. An address entry is two such fields, so
    // 64 bytes are filled, and the reader must end each at 31 characters.
    for (std::size_t i = 0; i < 50; i++) {
        std::memset(file.data() + 8 + i * 96, 'N', 32);
        std::memset(file.data() + 4812 + i * 64, 'A', 64);
    }
    LoadBytes(file);
    for (const RosterEntryType& entry : roster)
        EXPECT_EQ(std::strlen(entry.name), 31u);
    for (const TcpipEntryType& entry : tcpipBook) {
        EXPECT_EQ(std::strlen(entry.address), 31u);
        EXPECT_EQ(std::strlen(entry.name), 31u);
    }
}

TEST_F(StagingDataTest, AFailedSaveKeepsTheOldFile)
{
    std::string before = root.Read("saves/staging.dat");
    // A directory under the temporary file's name keeps the save from opening it.
    std::filesystem::create_directory(root.path + "/saves/staging.tmp");
    InitStagingData();
    // Seven new profiles make the tables differ from the file, so a save that went through would
    // show.
    FillRoster(7);
    SaveStagingArea();
    EXPECT_EQ(root.Read("saves/staging.dat"), before);
    EXPECT_NE(Log().find("SaveStagingArea: Could not save staging area data"), std::string::npos);
}

// This helper and the ones after it take the file by value, so the sound copy shared by the cases
// stays unchanged.
std::vector<u8> Cut(std::vector<u8> file, std::size_t length)
{
    file.resize(length);
    return file;
}

std::vector<u8> WithWord(std::vector<u8> file, std::size_t offset, u32 value)
{
    PutLittle32(file, offset, value);
    return file;
}

std::vector<u8> WithUnendedName(std::vector<u8> file)
{
    std::memset(file.data() + 8, 'N', 32);
    return file;
}

std::vector<u8> WithTail(std::vector<u8> file)
{
    file.push_back('x');
    return file;
}

// A damaged file is moved aside before the save writes the new one, which
// keeps the profiles read whole; a sound one is only rewritten.
TEST_F(StagingDataTest, ADamagedFileIsKeptBesideTheNewOne)
{
    const std::vector<u8> sound = MakeStagingData(demoProfiles, demoAddresses);
    // A cut at 136 falls after the second profile's name but inside its record, so only 1 profile
    // is kept. The other damage leaves both records whole.
    const struct {
        const char* what;
        std::vector<u8> file;
        bool damaged;
        i32 profilesKept;
    } cases[] = {
        {"sound", sound, false, 2},
        {"cut in the second profile", Cut(sound, 136), true, 1},
        {"cut in the address book", Cut(sound, 5000), true, 2},
        {"oversized roster count", WithWord(sound, 4, 1000), true, 2},
        {"negative address count", WithWord(sound, 4808, 0xFFFFFFFF), true, 2},
        {"other version", WithWord(sound, 0, 7), true, 2},
        {"unended name", WithUnendedName(sound), true, 2},
        {"longer than the tables", WithTail(sound), true, 2},
    };
    for (const auto& c : cases) {
        // The copy set aside by the previous case has to go, or a sound file would seem to have
        // been moved too.
        std::filesystem::remove(root.path + "/saves/staging.dat.bad");
        root.Write("saves/staging.dat", AsText(c.file));
        InitStagingData();
        // The load comes before the save because it is the reading that finds the damage; the save
        // then acts on it.
        LoadStagingArea();
        SaveStagingArea();
        EXPECT_EQ(root.Exists("saves/staging.dat.bad"), c.damaged) << c.what;
        if (c.damaged) {
            EXPECT_EQ(root.Read("saves/staging.dat.bad"), AsText(c.file)) << c.what;
        }
        // Loading again reads the newly written file, which shows what the save kept.
        InitStagingData();
        LoadStagingArea();
        EXPECT_EQ(rosterCount, c.profilesKept) << c.what;
        EXPECT_STREQ(roster[0].name,
                     c.what == std::string("unended name") ? std::string(31, 'N').c_str() : "Commander Vale")
            << c.what;
        EXPECT_EQ(roster[0].gamesWon, demoProfiles[0].statistics[1]) << c.what;
        EXPECT_EQ(root.Read("saves/staging.dat").size(), (std::size_t)STAGING_FILE_SIZE) << c.what;
    }
}

// Where the damaged file cannot be moved aside, it is not written over.
TEST_F(StagingDataTest, ADamagedFileThatCannotBeKeptIsNotOverwritten)
{
    std::string damaged = AsText(Cut(MakeStagingData(demoProfiles, demoAddresses), 136));
    root.Write("saves/staging.dat", damaged);
    // Writing a file below that path makes staging.dat.bad a directory with something in it, so
    // the damaged file cannot be renamed to it.
    root.Write("saves/staging.dat.bad/blocker", "");
    InitStagingData();
    LoadStagingArea();
    SaveStagingArea();
    EXPECT_EQ(root.Read("saves/staging.dat"), damaged);
    EXPECT_NE(Log().find("SaveStagingArea: Could not keep the damaged file as '"), std::string::npos) << Log();
}

TEST_F(StagingDataTest, LongSearchTextsAreCutToTheirFields)
{
    // The text is changed before InitStagingData, which copies it into the first address entry.
    gameText[TEXTSTR_AUTOMATICSEARCH] = "An automatic search of the whole local network";
    InitStagingData();
    EXPECT_EQ(std::strlen(tcpipBook[0].address), 31u);
    EXPECT_EQ(std::strncmp(tcpipBook[0].address, "An automatic search of the whol", 31), 0);
}

// The demo root's file, read at start-up and written at shutdown, comes back unchanged.
TEST_F(StagingDataTest, AStartUpAndShutdownWriteBackTheBytesTheyRead)
{
    std::string before = root.Read("saves/staging.dat");
    ASSERT_EQ(before.size(), (std::size_t)STAGING_FILE_SIZE);
    InitStagingData();
    LoadStagingArea();
    EXPECT_EQ(rosterCount, 2);
    EXPECT_STREQ(roster[0].name, "Commander Vale");
    EXPECT_STREQ(tcpipBook[1].address, "127.0.0.1");
    SaveStagingArea();
    EXPECT_EQ(root.Read("saves/staging.dat"), before);
}

TEST_F(StagingDataTest, DeletingAnEntryMovesTheRestUpAndKeepsTheScrollInRange)
{
    // The expected tops fit a window of 17 rows. Deleting from 20 leaves 19, so the last top is 19
    // - 17 = 2 and 3 is pulled back; with 29 left the limit is 12, so 13 drops to 12 while 5
    // stays.
    const struct {
        i32 count, top, index, topAfter;
    } cases[] = {
        {20, 3, 5, 2}, {10, 0, 9, 0}, {18, 1, 0, 0}, {30, 13, 29, 12}, {30, 5, 0, 5}, {5, 0, 0, 0},
    };
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    for (const auto& c : cases) {
        FillRoster(c.count);
        stagingArea->rosterTop = c.top;
        stagingArea->rosterSelected = c.index;
        DeleteRosterEntry(c.index);
        EXPECT_EQ(rosterCount, c.count - 1);
        EXPECT_EQ(stagingArea->rosterTop, c.topAfter) << c.count << " " << c.top;
        EXPECT_EQ(stagingArea->rosterSelected, -1);
        // Deleting the last entry moves nothing up. Otherwise the next one takes the place: with
        // index 5, slot 5 then holds P6.
        if (c.index < c.count - 1) {
            EXPECT_EQ(roster[c.index].name, "P" + std::to_string(c.index + 1));
        }
        // The vacated slot keeps its old record.
        EXPECT_EQ(roster[c.count - 1].name, "P" + std::to_string(c.count - 1));
    }
}

TEST_F(StagingDataTest, DeletingAnAddressKeepsTheSearchEntryAndTheListScroll)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    // Filling starts at 1 because entry 0 is the automatic search.
    for (i32 i = 1; i < 10; i++)
        std::snprintf(tcpipBook[i].address, 32, "10.0.0.%d", i);
    tcpipCount = 10;
    stagingArea->tcpipScroll = 3;
    DeleteTcpipEntry(4);
    EXPECT_EQ(tcpipCount, 9);
    EXPECT_STREQ(tcpipBook[4].address, "10.0.0.5");
    EXPECT_EQ(stagingArea->tcpipScroll, 2);
    // The search entry cannot be deleted: the call changes neither the count nor the text.
    DeleteTcpipEntry(0);
    EXPECT_EQ(tcpipCount, 9);
    EXPECT_STREQ(tcpipBook[0].address, "Automatic search");
}

} // namespace
