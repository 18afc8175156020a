// kestrune-unitdump [data-folder]: builds the unit-type table and lists it,
// a line per row, weapon system, component and set of targets with the
// same actions. With a data folder the table is completed as the game
// completes it, from that folder's object library, game text and unit
// reference files; without one it is listed as the initialisers leave it,
// with no models.
#include "game/cmdline.h"
#include "session/globals.h"
#include "platform/datafile.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/types.h"
#include "render/anim.h"
#include "render/objlib.h"
#include "unitinfo/unitdump.h"
#include "unitinfo/unitinfo.h"

#include <cstdio>
#include <cstring>

// The listing names the models, not their textures.
static TextureType* NoTexture(const char*, i32*, i32*)
{
    return nullptr;
}

static int CompleteFromDataFolder(const char* folder)
{
    if (std::strlen(folder) >= sizeof(rootDirectory)) {
        std::fprintf(stderr, "kestrune-unitdump: data folder name too long\n");
        return 0;
    }
    SetRootDirectory(folder);
    AutoDetectLanguage();
    if (!LoadJPL("data\\objects.jpl", NoTexture)) {
        std::fprintf(stderr, "kestrune-unitdump: no object library in '%s'\n", folder);
        return 0;
    }
    if (!LoadGameText()) {
        std::fprintf(stderr, "kestrune-unitdump: no game text in '%s'\n", folder);
        return 0;
    }
    SetUnitInfoNames();
    InitUnitInfo();
    return 1;
}

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: kestrune-unitdump [data-folder]\n");
        return 2;
    }
    if (!InitMem(MEM_SOFTWARE_POOL) || !qmtInitObjects()) {
        std::fprintf(stderr, "kestrune-unitdump: out of memory\n");
        return 1;
    }
    if (argc == 2) {
        if (!CompleteFromDataFolder(argv[1]))
            return 1;
    } else {
        SetUnitInfoNames();
        RunUnitInitialisers();
    }
    DumpUnitInfo(stdout);
    return 0;
}
