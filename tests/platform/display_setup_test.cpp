/*
 * Checks the start of the display, from the search for 3D devices and the choice in the dialog to
 * the buffers, the memory pool and the renderer, and then the screenshots taken from surfaces. A
 * responder function stands in for the user: it records what the dialog showed and returns a
 * prepared answer. What it saw and what it answers are globals, which the fixture resets and a
 * test sets before InitDDraw. The screenshot tests build small surfaces by hand and compare the
 * bitmap written from them byte for byte.
 */
#include "platform/dataroot.h"
#include "session/globals.h"
#include "game/startup.h"
#include "host/device3d.h"
#include "mkdata/mkdata.h"
#include "host/dialogs.h"
#include "host/files.h"
#include "platform/debug.h"
#include "platform/dx_draw.h"
#include "render/renddevs.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "support/scratch.h"
#include "support/testsurface.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What the device dialog showed, and how the responder answers it.
struct DialogSeenType {
    int shown = 0;
    std::vector<std::string> devices, profiles;
    // -2 is no list index, so a selection that was not read cannot pass for entry 0.
    int deviceSelection = -2, profileSelection = -2;
    std::string caption, deviceLabel;
    i32 x = 0, y = 0;
};
DialogSeenType seen;
// -1 leaves the dialog's own selection alone, so a test can see what the defaults lead to.
int answerDevice = -1, answerProfile = -1;
u32 answerCommand = HID_OK;

std::vector<std::string> EntriesOf(HostDialogType* dialog, u16 id)
{
    std::vector<std::string> entries;
    for (int i = 0; i < HostGetListCount(dialog, id); i++)
        entries.push_back(HostGetListEntry(dialog, id, i));
    return entries;
}

// Records the dialog before it changes a selection, so seen holds the defaults even in tests that
// choose something else. The returned command ends the dialog as a click would.
u32 Respond(HostDialogType* dialog)
{
    seen.shown++;
    seen.devices = EntriesOf(dialog, IDC_DEVICELIST);
    seen.profiles = EntriesOf(dialog, IDC_PROFILELIST);
    seen.deviceSelection = HostGetListSelection(dialog, IDC_DEVICELIST);
    seen.profileSelection = HostGetListSelection(dialog, IDC_PROFILELIST);
    seen.caption = HostGetDialogCaption(dialog);
    seen.deviceLabel = HostGetDialogItemText(dialog, IDC_DEVICEGROUP);
    HostGetDialogPosition(dialog, &seen.x, &seen.y);
    if (answerDevice >= 0)
        HostSetListSelection(dialog, IDC_DEVICELIST, answerDevice);
    if (answerProfile >= 0)
        HostSetListSelection(dialog, IDC_PROFILELIST, answerProfile);
    return answerCommand;
}

// A scratch root with the debug log on; InitDDraw makes the pool itself.
struct DisplaySetupTest : ::testing::Test {
    ScratchFolder root;
    DebugCapture capture;
    void SetUp() override
    {
        seen = DialogSeenType{};
        answerDevice = answerProfile = -1;
        answerCommand = HID_OK;
        UseLoggedRoot(root);
        // Most tests want a device to be found; the one that does not switches it off again before
        // InitDDraw.
        HostSetDevice3DAvailable(1);
    }
    void TearDown() override
    {
        HostSetDevice3DAvailable(0);
        HostSetDialogResponder(nullptr);
        // Some tests have shut both down already, or had InitDDraw end early, so these two calls
        // must also work with nothing left to release. The display goes before the memory pool.
        ShutdownDDraw();
        ShutdownMem();
    }
    void OfferHardware()
    {
        // The object texture file is what makes the dialog appear when a device exists; here its
        // contents do not matter.
        root.Write("data/objects_16.tex", "textures");
        HostSetDialogResponder(Respond);
    }
    bool Logged(const std::string& line) const { return capture.Joined().find(line) != std::string::npos; }
};

TEST_F(DisplaySetupTest, WithoutTheObjectTexturesThereIsNoDialogAndSoftwareRendering)
{
    // Set so that a dialog shown by mistake would be counted in seen.shown.
    HostSetDialogResponder(Respond);
    ASSERT_EQ(InitDDraw(), 1);
    EXPECT_EQ(seen.shown, 0);
    EXPECT_EQ(numDDDevices, 0);
    EXPECT_EQ(memPoolSize, (u32)MEM_SOFTWARE_POOL);
    EXPECT_EQ(hardware3D, 0);
    EXPECT_EQ(textureFiltering, 0);
    EXPECT_TRUE(Logged("[00000] SOFTWARE rendering selected\n"));
    EXPECT_TRUE(Logged("Found DirectDraw device: 'Primary Display Driver' 'display'\n"));
    EXPECT_TRUE(Logged("Found 1 3D Devices:\n"));
    EXPECT_TRUE(Logged("  Primary Display Driver\n"));
    EXPECT_EQ(screenWidth, 640);
    EXPECT_EQ(screenBpp, 16);
    ASSERT_NE(backBuffer, nullptr);
    EXPECT_EQ(GetPixel(frontBuffer, 639, 479), 0u);
    // The clipper of the primary pair clips what reaches past the screen.
    vbkFillSurface(backBuffer, 0x4321, 600, 460, 700, 500);
    EXPECT_EQ(GetPixel(backBuffer, 639, 479), 0x4321u);
}

TEST_F(DisplaySetupTest, WithNo3DDeviceTheSearchSaysSo)
{
    OfferHardware();
    // The texture file is there, so it is the missing device alone that keeps the dialog away.
    HostSetDevice3DAvailable(0);
    ASSERT_EQ(InitDDraw(), 1);
    EXPECT_EQ(seen.shown, 0);
    EXPECT_TRUE(Logged("[00000] TestFor3DHardware: Could not find any 3D devices\n"));
}

TEST_F(DisplaySetupTest, TheDialogOffersSoftwareFirstAndItsDefaultIsSoftware)
{
    OfferHardware();
    ASSERT_EQ(InitDDraw(), 1);
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.devices, (std::vector<std::string>{"Software Rasterizer", "Primary Display Driver"}));
    EXPECT_EQ(seen.profiles, (std::vector<std::string>{"Direct3D", "ATi Rage II", "Riva 128", "MPact D3DVD"}));
    EXPECT_EQ(seen.deviceSelection, 0) << "one device: the software rasteriser starts selected";
    EXPECT_EQ(seen.profileSelection, 0);
    EXPECT_EQ(seen.caption, "Select Rendering System...");
    EXPECT_EQ(seen.deviceLabel, "Devices :");
    // The dialog is centred on a 640 by 480 screen: 283 / 2 gives 141 across and 271 / 2 gives 135
    // down, both rounded down.
    EXPECT_EQ(seen.x, (640 - 357) / 2);
    EXPECT_EQ(seen.y, (480 - 209) / 2);
    // The device number is the list entry less one, because the software entry comes first: entry
    // 0 is -1, and entry 1 is device 0.
    EXPECT_TRUE(Logged("Chosen 3D device = -1\n"));
    EXPECT_EQ(memPoolSize, (u32)MEM_SOFTWARE_POOL);
    EXPECT_EQ(hardware3D, 0);
}

TEST_F(DisplaySetupTest, ChoosingTheDeviceGivesHardwareRenderingAndTheLargerPool)
{
    OfferHardware();
    struct {
        u32 command;
        int profile;
    } cases[] = {{HID_OK, 2}, {(HLBN_DBLCLK << 16) | IDC_DEVICELIST, 1}};
    for (const auto& c : cases) {
        answerDevice = 1;
        answerProfile = c.profile;
        answerCommand = c.command;
        ASSERT_EQ(InitDDraw(), 1);
        EXPECT_EQ(memPoolSize, (u32)(MEM_SOFTWARE_POOL + MEM_HARDWARE_EXTRA));
        // The sum written out, 20 megabytes, so that a change to either constant is noticed.
        EXPECT_EQ(memPoolSize, 0x1400000u);
        EXPECT_EQ(hardware3D, 1);
        EXPECT_EQ(textureFiltering, 1);
        EXPECT_EQ(deviceProfile, c.profile);
        EXPECT_TRUE(Logged("Chosen 3D device = 0\n"));
        EXPECT_TRUE(Logged("HARDWARE rendering selected\n"));
        EXPECT_TRUE(backBuffer->caps & HDDSCAPS_3DDEVICE);
        EXPECT_TRUE(ddCaps.caps & HDDCAPS_3D);
        // The choice reaches a 3D device that sets up on the back buffer.
        EXPECT_EQ(InitRendDevs(), 1);
        EXPECT_EQ(SelectRenderingDevice(RENDER_DEVICE_HARDWARE), 1);
        EXPECT_EQ(renderDevice, RENDER_DEVICE_HARDWARE);
        // Taken down in reverse order of creation, so that the second round starts from nothing.
        ShutdownRendDevs();
        ShutdownDDraw();
        ShutdownMem();
        // These globals are reset by hand; otherwise the second round could pass on the values of
        // the first.
        hardware3D = textureFiltering = deviceProfile = 0;
    }
}

TEST_F(DisplaySetupTest, TheProfileIsKeptWithSoftwareAndCancelEndsBeforeThePool)
{
    OfferHardware();
    // The device list is left alone, so the profile is chosen together with software rendering.
    answerProfile = 3;
    ASSERT_EQ(InitDDraw(), 1);
    EXPECT_EQ(hardware3D, 0);
    EXPECT_EQ(deviceProfile, 3);
    // The first display and pool must be gone, or the null checks after the cancelled call would
    // see the old pointers.
    ShutdownDDraw();
    ShutdownMem();

    answerCommand = HID_CANCEL;
    // -1 sets a cancelled dialog apart from the 1 of a successful start.
    EXPECT_EQ(InitDDraw(), -1);
    EXPECT_EQ(memPoolBase, nullptr);
    EXPECT_EQ(directDraw, nullptr);
}

TEST_F(DisplaySetupTest, WithoutAWindowSystemTheDefaultIsTakenAndLogged)
{
    root.Write("data/objects_16.tex", "textures");
    // No responder is set here, so the dialog's default, the software entry, is taken even though
    // a 3D device is on offer.
    ASSERT_EQ(InitDDraw(), 1);
    EXPECT_EQ(hardware3D, 0);
    std::string log = root.Read("debug.log");
    EXPECT_NE(log.find("[Select Rendering System...] Devices : Software Rasterizer\n"), std::string::npos) << log;
}

TEST_F(DisplaySetupTest, PausingShowsTheWindowSystemsSurface)
{
    ASSERT_EQ(InitDDraw(), 1);
    // Pixel 0, 0 takes the colour although the other three bounds are 0: a left edge of -1 does
    // not mean an empty rectangle.
    vbkFillSurface(backBuffer, 0x1234, -1, 0, 0, 0);
    ASSERT_EQ(HostFlip(frontBuffer, HDDFLIP_WAIT), HDD_OK);
    EXPECT_EQ(GetPixel(frontBuffer, 0, 0), 0x1234u);
    // Resuming when nothing was paused must leave the picture as it is.
    SetAppPaused(0);
    EXPECT_EQ(GetPixel(frontBuffer, 0, 0), 0x1234u);
    SetAppPaused(1);
    EXPECT_EQ(appPaused, 1);
    EXPECT_EQ(GetPixel(frontBuffer, 0, 0), 0u);
    // appPaused is global, so the pause is ended before the next test.
    SetAppPaused(0);
}

TEST_F(DisplaySetupTest, ACancelledChoiceEndsTheProgramWithoutAMessage)
{
    OfferHardware();
    ASSERT_EQ(WriteDemoGameText(root.path), 1);
    answerCommand = HID_CANCEL;
    // The folder reaches the program as it would from a user: the command line names the root, and
    // "debug" turns on the log that is read below.
    std::string commandLine = "whereami " + root.path + " debug";
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine.c_str(), 1), 0);
    std::string log = root.Read("debug.log");
    EXPECT_EQ(log.find("An error occurred"), std::string::npos) << log;
    // Neither the software nor the hardware line may appear, since the start ended before a
    // renderer was settled.
    EXPECT_EQ(log.find("rendering selected"), std::string::npos) << log;
    EXPECT_EQ(memPoolBase, nullptr);
}

// Screenshots of small known surfaces, with rows wider than their pixels.
struct ScreenshotTest : DataRootTest, ::testing::WithParamInterface<int> {
    TestDisplay display;
    void TearDown() override
    {
        // The tables are freed before the base class shuts the memory pool down.
        FreeScreenshotTables();
        DataRootTest::TearDown();
    }
    static void Put(HostSurfaceType* surface, int x, int y, u16 value)
    {
        // The pitch counts bytes and includes the padding of the row, so x is doubled while y is
        // multiplied by the pitch. The position is not checked against the surface.
        std::memcpy(surface->pixels + (std::size_t)y * surface->pitch + 2 * x, &value, 2);
    }
};

// Bitmap headers store their numbers with the low byte first; shifting gives that order whatever
// the byte order of the host.
std::string Le32(u32 value)
{
    return std::string{(char)value, (char)(value >> 8), (char)(value >> 16), (char)(value >> 24)};
}

TEST_P(ScreenshotTest, AKnownSurfaceGivesTheExactBitmap)
{
    int is555 = GetParam();
    HostSetPixelFormat555(is555);
    HostSurfaceType* surface = display.Make(3, 2, 10);
    // Green is the colour that differs, with five bits or six, and with five red moves down by one
    // bit.
    const u16 red = is555 ? 0x7C00 : 0xF800, green = is555 ? 0x03E0 : 0x07E0, blue = 0x001F;
    const u16 white = is555 ? 0x7FFF : 0xFFFF;
    Put(surface, 0, 0, red);
    Put(surface, 1, 0, green);
    Put(surface, 2, 0, blue);
    Put(surface, 0, 1, white);
    Put(surface, 1, 1, 0);
    // Red 1, green 2 and blue 3 in the lowest bits show the scaling to bytes, which full and empty
    // colours would hide.
    Put(surface, 2, 1, is555 ? (u16)((1 << 10) | (2 << 5) | 3) : (u16)((1 << 11) | (2 << 5) | 3));
    ASSERT_EQ(vbkSaveSurfaceAsBMP(surface, "shot.bmp"), 1);
    // Values are shifted up and not stretched to 255: 31 * 8 = 248 for five bits, 63 * 4 = 252 for
    // six.
    const char g = (char)(is555 ? 248 : 252);
    // A row of 3 pixels takes 9 bytes, padded to 12, so the file has 54 + 2 * 12 = 78 bytes. After
    // the headers' sizes come one plane, 24 bits per pixel, and six fields of four bytes that stay
    // 0.
    std::string expected = "BM" + Le32(78) + Le32(0) + Le32(54) + Le32(40) + Le32(3) + Le32(2) +
                           std::string{1, 0, 24, 0} + std::string(24, '\0');
    // Bottom row first, blue green red, padded to 12 bytes.
    expected += std::string{(char)248, g, (char)248, 0, 0, 0, 24, (char)(is555 ? 16 : 8), 8, 0, 0, 0};
    expected += std::string{0, 0, (char)248, 0, g, 0, (char)248, 0, 0, 0, 0, 0};
    EXPECT_EQ(root.Read("shot.bmp"), expected);
}

INSTANTIATE_TEST_SUITE_P(PixelLayouts, ScreenshotTest, ::testing::Values(0, 1));

// Googletest does not allow TEST_P and TEST_F in one suite, so the tests that run once get a name
// of their own. They have no parameter and must not call GetParam.
struct ScreenshotFileTest : ScreenshotTest {};

TEST_F(ScreenshotFileTest, AFullScreenAMissingFolderAndAnUnsupportedDepth)
{
    HostSurfaceType* screen = display.Make(640, 480);
    ASSERT_EQ(vbkSaveSurfaceAsBMP(screen, "screen.bmp"), 1);
    // 640 * 480 * 3 = 921600 bytes of pixels and 54 of headers; these rows need no padding.
    EXPECT_EQ(root.Read("screen.bmp").size(), 921654u);

    // The fallback folder is shared by the whole machine, so the process id keeps runs at the same
    // time from writing the same file.
    std::string name = "kestrune-shot-" + std::to_string(getpid()) + ".bmp";
    char fallback[512];
    ASSERT_TRUE(HostResolvePath(("c:\\tmp\\" + name).c_str(), fallback, sizeof(fallback)));
    HostSurfaceType* small = display.Make(2, 2);
    ASSERT_EQ(vbkSaveSurfaceAsBMP(small, ("nofolder\\deeper\\" + name).c_str()), 1);
    // Two pixels take 6 bytes, padded to 8, for two rows.
    EXPECT_EQ(ReadWholeFile(fallback).size(), 54u + 8 * 2);
    EXPECT_NE(Logged().find("vbkSaveSurfaceAsBMP: Could not write file 'nofolder\\deeper\\" + name +
                            "', saving surface as 'c:\\tmp\\" + name + "' instead\n"),
              std::string::npos)
        << Logged();
    // Removed by hand because it lies outside the scratch root.
    std::remove(fallback);

    // Eight bits per pixel, a depth the screenshot code refuses; it must do so before it creates
    // the file.
    HostSurfaceType* indexed = display.Make(4, 4, 0, 8);
    capture.reports.clear();
    EXPECT_EQ(vbkSaveSurfaceAsBMP(indexed, "indexed.bmp"), 0);
    EXPECT_EQ(Logged(), "vbkSaveSurfaceAsBMP: Unsupported pixel format (8 bpp)\n");
    EXPECT_FALSE(root.Exists("indexed.bmp")) << "no empty file is left";
}

} // namespace
