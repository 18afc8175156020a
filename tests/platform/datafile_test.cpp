/*
 * Checks how a game file name is looked up in the data root and then on an optical disc, and how a
 * file is loaded, unpacked and read from memory. The fixture replaces the mount table with a
 * scratch file, so a test decides which disc exists before its first FileOpen. The drive found and
 * the number of searches are globals that last from one call to the next, which is why the fixture
 * clears them. The later tests take a file through FileOpenX, reads or seeks, and FileCloseX, and
 * look at the memory records for leaks.
 */
#include "dataroot.h"
#include "mkdata/mkdata.h"
#include "platform/datafile.h"

#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct DataFileTest : DataRootTest {
    ScratchFolder mounts;
    void SetUp() override
    {
        DataRootTest::SetUp();
        // Starts with a hard disk and no optical drive, so the mounts of the machine running the
        // tests play no part.
        mounts.Write("mounts", "/dev/sda1 / ext4 rw 0 0\n");
        HostSetMountTable((mounts.path + "/mounts").c_str());
    }
    void TearDown() override
    {
        // Dropped while the scratch table still exists; its folder goes later, with the fixture.
        HostSetMountTable(nullptr);
        // What was found on the scratch mounts is forgotten with them.
        discDrive = 0;
        discSearchCount = 0;
        DataRootTest::TearDown();
    }
    // Mounts a scratch folder as an optical disc, with or without the marker.
    void MountDisc(const ScratchFolder& disc, bool marked)
    {
        // The marker is an empty file: its presence is what makes a disc count, not its contents.
        if (marked)
            disc.Write("KESTRUNE.ID", "");
        mounts.Write("mounts", "/dev/sda1 / ext4 rw 0 0\n/dev/sr0 " + disc.path + " iso9660 ro 0 0\n");
    }
    std::string ReadAll(MemFileType* file)
    {
        // Reads from the current position and leaves the file at its end. c stays an int until
        // after the test, because a byte of 0xFF narrowed to a signed char would look like the -1
        // at the end.
        std::string bytes;
        for (int c; (c = FileGetcX(file)) >= 0;)
            bytes += (char)c;
        return bytes;
    }
    std::string Packed(const std::string& plain)
    {
        std::vector<u8> packed = PackFla(std::vector<u8>(plain.begin(), plain.end()));
        return std::string(packed.begin(), packed.end());
    }
};

TEST_F(DataFileTest, FileOpenFindsANameInTheRootInAnyCase)
{
    root.Write("Maps/Human/HMISS01.krm", "map");
    const char* path = FileOpen("maps\\human\\hmiss01.KRM");
    ASSERT_NE(path, nullptr);
    // The path comes back in the case that was asked for, not the case on the disk, and with the
    // game's backslashes.
    EXPECT_EQ(std::string(path), std::string(rootDirectory) + "\\maps\\human\\hmiss01.KRM");
    std::FILE* file = FileFOpen("maps\\human\\hmiss01.krm", "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // Both lookups succeeded in the root, yet the missing drive is logged: the search for a disc
    // does not wait for a miss.
    EXPECT_NE(Logged().find("FileOpen: ** No CD Drive found **\n"), std::string::npos);
}

TEST_F(DataFileTest, MissesAndRefusedNamesAreLoggedAndGiveNull)
{
    root.Write("data/folder/x", "");
    // In turn: a missing file, a name that climbs out of the root, an absolute host path, and a
    // folder that exists but is no file.
    for (const char* name : {"data\\missing.dat", "..\\outside", "/etc/passwd", "data\\folder"}) {
        EXPECT_EQ(FileOpen(name), nullptr) << name;
        EXPECT_EQ(FileFOpen(name, "rb"), nullptr) << name;
    }
    EXPECT_NE(
        Logged().find("FileOpen: Could not locate file '" + std::string(rootDirectory) + "\\data\\missing.dat'\n"),
        std::string::npos);
}

TEST_F(DataFileTest, TheDiscIsSearchedAtMostSixTimesUntilFound)
{
    ScratchFolder disc;
    disc.Write("video/intro.smk", "movie");
    MountDisc(disc, false);
    // Two tries more than the limit. The film is on the disc, but without the marker the disc is
    // not accepted, and the count stays at 6.
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(FileOpen("video\\intro.smk"), nullptr);
    EXPECT_EQ(discSearchCount, 6);
    EXPECT_EQ(discDrive, 0);
}

TEST_F(DataFileTest, ANameMissingFromTheRootIsFoundOnTheMarkedDisc)
{
    ScratchFolder disc;
    disc.Write("Video/Intro.SMK", "movie");
    MountDisc(disc, true);
    const char* path = FileOpen("video\\intro.smk");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), "D:\\video\\intro.smk");
    std::FILE* file = FileFOpen("video\\intro.smk", "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_NE(Logged().find("Found Kestrune CD in drive D:\nFileOpen: CDdrive=D:\n"), std::string::npos);
    // Two lookups have used the disc by now with a single search: a drive once found is kept.
    EXPECT_EQ(discSearchCount, 1);
    // The root still comes first, and a miss names both places.
    root.Write("video/intro.smk", "local");
    EXPECT_EQ(std::string(FileOpen("video\\intro.smk")), std::string(rootDirectory) + "\\video\\intro.smk");
    EXPECT_EQ(FileOpen("video\\none.smk"), nullptr);
    EXPECT_NE(Logged().find("FileOpen: Could not locate file '" + std::string(rootDirectory) +
                            "\\video\\none.smk' / 'D:\\video\\none.smk'\n"),
              std::string::npos);
    EXPECT_EQ(discSearchCount, 1);
}

TEST_F(DataFileTest, EachThreadKeepsItsOwnFoundPath)
{
    root.Write("a.dat", "");
    root.Write("b.dat", "");
    const char* mine = FileOpen("a.dat");
    std::string other;
    // The path is copied into a string inside the thread, as its buffer need not outlive the
    // thread. mine is compared after the join, so a buffer shared by both threads would show b.dat
    // there.
    std::thread([&] { other = FileOpen("b.dat"); }).join();
    EXPECT_EQ(std::string(mine), std::string(rootDirectory) + "\\a.dat");
    EXPECT_EQ(other, std::string(rootDirectory) + "\\b.dat");
}

TEST_F(DataFileTest, ThePackedFormWinsAndTheTagIsJudgedOnContent)
{
    struct {
        const char* what;
        const char* plainFile;  // contents of the name itself, or null
        const char* packedFile; // contents of the name + ".fla", or null
        bool pack;              // pack the ".fla" contents
        std::string expected;
        u32 compressed;
    } cases[] = {
        {"both forms: the packed one", "plain map", "packed map", true, "packed map", 1},
        {"plain only", "plain map", nullptr, false, "plain map", 0},
        {"a plain name holding a packed stream", "tagged map", nullptr, true, "tagged map", 1},
        {"a .fla file without the tag", nullptr, "untagged map", false, "untagged map", 0},
    };
    for (const auto& c : cases) {
        // A new root for each case keeps the files of the case before from being found.
        ScratchFolder fresh;
        UseDataRoot(fresh);
        // With pack set and no packed file, the packed stream goes under the plain name. That is
        // the third row, which shows that the tag in the contents decides and not the extension.
        if (c.plainFile)
            fresh.Write("maps/m.krm", c.pack && !c.packedFile ? Packed(c.plainFile) : c.plainFile);
        if (c.packedFile)
            fresh.Write("maps/m.krm.fla", c.pack ? Packed(c.packedFile) : c.packedFile);
        MemFileType* file = FileOpenX("maps\\m.krm");
        ASSERT_NE(file, nullptr) << c.what;
        EXPECT_EQ(file->compressed, c.compressed) << c.what;
        // The size is that of the unpacked data, 10 for "packed map", and the name stays the one
        // asked for, without ".fla".
        EXPECT_EQ(file->size, c.expected.size()) << c.what;
        EXPECT_STREQ(file->name, "maps\\m.krm");
        EXPECT_EQ(ReadAll(file), c.expected) << c.what;
        FileCloseX(file);
    }
}

TEST_F(DataFileTest, DamagedPackedFilesAreRefusedWithoutLeaks)
{
    // A packed file starts with 8 bytes, the tag "FLA2" and the unpacked size in little-endian
    // order. substr(8) therefore keeps the good stream and lets a row put a false size before it:
    // 02 00 00 00 claims 2 bytes, ff ff ff 7f claims 2147483647. The size strings are given a
    // length of 4 because they may hold zero bytes.
    std::string good = Packed("some level data");
    struct {
        const char* what;
        std::string contents;
        const char* line;
    } cases[] = {
        {"shorter than its header", "FLA2\x05", "FileOpenX: 'm.krm' is shorter than its header (5 bytes)\n"},
        {"stream cut short", good.substr(0, good.size() - 3), "LzssDecode: Stream ends before its end marker"},
        {"more output than the header says", "FLA2" + std::string("\x02\0\0\0", 4) + good.substr(8),
         "LzssDecode: Stream produces more than 2 bytes\n"},
        {"an unpacked size beyond any data file", "FLA2" + std::string("\xff\xff\xff\x7f", 4) + good.substr(8),
         "says it unpacks to 2147483647 bytes, more than 67108864\n"},
    };
    for (const auto& c : cases) {
        root.Write("m.krm", c.contents);
        // Cleared so that the expected line must come from this case.
        capture.reports.clear();
        EXPECT_EQ(FileOpenX("m.krm"), nullptr) << c.what;
        EXPECT_NE(Logged().find(c.line), std::string::npos) << c.what << "\n" << Logged();
        // A refused file must give back both what was read and what was unpacked. memLastRecord is
        // itself a valid index, hence the <=.
        for (int i = 0; i <= memLastRecord; i++)
            EXPECT_FALSE(memRecords[i].used) << c.what;
    }
}

TEST_F(DataFileTest, ReadsStopAtTheEndOfTheData)
{
    root.Write("ten.bin", "0123456789");
    MemFileType* file = FileOpenX("ten.bin");
    ASSERT_NE(file, nullptr);
    // Zeroed and longer than the data, so the 10 bytes read end in a null and can be compared as a
    // string.
    char out[16] = {};
    // A count or an element size of 0 gives 0 and moves nothing; the next read still finds all 10
    // bytes.
    EXPECT_EQ(FileReadX(out, 4, 0, file), 0u);
    EXPECT_EQ(FileReadX(out, 0, 3, file), 0u);
    // 3 elements of 4 with 10 left: all 10 bytes come, 2 whole elements count.
    EXPECT_EQ(FileReadX(out, 4, 3, file), 2u);
    EXPECT_EQ(std::string(out), "0123456789");
    EXPECT_EQ(file->remaining, 0);
    EXPECT_EQ(FileTellX(file), 10u);
    EXPECT_EQ(FileReadX(out, 1, 1, file), 0u);
    // Reading at the end is repeatable: the result is -1 and remaining stays at 0 instead of going
    // negative.
    EXPECT_EQ(FileGetcX(file), -1);
    EXPECT_EQ(file->remaining, 0);
    FileCloseX(file);
}

TEST_F(DataFileTest, SeeksStayWithinTheData)
{
    root.Write("ten.bin", "0123456789");
    MemFileType* file = FileOpenX("ten.bin");
    ASSERT_NE(file, nullptr);
    // The rows run on one open file, so those with origin 1 start where the row before ended: 4,
    // then 4 + 3 = 7, then 7 - 5 = 2. Origin 2 counts backwards from the end, so 3 gives 10 - 3 =
    // 7 and -3 would give 13, held at 10. Targets before the start are held at 0. The unknown
    // origin 7 ends at 10, where the row before it left the file.
    struct {
        i32 offset, origin;
        u32 tell;
    } cases[] = {
        {4, 0, 4},  {3, 1, 7},   {-5, 1, 2},  {3, 2, 7},  {0, 2, 10},  {99, 0, 10},
        {-1, 0, 0}, {40, 1, 10}, {-40, 1, 0}, {11, 2, 0}, {-3, 2, 10}, {5, 7, 10},
    };
    for (const auto& c : cases) {
        // The result is 0 even where the target had to be held within the data.
        EXPECT_EQ(FileSeekX(file, c.offset, c.origin), 0);
        EXPECT_EQ(FileTellX(file), c.tell) << c.offset << " from " << c.origin;
        EXPECT_EQ(file->pos - file->base, (long)c.tell);
    }
    FileSeekX(file, 8, 0);
    EXPECT_EQ(FileGetcX(file), '8');
    FileCloseX(file);
}

} // namespace
