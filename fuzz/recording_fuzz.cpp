// The recording reader: whatever the file holds, playback reads only
// inside it and ends.
#include "game/dispatch.h"
#include "session/globals.h"
#include "game/record.h"
#include "platform/datafile.h"
#include "platform/mem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Writes each input to fuzz.rec in a temporary folder made once, then plays it back frame by frame
// until the record buffer is gone. The folder and the playback mode persist between inputs, while
// the file is rewritten each time.
static std::string folder;

static void SetUp()
{
    char pattern[] = "/tmp/recording_fuzz_XXXXXX";
    folder = mkdtemp(pattern);
    SetRootDirectory(folder.c_str());
    InitMem(0x1000000);
    InitMessageHandlers();
    ResetChatAssembly();
    recordMode = RECORD_PLAYBACK;
    std::strcpy(recordFileName, "fuzz.rec");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        SetUp();
        ready = true;
    }
    std::FILE* file = std::fopen((folder + "/fuzz.rec").c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    u8 mission = 0, side = 0;
    StartPlayback(&mission, &side);
    // Allows at most one frame more than the file has bytes; a playback still holding its buffer
    // after that is taken as endless and traps.
    for (size_t frame = 0; HasRecordBuffer(); frame++) {
        if (frame > size)
            __builtin_trap();
        PlaybackFrame();
    }
    return 0;
}
