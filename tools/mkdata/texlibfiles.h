// Texture libraries (".tex") built in memory (the tests use these too).
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

// One image record: a frame of width x height texels, rows top first, one
// byte a texel at 8 bits, two (little-endian) at 16. The wrap mask stays 0
// (no wrapping) but for a frame that faces tile: the game's object loader
// sets the masks of the textures its models tile.
struct DemoTexFrameType {
    i32 width, height;
    std::vector<u8> texels;
    u8 wrapMask = 0;
};

// One named texture and its frames, with the palette it uses at 8 bits.
struct DemoLibTextureType {
    std::string name;
    u32 palette;
    std::vector<DemoTexFrameType> frames;
};

struct DemoTextureLibType {
    u32 bitDepth;                          // 8 or 16
    std::vector<std::vector<u8>> palettes; // 768 bytes each
    std::vector<DemoLibTextureType> textures;
};

// The file: every frame gets its record, in texture order, and the pixel
// data holds the frames' texels in the same order.
std::vector<u8> MakeTextureLib(const DemoTextureLibType& library);

// The demo ground tiles as one 8-bit library.
DemoTextureLibType DemoTileLibrary();
// "data/<terrain>.tex" for every terrain.
int WriteDemoTileLibraries(const std::string& root);
