/*
 * Loads proportional bitmap fonts and draws their text straight into 16-bit pixels. ReadPFont
 * checks the header, allocates one block of the size it gives, then reads the glyph table and the
 * pixel data in file order; a failure after the allocation frees the block. Pixels and mask are
 * converted to the display's layout once, at load, so drawing just compares and copies. Drawing
 * and measuring walk a text by the same steps and must be changed together, or measured widths
 * stop matching what is drawn.
 */
#include "platform/pfont.h"

#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/qmt/qmtpicture.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/vbk/vbkerror.h"

#include <algorithm>
#include <cstring>
#include <new>

// The order ties characters to glyph numbers: 'A' is glyph 0, 'a' 26 and '0' 52. Moving an entry
// would show the wrong pictures for existing font files.
const char pfontCharset[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    "!@#$%^&*()-=+[]{}:;\"'|\\,<.>/?"
    "\x9C\xAB\xB0\xBB\xC4\xC7\xD6\xDC\xDF\xE0\xE2\xE4\xE7\xE8\xE9\xEA\xEE\xEF\xF4\xF6\xF9\xFB\xFC";

// The font's glyph of the character, or null: not in the set, or beyond
// the glyphs the file holds.
static const PFontGlyphType* GlyphOf(const PFontType* font, u8 character)
{
    // strchr also finds the terminating zero, which would give a position past the last character.
    if (character == 0)
        return nullptr;
    const char* found = std::strchr(pfontCharset, (char)character);
    if (!found || (u32)(found - pfontCharset) >= font->count)
        return nullptr;
    return &font->glyphs[found - pfontCharset];
}

static bool ReadHeader(ByteStreamType* stream, const char* name, u32 header[4])
{
    u8 bytes[PFONT_HEADER_SIZE];
    if (!ReadBytes(stream, bytes, sizeof(bytes))) {
        DebugPrintf("LoadPFont: '%s' ends before its header says\n", name);
        return false;
    }
    for (int i = 0; i < 4; i++)
        header[i] = ReadLittle32(bytes + 4 * i);
    // The glyph table in PFontType is a fixed array of this many entries.
    if (header[0] > PFONT_GLYPH_LIMIT) {
        DebugPrintf("LoadPFont: '%s' has %u glyphs, more than %u\n", name, header[0], (u32)PFONT_GLYPH_LIMIT);
        return false;
    }
    // Eight bytes of table for each glyph plus the pixel data: 2 glyphs and 100 data bytes need
    // 116 bytes left. The sum is made in 64 bits so that a huge data size cannot wrap, and before
    // any memory is asked for.
    if ((u64)header[0] * 8 + header[3] > BytesLeft(stream)) {
        DebugPrintf("LoadPFont: '%s' ends before its header says\n", name);
        return false;
    }
    return true;
}

static PFontType* AllocPFont(u32 dataSize)
{
    // Added in 64 bits and cut to 32 only after the limit check.
    u64 size = sizeof(PFontType) + (u64)dataSize;
    void* block = size <= PICTURE_MAX_BYTES ? AllocMem((u32)size, "PFont", "pfont", __LINE__) : nullptr;
    if (!block)
        DebugPrintf("LoadPFont: Out of memory (%llu bytes)\n", (unsigned long long)size);
    // Value-initialising clears the record, so glyphs beyond the count have null pixels and width
    // 0. The pixel data behind it stays unset until ReadPixelData.
    return block ? new (block) PFontType() : nullptr;
}

// The glyph table; false when a glyph's pixels lie past the data.
static bool ReadGlyphs(ByteStreamType* stream, const char* name, PFontType* font)
{
    for (u32 i = 0; i < font->count; i++) {
        u8 bytes[8];
        if (!ReadBytes(stream, bytes, sizeof(bytes)))
            return false;
        // Clearing the low bit keeps the pointer on a whole pixel: offset 7 becomes 6, the fourth
        // 16-bit word.
        u32 offset = ReadLittle32(bytes) & ~1u;
        font->glyphs[i].width = ReadLittle32(bytes + 4);
        font->glyphs[i].pixels = font->Data() + offset / 2;
        if (offset + (u64)font->glyphs[i].width * font->height * 2 > font->dataSize) {
            DebugPrintf("LoadPFont: Glyph %u of '%s' lies past its data\n", i, name);
            return false;
        }
    }
    return true;
}

static bool ReadPixelData(ByteStreamType* stream, PFontType* font)
{
    // An odd size leaves one byte over: 101 bytes are read as 50 pixels, and the last byte is
    // skipped.
    u32 words = font->dataSize / 2;
    if (!ReadLittle16s(stream, font->Data(), words) || !SkipBytes(stream, font->dataSize % 2))
        return false;
    ConvertForDisplay(font->Data(), words);
    // The mask goes through the same conversion as the pixels, otherwise transparent pixels would
    // no longer equal it and would be drawn.
    u16 mask = (u16)font->mask;
    ConvertForDisplay(&mask, 1);
    font->mask = mask;
    return true;
}

PFontType* ReadPFont(ByteStreamType* stream, const char* name)
{
    u32 header[4];
    if (!ReadHeader(stream, name, header))
        return nullptr;
    PFontType* font = AllocPFont(header[3]);
    if (!font)
        return nullptr;
    // Filled in before ReadGlyphs, which loops over the count and checks each glyph against the
    // height and data size.
    font->count = header[0];
    font->height = header[1];
    font->mask = header[2] & 0xFFFF;
    font->dataSize = header[3];
    if (!ReadGlyphs(stream, name, font)) {
        FreeMem(font);
        return nullptr;
    }
    if (!ReadPixelData(stream, font)) {
        DebugPrintf("LoadPFont: '%s' ends before its header says\n", name);
        FreeMem(font);
        return nullptr;
    }
    DebugPrintf("LoadPFont: Loaded '%s', %d chars, %d high, mask 0x%x, datasize %d\n", name, (int)font->count,
                (int)font->height, font->mask, (int)font->dataSize);
    return font;
}

PFontType* LoadPFont(const char* name)
{
    std::FILE* file = FileFOpen(name, "rb");
    if (!file) {
        DebugPrintf("LoadPFont: Could not open file '%s'\n", name);
        return nullptr;
    }
    ByteStreamType stream = StdioByteStream(file);
    PFontType* font = ReadPFont(&stream, name);
    // Closed whether or not a font came out; the font keeps nothing of the stream.
    std::fclose(file);
    return font;
}

void FreePFont(PFontType* font)
{
    FreeMem(font);
}

static void DrawGlyph(const PFontType* font, const PFontGlyphType* glyph, u16* pixels, i32 pitch, i32 width, i32 height,
                      i64 penX, i64 penY)
{
    // The bounds are in glyph coordinates: at penX -3 drawing starts with column 3, and at penX
    // 636 on a 640 wide target it ends before column 4. A glyph wholly outside gives empty ranges.
    i64 firstRow = std::max<i64>(0, -penY), lastRow = std::min<i64>(font->height, height - penY);
    i64 firstColumn = std::max<i64>(0, -penX), lastColumn = std::min<i64>(glyph->width, width - penX);
    for (i64 row = firstRow; row < lastRow; row++) {
        // Glyph rows are packed without padding, so the glyph's own width is the step from row to
        // row.
        const u16* from = glyph->pixels + row * glyph->width;
        u16* line = pixels + (penY + row) * pitch;
        for (i64 column = firstColumn; column < lastColumn; column++)
            if (from[column] != font->mask)
                line[penX + column] = from[column];
    }
}

void PFontDrawText(const PFontType* font, u16* pixels, i32 pitch, i32 width, i32 height, i32 x, i32 y, const char* text)
{
    if (!text)
        return;
    i64 penX = x, penY = y;
    for (const u8* at = (const u8*)text; *at; at++) {
        if (*at == '\n') {
            penY += font->height;
            penX = x;
        } else if (*at == ' ') {
            // The character set holds no space, so without this case GlyphOf would return null and
            // the pen would stay put.
            penX += PFONT_SPACE_WIDTH;
        } else if (const PFontGlyphType* glyph = GlyphOf(font, *at)) {
            DrawGlyph(font, glyph, pixels, pitch, width, height, penX, penY);
            penX += (i64)glyph->width + 1;
        }
    }
}

i32 PFontStringWidth(const PFontType* font, const char* text)
{
    if (!text)
        return 1;
    // With glyphs 6 wide, "AB C" measures 7 + 7 + 5 + 7 = 26. An empty text gives 0, unlike a null
    // one.
    i64 widest = 0, line = 0;
    for (const u8* at = (const u8*)text; *at; at++) {
        if (*at == '\n') {
            widest = std::max(widest, line);
            line = 0;
        } else if (*at == ' ') {
            line += PFONT_SPACE_WIDTH;
        } else if (const PFontGlyphType* glyph = GlyphOf(font, *at)) {
            line += (i64)glyph->width + 1;
        }
    }
    // The last line has no line feed to record it, so it is compared here; the result is capped
    // before it is narrowed to 32 bits.
    return (i32)std::min<i64>(std::max(widest, line), 0x7FFFFFFF);
}

void PFontPrintfSurface(PFontType* font, HostSurfaceType* surface, i32 x, i32 y, const char* text, i32 colour)
{
    (void)colour;
    LockedSurfaceType locked;
    if (qmtLockSurface(surface, 1, &locked) != HDD_OK) {
        DebugPrintf("PFontPrintfSurface: Could not lock surface '%s'\n", vbkErrorString(vbkResult));
        return;
    }
    // The lock reports its pitch in bytes, while PFontDrawText counts in pixels.
    PFontDrawText(font, (u16*)locked.pixels, locked.pitch / 2, locked.width, locked.height, x, y, text);
    qmtUnlockSurface(&locked);
}
