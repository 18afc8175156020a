// The boundary file reader: whatever the bytes, every list it leaves holds
// polygons of at least one corner whose boxes enclose their corners, and
// all it made is freed again.
#include "fuzz_input_file.h"
#include "platform/mem.h"
#include "world/boundfile.h"
#include "world/level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int pool = InitMem(0x1000000);
    if (!pool)
        return 0;
    const char* name = WriteFuzzInputFile(data, size);
    u32 blocksBefore = 0;
    for (i32 i = 0; i <= memLastRecord; i++)
        blocksBefore += memRecords[i].used;
    InitLevel(&level);
    level.width = level.height = 64;
    LoadBoundaries(name);
    for (BoundaryListType* list : level.boundaries)
        for (BoundaryListType* polygon = FirstPolygon(list); polygon; polygon = NextPolygon(polygon)) {
            if (polygon->vertexCount < 1)
                __builtin_trap();
            for (i32 i = 0; i < polygon->vertexCount; i++) {
                const BoundaryVertexType& corner = polygon->vertices[i];
                if (corner.x < polygon->minX || corner.x > polygon->maxX || corner.y < polygon->minY ||
                    corner.y > polygon->maxY)
                    __builtin_trap();
            }
        }
    FreeLevel(&level);
    u32 blocksAfter = 0;
    for (i32 i = 0; i <= memLastRecord; i++)
        blocksAfter += memRecords[i].used;
    if (blocksAfter != blocksBefore)
        __builtin_trap();
    return 0;
}
