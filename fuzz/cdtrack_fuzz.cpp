// Any file as a ripped CD track: the drive finds it, and what FFmpeg makes
// of it is decoded and mixed into the CD line until it ends.
#include "fuzz_input_file.h"
#include "fuzz_media.h"
#include "host/cdaudio.h"
#include "host/sound.h"

#include <vector>

enum : u32 { MIX_FRAMES = 11025, MIX_BLOCKS = 8 };

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return StartMediaTarget(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("cdaudio/track02.ogg", data, size);
    u32 device = 0;
    if (HostCdOpen(&device) != HCD_OK)
        return 0;
    std::vector<i16> mixed(MIX_FRAMES * 2);
    if (HostCdPlay(device, 2, 0, nullptr) == HCD_OK)
        for (u32 block = 0; block < MIX_BLOCKS; block++)
            HostSoundMix(mixed.data(), MIX_FRAMES);
    HostCdClose(device);
    return 0;
}
