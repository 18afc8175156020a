// The keyword object reader and the USERINFO scanner on any text.
#include "objfuzz.h"
#include "render/qmtobject.h"
#include "render/textures.h"

// Loads each input as an object, walks it if accepted, and scans the same file for user info
// either way, with callbacks that discard what they get, then frees objects and textures.
static void Quiet(const char*, ...)
{
}

static void Ignore(void*, const char*)
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int ready = SetUpObjectStore();
    if (!ready)
        return 0;
    const char* name = WriteFuzzInputFile(data, size);
    if (qmtLoadObject(name, Quiet, 0))
        TouchObjects();
    qmtScanObjectUserInfo(name, Ignore, nullptr);
    qmtDeleteAllObjects();
    qmtFreeLoadedTextures();
    return 0;
}
