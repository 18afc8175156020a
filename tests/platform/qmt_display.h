// A data root with the display library up on the 640x480 16-bit screen, in
// the layout of the test's parameter, every surface's rows padded.
#pragma once

#include "platform/vbk/vbksurface.h"
#include "qmt_fixture.h"
#include "support/testsurface.h"

#include <string>
#include <vector>

enum : i32 { TEST_PITCH_PADDING = 6 };

struct DisplayPictureTest : PictureTest, ::testing::WithParamInterface<int> {
    void SetUp() override
    {
        PictureTest::SetUp();
        HostSetPixelFormat555(GetParam());
        HostSetSurfacePitchPadding(TEST_PITCH_PADDING);
        vbkInit();
        ASSERT_EQ(vbkCreateDDDevice(1), 1);
        ASSERT_EQ(vbkSetDDMode(nullptr, 640, 480, 16), 1);
        ASSERT_EQ(CreatePrimarySurfaces(1, 0, 1, nullptr, 0, 0), 1);
        ASSERT_EQ(rgb555, GetParam());
        capture.reports.clear();
    }
    void TearDown() override
    {
        vbkShutdown();
        HostSetSurfacePitchPadding(0);
        PictureTest::TearDown();
    }
    // A listed 16-bit surface filled with the colour.
    static HostSurfaceType* Plain(i32 width, i32 height, u16 fill = 0)
    {
        HostSurfaceType* surface = nullptr;
        EXPECT_TRUE(MakeVanillaSurface(width, height, &surface, "plain", 0, 0, nullptr, 0));
        if (surface)
            vbkFillSurface(surface, fill, -1, 0, 0, 0);
        return surface;
    }
    static std::vector<std::string> Listed()
    {
        std::vector<std::string> names;
        for (SurfaceListEntryType* entry = surfaceList->next; entry != surfaceList; entry = entry->next)
            names.push_back(entry->name);
        return names;
    }
    // The surface's pixels row by row, its rows' slack left out.
    static std::vector<u16> Pixels(const HostSurfaceType* surface)
    {
        std::vector<u16> pixels;
        for (i32 y = 0; y < surface->height; y++)
            for (i32 x = 0; x < surface->width; x++)
                pixels.push_back(Pixel16(surface, x, y));
        return pixels;
    }
    static bool SlackIsZero(const HostSurfaceType* surface)
    {
        for (i32 y = 0; y < surface->height; y++)
            for (i32 b = surface->width * (surface->bpp / 8); b < surface->pitch; b++)
                if (surface->pixels[(std::size_t)y * surface->pitch + b])
                    return false;
        return true;
    }
    // A 5:6:5 value in the display's layout.
    static u16 InLayout(u16 pixel) { return GetParam() ? (u16)((pixel & 0x1F) | (pixel & 0xFFC0) >> 1) : pixel; }
};
