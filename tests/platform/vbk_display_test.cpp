/*
 * Runs the display layer against a simulated host: device listing, mode lookup, creation of the
 * primary surfaces and the printed summaries. The path is always device first, then mode, then
 * surfaces, and OpenScreen packs these steps for the tests that need a screen. Device, mode and
 * surface data live in globals, so the fixture starts the layer before each test and restores the
 * host's settings afterwards. Messages are collected by the capture member and often form the
 * expected result.
 */
#include "host/device3d.h"
#include "platform/vbk/vbkdebug.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct VbkDisplayTest : ::testing::Test {
    // As a member it exists before SetUp runs, which is how the line printed by vbkInit ends up as
    // the first report.
    DebugCapture capture;
    void SetUp() override
    {
        HostSetDevice3DAvailable(1);
        vbkInit();
    }
    void TearDown() override
    {
        // The host's settings outlive a test, so they are put back here; otherwise the next test
        // would start with this one's drivers and modes.
        HostSetDevice3DAvailable(0);
        vbkShutdown();
        HostSetDisplayDrivers(nullptr, 0);
        HostSetDisplayModes(nullptr, 0);
    }
    // vbkCreateDDDevice(1), a window-less mode and the flipping pair.
    void OpenScreen(i32 width, i32 height, i32 bpp, int wantZBuffer)
    {
        // The order matters: looking up a mode fails until a device exists, and the surfaces take
        // their size and depth from the mode that was set.
        ASSERT_EQ(vbkCreateDDDevice(1), 1);
        ASSERT_EQ(vbkSetDDMode(nullptr, width, height, bpp), 1);
        ASSERT_EQ(CreatePrimarySurfaces(1, wantZBuffer, 1, nullptr, 0, 0), 1) << capture.Joined();
    }
};

TEST_F(VbkDisplayTest, InitPrintsTheBannerAndShutdownAfterItFreesOnlyTheList)
{
    EXPECT_EQ(capture.reports.at(0), "vbk.lib [version 980225.1]\n");
    // The list starts with a dummy entry, so after vbkInit it is not null even though no surface
    // has been created.
    ASSERT_NE(surfaceList, nullptr);
    EXPECT_STREQ(surfaceList->name, "<DUMMY>");
    EXPECT_EQ(textureTemplate4.pixelFormat.rgbBitCount, 4u);
    EXPECT_EQ(textureTemplate8.caps, HDDSCAPS_TEXTURE);
    vbkShutdown();
    EXPECT_EQ(surfaceList, nullptr);
    EXPECT_EQ(directDraw, nullptr);
    // Starts the layer again so that the shutdown in TearDown has something to close.
    vbkInit();
}

TEST_F(VbkDisplayTest, TheDeviceListHoldsThe3DDevicesUpToSixteen)
{
    // An argument of 0 only lists the 3D devices and returns 2, or 0 if there are none. An
    // argument of 1, as in OpenScreen, creates a device and returns 1.
    EXPECT_EQ(vbkCreateDDDevice(0), 2);
    ASSERT_EQ(numDDDevices, 1);
    EXPECT_STREQ(ddDevices[0].description, "Primary Display Driver");
    EXPECT_STREQ(ddDevices[0].name, "display");
    EXPECT_EQ(ddDevices[0].isPrimary, 1u);

    HostSetDevice3DAvailable(0);
    capture.reports.clear();
    EXPECT_EQ(vbkCreateDDDevice(0), 0);
    EXPECT_EQ(capture.Joined(), "Found DirectDraw device: 'Primary Display Driver' 'display'\n"
                                "vbkCreateDDDevice: Could not find any 3D devices\n");

    // Twenty 3D drivers and one without 3D, with long names.
    std::vector<HostGuidType> guids(21);
    // Each driver row keeps a pointer into guids, which is therefore given its full size
    // beforehand; growing it later could move the elements.
    std::vector<HostDisplayDriverType> drivers;
    std::string longDescription(200, 'd'), longName(50, 'n');
    for (u32 i = 0; i < 21; i++) {
        guids[i] = HostGuidType{i + 1, 0, 0, {}};
        drivers.push_back({&guids[i], longDescription.c_str(), longName.c_str(), i != 3});
    }
    HostSetDisplayDrivers(drivers.data(), (int)drivers.size());
    EXPECT_EQ(vbkCreateDDDevice(0), 2);
    EXPECT_EQ(numDDDevices, DD_DEVICE_ROWS);
    // The texts are cut to 127 and 31 characters, leaving room for the terminator.
    EXPECT_EQ(std::string(ddDevices[15].description), longDescription.substr(0, 127));
    EXPECT_EQ(std::string(ddDevices[15].name), longName.substr(0, 31));
    // Driver i has guid i + 1. Driver 3 has no 3D, so row 3 holds driver 4, whose guid is 5.
    EXPECT_EQ(ddDevices[3].guid.data1, 5u) << "the driver without 3D is left out";
    EXPECT_EQ(ddDevices[3].isPrimary, 0u);
    ASSERT_TRUE(vbkCreateSpecifiedDDDevice(3));
    EXPECT_EQ(ddCaps.size, (u32)DDCAPS_SIZE);
    EXPECT_FALSE(vbkCreateSpecifiedDDDevice(16));
}

TEST_F(VbkDisplayTest, TheModeTableIsBuiltOnceAndBoundedToThirtyTwoRows)
{
    std::vector<HostDisplayModeType> modes;
    for (int i = 0; i < 40; i++)
        modes.push_back({320 + 8 * i, 200, 16, 60});
    modes.push_back({640, 480, 16, 75});
    // Inserting at index 5 puts this mode in row 5 and moves the later ones down. The generated
    // widths stop at 632, so no other row can match 640.
    modes.insert(modes.begin() + 5, {640, 480, 16, 60});
    // The host list must be in place before the first lookup, because that lookup builds the
    // table.
    HostSetDisplayModes(modes.data(), (int)modes.size());
    ASSERT_EQ(vbkCreateDDDevice(1), 1);
    EXPECT_EQ(FindDisplayMode(640, 480, 16), 5) << "the first of two refresh rates";
    EXPECT_EQ(numDisplayModes, DISPLAY_MODE_ROWS);
    EXPECT_EQ(displayModes[5].refreshRate, 60u);
    capture.reports.clear();
    EXPECT_EQ(FindDisplayMode(320 + 8 * 39, 200, 16), -1) << "beyond the 32 rows";
    EXPECT_EQ(capture.Joined(), "FindDisplayMode: could not locate a 632x200x16 mode.\n");
    // Changing the host's list now has no effect, since the table is kept: row 0 is still found,
    // and a size that was not in it is not.
    HostSetDisplayModes(nullptr, 0);
    EXPECT_EQ(FindDisplayMode(1024, 768, 16), -1) << "not enumerated again";
    EXPECT_EQ(FindDisplayMode(320, 200, 16), 0);
}

TEST_F(VbkDisplayTest, ModesCannotBeFoundWithoutADevice)
{
    EXPECT_EQ(FindDisplayMode(640, 480, 16), -1);
    EXPECT_NE(capture.Joined().find("FindDisplayMode: GetCaps failed while enumerating display modes '"),
              std::string::npos);
    ASSERT_EQ(vbkCreateDDDevice(1), 1);
    // Only a successful build is remembered, so the lookup works once the device exists.
    EXPECT_EQ(FindDisplayMode(640, 480, 16), 3) << "a failed build is tried again";
    capture.reports.clear();
    EXPECT_EQ(vbkSetDDMode(nullptr, 640, 400, 16), 0);
    EXPECT_EQ(capture.Joined(), "FindDisplayMode: could not locate a 640x400x16 mode.\n"
                                "SetDDMode: Could not find screen mode\n");
}

struct PrimaryTest : VbkDisplayTest, ::testing::WithParamInterface<int> {};

TEST_P(PrimaryTest, ThePrimaryPairIsListedAsFrontBufferWithItsLayout)
{
    // Must come before the screen is opened, because rgb555 is set from the layout found then.
    HostSetPixelFormat555(GetParam());
    OpenScreen(640, 480, 16, 0);
    EXPECT_EQ(rgb555, GetParam());
    ASSERT_NE(backBuffer, nullptr);
    EXPECT_STREQ(getSurfaceName(frontBuffer), "FrontBuffer");
    // Only the front buffer is entered in the surface list, so the back buffer has no name to
    // return.
    EXPECT_EQ(getSurfaceName(backBuffer), nullptr);
    EXPECT_EQ(frontBuffer->clipper, ddClipper);
    EXPECT_EQ(backBuffer->clipper, ddClipper);
    EXPECT_EQ(frontBuffer->palette, nullptr) << "the palette is set only at 8 bits";
    // The palette entries are filled in at 16 bits too, although no palette is attached to the
    // surface.
    EXPECT_EQ(paletteEntries[200].red, 144);
    EXPECT_EQ(paletteEntries[200].green, 32);
    EXPECT_EQ(paletteEntries[200].blue, 200);
    EXPECT_EQ(paletteEntries[200].flags, 0x40);
    EXPECT_EQ(zBuffer, nullptr);
    EXPECT_TRUE(frontBuffer->caps & HDDSCAPS_VIDEOMEMORY);
    EXPECT_FALSE(frontBuffer->caps & HDDSCAPS_MODEX);
}

INSTANTIATE_TEST_SUITE_P(PixelLayouts, PrimaryTest, ::testing::Values(0, 1));

TEST_F(VbkDisplayTest, ANarrowEightBitScreenIsModeXWithThePaletteSet)
{
    OpenScreen(320, 240, 8, 0);
    EXPECT_TRUE(frontBuffer->caps & HDDSCAPS_MODEX);
    EXPECT_EQ(frontBuffer->bpp, 8);
    EXPECT_EQ(frontBuffer->palette, ddPalette);
    EXPECT_EQ(backBuffer->palette, ddPalette);
    EXPECT_EQ(rgb555, 0);
}

TEST_F(VbkDisplayTest, AZBufferTakesTheDriversDepthOrSixteenBits)
{
    // Without 3D the host reports no depths, which leads to the default of 16. OpenScreen still
    // works, because creating the device does not require 3D.
    HostSetDevice3DAvailable(0);
    OpenScreen(640, 480, 16, 1);
    ASSERT_NE(zBuffer, nullptr);
    EXPECT_EQ(zBufferDepth, 16) << "no depths reported";
    EXPECT_STREQ(getSurfaceName(zBuffer), "Z Buffer");
    HostSurfaceType* attached = nullptr;
    // The Z buffer hangs on the back buffer, where drawing takes place.
    ASSERT_EQ(HostGetAttachedSurface(backBuffer, HDDSCAPS_ZBUFFER, &attached), HDD_OK);
    EXPECT_EQ(attached, zBuffer);
    capture.reports.clear();
    ShowPrimarySurfaceInfo(vbkPrintf);
    std::string shown = capture.Joined();
    EXPECT_EQ(shown.find("\nFrontBuffer description:\n------------------------\nWidth 640\nHeight 480\nPitch 1280\n"
                         "BackBufferCount 1\n"),
              0u)
        << shown;
    EXPECT_NE(shown.find("\nZBuffer description:\n--------------------\n"), std::string::npos);
    EXPECT_NE(shown.find("    DDPF_ZBUFFER: dwZBufferBitDepth 16\n"), std::string::npos);
}

TEST_F(VbkDisplayTest, ListsOfDevicesModesAndVideoMemory)
{
    ASSERT_EQ(vbkCreateDDDevice(0), 2);
    OpenScreen(640, 480, 16, 0);
    capture.reports.clear();
    vbkShowDDDevices(vbkPrintf);
    EXPECT_EQ(capture.Joined(), "\nDirectDraw supported devices:\n-----------------------------\n"
                                "  #0, 'display' 'Primary Display Driver'\n");
    capture.reports.clear();
    vbkShowDisplayModes(vbkPrintf);
    // Sizes are in units of 1024 bytes: 320 * 240 * 1 = 76800 gives 75K, and 640 * 480 gives 300K.
    EXPECT_NE(capture.Joined().find("MODE X 1, 320x240x8 75K 60Hz\nMODE 2, 640x480x8 300K 60Hz\n"), std::string::npos)
        << capture.Joined();
    u32 total = 0, free = 0;
    ASSERT_EQ(vbkGetVRAMStatus(&total, &free), 1);
    // Two surfaces at two bytes a pixel take 1228800 bytes, so no other surface may be in video
    // memory at this point.
    EXPECT_EQ(total - free, 2u * 640 * 480 * 2) << "the two primary surfaces";
    capture.reports.clear();
    ShowPrimarySurfaceInfo(vbkPrintf);
    EXPECT_NE(capture.Joined().find("ShowPrimarySurfaceInfo: No Z buffer present\n"), std::string::npos);
}

} // namespace
