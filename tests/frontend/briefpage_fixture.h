// The script page's tests: a scratch root with the log on, a fresh pool,
// the 640x480 pair with padded rows in the layout of the test, listed
// surfaces, the rasteriser's queue, the white noise and the page's record.
#pragma once

#include "frontend/briefdraw.h"
#include "frontend/briefinfo.h"
#include "frontend/briefpage.h"
#include "frontend/briefstatic.h"
#include "game/handover.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/random.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "render/raster/pelvane.h"
#include "support/scratch.h"
#include "support/testsurface.h"
#include "ui/minimap.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

inline void PutPixel(HostSurfaceType* surface, int x, int y, u16 value)
{
    std::memcpy(surface->pixels + (std::size_t)y * surface->pitch + 2 * (std::size_t)x, &value, sizeof(value));
}

inline void FillPixels(HostSurfaceType* surface, u16 value)
{
    for (int y = 0; y < surface->height; y++)
        for (int x = 0; x < surface->width; x++)
            PutPixel(surface, x, y, value);
}

struct BriefPageFixture : ::testing::Test {
    ScratchFolder root;
    DebugCapture capture;
    TestDisplay display;
    bool layout555 = false;
    std::vector<u16> noise;

    void SetUpLayout(bool is555)
    {
        layout555 = is555;
        HostSetPixelFormat555(is555);
        rgb555 = is555;
        UseLoggedRoot(root);
        ASSERT_EQ(InitMem(MEM_SOFTWARE_POOL), 1);
        display.ListSurfaces();
        display.MakePrimaryPair(8);
        ASSERT_NE(backBuffer, nullptr);
        ASSERT_EQ(setupFaceQueue(4000, RASTERLIB_16BIT | (is555 ? (u32)RASTERLIB_555 : 0u), 0), 1);
        briefViewport = BRIEF_VIEWPORT_DEFAULT;
        whiteNoiseIndex = 0;
        visualRandomSeed = RANDOM_START_SEED;
        // The game sets up the display hand-over before the briefing.
        InitDisplayState();
        capture.reports.clear();
    }
    void SetUp() override { SetUpLayout(false); }
    void TearDown() override
    {
        whiteNoise = nullptr;
        briefInfo = nullptr;
        ShutdownDisplayState();
        shutdownRasterLib();
        freeSurfaceList();
        directDraw = nullptr;
        display.listing = false;
        ShutdownMem();
        ShutdownDebug();
        HostSetPixelFormat555(0);
        rgb555 = 0;
    }
    u16 Magenta() const { return layout555 ? 0x7C1F : 0xF81F; }
    // A listed surface whose pixel at (x, y) is the function's value.
    template <typename PixelFunction>
    HostSurfaceType* Picture(i32 width, i32 height, PixelFunction pixel)
    {
        HostSurfaceType* surface = nullptr;
        if (!MakeVanillaSurface(width, height, &surface, "test picture", 0, 0, nullptr, 0))
            return nullptr;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                PutPixel(surface, x, y, pixel(x, y));
        return surface;
    }
    // Grey noise pixels numbered from 1, so each copy shows where it came from.
    void MakeNoise()
    {
        noise.resize(WHITE_NOISE_PIXELS);
        for (int i = 0; i < WHITE_NOISE_PIXELS; i++)
            noise[(std::size_t)i] = (u16)(i + 1);
        whiteNoise = noise.data();
    }
    static u16 Back(int x, int y) { return Pixel16(backBuffer, x, y); }
    // The log lines written since, without their frame stamps.
    std::string Logged() const
    {
        std::string lines;
        for (const std::string& report : capture.reports)
            lines += report.size() > 8 ? report.substr(8) : report;
        return lines;
    }
};
