// The globe tests: a fresh pool, the rasteriser's queue of 4000 faces in
// the layout of the test, and a 640x480 surface with padded rows.
#pragma once

#include "frontend/globe.h"
#include "mkdata/demoworld.h"
#include "platform/mem.h"
#include "platform/utils.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/raster/pelvane.h"
#include "support/testsurface.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// A picture of the surface to look at when a frame differs.
inline void WriteSurfacePicture(const HostSurfaceType* surface, const std::string& name, bool is555)
{
    std::string path = ::testing::TempDir() + name + (is555 ? "-555" : "-565") + ".ppm";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6 %d %d 255\n", surface->width, surface->height);
    for (int y = 0; y < surface->height; y++)
        for (int x = 0; x < surface->width; x++) {
            u16 p = Pixel16(surface, x, y);
            // Each colour is moved to the top bits of its byte and the low bits stay zero, so full
            // white comes out as 248, 252, 248 in 565 and as 248 three times in 555.
            u8 rgb[3] = {(u8)(is555 ? (p >> 7 & 0xF8) : (p >> 8 & 0xF8)),
                         (u8)(is555 ? (p >> 2 & 0xF8) : (p >> 3 & 0xFC)), (u8)(p << 3)};
            std::fwrite(rgb, 1, 3, file);
        }
    std::fclose(file);
    std::printf("picture written to %s\n", path.c_str());
}

// Holds the set-up that the globe tests share. A derived fixture picks the pixel layout by calling
// SetUpSurface itself.
struct GlobeSurfaceTest : ::testing::Test {
    TestDisplay display;
    HostSurfaceType* surface = nullptr;
    bool layout555 = false;
    void SetUpSurface(bool is555)
    {
        // The layout is told to the game's flag, the host and the rasteriser; all three must
        // agree, or colours would be written in one layout and read in another.
        layout555 = is555;
        rgb555 = is555;
        HostSetPixelFormat555(is555);
        ASSERT_EQ(InitMem(MEM_SOFTWARE_POOL), 1);
        ASSERT_EQ(setupFaceQueue(4000, RASTERLIB_16BIT | (is555 ? (u32)RASTERLIB_555 : 0u), 0), 1);
        surface = display.Make(640, 480, 6);
        ASSERT_NE(surface, nullptr);
    }
    void SetUp() override { SetUpSurface(false); }
    void TearDown() override
    {
        // Things go in the reverse order of their set-up, with the memory pool last. The layout is
        // global, so it returns to 565 for the next test.
        FreeGlobe();
        shutdownRasterLib();
        ShutdownMem();
        HostSetPixelFormat555(0);
        rgb555 = 0;
    }
    void Fill(u16 colour)
    {
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                std::memcpy(surface->pixels + (std::size_t)y * surface->pitch + 2 * x, &colour, 2);
    }
    int CountColour(u16 colour) const
    {
        int count = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                count += Pixel16(surface, x, y) == colour;
        return count;
    }
    u32 FrameCrc() const
    {
        InitCrcTable();
        u32 crc = 0;
        // Only the 1280 visible bytes of a row are summed, so the padding behind them cannot
        // change the result.
        for (int y = 0; y < 480; y++)
            crc = UpdateCrc(crc, surface->pixels + (std::size_t)y * surface->pitch, 640 * 2);
        return crc;
    }
    void ExpectFrame(const std::string& name, u32 crc565, u32 crc555) const
    {
        // The actual checksum is printed in hex, and a picture is written only on a mismatch.
        u32 crc = FrameCrc();
        u32 expected = layout555 ? crc555 : crc565;
        EXPECT_EQ(crc, expected) << name << std::hex << " 0x" << crc;
        if (crc != expected)
            WriteSurfacePicture(surface, name, layout555);
    }
};
