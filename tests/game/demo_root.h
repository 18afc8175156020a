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
#include "support/scratch.h"
#include "unitinfo/unitinfo.h"

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

// What the writer writes, written once per test program into a folder of
// its own and copied from there after: the writers write the same bytes
// every time, and a copy takes milliseconds where a writer takes seconds.
inline int WriteDemoPart(const std::string& root, int (*writer)(const std::string&))
{
    static std::map<int (*)(const std::string&), ScratchFolder> written;
    auto part = written.find(writer);
    if (part == written.end()) {
        part = written.try_emplace(writer).first;
        if (!writer(part->second.path)) {
            written.erase(part);
            return 0;
        }
    }
    std::error_code error;
    std::filesystem::copy(part->second.path, root,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    return !error;
}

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
