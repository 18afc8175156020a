// A display with the 640x480 flipping pair, the vbk surface list, the
// face queue and the render devices, for the tests of the render devices.
#pragma once

#include "session/mode.h"
#include "platform/dataroot.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "render/devtex.h"
#include "render/raster/pelvane.h"
#include "render/renddevs.h"
#include "support/testsurface.h"

#include <cstring>
#include <vector>

struct DeviceTest : DataRootTest {
    TestDisplay display;
    bool is555 = false;

    // Call from the test's SetUp, in the layout wanted.
    void SetUpDisplay(bool layout555)
    {
        is555 = layout555;
        HostResetDevice3DSettings();
        HostSetPixelFormat555(layout555);
        display.MakePrimaryPair(10);
        ASSERT_NE(backBuffer, nullptr);
        backBuffer->caps |= HDDSCAPS_3DDEVICE;
        directDraw = display.object;
        rgb555 = layout555;
        screenHeight = 480;
        playAreaWidth = 486;
        hardware3D = 1;
        deviceProfile = 0;
        framecount = 1;
        initSurfaceList();
        ASSERT_EQ(setupFaceQueue(4000, RASTERLIB_16BIT | RASTERLIB_LIGHTING | (layout555 ? (u32)RASTERLIB_555 : 0u), 0),
                  1);
        capture.reports.clear();
    }
    void TearDown() override
    {
        ShutdownRendDevs();
        ResetVRAMTextureCache();
        freeSurfaceList();
        shutdownRasterLib();
        directDraw = nullptr;
        hardware3D = 0;
        deviceProfile = 0;
        rgb555 = 0;
        HostSetPixelFormat555(0);
        HostResetDevice3DSettings();
        DataRootTest::TearDown();
    }
    // The hardware device made current; 1 when it was set up.
    int SelectHardware()
    {
        InitRendDevs();
        return SelectRenderingDevice(RENDER_DEVICE_HARDWARE);
    }
    u16 At(int x, int y) const { return Pixel16(backBuffer, x, y); }
    void ClearBackBuffer(u16 colour)
    {
        for (i32 y = 0; y < backBuffer->height; y++)
            for (i32 x = 0; x < backBuffer->width; x++)
                std::memcpy(backBuffer->pixels + y * backBuffer->pitch + 2 * x, &colour, 2);
    }
};

// An 8-bit texture of 2^sizeCode x height texels with its own shade table.
struct TestTexture {
    TextureType record;
    std::vector<u8> texels;
    std::vector<u16> shades;
    TestTexture(u8 sizeCode, u8 height, u8 wrapMask = 0)
        : texels((size_t)(1 << sizeCode) * height), shades(SHADE_TABLE_ENTRIES)
    {
        record = {1, sizeCode, height, wrapMask, texels.data(), shades.data()};
    }
    void SetColour(u8 index, u16 colour) { shades[SHADE_UNSHADED * 256 + index] = colour; }
};
