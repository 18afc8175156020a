/*
 * Measures how much of a text is revealed and breaks text into lines, which go one at a time to a
 * callback. WrapPanelText grows a line character by character until it is too wide or full, then
 * cuts it and resumes reading at the cut.
 */
#include "ui/panelwrap.h"

#include "platform/pfont.h"

#include <cstring>

i32 RevealedLength(const char* text, i32 blanks)
{
    i32 length = (i32)std::strlen(text);
    if (blanks == PANEL_WHOLE_TEXT)
        return length;
    if (blanks < 0)
        return 0;
    i32 seen = 0;
    for (i32 i = 0; i < length; i++) {
        if (text[i] == ' ')
            seen++;
        // The blank reached is included: "go to base" with 2 blanks gives 6.
        if (seen >= blanks)
            return i + 1;
    }
    return length;
}

namespace {

struct LineType {
    char text[PANEL_LINE_SIZE];
    i32 used;
    i32 lastBlank;     // in the line, -1 for none
    // Valid only while lastBlank is not -1; StartLine leaves it stale.
    i32 lastBlankFrom; // where the text resumes after it
};

void StartLine(LineType* line)
{
    line->used = 0;
    line->lastBlank = -1;
    line->text[0] = 0;
}

// 1 when the character went into the line.
int Append(LineType* line, char c, i32 position)
{
    if (line->used >= PANEL_LINE_SIZE - 1)
        return 0;
    if (c == ' ') {
        line->lastBlank = line->used;
        line->lastBlankFrom = position + 1;
    }
    line->text[line->used++] = c;
    line->text[line->used] = 0;
    return 1;
}

} // namespace

i32 WrapPanelText(const PFontType* font, const char* text, i32 length, i32 width, int feeds, PanelLineType emit,
                  void* context)
{
    LineType line;
    StartLine(&line);
    i32 lines = 0;
    i32 i = 0;
    while (i < length) {
        // Unsigned, so that characters above 127 are not taken for control characters where char
        // is signed.
        u8 c = (u8)text[i];
        int ends = c == '\n' && feeds == WRAP_FEED_ENDS_LINE;
        if (!ends && c != '\n' && c < 32) {
            i++;
            continue;
        }
        if (ends) {
            i++;
        } else {
            int appended = Append(&line, c == '\n' ? ' ' : (char)c, i);
            if (appended && PFontStringWidth(font, line.text) <= width) {
                i++;
                continue;
            }
            // Characters after the blank are read again for the next line: if "red b" is too wide,
            // "red" goes out and reading resumes at the b. A blank that itself overflows is cut
            // off the same way.
            if (line.lastBlank >= 0) {
                line.text[line.lastBlank] = 0;
                i = line.lastBlankFrom;
            } else if (appended && line.used > 1) {
                line.text[--line.used] = 0; // a word wider than the line breaks at the width
            } else if (appended) {
                i++; // a character wider than the line stands alone
            }
        }
        // The line lives in a buffer that the next one overwrites, so the callback must copy what
        // it keeps.
        if (!emit(line.text, lines++, context))
            return lines;
        StartLine(&line);
    }
    if (line.used > 0)
        emit(line.text, lines++, context);
    return lines;
}
