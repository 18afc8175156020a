// kestrune-mkdata <folder>: writes the demo data root that the tests share
// and that scripts/play runs on.
#include "mkdata.h"
#include "texlibfiles.h"

#include <cstdio>

static const DemoWriterType demoWriters[] = {
    {"folders", WriteDemoFolders},
    {"pictures", WriteDemoPictures},
    {"fonts", WriteDemoFonts},
    {"maps", WriteDemoMaps},
    {"tile libraries", WriteDemoTileLibraries},
    {"game text", WriteDemoGameText},
    {"sound samples and CD tracks", WriteDemoSound},
    {"unit reference files", WriteDemoUnitRefs},
    {"FLIC animations", WriteDemoFlics},
    {"movies", WriteDemoMovies},
};

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrune-mkdata <folder>\n");
        return 2;
    }
    for (const DemoWriterType& writer : demoWriters) {
        if (!writer.write(argv[1])) {
            std::fprintf(stderr, "kestrune-mkdata: could not write the %s of '%s'\n", writer.name, argv[1]);
            return 1;
        }
    }
    return 0;
}
