// The WAV reader: whatever the bytes, a data chunk it accepts lies inside them.
#include "fuzz_setup.h"
#include "platform/vbk/vbkwave.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WavImageType wav;
    if (ParseWavImage(data, (u32)size, &wav, "wav_fuzz") && (wav.data < data || wav.data + wav.dataBytes > data + size))
        __builtin_trap();
    return 0;
}
