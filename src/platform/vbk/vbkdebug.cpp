#include "platform/vbk/vbkdebug.h"

#include "host/debugout.h"
#include "platform/types.h"

#include <cstdarg>
#include <cstdio>

static char dbfDirectory[256];

void vbkPrintf(const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    HostDebugOutput("KRS", text);
}

void dbfSetDirectory(const char* folder)
{
    CopyString(dbfDirectory, folder, sizeof(dbfDirectory));
}
