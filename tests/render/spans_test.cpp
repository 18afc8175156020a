// Every span filler against the per-pixel rule it is written from, on
// random spans of every length up to 45 pixels, and empty ones,
// at odd and even starts, over random screens and textures.
#include "render/raster/pelvane.h"
#include "render/raster/spans.h"
#include "canvas.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// The longest span is 45 pixels and starts at 11 at the latest, so it ends at 56, inside the
// width. The 3 rows above the spans and the 2 below them must stay as they were.
const i32 WIDTH = 64, ROWS = 48, TOP = 3, HEIGHT = TOP + ROWS + 2;
// Full red and blue without green, in each layout.
const u16 KEY_565 = 0xF81F, KEY_555 = 0x7C1F;

// How a filler steps its texture coordinates: PACKED with one bit less of v, WRAPPED at full
// precision with both coordinates masked, DIRECT at full precision without a mask.
enum Addressing { PACKED, WRAPPED, DIRECT };

// A row's u and v are stepped i times by (right - left) / n, truncated.
// The packed path keeps v with 15 fraction bits: v and its step each
// lose their lowest bit, the step rounding down.
u32 TexelOffset(const SpanRowType& row, i32 i, Addressing addressing, const TextureType& texture, i32 texelBytes)
{
    // The caller asks for pixels inside a span, so n is at least 1 here and the divisions are
    // defined.
    i32 n = row.xRight - row.xLeft;
    // The difference is taken unsigned and then read as signed, so a coordinate that falls from
    // left to right gets a negative step.
    i32 du = (i32)(row.uRight - row.uLeft) / n, dv = (i32)(row.vRight - row.vLeft) / n;
    // The unsigned product wraps modulo 2^32, which still gives the right sum for a negative step.
    u32 column = (row.uLeft + (u32)i * (u32)du) >> 16;
    u32 line = addressing == PACKED ? ((row.vLeft >> 1) + (u32)i * (u32)(dv >> 1)) >> 15
                                    : (row.vLeft + (u32)i * (u32)dv) >> 16;
    if (addressing == WRAPPED) {
        column &= texture.wrapMask;
        line &= texture.wrapMask;
    }
    return (line << texture.sizeCode) + column * (u32)texelBytes;
}

// The lookup data shared by the fillers and their rules. The cases hold references to it, so it
// must outlive them.
struct Tables {
    std::vector<u16> lighting, palette;
    std::vector<u8> shades8, mask;
    u32 maskStart;
    u16 colour;
};

using Fill = std::function<void(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture)>;
// The new pixel from the old one and the texel; row and i place it in the span.
using Rule = std::function<u16(u16 screen, u16 texel, i32 row, i32 i)>;

// Pairs a span filler with the rule for one pixel that it is checked against, and with the traits
// needed to find the same texels.
struct FillerCase {
    const char* name;
    i32 pixelBytes;
    i32 texelBytes; // 0 for the untextured fillers
    Addressing unmasked;
    bool wraps; // whether a wrap mask tiles the texture
    Fill fill;
    Rule rule;
};

std::vector<FillerCase> Fillers(const Tables& t)
{
    // Either layout's key leaves the screen as it was, since this filler is not told which layout
    // is in use.
    auto keyed16 = [](u16 screen, u16 texel, i32, i32) {
        return texel == KEY_565 || texel == KEY_555 ? screen : texel;
    };
    // Unlike the keyed filler, this one skips the key of its own layout alone: in 5:6:5, 0x7C1F is
    // blended like any other colour.
    auto translucent = [](bool is555) {
        return [is555](u16 screen, u16 texel, i32, i32) {
            return texel == (is555 ? KEY_555 : KEY_565) ? screen : Blend(texel, screen, is555);
        };
    };
    return {
        {"flat 16-bit", 2, 0, DIRECT, false,
         [&t](u8* b, i32 p, const SpanTableType* s, const TextureType*) { fillFlatSpans16(b, p, s, t.colour); },
         [&t](u16, u16, i32, i32) { return t.colour; }},
        {"textured 16-bit", 2, 2, PACKED, true,
         [](u8* b, i32 p, const SpanTableType* s, const TextureType* x) { fillTexturedSpans16(b, p, s, x); },
         [](u16, u16 texel, i32, i32) { return texel; }},
        {"keyed 16-bit", 2, 2, DIRECT, true,
         [](u8* b, i32 p, const SpanTableType* s, const TextureType* x) { fillKeyedTexturedSpans16(b, p, s, x); },
         keyed16},
        {"lit 16-bit", 2, 2, PACKED, true,
         [&t](u8* b, i32 p, const SpanTableType* s, const TextureType* x) {
             fillLitTexturedSpans16(b, p, s, x, t.lighting.data());
         },
         [&t](u16, u16 texel, i32, i32) { return t.lighting[texel]; }},
        {"paletted 16-bit", 2, 1, PACKED, true,
         [&t](u8* b, i32 p, const SpanTableType* s, const TextureType* x) {
             fillPalettedTexturedSpans16(b, p, s, x, t.palette.data());
         },
         [&t](u16, u16 texel, i32, i32) { return t.palette[texel]; }},
        {"keyed paletted 16-bit", 2, 1, PACKED, true,
         [&t](u8* b, i32 p, const SpanTableType* s, const TextureType* x) {
             // Transparency goes by the palette index, not by the colour: index 0 is skipped,
             // whatever palette[0] holds.
             fillKeyedPalettedTexturedSpans16(b, p, s, x, t.palette.data());
         },
         [&t](u16 screen, u16 texel, i32, i32) { return texel ? t.palette[texel] : screen; }},
        {"translucent 5:5:5", 2, 2, DIRECT, false,
         [](u8* b, i32 p, const SpanTableType* s, const TextureType* x) {
             fillTranslucentTexturedSpans555(b, p, s, x);
         },
         translucent(true)},
        {"translucent 5:6:5", 2, 2, DIRECT, false,
         [](u8* b, i32 p, const SpanTableType* s, const TextureType* x) {
             fillTranslucentTexturedSpans565(b, p, s, x);
         },
         translucent(false)},
        {"translucent flat 16-bit", 2, 0, DIRECT, false,
         [&t](u8* b, i32 p, const SpanTableType* s, const TextureType*) {
             // The table is indexed by the pixel already on the screen; no texel takes part.
             fillTranslucentSpans16(b, p, s, t.lighting.data());
         },
         [&t](u16 screen, u16, i32, i32) { return t.lighting[screen]; }},
        {"stippled 16-bit", 2, 0, DIRECT, false,
         [&t](u8* b, i32 p, const SpanTableType* s, const TextureType*) {
             fillStippledSpans16(b, p, s, t.mask.data(), t.maskStart, t.colour);
         },
         [&t](u16 screen, u16, i32 row, i32 i) {
             // The mask runs from the span's first pixel, not from a screen column, and moves on
             // 45 entries a row: row 2, pixel 3 reads entry maskStart + 93, wrapped to the table's
             // size.
             return t.mask[(t.maskStart + 45 * (u32)row + (u32)i) % DITHER_TABLE_SIZE] ? t.colour : screen;
         }},
        {"flat 8-bit", 1, 0, DIRECT, false,
         [&t](u8* b, i32 p, const SpanTableType* s, const TextureType*) { fillFlatSpans8(b, p, s, t.colour); },
         [&t](u16, u16, i32, i32) { return (u16)(t.colour & 0xFF); }},
        {"textured 8-bit", 1, 1, PACKED, true,
         [](u8* b, i32 p, const SpanTableType* s, const TextureType* x) { fillTexturedSpans8(b, p, s, x); },
         [](u16, u16 texel, i32, i32) { return texel; }},
        {"shaded 8-bit", 1, 1, PACKED, true,
         [&t](u8* b, i32 p, const SpanTableType* s, const TextureType* x) {
             fillShadedTexturedSpans8(b, p, s, x, t.shades8.data());
         },
         [&t](u16, u16 texel, i32, i32) { return (u16)t.shades8[texel]; }},
    };
}

struct SpanFillerTest : ::testing::Test {
    // The fixed seed makes a failure repeat. Each draw moves the sequence on, so adding or
    // dropping one changes the data of the trials after it.
    std::mt19937 random{1066};
    Tables tables;

    u32 Pick(u32 low, u32 high) { return std::uniform_int_distribution<u32>(low, high)(random); }

    void SetUp() override
    {
        // Indexed with whole 16-bit texels or screen pixels, while the palette and the 8-bit
        // shades take a one-byte index.
        tables.lighting.resize(LIGHTING_LEVEL_ENTRIES);
        tables.palette.resize(256);
        tables.shades8.resize(256);
        tables.mask.resize(DITHER_TABLE_SIZE);
        for (u16& entry : tables.lighting)
            entry = (u16)random();
        for (u16& entry : tables.palette)
            entry = (u16)random();
        for (u8& entry : tables.shades8)
            entry = (u8)random();
        for (u8& entry : tables.mask)
            entry = Pick(0, 2) == 0;
    }

    // Square textures whose texels are random, about one in eight a key.
    std::vector<u8> MakeTexels(i32 size, i32 texelBytes)
    {
        std::vector<u8> texels((std::size_t)size * size * texelBytes);
        for (std::size_t i = 0; i < texels.size(); i += (std::size_t)texelBytes) {
            u16 texel = (u16)random();
            // One-byte texels have index 0 as their key; two-byte ones get either colour, so a
            // filler also meets the key of the other layout.
            if (Pick(0, 7) == 0)
                texel = texelBytes == 1 ? 0 : Pick(0, 1) ? KEY_565 : KEY_555;
            std::memcpy(&texels[i], &texel, (std::size_t)texelBytes);
        }
        return texels;
    }

    // Row r has length r - 2, so every length from -2 to ROWS - 3 comes once
    // in a random order, each from a random start.
    std::vector<SpanRowType> MakeRows(i32 size, bool wide)
    {
        // Lengths below 1 must draw nothing, even where the right end lies left of the start.
        std::vector<i32> lengths(ROWS);
        std::iota(lengths.begin(), lengths.end(), -2);
        std::shuffle(lengths.begin(), lengths.end(), random);
        // Within the texture, half a texel in from its edges, or anywhere the wrap mask tiles.
        u32 low = wide ? 0 : 0x8000, high = wide ? 0xFFFFFF : ((u32)size - 1) << 16 | 0x8000;
        // The half texel of room absorbs the packed path's rounding, which over 45 pixels shifts v
        // by at most 45 of a texel's 65536 parts. For 8 texels the range is 0x8000 to 0x78000.
        std::vector<SpanRowType> rows(ROWS);
        for (i32 r = 0; r < ROWS; r++) {
            i16 left = (i16)Pick(0, 11);
            rows[r] = {left,           (i16)(left + lengths[r]), Pick(low, high), Pick(low, high), Pick(low, high),
                       Pick(low, high)};
            // In about one row in six u barely moves. Even from the highest start the fraction
            // reaches 0x8000 + 0x3000 = 0xB000, still within the last column.
            if (Pick(0, 5) == 0)
                rows[r].uRight = rows[r].uLeft + Pick(0, 0x3000);
        }
        return rows;
    }
};

// Draws the expected picture pixel by pixel. Each pixel is visited once, so At still returns the
// screen as it was before the fill.
void FillByRule(Canvas* canvas, const SpanTableType& spans, const FillerCase& filler, const TextureType& texture,
                i32 textureBytes)
{
    // A mask sends even the PACKED fillers down the full-precision path, so the choice depends on
    // the texture as well as on the filler.
    Addressing addressing = texture.wrapMask && filler.wraps ? WRAPPED : filler.unmasked;
    for (i32 r = 0; r < spans.bottom - spans.top; r++) {
        const SpanRowType& row = spans.rows[r];
        for (i32 i = 0; i < row.xRight - row.xLeft; i++) {
            // Cleared first, since a one-byte texel fills just half of it.
            u16 texel = 0;
            if (filler.texelBytes) {
                u32 offset = TexelOffset(row, i, addressing, texture, filler.texelBytes);
                // A failure here ends this function, not the test, which goes on to compare the
                // canvases.
                ASSERT_LE(offset + filler.texelBytes, (u32)textureBytes) << filler.name << " row " << r;
                std::memcpy(&texel, texture.texels + offset, (std::size_t)filler.texelBytes);
            }
            i32 x = row.xLeft + i, y = spans.top + r;
            canvas->Set(x, y, filler.rule(canvas->At(x, y), texel, r, i));
        }
    }
}

// The first pixel where two canvases differ, as "x,y: drawn for expected", or "margin".
std::string FirstDifference(const Canvas& drawn, const Canvas& expected)
{
    for (i32 y = 0; y < drawn.height; y++)
        for (i32 x = 0; x < drawn.width; x++)
            if (drawn.At(x, y) != expected.At(x, y))
                return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(drawn.At(x, y)) + " for " +
                       std::to_string(expected.At(x, y));
    // The pixels agree, so the memory differs somewhere outside them.
    return "margin";
}

TEST_F(SpanFillerTest, EveryFillerDrawsItsRuleAtEveryLength)
{
    // The cases are built once, before the trials; it is through their references to tables that
    // each trial's new maskStart and colour reach both filler and rule.
    for (const FillerCase& filler : Fillers(tables))
        for (int trial = 0; trial < 48; trial++) {
            // Textures of 8 to 64 texels square, a quarter of them tiled by a wrap mask.
            i32 size = 8 << Pick(0, 3);
            bool wrapped = filler.wraps && trial % 4 == 3;
            // Untextured fillers get a one-byte texture too, so that the row size and sizeCode
            // stay meaningful for them.
            std::vector<u8> texels = MakeTexels(size, std::max(filler.texelBytes, 1));
            u8 sizeCode = 0;
            while ((1 << sizeCode) < size * std::max(filler.texelBytes, 1))
                sizeCode++;
            // size - 1 works as a mask because the sizes are powers of two; 0 stands for no
            // tiling.
            TextureType texture = {1, sizeCode, (u8)size, (u8)(wrapped ? size - 1 : 0), texels.data(), nullptr};
            std::vector<SpanRowType> rows = MakeRows(size, wrapped);
            SpanTableType spans = {TOP, TOP + ROWS, rows.data(), ROWS};
            tables.maskStart = (u32)random();
            tables.colour = (u16)random();

            Canvas drawn(WIDTH, HEIGHT, filler.pixelBytes), expected(WIDTH, HEIGHT, filler.pixelBytes);
            for (i32 y = 0; y < HEIGHT; y++)
                for (i32 x = 0; x < WIDTH; x++) {
                    // Both canvases start from the same noise, so a stray write shows up unless it
                    // happens to match the old pixel.
                    u16 screen = (u16)random();
                    drawn.Set(x, y, screen);
                    expected.Set(x, y, screen);
                }
            filler.fill(drawn.Bits(), drawn.pitch, &spans, &texture);
            FillByRule(&expected, spans, filler, texture, (i32)texels.size());
            // Checked before the contents, so that a write outside the picture is reported as
            // such.
            ASSERT_TRUE(drawn.MarginsUntouched()) << filler.name << " trial " << trial;
            ASSERT_EQ(drawn.memory, expected.memory)
                << filler.name << " trial " << trial << " at " << FirstDifference(drawn, expected);
        }
}

} // namespace
