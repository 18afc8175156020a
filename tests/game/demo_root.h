// A scratch data root with what start-up reads (game text, maps and their
// AI rules, sound, the engine's objects and fonts)
// and the command line that starts the game on it with the debug log, on
// the manual clock so that the start-up pictures take no time.
#pragma once

#include "host/clock.h"
#include "logged_root.h"
#include "mkdata/airulefiles.h"
#include "mkdata/demomodels.h"
#include "mkdata/mkdata.h"
#include "mkdata/texlibfiles.h"
#include "unitinfo/unitinfo.h"

struct DemoRootTest : LoggedRootTest {
    std::string commandLine;
    void SetUp() override
    {
        ASSERT_EQ(WriteDemoGameText(root.path), 1);
        ASSERT_EQ(WriteDemoMaps(root.path), 1);
        ASSERT_EQ(WriteDemoAIRules(root.path), 1);
        ASSERT_EQ(WriteDemoSightMasks(root.path), 1);
        ASSERT_EQ(WriteDemoUnitRefs(root.path), 1);
        ASSERT_EQ(WriteDemoTileLibraries(root.path), 1);
        ASSERT_EQ(WriteDemoSound(root.path), 1);
        ASSERT_EQ(WriteDemoObjectTextures(root.path), 1);
        ASSERT_EQ(WriteDemoObjectLibrary(root.path), 1);
        ASSERT_EQ(WriteDemoFonts(root.path), 1);
        commandLine = "whereami " + root.path + " debug";
        HostSetManualClock(1);
    }
    // The rows point into the object store of the run that ended.
    void TearDown() override { SetUnitInfoNames(); }
};
