/*
 * Formats text whose conversions may not agree with the arguments supplied. FormatGameTextV walks
 * the text, ScanConversion measures each conversion, and the argument is fetched by the caller's
 * kinds letter, not by what the text claims. PutArgument lets snprintf format one matching value
 * at a time, and PutText appends each piece within the size of the output.
 */
#include "platform/textformat.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

enum : u32 { MAX_CONVERSION = 16, MAX_FIELD_WIDTH = 64 };

struct TextOutType {
    char* out;
    u32 size;
    u32 length;
};

// Stops one byte short of the size, which leaves room for the final zero; longer text is cut
// without notice.
static void PutText(TextOutType* text, const char* from, u32 count)
{
    for (u32 i = 0; i < count && text->length + 1 < text->size; i++)
        text->out[text->length++] = from[i];
}

// A conversion: flags, a width and a precision of at most two digits each,
// an optional length letter and the conversion letter. 0 when the text at
// the '%' is not one.
static u32 ScanConversion(const char* at, char* letter)
{
    u32 i = 1;
    // The character is tested first because strchr also finds the terminating zero.
    while (at[i] && std::strchr("-+ #0", at[i]))
        i++;
    // A third digit refuses the conversion, so %100d is printed as text and a width stays below
    // 100.
    for (u32 digits = 0; at[i] >= '0' && at[i] <= '9'; digits++, i++)
        if (digits == 2)
            return 0;
    if (at[i] == '.') {
        i++;
        for (u32 digits = 0; at[i] >= '0' && at[i] <= '9'; digits++, i++)
            if (digits == 2)
                return 0;
    }
    if (at[i] == 'l' || at[i] == 'h')
        i++;
    if (!at[i] || i + 1 >= MAX_CONVERSION)
        return 0;
    *letter = at[i];
    return i + 1;
}

static char KindOfLetter(char letter)
{
    // All of these read one i32, whatever length letter the text gave.
    if (std::strchr("diuxXc", letter))
        return 'd';
    return letter == 's' ? 's' : 0;
}

// The conversion without its length letter, which the arguments' kinds
// decide.
static void PlainConversion(const char* at, u32 length, char* out)
{
    u32 n = 0;
    for (u32 i = 0; i + 1 < length; i++)
        if (at[i] != 'l' && at[i] != 'h')
            out[n++] = at[i];
    out[n++] = at[length - 1];
    out[n] = 0;
}

// The argument list comes by pointer, so what is read here also moves the caller's position.
static void PutArgument(TextOutType* text, const char* at, u32 length, char kind, va_list* args)
{
    char conversion[MAX_CONVERSION];
    PlainConversion(at, length, conversion);
    char field[MAX_FIELD_WIDTH + 128];
    int written;
    if (kind == 'd') {
        written = std::snprintf(field, sizeof(field), conversion, va_arg(*args, i32));
    } else {
        const char* string = va_arg(*args, const char*);
        written = std::snprintf(field, sizeof(field), conversion, string ? string : "(null)");
    }
    // snprintf returns the length it wanted, not what it stored. A string of 300 characters fills
    // the 192-byte field with 191, and that is the count passed on.
    if (written > 0)
        PutText(text, field, (u32)written < sizeof(field) ? (u32)written : (u32)sizeof(field) - 1);
}

u32 FormatGameText(char* out, u32 size, const char* text, const char* kinds, ...)
{
    va_list args;
    va_start(args, kinds);
    u32 length = FormatGameTextV(out, size, text, kinds, args);
    va_end(args);
    return length;
}

u32 FormatGameTextV(char* out, u32 size, const char* text, const char* kinds, va_list callerArgs)
{
    if (!size)
        return 0;
    TextOutType result = {out, size, 0};
    va_list args;
    // Works on a copy, so the caller's list is not advanced and remains the caller's to end.
    va_copy(args, callerArgs);
    u32 next = 0, kindCount = kinds ? (u32)std::strlen(kinds) : 0;
    for (const char* at = text ? text : ""; *at;) {
        if (*at != '%') {
            PutText(&result, at++, 1);
            continue;
        }
        if (at[1] == '%') {
            PutText(&result, at, 1);
            at += 2;
            continue;
        }
        char letter = 0;
        u32 length = ScanConversion(at, &letter);
        // Just the '%' is printed, and scanning goes on with the next character.
        if (!length) {
            PutText(&result, at++, 1);
            continue;
        }
        char kind = KindOfLetter(letter);
        if (next < kindCount && kind && kind == kinds[next])
            PutArgument(&result, at, length, kind, &args);
        else
            PutText(&result, at, length);
        // Skipping keeps later arguments in line. With kinds "ds" and the text "%s %s", the first
        // %s is copied, the i32 is passed over and the second %s gets the string.
        if (next < kindCount && kind != kinds[next]) {
            // The argument the text did not match is passed over.
            if (kinds[next] == 'd')
                (void)va_arg(args, i32);
            else
                (void)va_arg(args, const char*);
        }
        if (next < kindCount)
            next++;
        at += length;
    }
    va_end(args);
    out[result.length] = 0;
    return result.length;
}
