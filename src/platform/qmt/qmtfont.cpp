#include "platform/qmt/qmtfont.h"

const u8 qmtExtraGlyphs[QMT_GLYPH_COUNT - QMT_FIRST_EXTRA_GLYPH] = {
    0x9C, 0xAB, 0xB0, 0xBB, 0xC4, 0xC7, 0xD6, 0xDC, 0xDF, 0xE0, 0xE2, 0xE4,
    0xE7, 0xE8, 0xE9, 0xEA, 0xEE, 0xEF, 0xF4, 0xF6, 0xF9, 0xFB, 0xFC,
};

i32 qmtGlyphOf(u8 character)
{
    if (character >= 32 && character <= 126)
        return character - 32;
    for (i32 i = 0; i < QMT_GLYPH_COUNT - QMT_FIRST_EXTRA_GLYPH; i++)
        if (qmtExtraGlyphs[i] == character)
            return QMT_FIRST_EXTRA_GLYPH + i;
    return -1;
}

u8 qmtCharacterOf(i32 glyph)
{
    return glyph < QMT_FIRST_EXTRA_GLYPH ? (u8)(glyph + 32) : qmtExtraGlyphs[glyph - QMT_FIRST_EXTRA_GLYPH];
}
