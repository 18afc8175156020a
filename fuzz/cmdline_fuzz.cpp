// The command line: any bytes, as one line.
#include "game/cmdline.h"
#include "game/globals.h"
#include "host/debugout.h"

#include <cstdint>
#include <string>

static void Discard(const char*, const char*)
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = (HostSetDebugSink(Discard), InitGlobals(), true);
    (void)ready;
    std::string line(reinterpret_cast<const char*>(data), size);
    ProcessCommandLine(line.c_str());
    return 0;
}
