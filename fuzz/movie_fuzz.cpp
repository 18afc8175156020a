// Any file as a movie: what FFmpeg makes of it is decoded frame by frame
// into a screen-sized memory, clipped there, with its sound track played
// into the mixer.
#include "fuzz_input_file.h"
#include "fuzz_media.h"
#include "host/movie.h"
#include "host/sound.h"

#include <vector>

enum : u32 { SCREEN_WIDTH = 640, SCREEN_HEIGHT = 480, DECODED_FRAMES = 6, MIX_FRAMES = 4096 };

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return StartMediaTarget(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("video/input.dat", data, size);
    HostSmackType* smack = HostSmackOpen("video\\input.dat", HSMACK_TRACKS, HSMACK_AUTOEXTRA);
    if (!smack)
        return 0;
    std::vector<u16> screen(SCREEN_WIDTH * SCREEN_HEIGHT);
    u32 left = size % 2 ? SCREEN_WIDTH - 17 : 0;
    HostSmackToBuffer(smack, left, 3, SCREEN_WIDTH * 2, SCREEN_HEIGHT, screen.data(),
                      size % 3 ? HSMACKBUFFER_565 : HSMACKBUFFER_555);
    std::vector<i16> mixed(MIX_FRAMES * 2);
    for (u32 k = 0; k < DECODED_FRAMES && k < smack->frames + 1; k++) {
        HostSmackDoFrame(smack);
        HostSoundMix(mixed.data(), MIX_FRAMES);
        HostSmackNextFrame(smack);
        if (smack->frameNum >= smack->frames)
            __builtin_trap();
    }
    HostSmackClose(smack);
    return 0;
}
