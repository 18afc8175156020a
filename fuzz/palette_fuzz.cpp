// The bitmap palette loader on any file: all 256 colours come back,
// zero where the file ends early, and turn into display pixels.
#include "fuzz_input_file.h"
#include "fuzz_setup.h"
#include "platform/datafile.h"
#include "platform/vbk/vbkpalette.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    discSearchCount = DISC_SEARCH_LIMIT;
    WriteFuzzFile("input.bmp", data, size);
    u8 rgb[768];
    if (loadBMPPalette("input.bmp", rgb) != 0)
        __builtin_trap();
    u16 pixels[256];
    vbkPaletteTo16Bit(pixels, rgb);
    return 0;
}
