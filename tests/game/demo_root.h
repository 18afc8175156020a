// A scratch data root with what start-up reads (game text, maps and their
// AI rules, sound, the engine's objects and fonts, the cursors)
// and the command line that starts the game on it with the debug log, on
// the manual clock so that the start-up pictures take no time.
#pragma once

#include "host/clock.h"
#include "logged_root.h"
#include "mkdata/airulefiles.h"
#include "mkdata/demomodels.h"
#include "mkdata/mkdata.h"
#include "mkdata/texlibfiles.h"
#include "support/demoroot.h"
#include "unitinfo/unitinfo.h"

struct DemoRootTest : LoggedRootTest {
    std::string commandLine;
    void SetUp() override
    {
        for (auto writer : {WriteDemoGameText, WriteDemoMaps, WriteDemoAIRules, WriteDemoSightMasks, WriteDemoUnitRefs,
                            WriteDemoTileLibraries, WriteDemoSound, WriteDemoObjectTextures, WriteDemoObjectLibrary,
                            WriteDemoFonts, WriteDemoCursors})
            ASSERT_EQ(WriteDemoPart(root.path, writer), 1);
        commandLine = "whereami " + root.path + " debug";
        HostSetManualClock(1);
    }
    // The rows point into the object store of the run that ended.
    void TearDown() override { SetUnitInfoNames(); }
};
