// Palettes of the vbk library: reading a bitmap's palette, converting it to
// display pixels, and matching colours to the nearest entry.
#pragma once

#include "host/display.h"

enum : i32 { VBK_FILE_OPEN_FAILED = (i32)0x88760313 };

// Reads the 256 colours after a 40-byte info header as red, green, blue:
// 0, or VBK_FILE_OPEN_FAILED when the file cannot be opened.
i32 loadBMPPalette(const char* fileName, u8* rgb);
void vbkPaletteTo16Bit(u16* out, const u8* rgb);
i32 vbkColourDistance(i32 r1, i32 g1, i32 b1, i32 r2, i32 g2, i32 b2);
// The entry from first on at the smallest distance; the lowest index wins ties.
int vbkNearestPaletteIndex(const HostPaletteEntryType* palette, i32 red, i32 green, i32 blue, int first);
void vbkMatchPaletteEntries(u8* out, const HostPaletteEntryType* source, const HostPaletteEntryType* target,
                            int firstSource, int firstTarget, int count);
// As above over RGB triples, but out[firstSource + i] receives the match.
void vbkMatchRGBTriples(u8* out, const u8* source, const HostPaletteEntryType* target, int firstSource, int firstTarget,
                        int count);
void ShowPalette();
