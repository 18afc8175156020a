// The cursor index reader: whatever the index says, only slots 0..31 are
// filled, each loaded one holds its FLIC's frames, and none is larger than
// the screen.
#include "fuzz_input_file.h"
#include "fuzz_setup.h"
#include "mkdata/mkdata.h"
#include "platform/mem.h"
#include "ui/cursor.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int pool = InitMem(0x400000);
    static int cursors = WriteDemoCursors(FuzzRoot());
    if (!pool || !cursors)
        return 0;
    WriteFuzzFile("cursors/index.txt", data, size);
    if (!LoadCursorSlots(&mouse, "cursors"))
        __builtin_trap();
    for (const CursorInfoType& slot : mouse.slots) {
        if (!slot.loaded)
            continue;
        if (!slot.frames || slot.frameCount == 0 || slot.width > 640 || slot.height > 480 ||
            slot.frameSize != slot.width * slot.height)
            __builtin_trap();
    }
    FreeCursors();
    return 0;
}
