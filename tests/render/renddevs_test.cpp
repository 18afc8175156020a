// The render-device table, its selection and the 3D device's set-up.
#include "render/devices.h"

#include <string>

namespace {

// Drives the choice of device from the table built by InitRendDevs, through SelectRenderingDevice,
// to ShutdownRendDevs. Forced host failures and device limits have to be set before the call they
// should affect. Results are read from globals such as renderDevice and d3dDevice, from the host's
// count of held objects and from the captured log, which is cleared whenever only the next call's
// output matters. SetUp runs the base fixture before it makes the display.
struct RendDevsTest : DeviceTest {
    void SetUp() override
    {
        DeviceTest::SetUp();
        SetUpDisplay(false);
    }
    bool LoggedHas(const std::string& text) const { return Logged().find(text) != std::string::npos; }
};

TEST_F(RendDevsTest, SoftwareChosenInTheDialogOffersTheNativeDeviceOnly)
{
    // With hardware3D at 0 no 3D object is made, so the other two table entries keep their names
    // but cannot be selected.
    hardware3D = 0;
    EXPECT_EQ(InitRendDevs(), 1);
    EXPECT_EQ(Logged(), "InitRendDevs: Native rendering device only selected from command line\n");
    EXPECT_STREQ(renderDevices[0].name, "Native software");
    EXPECT_STREQ(renderDevices[1].name, "RGB software");
    EXPECT_STREQ(renderDevices[2].name, "RGB hardware");
    EXPECT_EQ(renderDevices[0].available, 1);
    EXPECT_EQ(renderDevices[2].available, 0);
    EXPECT_EQ(direct3D, nullptr);
    EXPECT_EQ(SelectRenderingDevice(RENDER_DEVICE_HARDWARE), 0);
    EXPECT_EQ(SelectRenderingDevice(RENDER_DEVICE_RGB_SOFTWARE), 0);
    EXPECT_EQ(renderDevice, RENDER_DEVICE_SOFTWARE);
}

TEST_F(RendDevsTest, HardwareChosenFindsTheHostDeviceOrLogsWhyNot)
{
    // HD3DCALL_COUNT names no call and marks the case without a forced failure. Lines that end in
    // a quote stop there because the quoted error text is not compared.
    struct Case {
        const char* what;
        HostD3DCall failing;
        const char* line;
    } cases[] = {
        {"found", HD3DCALL_COUNT, "Compatible Hardware rendering device located\n"},
        {"no 3D interface", HD3DCALL_QUERYDIRECT3D, "InitRendDevs: Query interface failure '"},
        {"no hardware device", HD3DCALL_FINDDEVICE,
         "InitRendDevs: Could not find a compatible hardware rendering device. '"},
    };
    for (const Case& c : cases) {
        HostResetDevice3DSettings();
        if (c.failing != HD3DCALL_COUNT)
            HostForceDevice3DFailure(c.failing, HD3DERR_NOTFOUND);
        // The log has to start empty, because rfind with position 0 matches only at the very
        // beginning of the text.
        capture.reports.clear();
        EXPECT_EQ(InitRendDevs(), 1);
        EXPECT_EQ(Logged().rfind(c.line, 0), 0u) << c.what << ": " << Logged();
        bool found = c.failing == HD3DCALL_COUNT;
        EXPECT_EQ(renderDevices[2].available, found ? 1 : 0) << c.what;
        EXPECT_EQ(renderDevices[1].available, 0) << c.what;
        EXPECT_EQ(HostGuidEqual(&renderDevices[2].guid, HostDevice3DGuid()), found ? 1 : 0) << c.what;
        EXPECT_EQ(SelectRenderingDevice(RENDER_DEVICE_HARDWARE), found ? 1 : 0) << c.what;
        EXPECT_EQ(renderDevice, found ? RENDER_DEVICE_HARDWARE : RENDER_DEVICE_SOFTWARE) << c.what;
        // Ends the case with a shutdown so that the next InitRendDevs does not start with this
        // case's devices.
        ShutdownRendDevs();
    }
}

TEST_F(RendDevsTest, SelectingTheCurrentDeviceRepeatsNothing)
{
    ASSERT_EQ(SelectHardware(), 1);
    HostDevice3DType* device = d3dDevice;
    capture.reports.clear();
    // The same device pointer and an empty log together show that no second set-up took place.
    EXPECT_EQ(SelectRenderingDevice(RENDER_DEVICE_HARDWARE), 1);
    EXPECT_EQ(d3dDevice, device);
    EXPECT_EQ(Logged(), "");
    EXPECT_EQ(SelectRenderingDevice(RENDER_DEVICE_SOFTWARE), 1);
    EXPECT_EQ(d3dDevice, nullptr) << "the software device only releases";
    EXPECT_EQ(HostDevice3DObjectsHeld(), 1) << "only the 3D object stays";
    EXPECT_EQ(SelectRenderingDevice(RENDER_DEVICE_SOFTWARE), 1);
    ShutdownRendDevs();
    EXPECT_EQ(HostDevice3DObjectsHeld(), 0);
    EXPECT_EQ(ReleaseD3DRenderingDevice(), 1) << "nothing to release";
}

TEST_F(RendDevsTest, SetUpMakesEverythingAndLogsTheTextureFormats)
{
    ASSERT_EQ(SelectHardware(), 1);
    EXPECT_NE(d3dDevice, nullptr);
    EXPECT_NE(d3dViewport, nullptr);
    EXPECT_NE(d3dExecuteBuffer, nullptr);
    EXPECT_NE(d3dMaterial, nullptr);
    EXPECT_NE(d3dMaterialHandle, 0u);
    EXPECT_EQ(viewportClip.minX, 0.0f);
    // Set-up leaves the last pixel of the 486 by 480 view as the maximum; a frame later replaces
    // these values with the queue's clip rectangle.
    EXPECT_EQ(viewportClip.maxX, 485.0f);
    EXPECT_EQ(viewportClip.minY, 0.0f);
    EXPECT_EQ(viewportClip.maxY, 479.0f);
    std::string log = Logged();
    EXPECT_NE(log.find("D3DDevice OK\n\nSupported texture formats :\n---------------------------\nTexture format :\n"),
              std::string::npos)
        << log;
    // Searching from first + 1 keeps the second search from finding the same heading again. Were
    // the first missing, npos + 1 would wrap to 0 and the second search would fail as well.
    size_t first = log.find("Supported texture formats"), second = log.find("Supported texture formats", first + 1);
    EXPECT_NE(second, std::string::npos) << "listed before and after GetCaps";
    EXPECT_NE(log.find("Execute buffer has size 65536 with 1023 vertices\n"), std::string::npos) << log;
}

TEST_F(RendDevsTest, TheExecuteBufferIsSizedFromTheDeviceLimits)
{
    const u32 SIZE = HD3DDD_MAXBUFFERSIZE, COUNT = HD3DDD_MAXVERTEXCOUNT;
    // A size without its flag gives 8192, and a flagged size of 0 gives 65536. The vertices in
    // each row are size / 64, cut by a smaller non-zero maxCount: 32768 / 64 = 512 becomes 100,
    // while 65536 / 64 = 1024 stays under 2048.
    struct Case {
        u32 flags, maxSize, maxCount;
        i32 size, vertices;
    } cases[] = {
        {0, 0, 0, 8192, 128},
        {SIZE, 0, 0, 65536, 1024},
        {COUNT, 0, 0, 8192, 128},
        {SIZE | COUNT, 0, 0, 65536, 1024},
        {SIZE | COUNT, 65536, 2048, 65536, 1024},
        {SIZE | COUNT, 32768, 100, 32768, 100},
        {SIZE | COUNT, 2304, 36, 2304, 36},
    };
    for (const Case& c : cases) {
        HostSetDevice3DLimits(c.flags, c.maxSize, c.maxCount);
        capture.reports.clear();
        ASSERT_EQ(SelectHardware(), 1) << c.maxSize;
        EXPECT_EQ(executeBufferSize, c.size) << c.flags << " " << c.maxSize << " " << c.maxCount;
        EXPECT_EQ(executeBufferVertices, c.vertices) << c.flags << " " << c.maxSize << " " << c.maxCount;
        // A device that is already current is not set up again, so it must go before the next
        // row's limits can count.
        ShutdownRendDevs();
    }
}

TEST_F(RendDevsTest, AFailedSetUpFallsBackToSoftwareWithNothingHeld)
{
    struct Case {
        HostD3DCall call;
        const char* line;
    } cases[] = {
        {HD3DCALL_QUERYDEVICE, "SetupD3DRenderingDevice: QueryInterface failure '"},
        {HD3DCALL_CREATEVIEWPORT, "SetupD3DRenderingDevice: CreateViewport failure '"},
        {HD3DCALL_ADDVIEWPORT, "SetupD3DRenderingDevice: AddViewport failure '"},
        {HD3DCALL_SETVIEWPORT, "SetupD3DRenderingDevice: SetViewport failure '"},
        {HD3DCALL_GETCAPS, "SetupD3DRenderingDevice: GetCaps failure '"},
        {HD3DCALL_CREATEEXECUTEBUFFER, "SetupD3DRenderingDevice: CreateExecuteBuffer failure '"},
        {HD3DCALL_CREATEMATERIAL, "SetupD3DRenderingDevice: CreateMaterial failure '"},
        {HD3DCALL_SETMATERIAL, "SetupD3DRenderingDevice: SetMaterial failure '"},
        {HD3DCALL_GETMATERIALHANDLE, "SetupD3DRenderingDevice: GetHandle failure '"},
        {HD3DCALL_COUNT, "SetupD3DRenderingDevice: Execute buffer holds only 12 vertices\n"},
    };
    for (const Case& c : cases) {
        HostResetDevice3DSettings();
        // COUNT names no call, so this case fails by size instead: a 1024-byte buffer holds only
        // 12 vertices, which set-up refuses.
        if (c.call == HD3DCALL_COUNT)
            HostSetDevice3DLimits(HD3DDD_MAXBUFFERSIZE | HD3DDD_MAXVERTEXCOUNT, 1024, 100);
        else
            HostForceDevice3DFailure(c.call, (i32)0x88760005);
        EXPECT_EQ(InitRendDevs(), 1);
        // Drops what InitRendDevs logged, so the line looked for below comes from the set-up.
        capture.reports.clear();
        EXPECT_EQ(SelectRenderingDevice(RENDER_DEVICE_HARDWARE), 0) << c.line;
        EXPECT_NE(Logged().find(c.line), std::string::npos) << Logged();
        EXPECT_EQ(renderDevice, RENDER_DEVICE_SOFTWARE) << c.line;
        EXPECT_EQ(d3dDevice, nullptr);
        EXPECT_EQ(d3dViewport, nullptr);
        EXPECT_EQ(d3dExecuteBuffer, nullptr);
        EXPECT_EQ(d3dMaterial, nullptr);
        // The cases fail at different steps, so this count shows that whatever had been made by
        // then was released.
        EXPECT_EQ(HostDevice3DObjectsHeld(), 1) << c.line << ": only the 3D object";
        // The frame goes through the software device.
        resetFaceQueue(0, 0, 486, 480);
        // An empty queue is enough here, since the software device still locks and unlocks the
        // back buffer.
        EXPECT_EQ(RenderToDevice(), 1);
        ShutdownRendDevs();
        EXPECT_EQ(HostDevice3DObjectsHeld(), 0);
    }
}

TEST_F(RendDevsTest, AFailedTextureFormatListIsOnlyLogged)
{
    // Unlike the failures in the table above, this one must not stop the set-up.
    HostForceDevice3DFailure(HD3DCALL_ENUMTEXTUREFORMATS, (i32)0x88760005);
    ASSERT_EQ(SelectHardware(), 1);
    EXPECT_NE(Logged().find("EnumSupportedTextureFormats: EnumTextureFormats failure '"), std::string::npos);
}

} // namespace
