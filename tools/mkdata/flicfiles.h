// FLIC animations built in memory, chunk by chunk (the tests use these
// builders too). Pictures are 8-bit, width * height bytes; palettes are 256
// colours of 8-bit red, green and blue.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

typedef std::vector<u8> FlicBytes;

// A chunk: its header, the data and a pad byte when the size is odd.
FlicBytes FlicChunk(u16 type, const FlicBytes& data);
// One packet of all 256 colours; the 64-level form stores each value >> 2.
FlicBytes FlicPaletteChunk(const u8* palette, bool levels64);
FlicBytes FlicByteRunChunk(const u8* picture, int width, int height);
// The changes from previous to picture. Word deltas need an even width.
FlicBytes FlicLineDeltaChunk(const u8* previous, const u8* picture, int width, int height);
FlicBytes FlicWordDeltaChunk(const u8* previous, const u8* picture, int width, int height);
FlicBytes FlicFrame(const std::vector<FlicBytes>& chunks);
// The header and the frames as given; frameCount is what the header says
// (the ring frame not counted). An FLI header has no first-frame offset.
FlicBytes FlicFile(bool fli, int width, int height, int frameCount, const std::vector<FlicBytes>& frames);
// The pictures as an animation: the first frame the palette and a byte
// run, the others deltas (line deltas in an FLI, word deltas in an FLC),
// then the ring frame back to the first picture.
FlicBytes BuildFlicAnimation(bool fli, int width, int height, const std::vector<FlicBytes>& pictures,
                             const u8* palette);
