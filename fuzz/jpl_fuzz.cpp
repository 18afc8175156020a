// The ".jpl" object library reader on any file, with its frames walked as
// the animation step walks them.
#include "objfuzz.h"

static void TouchFrames()
{
    volatile i64 sum = 0;
    for (QmtObjectType* o = qmtGetObjectList()->next; o != qmtGetObjectList(); o = o->next) {
        if (o->frameCount < 2)
            continue;
        for (i32 f = 0; f < o->frameCount; f++) {
            JplFrameEntryType entry = JplFrameEntry(o, f);
            for (i32 r = 0; r < entry.count; r++)
                sum = sum + o->vertices[JplFrameRecord(o, f, r).index].z;
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int ready = SetUpObjectStore();
    if (!ready)
        return 0;
    u8* block = LoadJPL(WriteFuzzInputFile(data, size), ResolveAnyTexture);
    TouchObjects();
    TouchFrames();
    qmtDeleteAllObjects();
    FreeMem(block);
    return 0;
}
