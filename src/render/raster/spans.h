// The span table of one polygon and the span fillers that draw it.
//
// Row r of the table is screen row top + r and covers xLeft <= x < xRight;
// u and v are 16.16 texel coordinates at the two ends.
#pragma once

#include "render/raster/pelvane.h"

struct SpanRowType {
    i16 xLeft;
    i16 xRight;
    u32 uLeft;
    u32 uRight;
    u32 vLeft;
    u32 vRight;
};

struct SpanTableType {
    i16 top;
    i16 bottom;
    SpanRowType* rows;
    i32 rowCapacity;
};

// 16-bit screens.
void fillFlatSpans16(u8* bits, i32 pitch, const SpanTableType* spans, u16 colour);
void fillTexturedSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture);
void fillKeyedTexturedSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture);
void fillLitTexturedSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture,
                            const u16* table);
void fillPalettedTexturedSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture,
                                 const u16* table);
void fillKeyedPalettedTexturedSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture,
                                      const u16* table);
void fillTranslucentTexturedSpans555(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture);
void fillTranslucentTexturedSpans565(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture);
void fillTranslucentSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const u16* table);
// mask is a table of DITHER_TABLE_SIZE bytes; the pixel at x on row r
// reads mask[(maskStart + 45 r + x - xLeft) mod DITHER_TABLE_SIZE].
void fillStippledSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const u8* mask, u32 maskStart, u16 colour);

// 8-bit screens.
void fillFlatSpans8(u8* bits, i32 pitch, const SpanTableType* spans, u16 colour);
void fillTexturedSpans8(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture);
void fillShadedTexturedSpans8(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture,
                              const u8* table);
