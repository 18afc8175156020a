/*
 * Lists the demo data writers in one table that pairs a readable label with the function making
 * those files. Folders stand first, ahead of the writers whose files go under the same root.
 */
#include "airulefiles.h"
#include "briscripts.h"
#include "demomodels.h"
#include "demoworld.h"
#include "effectfiles.h"
#include "mkdata.h"
#include "texlibfiles.h"

const DemoWriterType demoWriters[] = {
    {"folders", WriteDemoFolders},
    {"pictures", WriteDemoPictures},
    {"options pictures", WriteDemoOptionPictures},
    {"sight masks", WriteDemoSightMasks},
    {"fonts", WriteDemoFonts},
    {"maps", WriteDemoMaps},
    {"map pictures", WriteDemoMapPictures},
    {"panel pictures", WriteDemoPanelPictures},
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
    {"staging", WriteDemoStaging},
    {"icon sheets", WriteDemoIconSheets},
    {"sidebar pictures", WriteDemoSidebarPictures},
    {"briefing scripts", WriteDemoBriefings},
    {"satellite pictures", WriteDemoSatellitePictures},
    {"briefing globe", WriteDemoWorld},
};
// Worked out beside the table because sizeof needs the array's full type. Dividing the whole by
// one row gives 26 here and follows the table when rows are added or removed.
const int demoWriterCount = sizeof(demoWriters) / sizeof(demoWriters[0]);
