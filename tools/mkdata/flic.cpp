/*
 * Encodes 8-bit pictures as FLIC animations, from single packets up to the finished file. Lines
 * are packed into chunks, chunks are gathered into frames and frames are joined behind a header,
 * each level returning a byte vector that the next one copies. The first picture is stored
 * complete and each later one as its difference from the picture before, so frames must be played
 * in order. Sizes and counts known only at the end are patched into space reserved at the start.
 */
#include "flicfiles.h"
#include "mkdata.h"

#include "platform/flic.h"

#include <algorithm>

// Packet counts are signed bytes, hence 127. The skip limit is even, so a word delta that skips
// this far stays on a word boundary.
enum : int { RUN_LIMIT = 127, PACKET_LIMIT = 255, SKIP_LIMIT = 254, LINE_SKIP_LIMIT = 0x4000 };

static void Append16(FlicBytes& out, u32 value)
{
    out.push_back((u8)value);
    out.push_back((u8)(value >> 8));
}

static void Append32(FlicBytes& out, u32 value)
{
    Append16(out, value);
    Append16(out, value >> 16);
}

static void Store32(FlicBytes& out, std::size_t at, u32 value)
{
    for (int i = 0; i < 4; i++)
        out[at + i] = (u8)(value >> (8 * i));
}

FlicBytes FlicChunk(u16 type, const FlicBytes& data)
{
    FlicBytes chunk;
    // The stored size leaves out the pad byte that may follow the data.
    Append32(chunk, (u32)(FLIC_CHUNK_HEADER_SIZE + data.size()));
    Append16(chunk, type);
    chunk.insert(chunk.end(), data.begin(), data.end());
    if (chunk.size() & 1)
        chunk.push_back(0);
    return chunk;
}

FlicBytes FlicPaletteChunk(const u8* palette, bool levels64)
{
    // One packet, as a 16-bit count, then nothing skipped, then a colour count of 0, which the
    // format reads as 256.
    FlicBytes data = {1, 0, 0, 0};
    for (u32 i = 0; i < FLIC_PALETTE_SIZE; i++)
        data.push_back(levels64 ? (u8)(palette[i] >> 2) : palette[i]);
    return FlicChunk(levels64 ? FLIC_CHUNK_PALETTE64 : FLIC_CHUNK_PALETTE256, data);
}

// How many bytes from x on equal the one at x (at most RUN_LIMIT).
static int RunLength(const u8* line, int x, int width)
{
    int run = 1;
    while (x + run < width && run < RUN_LIMIT && line[x + run] == line[x])
        run++;
    return run;
}

// Byte-run packets of one line: runs of three or more repeat, the rest is
// copied; a line that would need too many packets is copied whole.
static void AppendByteRunLine(FlicBytes& out, const u8* line, int width)
{
    FlicBytes packets;
    int count = 0;
    for (int x = 0; x < width; count++) {
        int run = RunLength(line, x, width);
        if (run >= 3) {
            packets.push_back((u8)run);
            packets.push_back(line[x]);
            x += run;
            continue;
        }
        int start = x;
        // The copy stops where a run of three begins, so the next turn of the outer loop can pack
        // that run.
        while (x < width && x - start < RUN_LIMIT && RunLength(line, x, width) < 3)
            x++;
        packets.push_back((u8)(i8) - (x - start));
        packets.insert(packets.end(), line + start, line + x);
    }
    // The count has one byte. Copying in pieces of 127 needs the fewest packets when nothing
    // repeats: 320 bytes take three, of 127, 127 and 66.
    if (count > PACKET_LIMIT) {
        packets.clear();
        count = 0;
        for (int x = 0; x < width; x += RUN_LIMIT, count++) {
            int length = std::min((int)RUN_LIMIT, width - x);
            packets.push_back((u8)(i8)-length);
            packets.insert(packets.end(), line + x, line + x + length);
        }
    }
    out.push_back((u8)count);
    out.insert(out.end(), packets.begin(), packets.end());
}

FlicBytes FlicByteRunChunk(const u8* picture, int width, int height)
{
    FlicBytes data;
    for (int y = 0; y < height; y++)
        AppendByteRunLine(data, picture + y * width, width);
    return FlicChunk(FLIC_CHUNK_BYTE_RUN, data);
}

// Skip-and-count packets of the units (unit bytes each) that differ in
// one line: a changed stretch of one repeated unit becomes a run, any
// other a copy. The number of packets made.
static int AppendDeltaPackets(FlicBytes& out, const u8* previous, const u8* line, int width, int unit)
{
    auto same = [&](int x) { return std::equal(line + x, line + x + unit, previous + x); };
    auto unitEqual = [&](int a, int b) { return std::equal(line + a, line + a + unit, line + b); };
    // Here column is where the last packet ended; each skip is counted in bytes from there.
    int packets = 0, column = 0;
    for (int x = 0; x < width;) {
        if (same(x)) {
            x += unit;
            continue;
        }
        // A longer gap is bridged by packets that skip 254 bytes and change nothing. A change at x
        // = 600 after an unchanged start gets two of these and then a skip of 92.
        for (; x - column > SKIP_LIMIT; column += SKIP_LIMIT, packets++) {
            out.push_back(SKIP_LIMIT);
            out.push_back(0);
        }
        out.push_back((u8)(x - column));
        int end = x + unit, units = 1;
        while (end < width && units < RUN_LIMIT && !same(end) && unitEqual(end, x))
            end += unit, units++;
        // The signs are the reverse of a byte run's: negative repeats one unit, positive copies.
        // With one-byte units, changed bytes 5 5 5 give 0xFD, 5, while 5 6 7 give 3, 5, 6, 7.
        if (units >= 2) {
            out.push_back((u8)(i8)-units);
            out.insert(out.end(), line + x, line + x + unit);
        } else {
            // A copy goes on to the next unchanged unit, even across repeats, which saves starting
            // another packet.
            while (end < width && units < RUN_LIMIT && !same(end))
                end += unit, units++;
            out.push_back((u8)units);
            out.insert(out.end(), line + x, line + end);
        }
        packets++;
        column = x = end;
    }
    return packets;
}

static bool LineChanged(const u8* previous, const u8* picture, int width, int y)
{
    return !std::equal(picture + y * width, picture + (y + 1) * width, previous + y * width);
}

FlicBytes FlicLineDeltaChunk(const u8* previous, const u8* picture, int width, int height)
{
    int first = 0, last = height - 1;
    while (first < height && !LineChanged(previous, picture, width, first))
        first++;
    while (last > first && !LineChanged(previous, picture, width, last))
        last--;
    FlicBytes data;
    int lines = first < height ? last - first + 1 : 0;
    Append16(data, first < height ? first : 0);
    Append16(data, lines);
    for (int y = first; y < first + lines; y++) {
        FlicBytes packets;
        int count = AppendDeltaPackets(packets, previous + y * width, picture + y * width, width, 1);
        data.push_back((u8)count);
        data.insert(data.end(), packets.begin(), packets.end());
    }
    return FlicChunk(FLIC_CHUNK_LINE_DELTA, data);
}

FlicBytes FlicWordDeltaChunk(const u8* previous, const u8* picture, int width, int height)
{
    // Room for the number of changed lines, filled in after the loop.
    FlicBytes data = {0, 0};
    u32 operations = 0;
    int skipped = 0;
    for (int y = 0; y < height; y++) {
        if (!LineChanged(previous, picture, width, y)) {
            skipped++;
            continue;
        }
        // Unchanged lines are written as a negative word, but only once a changed line follows, so
        // those at the end cost nothing. Five lines give 0xFFFB. The limit keeps the top two bits
        // set (16384 gives 0xC000), which tells a skip from a packet count.
        for (; skipped > 0; skipped -= std::min(skipped, (int)LINE_SKIP_LIMIT))
            Append16(data, (u32)(u16)-std::min(skipped, (int)LINE_SKIP_LIMIT));
        FlicBytes packets;
        int count = AppendDeltaPackets(packets, previous + y * width, picture + y * width, width, 2);
        Append16(data, (u32)count);
        data.insert(data.end(), packets.begin(), packets.end());
        // Only lines with packets are counted, not the skip words.
        operations++;
    }
    data[0] = (u8)operations;
    data[1] = (u8)(operations >> 8);
    return FlicChunk(FLIC_CHUNK_WORD_DELTA, data);
}

FlicBytes FlicFrame(const std::vector<FlicBytes>& chunks)
{
    FlicBytes frame;
    Append32(frame, 0);
    Append16(frame, FLIC_FRAME_TYPE);
    Append16(frame, (u32)chunks.size());
    // Fills the rest of the frame header with zeros before the chunks are added.
    frame.resize(FLIC_FRAME_HEADER_SIZE, 0);
    for (const FlicBytes& chunk : chunks)
        frame.insert(frame.end(), chunk.begin(), chunk.end());
    // The size covers header and chunks, so it can be stored only now.
    Store32(frame, 0, (u32)frame.size());
    return frame;
}

FlicBytes FlicFile(bool fli, int width, int height, int frameCount, const std::vector<FlicBytes>& frames)
{
    FlicBytes file(FLIC_HEADER_SIZE, 0);
    file[4] = (u8)(fli ? FLI_MAGIC : FLC_MAGIC);
    file[5] = (u8)((fli ? FLI_MAGIC : FLC_MAGIC) >> 8);
    FlicBytes fields;
    // These four words fill bytes 6 to 13 of the header; the last is the depth of 8 bits per
    // pixel.
    Append16(fields, (u32)frameCount);
    Append16(fields, (u32)width);
    Append16(fields, (u32)height);
    Append16(fields, 8);
    std::copy(fields.begin(), fields.end(), file.begin() + 6);
    if (!fli)
        Store32(file, 80, FLIC_HEADER_SIZE);
    for (const FlicBytes& frame : frames)
        file.insert(file.end(), frame.begin(), frame.end());
    Store32(file, 0, (u32)file.size());
    return file;
}

static FlicBytes DeltaChunk(bool fli, const FlicBytes& previous, const FlicBytes& picture, int width, int height)
{
    return fli ? FlicLineDeltaChunk(previous.data(), picture.data(), width, height)
               : FlicWordDeltaChunk(previous.data(), picture.data(), width, height);
}

// There must be at least one picture, each of width * height bytes. A single picture still gets a
// ring frame, whose delta is empty.
FlicBytes BuildFlicAnimation(bool fli, int width, int height, const std::vector<FlicBytes>& pictures, const u8* palette)
{
    std::vector<FlicBytes> frames;
    frames.push_back(FlicFrame({FlicPaletteChunk(palette, fli), FlicByteRunChunk(pictures[0].data(), width, height)}));
    for (std::size_t k = 1; k < pictures.size(); k++)
        frames.push_back(FlicFrame({DeltaChunk(fli, pictures[k - 1], pictures[k], width, height)}));
    frames.push_back(FlicFrame({DeltaChunk(fli, pictures.back(), pictures[0], width, height)}));
    return FlicFile(fli, width, height, (int)pictures.size(), frames);
}

// An animated texture: a bright bar sweeping down a dark gradient.
int WriteDemoFlics(const std::string& root)
{
    enum { SIDE = 32, FRAMES = 8 };
    u8 palette[FLIC_PALETTE_SIZE];
    for (int i = 0; i < 256; i++) {
        palette[i * 3] = (u8)i;
        palette[i * 3 + 1] = (u8)(i / 2);
        palette[i * 3 + 2] = (u8)(255 - i);
    }
    std::vector<FlicBytes> pictures;
    for (int k = 0; k < FRAMES; k++) {
        FlicBytes picture(SIDE * SIDE);
        for (int y = 0; y < SIDE; y++)
            for (int x = 0; x < SIDE; x++)
                picture[y * SIDE + x] = (u8)(y / 4 == k ? 255 : x * 4);
        pictures.push_back(picture);
    }
    FlicBytes file = BuildFlicAnimation(false, SIDE, SIDE, pictures, palette);
    return WriteDemoFile(root, "textures/demo.flc", file.data(), file.size());
}
