// The program started headless on the demo root and standing in its main
// menu, on the manual clock, for the tests of the menu pages.
#pragma once

#include "frontend/menu.h"
#include "session/mode.h"
#include "game/modes_game.h"
#include "host/clock.h"
#include "host/display.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "support/demoview.h"
#include "support/menudrive.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct MenuTest : ::testing::Test {
    DemoViewType demo;
    int hardware = 0;
    // Set before SetUp: what to change in the demo root before the menu starts.
    void (*damage)(const std::string& root) = nullptr;
    void SetUp() override
    {
        demo.debug = 1;
        ASSERT_EQ(demo.StartUp(hardware), 1);
        if (damage)
            damage(demo.root);
        HostSetManualClock(1);
        gameMode = GAMEMODE_MAINMENU;
        Idle_MainMenu(1);
        ASSERT_EQ(gameMode, GAMEMODE_MAINMENU);
    }
    void TearDown() override
    {
        HostSetManualClock(0);
        // The pictures go with the run; no later test may find them.
        ReleaseMenuPictures();
        demo.Stop();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count && gameMode == GAMEMODE_MAINMENU; i++)
            Idle_MainMenu(0);
    }
    std::string Log() const { return ReadWholeFile(demo.root + "/debug.log"); }
    size_t CountLogged(const std::string& text) const
    {
        std::string log = Log();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            count++;
        return count;
    }
};

// The pixels of a rectangle of a surface, row after row.
inline std::vector<u16> SurfaceRect(HostSurfaceType* surface, int left, int top, int right, int bottom)
{
    std::vector<u16> pixels;
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    if (HostLockSurface(surface, nullptr, &desc, HDDLOCK_WAIT) != HDD_OK)
        return pixels;
    for (int y = top; y < bottom; y++) {
        const u16* row = (const u16*)((const u8*)desc.surface + y * desc.pitch);
        pixels.insert(pixels.end(), row + left, row + right);
    }
    HostUnlockSurface(surface);
    return pixels;
}

inline u32 CrcOfRect(HostSurfaceType* surface, int left, int top, int right, int bottom)
{
    return CrcOfView(SurfaceRect(surface, left, top, right, bottom));
}

// With KESTRUNE_VIEW_DUMP set to a folder, the whole front buffer goes there
// as a picture for review by eye.
inline void DumpScreen(const char* name)
{
    const char* folder = std::getenv("KESTRUNE_VIEW_DUMP");
    if (!folder)
        return;
    std::vector<u16> screen = SurfaceRect(frontBuffer, 0, 0, 640, 480);
    FILE* file = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6 640 480 255\n");
    int greenBits = rgb555 ? 5 : 6, redShift = rgb555 ? 10 : 11;
    for (u16 p : screen) {
        u8 rgb[3] = {(u8)(((p >> redShift) & 31) << 3), (u8)(((p >> 5) & ((1 << greenBits) - 1)) << (8 - greenBits)),
                     (u8)((p & 31) << 3)};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
}
