// The FLIC reader: whatever the bytes, decoding stays inside the frame
// buffer, the palette and the file, and the animation loops.
#include "fuzz_setup.h"
#include "platform/flic.h"
#include "platform/mem.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// Opens the input bytes as a stream in memory, decodes a bounded number of frames into a buffer of
// the size the opened FLIC reports, and checks each returned frame number.
enum : int { FRAME_SIZE_LIMIT = 1 << 20, DECODE_LIMIT = 40 };

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    return DefaultMaxLen(argc, argv, REAL_SIZE_MAX_LEN);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int pool = InitMem(0x100000);
    if (!pool || size == 0)
        return 0;
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file)
        return 0;
    FlicType flic;
    InitFlic(&flic);
    if (!OpenFlicFile(&flic, file, "flic_fuzz"))
        return 0;
    // Pictures above 1 MiB are opened and closed but not decoded.
    if (flic.frameSize <= FRAME_SIZE_LIMIT) {
        std::vector<u8> frame((size_t)flic.frameSize);
        // Runs past the last frame to reach the loop: 3 frames give 5 calls, and 40 is the most.
        for (int k = 0; k < DECODE_LIMIT && k <= flic.frames + 1; k++) {
            i32 number = DecodeFlicFrame(&flic, frame.data());
            if (number < -1 || number > flic.frames)
                __builtin_trap();
        }
    }
    CloseFlic(&flic);
    return 0;
}
