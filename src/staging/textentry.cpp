/*
 * Edits a caller's C string in place, at most one character a call, finding its end afresh each
 * time and keeping no state between calls.
 */
#include "staging/textentry.h"

#include "host/messages.h"
#include "platform/pfont.h"
#include "ui/keys.h"

#include <cstring>

int EnterPressed(char typed)
{
    return keyState[VKEY_RETURN] || typed == '\r';
}

void TakeBackspace(char* text, char typed)
{
    std::size_t length = std::strlen(text);
    if (typed == '\b' && length > 0)
        text[length - 1] = 0;
}

void AppendTyped(char* text, char typed, PFontType* font, i32 maxWidth)
{
    AppendTypedUpTo(text, typed, font, maxWidth, ENTRY_CHAR_LIMIT);
}

void AppendTypedUpTo(char* text, char typed, PFontType* font, i32 maxWidth, i32 limit)
{
    std::size_t length = std::strlen(text);
    if ((u8)typed < 32 || (u8)typed > 127 || (typed == ' ' && length == 0) || length >= (std::size_t)limit)
        return;
    text[length] = typed;
    // The new terminator can land at index limit, so the buffer needs limit + 1 bytes: 32 for
    // ENTRY_CHAR_LIMIT.
    text[length + 1] = 0;
    if (PFontStringWidth(font, text) > maxWidth)
        text[length] = 0;
}
