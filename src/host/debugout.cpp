#include "host/debugout.h"

#include <cstdio>

static HostDebugSinkType debugSink;
static HostLogSinkType logSink;

void HostDebugOutput(const char* module, const char* text)
{
    if (debugSink) {
        debugSink(module, text);
        return;
    }
    std::fprintf(stderr, "%s: %s", module, text);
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
