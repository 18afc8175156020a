// Reading SB pictures into a buffer the caller owns.
#include "mkdata/mkdata.h"
#include "platform/qmt/qmtpicture.h"
#include "qmt_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Outcome of one read. The buffer stays raw bytes at both depths, so 16-bit tests have to combine
// two bytes into a pixel, and it is one byte longer than the capacity the loader was told.
struct SbhReadType {
    int result;
    i32 width, height;
    std::vector<u8> buffer;
};

struct QmtSbhTest : PictureTest {
    // Reads the file into a buffer of the capacity filled with 0xAB, one
    // guard byte past its end.
    SbhReadType Load(const std::string& name, u64 capacity, u8* palette, int zeroMagenta = 0)
    {
        SbhReadType read = {0, -1, -1, std::vector<u8>(capacity + 1, 0xAB)};
        // The loader gets the capacity without the guard byte, so a write of one byte too many
        // changes the guard.
        read.result = qmtLoadCompressedSBBuffer(name.c_str(), read.buffer.data(), capacity, &read.width, &read.height,
                                                palette, zeroMagenta);
        EXPECT_EQ(read.buffer.back(), 0xAB) << "written past the buffer";
        return read;
    }
};

TEST_F(QmtSbhTest, EightBitsWithZeroMagentaClearsEveryMagentaEntry)
{
    std::vector<u8> palette = GreyPalette();
    // Two entries of magenta, neither of them index 0.
    for (int index : {5, 200})
        palette[3 * index] = 255, palette[3 * index + 1] = 0, palette[3 * index + 2] = 255;
    // With the key on, 5 and 200 both become 0 and the rest stay: 5, 7, 200, 9, 0, 5 gives 0, 7,
    // 0, 9, 0, 0.
    std::vector<u8> indices = {5, 7, 200, 9, 0, 5};
    Put("maps/pic.sbh", MakeSb8(3, 2, indices, palette));
    for (int zeroMagenta : {0, 1}) {
        std::vector<u8> readPalette(PALETTE_SIZE, 0);
        // The capacity of 6 is exactly 3 * 2 indices, so a picture that just fits has to be
        // accepted.
        SbhReadType read = Load("maps\\pic.sbh", 6, readPalette.data(), zeroMagenta);
        ASSERT_EQ(read.result, 1);
        EXPECT_EQ(read.width, 3);
        EXPECT_EQ(read.height, 2);
        std::vector<u8> expected = zeroMagenta ? std::vector<u8>{0, 7, 0, 9, 0, 0} : indices;
        EXPECT_EQ(std::vector<u8>(read.buffer.begin(), read.buffer.begin() + 6), expected);
        // The palette comes back as stored, magenta entries included, whether or not the indices
        // were keyed.
        EXPECT_EQ(readPalette, palette);
    }
    // Without a palette the entries are read and dropped.
    EXPECT_EQ(Load("maps\\pic.sbh", 6, nullptr, 1).result, 1);
}

TEST_F(QmtSbhTest, SixteenBitsComeInTheDisplaysFormat)
{
    // Pure red, green and blue in 5:6:5, and a mix.
    std::vector<u16> pixels = {0xF800, 0x07E0, 0x001F, 0x8410};
    Put("maps/pic.sbh", MakeSb16(2, 2, pixels));
    for (int format555 : {0, 1}) {
        rgb555 = format555;
        SbhReadType read = Load("maps\\pic.sbh", 8, nullptr);
        ASSERT_EQ(read.result, 1);
        std::vector<u16> got(4);
        std::memcpy(got.data(), read.buffer.data(), 8);
        // 0x8410 has levels 16, 32, 16. Green halves to 16 in 5:5:5, and (16 << 10) | (16 << 5) |
        // 16 = 0x4210.
        std::vector<u16> expected = format555 ? std::vector<u16>{0x7C00, 0x03E0, 0x001F, 0x4210} : pixels;
        EXPECT_EQ(got, expected);
    }
}

TEST_F(QmtSbhTest, BadFilesFailWithTheirReason)
{
    std::vector<u8> twentyFour = MakeSb16(2, 2, {1, 2, 3, 4});
    twentyFour[8] = 24;
    std::vector<u8> truncated = MakeSb16(4, 4, std::vector<u16>(16, 7));
    truncated.resize(truncated.size() - 3);
    std::vector<u8> shortHeader = {4, 0, 0, 0, 4, 0};
    std::vector<u8> empty = MakeSb16(0, 5, {});
    // The large picture needs 16 * 16 * 2 = 512 bytes, one more than its capacity. The cut one
    // needs exactly its 32, so the missing data is what fails it. A six byte header ends in the
    // middle of the height, and a width of 0 is refused although it would need no room.
    const struct {
        const char* name;
        std::vector<u8> bytes;
        u64 capacity;
        const char* reason;
    } cases[] = {
        {"deep", twentyFour, 64, "qmtLoadCompressedSBBuffer: Unsupported bpp (24)\n"},
        {"large", MakeSb16(16, 16, std::vector<u16>(256, 7)), 511, "does not fit a buffer of 511 bytes"},
        {"cut", truncated, 32, "ends before its header says"},
        {"header", shortHeader, 32, "ends before its header says"},
        {"empty", empty, 32, "does not fit"},
    };
    for (const auto& c : cases) {
        Put(std::string("maps/") + c.name + ".sbh", c.bytes);
        Reported();
        SbhReadType read = Load(std::string("maps\\") + c.name + ".sbh", c.capacity, nullptr);
        EXPECT_EQ(read.result, 0) << c.name;
        EXPECT_NE(Reported().find(c.reason), std::string::npos) << c.name;
    }
    EXPECT_EQ(Load("maps\\missing.sbh", 32, nullptr).result, 0);
    EXPECT_NE(Reported().find("qmtLoadCompressedSBBuffer: File not found\n"), std::string::npos);
}

TEST_F(QmtSbhTest, PackedFormIsRead)
{
    std::vector<u16> pixels(64, 0x1234);
    // The packed data is stored under the plain .sbh name that the load asks for.
    Put("maps/packed.sbh", PackFla(MakeSb16(8, 8, pixels)));
    SbhReadType read = Load("maps\\packed.sbh", 128, nullptr);
    ASSERT_EQ(read.result, 1);
    // The first byte is the low half of the first pixel and byte 127 the high half of the last, so
    // the unpacked picture has to reach the end of its 128 bytes. The values hold for the 5:6:5
    // layout; 5:5:5 would store 0x0914.
    EXPECT_EQ(read.buffer[0], 0x34);
    EXPECT_EQ(read.buffer[127], 0x12);
}

} // namespace
