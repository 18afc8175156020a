/*
 * Draws a checkerboard level in software from two fixed cameras and compares a checksum of each
 * frame with a stored one. The parameter chooses the pixel layout and whether the render switches
 * start as a hardware game leaves them. The constructor sets both before SetUp builds the raster
 * tables, and the destructor puts the switches back after TearDown. Each frame goes from LookAt
 * through QueueFrame into a Canvas, whose pixels are counted by colour before the checksum, so a
 * failure can be told from a blank picture.
 */
#include "render/canvas.h"
#include "render/lsfixture.h"

#include "platform/random.h"
#include "platform/utils.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <ostream>
#include <string>

namespace {

struct GoldenCameraType {
    const char* name;
    i32 x, y, zoom;
    float pitch;
    i32 yaw;
    bool fogged; // the distance fog shows
    // One checksum per pixel layout, as the same picture has different bits in each. An intended
    // change to the drawing needs both renewed.
    u32 crc565, crc555;
};

// The checkerboard from above the middle of the map, and from low over a
// corner looking across it into the distance fog.
const GoldenCameraType goldenCameras[] = {
    {"middle", 8192, 8192, 150, 50.0f, 100, false, 0xf2479195, 0xd80fc641},
    {"corner", 3000, 12500, 90, 18.0f, 1260, true, 0x422b2ab5, 0x9abb898c},
};

// The render switches as a game started on the hardware device leaves
// them, set before the fixture: the frames must not change.
struct LeftSwitchesType {
    u8 gouraud, textures, rasterising, alphaMasking, textureFiltering, hardware3D, fogOfWar;
};
const LeftSwitchesType afterHardwareGame = {1, 1, 1, 1, 1, 1, 1};

struct GoldenCaseType {
    // RASTERLIB_16BIT alone selects 5:6:5; adding RASTERLIB_555 selects 5:5:5.
    u32 rasterFlags;
    bool afterGame;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of GoldenCaseType.
void PrintTo(const GoldenCaseType& c, std::ostream* out)
{
    *out << (c.rasterFlags & RASTERLIB_555 ? "5:5:5" : "5:6:5") << (c.afterGame ? " after a game" : "");
}

struct LandscapeGoldenTest : LandscapeTest, ::testing::WithParamInterface<GoldenCaseType> {
    // This initialiser runs before the constructor's body, so it saves the switches before
    // SetSwitches changes them.
    LeftSwitchesType before = Switches();
    LandscapeGoldenTest()
    {
        // SetUp passes rasterFlags to setupFaceQueue, so setting it in a later SetUp step would be
        // too late. SetUp also zeroes textureFiltering and fogOfWar itself, whatever is set here.
        rasterFlags = GetParam().rasterFlags;
        if (GetParam().afterGame)
            SetSwitches(afterHardwareGame);
    }
    ~LandscapeGoldenTest() override { SetSwitches(before); }
    static LeftSwitchesType Switches()
    {
        return {gouraud, textures, rasterising, alphaMasking, textureFiltering, hardware3D, fogOfWar};
    }
    static void SetSwitches(const LeftSwitchesType& s)
    {
        gouraud = s.gouraud, textures = s.textures, rasterising = s.rasterising, alphaMasking = s.alphaMasking;
        textureFiltering = s.textureFiltering, hardware3D = s.hardware3D, fogOfWar = s.fogOfWar;
    }
    bool Is555() const { return GetParam().rasterFlags & RASTERLIB_555; }
    static u32 FrameCrc(const Canvas& canvas)
    {
        InitCrcTable();
        u32 crc = 0;
        // Picture row 0 starts one pitch into the memory, hence y + 1. Each row adds its 486 * 2 =
        // 972 bytes to the running value, which leaves the margins out of the checksum.
        for (i32 y = 0; y < canvas.height; y++)
            crc = UpdateCrc(crc, canvas.memory.data() + canvas.pitch * (y + 1), canvas.width * 2);
        return crc;
    }
    // A picture of the frame to look at when it differs.
    static void WritePicture(const Canvas& canvas, const std::string& name, bool is555)
    {
        std::string path = ::testing::TempDir() + name + ".ppm";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // The picture is only an aid, so failing to open it adds no failure of its own.
        if (!file)
            return;
        std::fprintf(file, "P6 %d %d 255\n", canvas.width, canvas.height);
        for (i32 y = 0; y < canvas.height; y++)
            for (i32 x = 0; x < canvas.width; x++) {
                u16 p = canvas.At(x, y);
                // Each channel is moved to the top of its byte: red 0x7C00 >> 7 and 0xF800 >> 8
                // both give 0xF8. The low bits stay 0, so full white is written slightly below
                // 255. The cast cuts blue to its byte.
                u8 rgb[3] = {(u8)(is555 ? (p >> 7 & 0xF8) : (p >> 8 & 0xF8)),
                             (u8)(is555 ? (p >> 2 & 0xF8) : (p >> 3 & 0xFC)), (u8)(p << 3)};
                std::fwrite(rgb, 1, 3, file);
            }
        std::fclose(file);
        std::printf("frame written to %s\n", path.c_str());
    }
};

TEST_P(LandscapeGoldenTest, TheCheckerboardDrawsTheSameFrameEveryTime)
{
    // Dithering, the random seed and the tile cache start from known values. They are not reset
    // between cameras, so keep the order of goldenCameras.
    dither = 1;
    visualRandomSeed = RANDOM_START_SEED;
    SeedTileTextureCache();
    for (const GoldenCameraType& camera : goldenCameras) {
        LookAt(camera.x, camera.y, camera.zoom, camera.pitch, camera.yaw);
        Canvas canvas(486, 480);
        // Pixels the ground leaves bare keep the fog colour. For the unfogged camera the count
        // must be 0, which also proves that the ground covers the whole view.
        canvas.Clear(fogColour);
        QueueFrame();
        drawFaceQueue(canvas.Bits(), canvas.pitch);
        EXPECT_TRUE(canvas.MarginsUntouched()) << camera.name;
        // Both tile colours show, and the fog colour where the ground fades.
        int fog = 0, light = 0, dark = 0;
        for (i32 y = 0; y < 480; y++)
            for (i32 x = 0; x < 486; x++) {
                u16 p = canvas.At(x, y);
                fog += p == fogColour;
                // A shade table has 256 colours per shade. Texture 0 is filled with colour 0 and
                // texture 1 with colour 2; their crosses, colours 1 and 3, are not counted.
                light += p == tiles[0].shadeTable[SHADE_UNSHADED * 256] || p == tiles[0].shadeTable[17 * 256];
                dark += p == tiles[1].shadeTable[SHADE_UNSHADED * 256 + 2] || p == tiles[1].shadeTable[17 * 256 + 2];
            }
        EXPECT_GT(light, 1000) << camera.name;
        EXPECT_GT(dark, 1000) << camera.name;
        EXPECT_EQ(fog > 0, camera.fogged) << camera.name;
        u32 crc = FrameCrc(canvas);
        u32 expected = Is555() ? camera.crc555 : camera.crc565;
        EXPECT_EQ(crc, expected) << camera.name << std::hex << " 0x" << crc;
        if (crc != expected)
            WritePicture(canvas, std::string("landscape-") + camera.name + (Is555() ? "-555" : "-565"), Is555());
        // The next camera's picture is a new frame, so tiles stamped by this one do not pass for
        // already drawn.
        framecount++;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LandscapeGoldenTest,
                         ::testing::Values(GoldenCaseType{RASTERLIB_16BIT, false},
                                           GoldenCaseType{RASTERLIB_16BIT | RASTERLIB_555, false},
                                           GoldenCaseType{RASTERLIB_16BIT, true},
                                           GoldenCaseType{RASTERLIB_16BIT | RASTERLIB_555, true}));

} // namespace
