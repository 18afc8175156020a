#include "platform/tokenise.h"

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
            p += 2;
            depth++;
        } else if (p[0] == '/' && p[1] == '/' && depth == 0) {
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
        for (; IsTokenByte((unsigned char)*p, allowBlanks); p++)
            if (length < size - 1)
                out[length++] = *p;
    }
    out[length] = 0;
    return *p ? p : nullptr;
}
