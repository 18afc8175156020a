#include "frontend/brieftext.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/pfont.h"

#include <string>

// Where the line at the start of a text ends: its length, and whether the
// break after it (a blank or a forced break) is dropped. At the end of the
// text nothing follows.
struct LineCutType {
    i32 length;
    i32 dropped;
    i32 last;
};

typedef LineCutType (*LineCutterType)(const u8* text, const void* context);

static int IsBlank(u8 c)
{
    return c > 0 && c <= ' ';
}

// The line ends before the last blank of text[0..at]; 0 when there is none.
static int FindBlankBack(const u8* text, i32 at, LineCutType* cut)
{
    for (i32 k = at; k >= 0; k--)
        if (IsBlank(text[k])) {
            *cut = {k, 1, 0};
            return 1;
        }
    return 0;
}

static LineCutType CutByCharacters(const u8* text, const void* context)
{
    i32 limit = *(const i32*)context;
    for (i32 i = 0; i < limit; i++) {
        if (text[i] == 0)
            return {i, 0, 1};
        if (text[i] == BRIEF_LINE_BREAK)
            return {i, 1, 0};
    }
    if (text[limit] == 0)
        return {limit, 0, 1};
    LineCutType cut;
    if (FindBlankBack(text, limit, &cut))
        return cut;
    return {limit, 0, 0};
}

// Widths only grow as a line gets longer, so every blank before the
// overflowing character leaves a line under the limit. A character too wide
// for any line makes a line of its own.
static LineCutType CutByPixels(const u8* text, const void* context)
{
    const PFontType* font = (const PFontType*)context;
    std::string line;
    for (i32 j = 0;; j++) {
        if (text[j] == 0)
            return {j, 0, 1};
        if (text[j] == BRIEF_LINE_BREAK)
            return {j, 1, 0};
        line += (char)text[j];
        if (PFontStringWidth(font, line.c_str()) < CAPTION_WRAP_WIDTH)
            continue;
        LineCutType cut;
        if (FindBlankBack(text, j, &cut))
            return cut;
        if (j > 0)
            return {j, 0, 0};
        return {1, text[1] == BRIEF_LINE_BREAK, text[1] == 0};
    }
}

// Room for the text with a break after every character, and the usual
// 200 characters of slack besides.
static u32 WrappedSize(const char* text)
{
    return (u32)std::strlen(text) * 2 + 200;
}

static void WrapInto(char* out, const u8* text, LineCutterType cutter, const void* context)
{
    for (;;) {
        LineCutType cut = cutter(text, context);
        std::memcpy(out, text, (std::size_t)cut.length);
        out += cut.length;
        if (cut.last)
            break;
        *out++ = BRIEF_LINE_BREAK;
        text += cut.length + cut.dropped;
    }
    *out = 0;
}

static i32 CountLines(const char* text)
{
    i32 count = 1;
    for (const char* p = text; *p; p++)
        count += *p == BRIEF_LINE_BREAK;
    return count;
}

static void SplitLines(BriefingEffectType* effect)
{
    char* line = effect->text;
    for (i32 i = 0; i < effect->lineCount; i++) {
        effect->lines[i] = line;
        while (*line && *line != BRIEF_LINE_BREAK)
            line++;
        if (*line)
            *line++ = 0;
    }
}

static int Wrap(BriefingEffectType* effect, const char* text, LineCutterType cutter, const void* context)
{
    effect->text = (char*)AllocMem(WrappedSize(text), "BEF Text buffer", __FILE__, __LINE__);
    if (!effect->text)
        return 0;
    WrapInto(effect->text, (const u8*)text, cutter, context);
    effect->lineCount = CountLines(effect->text);
    effect->lines = (char**)AllocMem((u32)effect->lineCount * sizeof(char*), "Line ptr list", __FILE__, __LINE__);
    if (!effect->lines)
        return 0;
    SplitLines(effect);
    return 1;
}

int FormatEffectText(BriefingEffectType* effect, const char* text, i32 width)
{
    i32 limit = width / BRIEF_CHARACTER_WIDTH;
    if (limit < 1)
        limit = 1;
    if (!Wrap(effect, text, CutByCharacters, &limit))
        return 0;
    for (i32 i = 0; i < effect->lineCount; i++)
        DebugPrintf("Format line %d : '%s'\n", i, effect->lines[i]);
    return 1;
}

int FormatCaptionText(BriefingEffectType* effect, const char* text)
{
    return Wrap(effect, text, CutByPixels, briefInfo->captionFont);
}
