// The command line: any bytes, as one line.
#include "game/cmdline.h"
#include "game/startup.h"
#include "session/globals.h"
#include "fuzz_setup.h"

#include <cstdint>
#include <string>

// Sets up the globals once, on the first input, then passes each input as a C string, so an
// embedded zero byte ends the line early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = (QuietReports(), InitGlobals(), true);
    (void)ready;
    std::string line(reinterpret_cast<const char*>(data), size);
    ProcessCommandLine(line.c_str());
    return 0;
}
