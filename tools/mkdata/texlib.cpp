/*
 * Serialises a texture library into one byte vector, strictly front to back: header and palettes,
 * frame records, texture entries, then the pixel block. Nothing is patched afterwards, so each
 * count is worked out before its table is written. Texels gather in a second vector during the
 * record pass, which yields their offsets, and are appended last. The demo tiles go through the
 * same builder, and the result is written once per terrain.
 */
#include "demotiles.h"
#include "mkdata.h"
#include "texlibfiles.h"

#include <cstring>

enum : u32 { TEXLIB_MAGIC = 0x1234, TEXLIB_RECORD_SIZE = 20, TEXLIB_NAME_SIZE = 16 };

static void Append32(std::vector<u8>& out, u32 value)
{
    for (int i = 0; i < 4; i++)
        out.push_back((u8)(value >> (8 * i)));
}

// Rounds down: 64 gives 6 and so does 100. Values of 1 or less give 0.
static u8 Log2(i32 value)
{
    u8 code = 0;
    while (code < 31 && (1 << (code + 1)) <= value)
        code++;
    return code;
}

static void AppendRecord(std::vector<u8>& out, u8 frames, const DemoTexFrameType& frame, u32 bitDepth, u32 offset)
{
    out.push_back(frames);
    // The code measures a row in bytes, so two-byte texels add one: 64 texels give 6 at 8 bits and
    // 7 at 16.
    out.push_back((u8)(Log2(frame.width) + (bitDepth == 16 ? 1 : 0)));
    out.push_back((u8)frame.height);
    out.push_back(frame.wrapMask);
    Append32(out, offset);
    // Zeros fill the record up to 20 bytes after the 8 written above.
    out.insert(out.end(), TEXLIB_RECORD_SIZE - 8, 0);
}

std::vector<u8> MakeTextureLib(const DemoTextureLibType& library)
{
    std::vector<u8> out, pixels;
    Append32(out, TEXLIB_MAGIC);
    Append32(out, library.bitDepth);
    Append32(out, (u32)library.palettes.size());
    for (const std::vector<u8>& palette : library.palettes)
        out.insert(out.end(), palette.begin(), palette.end());
    u32 recordCount = 0;
    for (const DemoLibTextureType& texture : library.textures)
        recordCount += (u32)texture.frames.size();
    Append32(out, recordCount);
    for (const DemoLibTextureType& texture : library.textures) {
        for (std::size_t k = 0; k < texture.frames.size(); k++) {
            // Only a texture's first record carries the frame count; textures of 3 and 2 frames
            // give 3, 0, 0, 2, 0, and their entries below point to records 0 and 3.
            u8 frames = (u8)(k == 0 ? texture.frames.size() : 0);
            // The offset counts from the start of the pixel block, so it must be taken before this
            // frame's texels are added.
            AppendRecord(out, frames, texture.frames[k], library.bitDepth, (u32)pixels.size());
            pixels.insert(pixels.end(), texture.frames[k].texels.begin(), texture.frames[k].texels.end());
        }
    }
    Append32(out, (u32)library.textures.size());
    u32 firstRecord = 0;
    for (const DemoLibTextureType& texture : library.textures) {
        char name[TEXLIB_NAME_SIZE] = {};
        // Copying at most 15 characters into the zeroed buffer keeps a terminator.
        std::strncpy(name, texture.name.c_str(), TEXLIB_NAME_SIZE - 1);
        out.insert(out.end(), name, name + TEXLIB_NAME_SIZE);
        Append32(out, firstRecord);
        Append32(out, 0);
        Append32(out, texture.palette);
        firstRecord += (u32)texture.frames.size();
    }
    Append32(out, (u32)pixels.size());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

DemoTextureLibType DemoTileLibrary()
{
    DemoTextureLibType library = {8, {DemoTilePalette()}, {}};
    for (int tile = 0; tile < DEMO_TILE_COUNT; tile++)
        library.textures.push_back({demoTiles[tile].name, 0, {{DEMO_TILE_SIZE, DEMO_TILE_SIZE, DemoTileTexels(tile)}}});
    return library;
}

int WriteDemoTileLibraries(const std::string& root)
{
    std::vector<u8> file = MakeTextureLib(DemoTileLibrary());
    // Each terrain gets identical bytes; the first failed write ends the loop with 0.
    for (const char* terrain : demoTerrainNames)
        if (!WriteDemoFile(root, std::string("data/") + terrain + ".tex", file.data(), file.size()))
            return 0;
    return 1;
}
