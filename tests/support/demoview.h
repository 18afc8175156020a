// The demo root in a scratch folder, the game started on it headless, and
// the first human mission begun, its game thread stopped after one frame: the
// level view over player 1's base, ready to be drawn on either device.
// Shared by the tests and the view benchmark.
#pragma once

#include "support/demoroot.h"
#include "support/menudrive.h"
#include "support/tmpfolders.h"

#include "frontend/menu.h"
#include "session/globals.h"
#include "game/gamethread.h"
#include "game/gamestart.h"
#include "game/modeloop.h"
#include "game/modes_game.h"
#include "game/startup.h"
#include "host/clock.h"
#include "host/device3d.h"
#include "host/dialogs.h"
#include "mkdata/demomaps.h"
#include "mkdata/mkdata.h"
#include "platform/debug.h"
#include "platform/dx_draw.h"
#include "platform/random.h"
#include "platform/utils.h"
#include "platform/vbk/vbksurface.h"
#include "render/engine.h"
#include "render/renddevs.h"
#include "ui/camera.h"
#include "unitinfo/unitinfo.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

struct DemoViewType {
    OwnedFolderType folder;
    std::string root;
    int inGame = 0;
    // Set before starting: the debug log is kept in the root.
    int debug = 0;

    DemoViewType() = default;
    DemoViewType(const DemoViewType&) = delete;
    DemoViewType& operator=(const DemoViewType&) = delete;
    // A case that stopped short of Stop still leaves no folder behind.
    ~DemoViewType() { RemoveOwnedFolder(&folder); }

    static u32 ChooseHardware(HostDialogType* dialog)
    {
        HostSetListSelection(dialog, IDC_DEVICELIST, 1);
        return HID_OK;
    }
    // 1 when the program has started on the demo root, on the device
    // asked for, and stands before its main menu.
    int StartUp(int hardware)
    {
        folder = MakeOwnedFolder("kestrune-view");
        if (folder.path.empty())
            return 0;
        root = folder.path;
        // The display's generator from its start, whatever ran before.
        visualRandomSeed = RANDOM_START_SEED;
        if (!CopyDemoRoot(root))
            return 0;
        HostSetDevice3DAvailable(hardware);
        HostSetDialogResponder(hardware ? ChooseHardware : nullptr);
        HostSetManualClock(1);
        std::string commandLine = "whereami " + root + (debug ? " -debug" : "");
        if (SetupGame(nullptr, 1, commandLine.c_str()) != 1 || !SetupRasterLib())
            return 0;
        // The logo movies show nothing of the mission; their own tests play them.
        u8 movies = playMovies;
        playMovies = 0;
        int started = InitGame();
        playMovies = movies;
        if (!started)
            return 0;
        HostSetManualClock(0);
        InitMainGame();
        return renderDevice == (hardware ? RENDER_DEVICE_HARDWARE : RENDER_DEVICE_SOFTWARE);
    }
    // 1 when the mission's first frame is ready to draw.
    int Start(int hardware)
    {
        if (!StartUp(hardware))
            return 0;
        skipBriefing = 1; // it waits for a click
        StartCampaignFromMenu();
        // Exactly one game frame, whatever the machine's load: it works out
        // what the player sees.
        steppedGame = 1;
        Idle_BeginGame(1);
        if (gameMode != GAMEMODE_RUNNING) {
            steppedGame = 0;
            return 0;
        }
        inGame = 1;
        // Over player 1's base, the ground these views were made of: the
        // mission itself opens over the strike group.
        const DemoBaseType& base = demoMaps[0].bases[0];
        cameraX = base.x * 1024 + 512, cameraY = base.y * 1024 + 512;
        gameFramesGranted = 1;
        while (gameThreadAlive && gameFramesRun < 1)
            HostSleep(1);
        // The wait counts a display frame for each poll while the thread
        // ends, as many as the machine's load makes; the view does some of
        // its work only on some display frames (the camera's first height,
        // the fog's shade), so the count is taken as one poll's, whatever
        // the load.
        i32 frame = framecount;
        StopGameThread();
        WaitForGameThreadEnd();
        framecount = frame + 1;
        steppedGame = 0;
        return gameFramesRun == 1;
    }
    void Stop()
    {
        if (inGame) {
            Idle_Running(0);
            Idle_EndGame(1);
        }
        // The closing pictures wait on the manual clock, not the real one.
        HostSetManualClock(1);
        gameMode = GAMEMODE_SHUTDOWN;
        IdleLoop();
        HostSetManualClock(0);
        ShutdownDebug();
        // The rows point into the object store of the run that ended.
        SetUnitInfoNames();
        HostSetDialogResponder(nullptr);
        HostSetDevice3DAvailable(0);
        RemoveOwnedFolder(&folder);
    }
};

// The view area of the back buffer.
inline std::vector<u16> DemoViewPixels()
{
    std::vector<u16> view;
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    if (HostLockSurface(backBuffer, nullptr, &desc, HDDLOCK_WAIT) != HDD_OK)
        return view;
    for (i32 y = 0; y < VIEW_MAX_HEIGHT; y++) {
        const u16* row = (const u16*)((const u8*)desc.surface + y * desc.pitch);
        view.insert(view.end(), row, row + VIEW_MAX_WIDTH);
    }
    HostUnlockSurface(backBuffer);
    return view;
}

// The view area after one level view at a fixed frame.
inline std::vector<u16> DrawDemoView()
{
    framecount = 40;
    PlotLevelView();
    return DemoViewPixels();
}

// The same with the display's generator at its start, so that two views
// differ only by what a test changed between them.
inline std::vector<u16> DrawSteadyDemoView()
{
    visualRandomSeed = RANDOM_START_SEED;
    return DrawDemoView();
}

inline u32 CrcOfView(const std::vector<u16>& view)
{
    InitCrcTable();
    return UpdateCrc(0, (const u8*)view.data(), (i32)(view.size() * 2));
}

// The view as a PPM picture, read in the display's pixel layout.
inline void WriteViewPicture(const std::vector<u16>& view, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6 %d %d 255\n", (int)VIEW_MAX_WIDTH, (int)VIEW_MAX_HEIGHT);
    int greenBits = rgb555 ? 5 : 6, redShift = rgb555 ? 10 : 11;
    for (u16 p : view) {
        u8 rgb[3] = {(u8)(((p >> redShift) & 31) << 3), (u8)(((p >> 5) & ((1 << greenBits) - 1)) << (8 - greenBits)),
                     (u8)((p & 31) << 3)};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
}

// With KESTRUNE_VIEW_DUMP set to a folder, the frame goes there as a
// picture for review by eye.
inline void DumpDemoView(const std::vector<u16>& view, const char* name)
{
    if (const char* folder = std::getenv("KESTRUNE_VIEW_DUMP"))
        WriteViewPicture(view, std::string(folder) + "/" + name + ".ppm");
}
