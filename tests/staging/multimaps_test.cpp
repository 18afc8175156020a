// The lobby's list of network maps: found in the root and on the disc,
// counted from their names, their cash read from the map's mission, named
// from the known maps' texts, and sorted.
#include "fixture.h"

#include "host/files.h"
#include "platform/datafile.h"
#include "platform/textstr.h"
#include "staging/multimaps.h"

#include <cstring>
#include <filesystem>

namespace {

// Appends the lowest count bytes of value, low byte first, so the same helper writes the u16
// fields with a count of 2.
void PutU32(std::vector<u8>& bytes, u32 value, int count = 4)
{
    for (int i = 0; i < count; i++)
        bytes.push_back((u8)(value >> (8 * i)));
}

// A section: u16 id, u32 length, u16 version and the body.
std::vector<u8> Section(u16 id, const std::vector<u8>& body, u32 length)
{
    // The length is written as given and not checked against the body, which lets the tests build
    // sections that claim more than they hold.
    std::vector<u8> bytes;
    PutU32(bytes, id, 2);
    PutU32(bytes, length, 4);
    PutU32(bytes, 0, 2);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

std::vector<u8> Section(u16 id, const std::vector<u8>& body)
{
    return Section(id, body, (u32)body.size());
}

// A mission body of the size given with the cash at its place.
std::vector<u8> Mission(u32 cash, std::size_t size = 200)
{
    std::vector<u8> body(size, 0);
    // The loop also stops at the body's end, so a mission too short for the cash gets only the
    // bytes that fit.
    for (int i = 0; i < 4 && MULTIMAP_CASH_OFFSET + i < (i32)size; i++)
        body[MULTIMAP_CASH_OFFSET + i] = (u8)(cash >> (8 * i));
    return body;
}

std::vector<u8> MapBytes(const std::vector<std::vector<u8>>& sections)
{
    // A map is a header, zeros here, with its sections laid end to end behind it.
    std::vector<u8> bytes(MULTIMAP_SECTIONS_START, 0);
    for (const auto& section : sections)
        bytes.insert(bytes.end(), section.begin(), section.end());
    return bytes;
}

// Taking the bytes by value gives each call a buffer of its own, which lives until the cash has
// been read.
i32 CashOf(std::vector<u8> bytes)
{
    MemFileType file = MemFileOver(bytes.data(), (u32)bytes.size());
    return ReadMultiMapCash(&file);
}

struct MultiMapTest : StagingTest {
    ScratchFolder disc, mounts;
    void TearDown() override
    {
        // The mount table is a file in a scratch folder that goes away with the fixture, so the
        // global path must not outlive it. The drive, the search count and the map list are global
        // as well.
        HostSetMountTable(nullptr);
        discDrive = 0;
        discSearchCount = 0;
        std::memset(multiMaps, 0, sizeof multiMaps);
        multiMapCount = 0;
        StagingTest::TearDown();
    }
    static void WriteMap(const ScratchFolder& folder, const std::string& name, u32 cash)
    {
        // The mission stands behind another section, so its cash is found only by unpacking the
        // file and stepping over section 3.
        std::vector<u8> packed = PackFla(MapBytes({Section(3, {1, 2, 3}), Section(7, Mission(cash)), Section(8, {})}));
        folder.Write("maps/network/" + name, std::string(packed.begin(), packed.end()));
    }
    void MountDisc()
    {
        disc.Write("KESTRUNE.ID", "");
        // Of the two mounts only the iso9660 one is a disc. It points to the scratch folder, which
        // so becomes the drive that the map search looks through.
        mounts.Write("mounts", "/dev/sda1 / ext4 rw 0 0\n/dev/sr0 " + disc.path + " iso9660 ro 0 0\n");
        HostSetMountTable((mounts.path + "/mounts").c_str());
        char letters[32] = {};
        ASSERT_GE(HostListCdRomDrives(letters), 1);
        discDrive = letters[0];
    }
    // Compares with case, unlike the search for duplicates. The pointer leads into the global list
    // and holds only until that is built again.
    static const MultiMapEntryType* Entry(const char* file)
    {
        for (i32 i = 0; i < multiMapCount; i++)
            if (std::strcmp(multiMaps[i].file, file) == 0)
                return &multiMaps[i];
        return nullptr;
    }
};

// A section header is 2 + 4 + 2 = 8 bytes and its length counts the body alone. With a length of
// 0xFFFFFFF8 the step is 8 + 0xFFFFFFF8, which is 0 in 32 bits, so a careless walk would stand
// still on the same section. Each broken file gives 0, and a mission behind the break isn't found.
TEST(MultiMapCashTest, TheWalkFindsTheMissionOrStopsWithinTheFile)
{
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        i32 cash;
    } cases[] = {
        {"mission after another section", MapBytes({Section(3, {9, 9}), Section(7, Mission(12345))}), 12345},
        {"mission of exactly 177 bytes", MapBytes({Section(7, Mission(7000, 177))}), 7000},
        {"mission too short for the cash", MapBytes({Section(7, Mission(7000, 176))}), 0},
        {"end section before the mission", MapBytes({Section(8, {}), Section(7, Mission(9000))}), 0},
        {"a section running past the end", MapBytes({Section(3, {1}, 100000), Section(7, Mission(9000))}), 0},
        {"a length that wraps the offset", MapBytes({Section(3, {1}, 0xFFFFFFF8u), Section(7, Mission(9000))}), 0},
        {"a mission cut short by the end", MapBytes({Section(7, std::vector<u8>(10, 0), 300)}), 0},
        {"a header only", MapBytes({}), 0},
        {"shorter than the header", std::vector<u8>(40, 7), 0},
        {"half a section header",
         [] {
             // The three bytes are the mission's id and the first byte of its length, so the file
             // ends inside the section's header.
             std::vector<u8> b = MapBytes({});
             b.insert(b.end(), {7, 0, 1});
             return b;
         }(),
         0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CashOf(c.bytes), c.cash) << c.what;
}

TEST_F(MultiMapTest, TheListCountsNamesReadsCashDropsDuplicatesAndSorts)
{
    MountDisc();
    WriteMap(root, "n4r3m07.krm.fla", 20000);
    // The same name in other case, with other cash, shows which copy wins: the root's stays and
    // the disc's is dropped.
    WriteMap(disc, "N4R3M07.krm.fla", 99999);
    WriteMap(root, "n2r2m04.krm.fla", 15000);
    WriteMap(disc, "x9zzm01.krm.fla", 8000);
    WriteMap(root, "n3r2zeta.krm.fla", 1000);
    WriteMap(root, "n3r2alpha.krm.fla", 1000);
    // Of the eight files five are listed. This one lacks the .fla ending, the next has a name too
    // long for the list, and the disc's N4R3M07 is a duplicate.
    root.Write("maps/network/n2r2m99.krm", "not packed");
    WriteMap(root, "n2r2m0123456789012345678901234567.krm.fla", 1000);
    ListMultiMaps();
    std::string log = Log();
    ASSERT_EQ(multiMapCount, 5) << log;
    // The maps stand by players, then recommended players, then title: 2/2, 3/2 twice, 4/3 and
    // 9/0.
    const char* order[] = {"n2r2m04.krm", "n3r2alpha.krm", "n3r2zeta.krm", "n4r3m07.krm", "x9zzm01.krm"};
    for (int i = 0; i < 5; i++)
        EXPECT_STREQ(multiMaps[i].file, order[i]) << i;
    const MultiMapEntryType* known = Entry("n4r3m07.krm");
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->maxPlayers, 4);
    EXPECT_EQ(known->recommended, 3);
    EXPECT_EQ(known->cash, 20000); // the root's copy
    EXPECT_STREQ(known->title, "Four Corners");
    EXPECT_EQ(known->description, GameTextOf(TEXTSTR_KNOWNMULTIMAP_DESC_14));
    EXPECT_EQ(std::vector<u8>(known->fog, known->fog + 3), (std::vector<u8>{28, 26, 23}));
    EXPECT_EQ(Entry("n2r2m04.krm")->cash, 15000);
    // The second character gives 9 players, and the fourth, a letter where a digit belongs, gives
    // 0 recommended. A map that isn't known takes its file name as title, a blank as description
    // and a default fog.
    const MultiMapEntryType* odd = Entry("x9zzm01.krm");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->maxPlayers, 9);
    EXPECT_EQ(odd->recommended, 0);
    EXPECT_STREQ(odd->title, "x9zzm01.krm");
    EXPECT_STREQ(odd->description, " ");
    EXPECT_EQ(std::vector<u8>(odd->fog, odd->fog + 3), (std::vector<u8>{25, 25, 26}));
    EXPECT_NE(log.find("Ignoring duplicate map 'N4R3M07.krm'\n"), std::string::npos) << log;
    EXPECT_NE(log.find("longer than 31 characters"), std::string::npos) << log;
    EXPECT_NE(log.find("Found 5 multi-player maps\n"), std::string::npos) << log;
}

TEST_F(MultiMapTest, AMissingFolderIsLoggedAndLeavesTheListEmpty)
{
    std::filesystem::remove_all(root.path + "/maps/network");
    ListMultiMaps();
    EXPECT_EQ(multiMapCount, 0);
    EXPECT_NE(Log().find("Error opening search on path"), std::string::npos);
}

// No disc is mounted here, so both maps must come from what WriteDemoMaps puts into the root.
TEST_F(MultiMapTest, TheDemoRootOffersBothNetworkMapsWithTheirCountsAndCash)
{
    ASSERT_EQ(WriteDemoMaps(root.path), 1);
    ListMultiMaps();
    ASSERT_EQ(multiMapCount, 2);
    EXPECT_STREQ(multiMaps[0].file, "n2r2m04.krm");
    EXPECT_STREQ(multiMaps[0].title, "Twin Rivers");
    EXPECT_EQ(multiMaps[0].maxPlayers, 2);
    EXPECT_EQ(multiMaps[0].recommended, 2);
    EXPECT_EQ(multiMaps[0].cash, 30000);
    EXPECT_STREQ(multiMaps[1].file, "n4r3m07.krm");
    EXPECT_STREQ(multiMaps[1].title, "Four Corners");
    EXPECT_EQ(multiMaps[1].maxPlayers, 4);
    EXPECT_EQ(multiMaps[1].recommended, 3);
    EXPECT_EQ(multiMaps[1].cash, 30000);
}

// The wire keeps 23 characters of a title. "A title much longer tha" has exactly 23 and finds the
// long title, while one character less doesn't, nor does "Twin River": a shorter beginning is no
// match.
TEST_F(MultiMapTest, FindingATitleIgnoresCaseAndWhatTheWireCuts)
{
    multiMapCount = 3;
    std::strcpy(multiMaps[0].title, "");
    std::strcpy(multiMaps[0].file, "a.krm");
    std::strcpy(multiMaps[1].title, "Twin Rivers");
    std::strcpy(multiMaps[1].file, "b.krm");
    std::strcpy(multiMaps[2].title, "A title much longer than the wire");
    std::strcpy(multiMaps[2].file, "c.krm");
    struct Case {
        const char* title;
        i32 index;
    } cases[] = {{"twin RIVERS", 1},
                 {"Twin River", -1},
                 {"", 0},
                 {"A title much longer tha", 2},
                 {"A title much longer than the wire", 2},
                 {"A title much longer th", -1}};
    for (const Case& c : cases) {
        // The name is written only when a map is found, so a miss must leave this text alone.
        char file[MULTIMAP_NAME_SIZE] = "untouched";
        EXPECT_EQ(FindMultiMap(c.title, file), c.index) << c.title;
        if (c.index >= 0)
            EXPECT_STREQ(file, multiMaps[c.index].file) << c.title;
        else
            EXPECT_STREQ(file, "untouched") << c.title;
    }
    // With the empty title gone, an empty search finds nothing; before, it matched entry 0 as an
    // equal and not as the beginning of any title.
    std::strcpy(multiMaps[0].title, "x");
    EXPECT_EQ(FindMultiMap("", nullptr), -1);
}

// The player count outweighs the recommended one, so 9/0 comes after 4/4. Titles go by byte value,
// which puts capitals first: "Zeta" (90) before "alpha" (97), and "b" (98) after "B" (66).
TEST(MultiMapOrderTest, CountsComeFirstThenTitlesByByteValue)
{
    MultiMapEntryType a = {}, b = {};
    struct Case {
        i32 maxA, recA;
        const char* titleA;
        i32 maxB, recB;
        const char* titleB;
        int sign;
    } cases[] = {
        {2, 2, "Z", 3, 1, "A", -1}, {3, 1, "Z", 3, 2, "A", -1},      {3, 2, "Zeta", 3, 2, "alpha", -1},
        {3, 2, "b", 3, 2, "B", 1},  {4, 4, "Same", 4, 4, "Same", 0}, {9, 0, "x9", 4, 4, "A", 1},
    };
    for (const Case& c : cases) {
        a.maxPlayers = c.maxA, a.recommended = c.recA, b.maxPlayers = c.maxB, b.recommended = c.recB;
        std::strcpy(a.title, c.titleA);
        std::strcpy(b.title, c.titleB);
        int result = CompareMultiMaps(&a, &b);
        // Only the sign of the result matters to a sort, so it is reduced to -1, 0 or 1 before the
        // comparison.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.titleA << " / " << c.titleB;
    }
}

} // namespace
