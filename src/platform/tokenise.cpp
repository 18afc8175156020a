/*
 * Splits text into short tokens and turns a token's leading digits into numbers. GetToken calls
 * SkipSpaceAndComments to reach the next token, copies it out and returns where it stopped, which
 * the caller passes back in for the next one. The number readers work on the copied token alone.
 * Calls share tokenLine, which the skipper raises.
 */
#include "platform/tokenise.h"

#include <cstdlib>
#include <locale.h>
#include <string>

i32 tokenLine;

static int IsSeparator(unsigned char c)
{
    return c <= ' ' || c >= 128;
}

const char* SkipSpaceAndComments(const char* text)
{
    int depth = 0;
    const char* p = text;
    while (*p) {
        if (*p == '\n')
            tokenLine++;
        if (IsSeparator((unsigned char)*p)) {
            p++;
        } else if (p[0] == '*' && p[1] == '/' && depth > 0) {
            p += 2;
            depth--;
        } else if (p[0] == '/' && p[1] == '*') {
            // Both bytes go at once, so the star of an opening mark can't also serve to close the
            // comment.
            p += 2;
            depth++;
        } else if (p[0] == '/' && p[1] == '/' && depth == 0) {
            // Stops on the line break itself, so the outer loop still counts it.
            while (*p && *p != '\r' && *p != '\n')
                p++;
        } else if (depth == 0) {
            return p;
        } else {
            p++;
        }
    }
    return nullptr;
}

static int IsTokenByte(unsigned char c, int allowBlanks)
{
    return c >= (allowBlanks ? ' ' : ' ' + 1) && c < 128 && c != '/';
}

const char* GetToken(const char* text, char* out, int size, int allowBlanks)
{
    out[0] = 0;
    if (!text)
        return nullptr;
    const char* p = SkipSpaceAndComments(text);
    if (!p)
        return nullptr;
    int length = 0;
    if (*p == '/') {
        // A slash that opens no comment is taken alone, so that reading moves on.
        if (size > 1)
            out[length++] = '/';
        p++;
    } else {
        // Bytes that don't fit are still passed over, so the next call starts after the whole
        // token and not in its middle.
        for (; IsTokenByte((unsigned char)*p, allowBlanks); p++)
            if (length < size - 1)
                out[length++] = *p;
    }
    out[length] = 0;
    return *p ? p : nullptr;
}

i32 TokenInteger(const char* token)
{
    const char* p = token;
    int negative = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    // Unsigned arithmetic wraps without undefined behaviour: 4294967295 comes out as -1.
    u32 value = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        value = value * 10 + (u32)(*p - '0');
    return (i32)(negative ? 0u - value : value);
}

static int IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

static const char* SkipDigits(const char* p)
{
    while (IsDigit(*p))
        p++;
    return p;
}

// The length of the decimal number the token starts with; 0 when it starts
// with none. An exponent counts only when digits follow its letter.
static std::size_t DecimalLength(const char* token)
{
    const char* p = token;
    if (*p == '-' || *p == '+')
        p++;
    const char* digits = p;
    p = SkipDigits(p);
    int whole = p > digits;
    if (*p == '.' && (whole || IsDigit(p[1])))
        p = SkipDigits(p + 1);
    else if (!whole)
        return 0;
    // "12e" keeps the length 2, while "1.5e3x" gives 5.
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        if (*exponent == '-' || *exponent == '+')
            exponent++;
        if (IsDigit(*exponent))
            p = SkipDigits(exponent);
    }
    return (std::size_t)(p - token);
}

static locale_t ClassicLocale()
{
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return classic;
}

double TokenReal(const char* token)
{
    // Cutting the copy to this length keeps strtod_l from taking other forms: "0x10" is cut to
    // "0".
    std::size_t length = DecimalLength(token);
    if (!length || !ClassicLocale())
        return 0;
    std::string number(token, length);
    return strtod_l(number.c_str(), nullptr, ClassicLocale());
}
