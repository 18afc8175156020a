/*
 * Checks the checksum, file listing and colour conversion helpers against fixed answers. The
 * checksum tests build the lookup table with InitCrcTable before they use it, since Crc only
 * forwards to UpdateCrc. The file tests work in a scratch data root, and each list that is
 * returned must be handed to FreeFileList.
 */
#include "dataroot.h"
#include "host/process.h"
#include "platform/utils.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

u32 Crc(const std::string& bytes, u32 start = 0)
{
    return UpdateCrc(start, (const u8*)bytes.data(), (i32)bytes.size());
}

TEST(Crc, GivesItsCheckValues)
{
    InitCrcTable();
    // An index with only its lowest bit set reaches the top bit on the last of eight shifts, so
    // the polynomial is applied exactly once.
    EXPECT_EQ(crcTable[1], CRC_POLYNOMIAL);
    struct {
        std::string bytes;
        u32 crc;
    } cases[] = {
        {"", 0},
        {"abc", 0x2C17398C},
        {"123456789", 0x89A1897F},
        {std::string(1, '\0'), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Crc(c.bytes), c.crc) << c.bytes;
    EXPECT_EQ(Crc("", 0x12345678), 0x12345678u);
    // Without a final inversion a result can serve as the next start value, so data can be summed
    // in pieces.
    EXPECT_EQ(Crc("bc", Crc("a")), Crc("abc"));
}

struct UtilsTest : DataRootTest {};

TEST_F(UtilsTest, TheProgramsCrcIsTakenOverTheRunningExecutable)
{
    InitCrcTable();
    CalcExeCrc();
    char path[4096];
    ASSERT_EQ(HostGetProgramPath(path, sizeof(path)), 1);
    EXPECT_EQ(exeCrc, Crc(ReadWholeFile(path)));
    char line[64];
    std::snprintf(line, sizeof(line), "EXE CRC = 0x%x\n", exeCrc);
    EXPECT_EQ(Logged(), line);
}

std::vector<std::string> Names(FileListType* list)
{
    std::vector<std::string> names;
    for (FileListType* node = list; node; node = node->next)
        names.push_back(node->name);
    return names;
}

TEST_F(UtilsTest, FileListsAreSortedWithoutRegardToCase)
{
    // The last path makes a directory named dir.krm, which the *.krm pattern lists along with the
    // files.
    for (const char* name :
         {"maps/human/b.krm", "maps/human/A.krm", "maps/human/c.KRM", "maps/human/notes.txt", "maps/human/dir.krm/x"})
        root.Write(name, "");
    FileListType* list = GetFileList("MAPS\\HUMAN\\*.krm");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A.krm", "b.krm", "c.KRM", "dir.krm"}));
    FreeFileList(list);
    // No match and a missing directory both give null, so there is nothing to free.
    EXPECT_EQ(GetFileList("maps\\human\\*.sav"), nullptr);
    EXPECT_EQ(GetFileList("maps\\none\\*.krm"), nullptr);
    list = GetFileList("maps\\human\\?.krm");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A.krm", "b.krm", "c.KRM"}));
    FreeFileList(list);
}

TEST(Colours, ConvertBetweenRgbAndHsv)
{
    // A hue byte of 255 stands for 360 degrees, so 120 degrees is 85. Yellow at 60 degrees would
    // be 42.5 and is cut to 42. Greys have no hue and get 0.
    struct {
        u8 r, g, b, h, s, v;
    } cases[] = {
        {255, 0, 0, 0, 255, 255},   {0, 255, 0, 85, 255, 255},   {0, 0, 255, 170, 255, 255},   {0, 0, 0, 0, 0, 0},
        {128, 128, 128, 0, 0, 128}, {255, 255, 0, 42, 255, 255}, {255, 0, 255, 212, 255, 255},
    };
    for (const auto& c : cases) {
        u8 h, s, v;
        RGBToHSV(c.r, c.g, c.b, &h, &s, &v);
        // The casts make a failure print numbers instead of characters.
        EXPECT_EQ((int)h, c.h) << (int)c.r << "," << (int)c.g << "," << (int)c.b;
        EXPECT_EQ((int)s, c.s);
        EXPECT_EQ((int)v, c.v);
    }
    struct {
        u8 h, s, v, r, g, b;
    } back[] = {
        {0, 255, 255, 255, 0, 0},
        {85, 255, 255, 0, 255, 0},
        {170, 255, 255, 0, 0, 255},
        {200, 0, 77, 77, 77, 77},
        {0, 0, 0, 0, 0, 0},
        // A hue byte of 255 is 360 degrees, outside the six sectors: black.
        {255, 255, 255, 0, 0, 0},
    };
    for (const auto& c : back) {
        u8 r, g, b;
        HSVToRGB(c.h, c.s, c.v, &r, &g, &b);
        EXPECT_EQ((int)r, c.r) << (int)c.h << "," << (int)c.s << "," << (int)c.v;
        EXPECT_EQ((int)g, c.g);
        EXPECT_EQ((int)b, c.b);
    }
}

TEST(CpuSpeed, IsNotMeasured)
{
    EXPECT_EQ(GetCPUSpeed(), 0);
}

} // namespace
