#include "airulefiles.h"
#include "briscripts.h"
#include "demomodels.h"
#include "effectfiles.h"
#include "mkdata.h"
#include "texlibfiles.h"

const DemoWriterType demoWriters[] = {
    {"folders", WriteDemoFolders},
    {"pictures", WriteDemoPictures},
    {"sight masks", WriteDemoSightMasks},
    {"fonts", WriteDemoFonts},
    {"maps", WriteDemoMaps},
    {"AI rules", WriteDemoAIRules},
    {"tile libraries", WriteDemoTileLibraries},
    {"object textures", WriteDemoObjectTextures},
    {"object library", WriteDemoObjectLibrary},
    {"menu objects", WriteDemoMenuObjects},
    {"game text", WriteDemoGameText},
    {"sound samples and CD tracks", WriteDemoSound},
    {"unit reference files", WriteDemoUnitRefs},
    {"FLIC animations", WriteDemoFlics},
    {"weapon effects", WriteDemoEffects},
    {"movies", WriteDemoMovies},
    {"cursors", WriteDemoCursors},
    {"briefing scripts", WriteDemoBriefings},
};
const int demoWriterCount = sizeof(demoWriters) / sizeof(demoWriters[0]);
