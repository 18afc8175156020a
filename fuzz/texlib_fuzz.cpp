// The texture library reader on any file: the first byte says whether it
// is read for the 3D device, and so converted; the rest is the file.
#include "fuzz_input_file.h"
#include "session/globals.h"
#include "platform/mem.h"
#include "render/qmt3d.h"
#include "render/texlib.h"

static void TouchTexels(const TextureLibType* library)
{
    volatile u32 sum = 0;
    for (i32 i = 0; i < library->recordCount; i++) {
        const TextureType& record = library->records[i];
        u64 bytes = ((u64)1 << record.sizeCode) * record.height;
        for (u64 b = 0; b < bytes; b++)
            sum = sum + record.texels[b];
    }
    for (i32 i = 0; i < library->textureCount; i++)
        if (library->entries[i].palette)
            sum = sum + library->entries[i].palette[767] + library->entries[i].first->frames;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int ready = InitMem(0x1000000) && qmtInitObjects();
    if (!ready || size < 1)
        return 0;
    hardware3D = data[0] & 1;
    TextureLibType* library = qmtLoadTextureLib(WriteFuzzInputFile(data + 1, size - 1));
    if (!library)
        return 0;
    TouchTexels(library);
    FindLibTexture(library, "a");
    CountUsedTextures(library);
    ConvertTextureLib(library);
    DeleteTextureLib(library);
    return 0;
}
