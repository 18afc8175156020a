/*
 * Builds small FLI and FLC animations in memory, writes them under the data root and checks what
 * the decoder, the writer and the loader for display buffers make of them. A decode applies the
 * next frame's chunks on top of the caller's picture buffer, so that buffer has to be kept from
 * one decode to the next. DecodeFlicFrame returns the number of the frame it drew or -1 for
 * damage, and flic.changes tells which kind of palette chunk that frame held. Failures are judged
 * by return value, log line and the count of pool blocks still in use.
 */
#include "dataroot.h"
#include "mkdata/flicfiles.h"
#include "platform/flic.h"
#include "platform/qmt/qmtflic.h"
#include "platform/vbk/vbkdisplay.h"

#include <string>
#include <vector>

namespace {

// A picture is 24 bytes; the hand-written chunks and expected pictures below are laid out for
// three lines of eight pixels.
const int W = 8, H = 3;

FlicBytes Filled(int size, u8 value)
{
    return FlicBytes((size_t)size, value);
}

// A picture whose every pixel differs from its neighbours and from the
// same pixel of the other frames.
FlicBytes Picture(int width, int height, int frame)
{
    FlicBytes picture((size_t)(width * height));
    // The sum wraps at 256. In frame 1, pixel 5 is 37 + 7 = 44 and pixel 6 is 37 + 6 = 43.
    for (int i = 0; i < width * height; i++)
        picture[(size_t)i] = (u8)(frame * 37 + (i % 5 == 0 ? 7 : i));
    return picture;
}

// Gives entry n the colour (n, n, n): bytes 600 to 602 all become 200, so a colour shows which
// index it came from.
void Grey(u8* palette)
{
    for (int i = 0; i < 768; i++)
        palette[i] = (u8)(i / 3);
}

// Adds up the used flags of the pool's records. Tests take the sum before and after a load, and a
// difference is a block still held.
int UsedBlocks()
{
    int used = 0;
    // memLastRecord is itself a valid index, hence the <=.
    for (int i = 0; i <= memLastRecord; i++)
        used += memRecords[i].used;
    return used;
}

// The FlicType starts zeroed and is closed in TearDown, so a test that stops at a failed ASSERT
// still gives its file and buffer back.
struct FlicTest : DataRootTest {
    FlicType flic{};
    void TearDown() override
    {
        // Some tests never open flic and others have closed it already, so CloseFlic has to accept
        // both states.
        CloseFlic(&flic);
        DataRootTest::TearDown();
    }
    void Write(const std::string& name, const FlicBytes& bytes)
    {
        root.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    void Open(const FlicBytes& bytes)
    {
        Write("anim.flc", bytes);
        InitFlic(&flic);
        // A failed ASSERT leaves just this helper; the calling test carries on.
        ASSERT_EQ(OpenFlic(&flic, "anim.flc"), 1);
    }
    // A file of W x H whose first frame is all 0xEE and whose second holds the chunks.
    void OpenWithSecondFrame(const std::vector<FlicBytes>& chunks)
    {
        // The 0xEE fill makes pixels that the second frame leaves alone stand out, so tests decode
        // twice and look at the second result.
        std::vector<FlicBytes> frames = {FlicFrame({FlicChunk(FLIC_CHUNK_COPY, Filled(W * H, 0xEE))}),
                                         FlicFrame(chunks)};
        Open(FlicFile(false, W, H, 2, frames));
    }
    // Searches what has been reported since the last capture.reports.clear(), so loops clear it to
    // keep one case from answering for another.
    bool Logged(const std::string& text) const { return capture.Joined().find(text) != std::string::npos; }
};

struct FlicAnimationTest : FlicTest, ::testing::WithParamInterface<bool> {};

TEST_P(FlicAnimationTest, DecodesRunThroughTheFramesAndTheRingFrameThenStartAgain)
{
    bool fli = GetParam();
    u8 palette[768];
    Grey(palette);
    std::vector<FlicBytes> pictures = {Picture(W, H, 0), Picture(W, H, 1), Picture(W, H, 2)};
    // With pixel 5 equal in both pictures, the third frame's changes have a gap in the first line,
    // which the delta has to step over.
    pictures[2][5] = pictures[1][5]; // a frame that changes only part of a line
    Open(BuildFlicAnimation(fli, W, H, pictures, palette));
    // The count leaves out the ring frame, although the file carries one more frame that leads
    // from the last picture back to the first.
    EXPECT_EQ(flic.frames, 3);
    EXPECT_EQ(flic.frameSize, W * H);
    FlicBytes frame(W * H, 0);
    // Frame 3 is the ring frame and shows picture 3 % 3 = 0. The decode after it reads frame 0
    // again, palette chunk included, so changes is set once more.
    const int expected[] = {0, 1, 2, 3, 0};
    const u16 changes[] = {(u16)(fli ? FLIC_CHANGED_PALETTE64 : FLIC_CHANGED_PALETTE256), FLIC_CHANGED_NOTHING,
                           FLIC_CHANGED_NOTHING, FLIC_CHANGED_NOTHING, (u16)(fli ? 1 : 2)};
    for (int k = 0; k < 5; k++) {
        EXPECT_EQ(DecodeFlicFrame(&flic, frame.data()), expected[k]) << k;
        EXPECT_EQ(frame, pictures[(size_t)expected[k] % 3]) << k;
        EXPECT_EQ(flic.changes, changes[k]) << k;
    }
    // FLI palettes keep six bits per component, so the low two are lost: 7 comes back as 4, while
    // 200 stays 200.
    for (int i = 0; i < 768; i++)
        ASSERT_EQ(flic.palette[i], fli ? palette[i] & 0xFC : palette[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(FliAndFlc, FlicAnimationTest, ::testing::Values(true, false));

TEST_F(FlicTest, AnFliStartsItsFramesAt128WhateverItsHeaderSays)
{
    u8 palette[768];
    Grey(palette);
    FlicBytes file = BuildFlicAnimation(true, W, H, {Picture(W, H, 4)}, palette);
    // The offset is little endian, so 0x40 here and 0x01 two bytes on make at least 65600. An FLC
    // with such an offset is refused, whereas an FLI must open and start at byte 128.
    file[80] = 0x40; // a first-frame offset of 64 KB, past the end
    file[82] = 0x01;
    Open(file);
    FlicBytes frame(W * H, 0);
    EXPECT_EQ(DecodeFlicFrame(&flic, frame.data()), 0);
    EXPECT_EQ(frame, Picture(W, H, 4));
}

TEST_F(FlicTest, PalettePacketsSkipCountAndWrapFromPacketToPacket)
{
    struct Colour {
        int index;
        u8 red, green, blue;
    };
    // The data is a 16-bit packet count, then per packet a skip, a count and the colours. In the
    // first case skip 0 and count 2 set colours 0 and 1, and skip 1 from index 2 leads to 3. In
    // the last, 250 to 253 are set, skip 4 from 254 gives 258, which is dropped, and the next
    // packet starts at 259, which wraps to 3.
    struct {
        const char* what;
        u16 type;
        FlicBytes data;
        std::vector<Colour> set;
        std::vector<int> untouched;
    } cases[] = {
        {"two packets set colours 0, 1 and 3",
         FLIC_CHUNK_PALETTE256,
         {2, 0, 0, 2, 10, 11, 12, 20, 21, 22, 1, 1, 30, 31, 32},
         {{0, 10, 11, 12}, {1, 20, 21, 22}, {3, 30, 31, 32}},
         {2, 4}},
        {"64 levels are multiplied by 4", FLIC_CHUNK_PALETTE64, {1, 0, 5, 1, 63, 0, 1}, {{5, 252, 0, 4}}, {4, 6}},
        {"colours past 255 are dropped and the index wraps",
         FLIC_CHUNK_PALETTE256,
         {3, 0, 250, 4, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 1, 9, 9, 9, 0, 1, 7, 7, 7},
         {{250, 1, 1, 1}, {253, 4, 4, 4}, {3, 7, 7, 7}},
         {254, 255, 2}},
    };
    for (const auto& c : cases) {
        OpenWithSecondFrame({FlicChunk(c.type, c.data)});
        FlicBytes frame(W * H, 0);
        DecodeFlicFrame(&flic, frame.data());
        EXPECT_EQ(DecodeFlicFrame(&flic, frame.data()), 1) << c.what;
        for (const Colour& colour : c.set) {
            EXPECT_EQ(flic.palette[colour.index * 3], colour.red) << c.what << " " << colour.index;
            EXPECT_EQ(flic.palette[colour.index * 3 + 1], colour.green) << c.what << " " << colour.index;
            EXPECT_EQ(flic.palette[colour.index * 3 + 2], colour.blue) << c.what << " " << colour.index;
        }
        // The OR is 0 only if all three components are. No case lists as untouched a colour that
        // an earlier case set; keep to that when adding cases, or the check depends on the palette
        // being cleared in between.
        for (int index : c.untouched)
            EXPECT_EQ(flic.palette[index * 3] | flic.palette[index * 3 + 1] | flic.palette[index * 3 + 2], 0)
                << c.what << " " << index;
        // 1 stands for a 64-level palette chunk and 2 for a 256-level one.
        EXPECT_EQ(flic.changes, c.type == FLIC_CHUNK_PALETTE64 ? 1 : 2) << c.what;
        CloseFlic(&flic);
    }
}

TEST_F(FlicTest, APacketCountOfZeroIsAll256Colours)
{
    // One packet, skip 0, count 0. A count byte cannot hold 256, so 0 stands for it and 768 colour
    // bytes follow.
    FlicBytes data = {1, 0, 0, 0};
    for (int i = 0; i < 768; i++)
        data.push_back((u8)(255 - i / 3));
    OpenWithSecondFrame({FlicChunk(FLIC_CHUNK_PALETTE256, data)});
    FlicBytes frame(W * H, 0);
    DecodeFlicFrame(&flic, frame.data());
    DecodeFlicFrame(&flic, frame.data());
    EXPECT_EQ(flic.palette[0], 255);
    EXPECT_EQ(flic.palette[767], 0);
}

TEST_F(FlicTest, EachPictureChunkChangesWhatItNames)
{
    // The fill of the first frame, so E in an expected picture means a pixel the chunk did not
    // touch.
    const u8 E = 0xEE;
    struct {
        const char* what;
        FlicBytes chunk;
        FlicBytes expected;
    } cases[] = {
        {"byte run: a negative count copies, a positive one repeats",
         FlicChunk(FLIC_CHUNK_BYTE_RUN, {2, 0xFD, 1, 2, 3, 5, 9, 1, 8, 4, 1, 0xF8, 1, 2, 3, 4, 5, 6, 7, 8}),
         {1, 2, 3, 9, 9, 9, 9, 9, 4, 4, 4, 4, 4, 4, 4, 4, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"line delta: first line, line count, column skips, repeats and copies",
         FlicChunk(FLIC_CHUNK_LINE_DELTA, {1, 0, 1, 0, 2, 1, 0xFE, 0x77, 2, 2, 1, 2}),
         {E, E, E, E, E, E, E, E, E, 0x77, 0x77, E, E, 1, 2, E, E, E, E, E, E, E, E, E}},
        {"word delta: a word run repeats both bytes in file order",
         FlicChunk(FLIC_CHUNK_WORD_DELTA, {1, 0, 1, 0, 2, 0xFE, 0x34, 0x12}),
         {E, E, 0x34, 0x12, 0x34, 0x12, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E}},
        {"word delta: 0xC000 skips lines uncounted and 0x8000 hands over to the next word",
         FlicChunk(FLIC_CHUNK_WORD_DELTA, {2, 0, 0xFF, 0xFF, 0x05, 0x80, 0, 0, 1, 0, 4, 1, 0xAB, 0xCD}),
         {E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, 0xAB, 0xCD, E, E}},
        {"copy", FlicChunk(FLIC_CHUNK_COPY, Picture(W, H, 3)), Picture(W, H, 3)},
        {"black leaves the picture", FlicChunk(FLIC_CHUNK_BLACK, {}), Filled(W * H, E)},
        {"a postage stamp is skipped", FlicChunk(FLIC_CHUNK_STAMP, {1, 2, 3, 4, 5}), Filled(W * H, E)},
    };
    for (const auto& c : cases) {
        OpenWithSecondFrame({c.chunk});
        FlicBytes frame(W * H, 0);
        EXPECT_EQ(DecodeFlicFrame(&flic, frame.data()), 0) << c.what;
        EXPECT_EQ(DecodeFlicFrame(&flic, frame.data()), 1) << c.what;
        EXPECT_EQ(frame, c.expected) << c.what;
        // Picture chunks do not count as changes; the field speaks of the palette alone.
        EXPECT_EQ(flic.changes, 0) << c.what;
        CloseFlic(&flic);
    }
    // Black and postage stamp chunks are known types that do nothing here, so neither may leave a
    // log line.
    EXPECT_FALSE(Logged("DecodeFlicFrame"));
}

TEST_F(FlicTest, AChunkOfOddSizeIsFollowedByItsPadByte)
{
    FlicBytes palette = FlicChunk(FLIC_CHUNK_PALETTE256, {1, 0, 0, 1, 9, 8, 7}); // 13 bytes and a pad
    ASSERT_EQ(palette.size(), 14u);
    // A reader that stepped 13 bytes instead of 14 would take this 0x55 as the start of the next
    // chunk's size.
    palette.back() = 0x55;
    OpenWithSecondFrame({palette, FlicChunk(FLIC_CHUNK_COPY, Picture(W, H, 6))});
    FlicBytes frame(W * H, 0);
    DecodeFlicFrame(&flic, frame.data());
    EXPECT_EQ(DecodeFlicFrame(&flic, frame.data()), 1);
    EXPECT_EQ(frame, Picture(W, H, 6));
    EXPECT_EQ(flic.palette[0], 9);
}

// Every kind of damage fails the decode with its line, writes nothing
// outside the frame buffer and leaves the program running.
TEST_F(FlicTest, ADamagedFrameFailsWithItsLogLine)
{
    FlicBytes tooLong = FlicChunk(FLIC_CHUNK_COPY, Picture(W, H, 1));
    // The low byte of the chunk's size, which was 6 + 24 = 30. 200 runs past the frame, and the 4
    // below is less than the 6-byte chunk header.
    tooLong[0] = 200;
    FlicBytes tooShort = FlicChunk(FLIC_CHUNK_COPY, Picture(W, H, 1));
    tooShort[0] = 4;
    struct {
        const char* what;
        FlicBytes chunk;
        // Part of the expected log line; the number in it is the chunk type as stored in the file.
        const char* line;
    } cases[] = {
        {"an unknown chunk type", FlicChunk(99, {1, 2}), "DecodeFlicFrame: Unsupported chunk type 99 in frame 1\n"},
        {"a chunk longer than its frame", tooLong, "DecodeFlicFrame: Damaged chunk type 16 in frame 1\n"},
        {"a chunk shorter than its header", tooShort, "DecodeFlicFrame: Damaged chunk type 16 in frame 1\n"},
        {"a copy shorter than the frame", FlicChunk(FLIC_CHUNK_COPY, {1, 2, 3}), "Damaged chunk type 16"},
        {"a run past the end of its line", FlicChunk(FLIC_CHUNK_BYTE_RUN, {1, 9, 1, 1, 1}), "Damaged chunk type 15"},
        {"a copy past the end of the chunk", FlicChunk(FLIC_CHUNK_BYTE_RUN, {1, 0xF8, 1, 2}), "Damaged chunk type 15"},
        {"a line delta below the last line", FlicChunk(FLIC_CHUNK_LINE_DELTA, {2, 0, 2, 0, 0, 0}),
         "Damaged chunk type 12"},
        {"a column skip past the line", FlicChunk(FLIC_CHUNK_LINE_DELTA, {0, 0, 1, 0, 1, 9, 0}),
         "Damaged chunk type 12"},
        {"a word delta skipping past the last line", FlicChunk(FLIC_CHUNK_WORD_DELTA, {1, 0, 0xF0, 0xFF, 1, 0}),
         "Damaged chunk type 7"},
        {"a word delta below the last line", FlicChunk(FLIC_CHUNK_WORD_DELTA, {1, 0, 0xFD, 0xFF, 1, 0, 0, 1, 1, 1}),
         "Damaged chunk type 7"},
        {"palette packets past the chunk", FlicChunk(FLIC_CHUNK_PALETTE256, {2, 0, 0, 1, 1, 2, 3}),
         "Damaged chunk type 4"},
    };
    for (const auto& c : cases) {
        capture.reports.clear();
        OpenWithSecondFrame({c.chunk});
        FlicBytes frame(W * H, 0);
        EXPECT_EQ(DecodeFlicFrame(&flic, frame.data()), 0) << c.what;
        EXPECT_EQ(DecodeFlicFrame(&flic, frame.data()), -1) << c.what;
        EXPECT_TRUE(Logged(c.line)) << c.what << "\n" << capture.Joined();
        // A failed decode rewinds, so the sound frame 0 decodes again and the damage is met only
        // on the following call.
        EXPECT_EQ(DecodeFlicFrame(&flic, frame.data()), 0) << c.what << ": the next decode starts again";
        CloseFlic(&flic);
    }
}

TEST_F(FlicTest, AFrameOrHeaderThatDoesNotFitTheFileIsRefused)
{
    FlicBytes good = FlicFile(false, W, H, 1, {FlicFrame({FlicChunk(FLIC_CHUNK_COPY, Picture(W, H, 0))})});
    // The first frame header takes bytes 128 to 143, so a cut at 136 leaves half of it.
    FlicBytes frameTooLong = good, cutInFrameHeader(good.begin(), good.begin() + 136);
    // The second byte of the frame's size: 46 becomes 0x102E, or 4142, far more than the file
    // holds.
    frameTooLong[129] = 0x10;
    FlicBytes chunkCutOff(good.begin(), good.end() - 4);
    struct {
        const char* what;
        FlicBytes file;
        const char* line;
    } decodes[] = {
        {"a frame past the end of the file", frameTooLong, "DecodeFlicFrame: Damaged frame 0\n"},
        {"a file cut inside a frame header", cutInFrameHeader, "DecodeFlicFrame: Damaged frame 0\n"},
        {"a file cut inside a chunk", chunkCutOff, "DecodeFlicFrame: Damaged frame 0\n"},
    };
    for (const auto& c : decodes) {
        capture.reports.clear();
        // Frame damage does not stop the file from opening, since Open expects success; it comes
        // to light at the first decode.
        Open(c.file);
        FlicBytes frame(W * H, 0);
        EXPECT_EQ(DecodeFlicFrame(&flic, frame.data()), -1) << c.what;
        EXPECT_TRUE(Logged(c.line)) << c.what << "\n" << capture.Joined();
        CloseFlic(&flic);
    }
    // Header damage is refused by OpenFlic itself. The bytes changed below are the low bytes of
    // width and frame count and the third byte of the first frame's offset, where 0x7F means more
    // than 8 million; 100 bytes is less than the 128-byte header.
    FlicBytes noWidth = good, noFrames = good, firstPastEnd = good, cut(good.begin(), good.begin() + 100);
    noWidth[8] = 0;
    noFrames[6] = 0;
    firstPastEnd[82] = 0x7F;
    int blocks = UsedBlocks();
    for (const FlicBytes* file : {&noWidth, &noFrames, &firstPastEnd, &cut}) {
        capture.reports.clear();
        Write("bad.flc", *file);
        InitFlic(&flic);
        EXPECT_EQ(OpenFlic(&flic, "bad.flc"), 0);
        EXPECT_TRUE(Logged("OpenFlic: Damaged header in 'bad.flc'\n"));
        EXPECT_EQ(flic.readBuffer, nullptr);
        // A refused open has to free what it allocated, as callers need not close a file that did
        // not open.
        EXPECT_EQ(UsedBlocks(), blocks);
    }
    InitFlic(&flic);
    EXPECT_EQ(OpenFlic(&flic, "missing.flc"), 0);
    EXPECT_EQ(flic.readBuffer, nullptr);
}

TEST_F(FlicTest, TheWriterMakesAnFlcThatReadsBack)
{
    InitFlic(&flic);
    flic.frames = 2;
    flic.width = 5;
    // 5 x 3 is 15 bytes, so the copy chunk is 6 + 15 = 21 bytes long and needs a pad byte before
    // the next frame.
    flic.height = 3; // an odd frame size, padded
    Grey(flic.palette);
    // Grey would leave 0 here, the same as an empty palette; 200 proves that the palette went
    // through the file.
    flic.palette[0] = 200;
    std::string path = root.path + "/written.flc";
    ASSERT_TRUE(CreateFlicFile(&flic, path.c_str()));
    WriteFlicFrame(&flic, Picture(5, 3, 0).data());
    WriteFlicFrame(&flic, Picture(5, 3, 1).data());
    CloseFlicFile(&flic);
    std::string bytes = root.Read("written.flc");
    ASSERT_GE(bytes.size(), 128u);
    // char may be signed, in which case 0xAF would compare as a negative number without the cast.
    auto at = [&](size_t offset) { return (u8)bytes[offset]; };
    // The header's size field has to match the finished file, which is known only once the last
    // frame is written.
    EXPECT_EQ(at(0) | at(1) << 8 | at(2) << 16, (int)bytes.size());
    // Header fields are little endian: 0xAF12 marks an FLC, and 0xF1FA below marks a frame.
    EXPECT_EQ(at(4), 0x12);
    EXPECT_EQ(at(5), 0xAF);
    EXPECT_EQ(at(6), 2);
    EXPECT_EQ(at(8), 5);
    EXPECT_EQ(at(10), 3);
    EXPECT_EQ(at(12), 8);
    EXPECT_EQ(at(14), 3);
    EXPECT_EQ(at(16), 40);
    EXPECT_EQ(bytes.substr(26, 4), "BILF");
    EXPECT_EQ(bytes.substr(34, 4), "BILF");
    EXPECT_EQ(at(80), 128);
    EXPECT_EQ(at(128 + 4), 0xFA);
    EXPECT_EQ(at(128 + 5), 0xF1);

    InitFlic(&flic);
    ASSERT_EQ(OpenFlic(&flic, "written.flc"), 1);
    // Exactly 15 bytes: the pad byte belongs to the file and must not reach the picture.
    FlicBytes frame(15, 0);
    EXPECT_EQ(DecodeFlicFrame(&flic, frame.data()), 0);
    EXPECT_EQ(frame, Picture(5, 3, 0));
    // The palette is written with the first frame alone, so the second decode reports no change.
    EXPECT_EQ(flic.changes, 2);
    EXPECT_EQ(flic.palette[0], 200);
    EXPECT_EQ(flic.palette[767], 255);
    EXPECT_EQ(DecodeFlicFrame(&flic, frame.data()), 1);
    EXPECT_EQ(frame, Picture(5, 3, 1));
    EXPECT_EQ(flic.changes, 0);
    // It has no ring frame: the animation starts again.
    EXPECT_EQ(DecodeFlicFrame(&flic, frame.data()), 0);
    EXPECT_EQ(frame, Picture(5, 3, 0));
}

// The parameter is the value of rgb555: 0 for 5-6-5 pixels, 1 for 5-5-5.
struct FlicBufferTest : FlicTest, ::testing::WithParamInterface<int> {};

TEST_P(FlicBufferTest, EveryFrameGoesThroughItsOwnPaletteIntoOneBlock)
{
    screenBpp = 16;
    rgb555 = GetParam();
    u8 palette[768];
    Grey(palette);
    // Colour 200 becomes FF, 84, 10, whose components differ, so a swapped channel or a wrong
    // shift shows.
    palette[3 * 200] = 0xFF;
    palette[3 * 200 + 1] = 0x84;
    palette[3 * 200 + 2] = 0x10;
    std::vector<FlicBytes> pictures;
    for (int k = 0; k < 8; k++)
        pictures.push_back(Picture(32, 32, k));
    // Only picture 7 is given this index on purpose at its first pixel, so the result also shows
    // that the last frame landed at its place in the block.
    pictures[7][0] = 200;
    FlicBytes file = BuildFlicAnimation(false, 32, 32, pictures, palette);
    Write("textures/anim.flc", file);
    i32 width = 0, height = 0, frames = 0;
    int blocks = UsedBlocks();
    u8* block = qmtLoadFlicBuffer("textures\\anim.flc", &width, &height, &frames, 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 32);
    EXPECT_EQ(frames, 8);
    // One block more than before: the read buffer and any working memory must be back in the pool
    // by now.
    EXPECT_EQ(UsedBlocks(), blocks + 1);
    const u16* pixels = (const u16*)block;
    // For 5-6-5, FF gives F800, 84 gives 0420 and 10 gives 0002, together FC22. For 5-5-5 they are
    // 7C00, 0200 and 0002, together 7E02.
    EXPECT_EQ(pixels[7 * 1024], rgb555 ? 0x7E02 : 0xFC22);
    for (int k = 0; k < 8; k++)
        for (int i = 0; i < 1024; i++) {
            const u8* colour = palette + 3 * pictures[(size_t)k][(size_t)i];
            u32 r = colour[0], g = colour[1], b = colour[2];
            u16 expected = rgb555 ? (u16)((r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3)
                                  : (u16)((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
            ASSERT_EQ(pixels[k * 1024 + i], expected) << k << " " << i;
        }
    // Eight frames of 1024 pixels at 2 bytes make 16384. The block may be up to 15 bytes larger,
    // which leaves room for rounding but not for the ring frame.
    u32 blockBytes = 0;
    for (int i = 0; i <= memLastRecord; i++)
        if (memRecords[i].used && memRecords[i].size >= 16384)
            blockBytes = memRecords[i].size;
    EXPECT_GE(blockBytes, 16384u);
    EXPECT_LT(blockBytes, 16384u + 16);
    FreeMem(block);
}

INSTANTIATE_TEST_SUITE_P(Both16BitLayouts, FlicBufferTest, ::testing::Values(0, 1));

TEST_F(FlicTest, OnAn8BitDisplayTheFramesKeepTheirIndices)
{
    // With 8 bits per pixel the block holds palette indices, one byte each, so the two pictures
    // must lie in it unconverted, one after the other.
    screenBpp = 8;
    u8 palette[768];
    Grey(palette);
    Write("anim.flc", BuildFlicAnimation(true, W, H, {Picture(W, H, 0), Picture(W, H, 1)}, palette));
    i32 width, height, frames;
    u8* block = qmtLoadFlicBuffer("anim.flc", &width, &height, &frames, 1);
    ASSERT_NE(block, nullptr);
    FlicBytes both = Picture(W, H, 0), second = Picture(W, H, 1);
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(FlicBytes(block, block + 2 * W * H), both);
    FreeMem(block);
}

TEST_F(FlicTest, AFirstFrameThatChangesNothingIsBlackNotWhatThePoolHeld)
{
    screenBpp = 8;
    u8* stale = (u8*)AllocMem(2 * FLIC_READ_BUFFER_SIZE, "stale", "test", __LINE__);
    ASSERT_NE(stale, nullptr);
    // Dirties a stretch of the pool and frees it, so that the blocks the load gets next are likely
    // to lie on 0x5A bytes.
    std::memset(stale, 0x5A, 2 * FLIC_READ_BUFFER_SIZE);
    FreeMem(stale);
    // The only frame has no chunks, so nothing draws into the picture; it comes out as 0 only if
    // the loader clears its buffer first.
    Write("anim.flc", FlicFile(false, W, H, 1, {FlicFrame({})}));
    i32 width, height, frames;
    u8* block = qmtLoadFlicBuffer("anim.flc", &width, &height, &frames, 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(FlicBytes(block, block + W * H), FlicBytes(W * H, 0));
    FreeMem(block);
}

TEST_F(FlicTest, AnAnimationThatCannotBeLoadedLeavesNothingHeld)
{
    screenBpp = 16;
    int blocks = UsedBlocks();
    i32 width, height, frames;
    // The last argument decides whether a file that cannot be opened is logged: 0 keeps quiet, 1
    // reports it.
    EXPECT_EQ(qmtLoadFlicBuffer("textures\\none.flc", &width, &height, &frames, 0), nullptr);
    EXPECT_FALSE(Logged("LoadFlicBuffer"));
    EXPECT_EQ(qmtLoadFlicBuffer("textures\\none.flc", &width, &height, &frames, 1), nullptr);
    EXPECT_TRUE(Logged("LoadFlicBuffer: Could not open 'textures\\none.flc'\n"));

    // Frame 0 is good and frame 1 is not, so the load fails with its memory already in use and has
    // to give it back.
    std::vector<FlicBytes> frameList = {FlicFrame({FlicChunk(FLIC_CHUNK_COPY, Picture(W, H, 0))}),
                                        FlicFrame({FlicChunk(42, {})})};
    Write("broken.flc", FlicFile(false, W, H, 2, frameList));
    EXPECT_EQ(qmtLoadFlicBuffer("broken.flc", &width, &height, &frames, 1), nullptr);
    EXPECT_TRUE(Logged("DecodeFlicFrame: Unsupported chunk type 42 in frame 1\n"));
    EXPECT_TRUE(Logged("qmtLoadFlicBuffer: Damaged animation 'broken.flc'\n"));

    // About 3.5e13 pixels. The size must not be worked out in 32 bits, where it would wrap and
    // might pass for one the pool can give.
    Write("huge.flc", FlicFile(false, 0x7FFF, 0x7FFF, 0x7FFE, frameList));
    EXPECT_EQ(qmtLoadFlicBuffer("huge.flc", &width, &height, &frames, 1), nullptr);
    EXPECT_TRUE(Logged("qmtLoadFlicBuffer: Out of memory"));
    EXPECT_EQ(UsedBlocks(), blocks);
}

} // namespace
