/*
 * Routes debugger reports and log lines to replaceable sinks, and checks whether the process is
 * being traced. Reports without a sink go to stderr; log lines without one are dropped.
 */
#include "host/debugout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

static HostDebugSinkType debugSink;
static HostLogSinkType logSink;

void HostReplaceControlBytes(char* text, int keepLayout)
{
    for (; *text; text++) {
        unsigned char byte = (unsigned char)*text;
        bool layout = byte == '\n' || byte == '\t';
        // Bytes from 0x80 up are kept, so accented characters survive.
        if ((byte < 0x20 || byte == 0x7F) && !(keepLayout && layout))
            *text = '?';
    }
}

int HostDebuggerAttached(const char* statusText)
{
    std::string text;
    if (statusText) {
        text = statusText;
    } else {
        std::ifstream status("/proc/self/status");
        std::stringstream read;
        read << status.rdbuf();
        text = read.str();
    }
    std::size_t at = text.find("TracerPid:");
    // atoi skips the blanks after the label: "TracerPid:", a tab and "0" give 0, hence not
    // attached.
    return at != std::string::npos && std::atoi(text.c_str() + at + std::strlen("TracerPid:")) != 0;
}

void HostDebugOutput(const char* module, const char* text)
{
    // The caller's text is const, so the control bytes are replaced in a copy.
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
