#include "host/debugout.h"

#include <cstdio>
#include <string>

static HostDebugSinkType debugSink;
static HostLogSinkType logSink;

void HostReplaceControlBytes(char* text, int keepLayout)
{
    for (; *text; text++) {
        unsigned char byte = (unsigned char)*text;
        bool layout = byte == '\n' || byte == '\t';
        if ((byte < 0x20 || byte == 0x7F) && !(keepLayout && layout))
            *text = '?';
    }
}

void HostDebugOutput(const char* module, const char* text)
{
    std::string printable(text);
    HostReplaceControlBytes(printable.data(), 1);
    if (debugSink) {
        debugSink(module, printable.c_str());
        return;
    }
    std::fprintf(stderr, "%s: %s", module, printable.c_str());
}

void HostSetDebugSink(HostDebugSinkType sink)
{
    debugSink = sink;
}

void HostLog(const char* text)
{
    if (logSink)
        logSink(text);
}

void HostSetLogSink(HostLogSinkType sink)
{
    logSink = sink;
}
