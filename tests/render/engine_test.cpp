/*
 * Sets the engine up from object libraries in a scratch folder and checks what it builds from
 * them: team textures, troop frames, palettes, polygons, the view window and the flash overlay.
 * SetUp prepares memory, display, surface list, demo files, object store and face queue, but
 * leaves SetupEngine to the test. A test that wants other data replaces the demo libraries before
 * that call. Several tests then judge the result by the log, since most faults in the data are
 * reported without making the set-up fail.
 */
#include "session/globals.h"
#include "session/mode.h"
#include "mkdata/demomodels.h"
#include "mkdata/mkdata.h"
#include "mkdata/objectfiles.h"
#include "mkdata/texlibfiles.h"
#include "platform/dataroot.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "host/device3d.h"
#include "render/engine.h"
#include "render/flash.h"
#include "render/objload.h"
#include "render/qmt3d.h"
#include "render/renddevs.h"
#include "render/texlib.h"
#include "support/testsurface.h"
#include "ui/camera.h"
#include "world/level.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The 640x480 pair, the object store and the face queue, on a scratch root
// with the demo's object libraries and fonts; the engine is set up by the test.
struct EngineTest : DataRootTest {
    TestDisplay display;
    void SetUp() override
    {
        DataRootTest::SetUp();
        // The memory pool is made anew with 0x1400000 bytes, 20 MB, to hold whole object
        // libraries. It has to happen before anything below allocates from it.
        ShutdownMem();
        ASSERT_EQ(InitMem(0x1400000), 1);
        display.MakePrimaryPair(32);
        directDraw = display.object;
        initSurfaceList();
        playAreaWidth = 486;
        // The demo files go into the scratch root first; nothing reads the object libraries until
        // SetupEngine, so a test may still overwrite them.
        ASSERT_EQ(WriteDemoObjectTextures(root.path), 1);
        ASSERT_EQ(WriteDemoObjectLibrary(root.path), 1);
        ASSERT_EQ(WriteDemoFonts(root.path), 1);
        ASSERT_EQ(qmtInitObjects(), 1);
        ASSERT_EQ(SetupRasterLib(), 1);
        capture.reports.clear();
    }
    void TearDown() override
    {
        // The engine goes down first, then the object store and the devices it was built on, and
        // the surface list after them. This also runs when a test never set the engine up.
        ShutdownEngine();
        qmtShutdownObjects();
        ShutdownRendDevs();
        freeSurfaceList();
        // These globals outlive the fixture, so they return to their software defaults for the
        // next test.
        directDraw = nullptr;
        hardware3D = 0;
        renderDevice = RENDER_DEVICE_SOFTWARE;
        viewClearFrames = 0;
        flashLevel = 0;
        DataRootTest::TearDown();
    }
    // Replaces a library file in the scratch root. It has an effect only before SetupEngine, which
    // reads the file.
    void WriteLibrary(const char* name, const DemoTextureLibType& library)
    {
        std::vector<u8> file = MakeTextureLib(library);
        ASSERT_EQ(WriteDemoFile(root.path, name, file.data(), file.size()), 1);
    }
    // An empty list writes an object library without models, for tests that need only the textures
    // but a set-up that succeeds.
    void WriteModels(const std::vector<DemoModelType>& models)
    {
        std::vector<u8> file = MakeJpl(models);
        ASSERT_EQ(WriteDemoFile(root.path, "data/objects.jpl", file.data(), file.size()), 1);
    }
    // This overload would hide the base class's Logged(), which returns the whole log; the using
    // line below brings it back.
    bool Logged(const std::string& text) const { return Logged().find(text) != std::string::npos; }
    using DataRootTest::Logged;
};

// One frame of 8-bit texels, one byte each, all with the same palette index. Index 0 would make
// the frame transparent.
DemoTexFrameType Frame(i32 width, i32 height, u8 texel)
{
    return {width, height, std::vector<u8>((size_t)(width * height), texel)};
}

struct DeviceCase {
    u8 hardware;
    const char* library;
};

struct DemoEngineTest : EngineTest, ::testing::WithParamInterface<DeviceCase> {};

// Runs once for each device, with the library that device reads: 8-bit for software, 16-bit for
// hardware.
TEST_P(DemoEngineTest, TheDemoRootSetsTheEngineUpWithEveryTeamTextureTroopAndCursor)
{
    hardware3D = GetParam().hardware;
    if (hardware3D) {
        // The back buffer must carry the 3D capability and the host must offer a device before
        // InitRendDevs. The device is selected before SetupEngine, so the engine is built for it.
        backBuffer->caps |= HDDSCAPS_3DDEVICE;
        HostSetDevice3DAvailable(1);
        ASSERT_EQ(InitRendDevs(), 1);
        ASSERT_EQ(SelectRenderingDevice(RENDER_DEVICE_HARDWARE), 1);
    }
    ASSERT_EQ(SetupEngine(), 1) << Logged();
    EXPECT_TRUE(Logged(std::string("qmtLoadTextureLib: '") + GetParam().library));
    EXPECT_FALSE(Logged("ERROR")) << Logged();
    EXPECT_FALSE(Logged("Warning, teamtroops")) << Logged();
    // Starts at row 1, because the resolver returns a row number in place of a pointer and 0 there
    // means that nothing was found.
    for (int row = 1; row < TEAM_TEXTURE_ROWS; row++)
        for (int colour = 0; colour < TEAM_COLOURS; colour++)
            EXPECT_NE(teamTextures[row][colour], nullptr) << teamTextureNames[row][colour];
    for (int kind = 0; kind < TROOP_KINDS; kind++)
        for (int team = 0; team < TEAM_COLOURS; team++)
            for (int frame = 0; frame < TROOP_FRAMES; frame++)
                ASSERT_NE(teamtroops[kind][team][frame].texels, nullptr) << troopAnimNames[kind] << " " << team;
    for (TextureType* cursor : buildCursorTextures) {
        ASSERT_NE(cursor, nullptr);
        // Each entry points at the first of a run of frames, so [3] is the fourth frame of the
        // same cursor.
        EXPECT_EQ(cursor[3].wrapMask, 0x1F);
    }
    for (QmtFontType* font : {defaultFont, smallFont, smallFontGreen, smallFontRed})
        EXPECT_NE(font, nullptr);
    i32 width = 0, height = 0;
    GetViewSize(&width, &height);
    EXPECT_EQ(width, 486);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(viewSurface, backBuffer);
    EXPECT_EQ(cameraPitch, 25.0f);
    // paletteUsed holds one mark for each palette. The 8-bit library has to set some, while the
    // 16-bit one has colours in its texels and sets none.
    int palettes = 0;
    for (u8 used : paletteUsed)
        palettes += used;
    EXPECT_EQ(palettes > 0, !hardware3D) << "a 16-bit library copies no palette";
    // The host's setting is not part of the fixture's clean-up, so the test switches it off
    // itself.
    HostSetDevice3DAvailable(0);
}

INSTANTIATE_TEST_SUITE_P(Devices, DemoEngineTest,
                         ::testing::Values(DeviceCase{0, "data\\objects.tex"}, DeviceCase{1, "data\\objects_16.tex"}),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) {
                             return std::string(info.param.hardware ? "Hardware" : "Software");
                         });

// A team texture is returned as its row number cast to a pointer, anything else as a real pointer,
// and nothing as 0. Names match without regard to case or folder.
TEST_F(EngineTest, TheResolverFindsTeamTexturesByAnyNameThenPicturesThenAnimations)
{
    WriteLibrary("data/objects.tex", {8,
                                      {std::vector<u8>(768, 7)},
                                      {{"rotor.bmp", 0, {Frame(16, 8, 1)}},
                                       {"rotor.flc", 0, {Frame(32, 4, 1), Frame(32, 4, 1)}},
                                       {"wheel.bmp", 0, {Frame(16, 8, 1)}},
                                       {"wheel.flc", 0, {Frame(32, 4, 1)}},
                                       {"dust.flc", 0, {Frame(64, 2, 1)}},
                                       {"attack1_c.bmp", 0, {Frame(32, 32, 1)}}}});
    WriteModels({});
    ASSERT_EQ(SetupEngine(), 1);
    struct {
        const char* name;
        // The row number expected in place of a pointer, or 0 when the name is not a team texture.
        // It must be compared as a number and never followed.
        uintptr_t team;
        const char* texture;
        i32 width, height;
    } cases[] = {
        {"attack1_r", 4, nullptr, 32, 32}, // sized by the row's first variant
        {"ATTACK1_C", 4, nullptr, 32, 32}, {"models\\parts\\attack1_m", 4, nullptr, 32, 32},
        {"teamcat2", 2, nullptr, 0, 0}, // a row without its first variant: no size
        {"NULL", 0, nullptr, 0, 0},        {"wheel", 0, "wheel.bmp", 16, 8},
        {"rotor", 0, "rotor.flc", 32, 4},  {"LndCrftB", 0, nullptr, 0, 0},
        {"dust", 0, "dust.flc", 64, 2},    {"folder\\wheel", 0, "wheel.bmp", 16, 8},
        {"missing", 0, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        // Starts at 0 for each name, so a size from the name before can't pass for this one's.
        i32 width = 0, height = 0;
        TextureType* found = LoadObjectAnimTexture(c.name, &width, &height);
        if (c.texture)
            EXPECT_EQ(found, FindLibTexture(textureLib, c.texture)) << c.name;
        else
            EXPECT_EQ((uintptr_t)found, c.team) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
    // The table's NULL entries are placeholders and are not looked up, so they cause no error. A
    // real variant absent from the library is reported, yet the set-up goes on.
    EXPECT_FALSE(Logged("Could not find team texture 'NULL'"));
    EXPECT_TRUE(Logged("** ERROR: Could not find team texture 'attack1_r'\n"));
}

TEST_F(EngineTest, ATextureOnAPalettePastTheTwentyFourthIsRefused)
{
    // 25 palettes have indices 0 to 24. There are 24 slots, so 23 is the last usable index and 24
    // the first to be refused; only that one texture is left out.
    std::vector<std::vector<u8>> palettes(25, std::vector<u8>(768, 3));
    WriteLibrary("data/objects.tex",
                 {8, palettes, {{"early.bmp", 23, {Frame(16, 8, 1)}}, {"late.bmp", 24, {Frame(16, 8, 1)}}}});
    WriteModels({});
    ASSERT_EQ(SetupEngine(), 1);
    EXPECT_TRUE(Logged("LoadObjects: texture 'late.bmp' uses palette 24, past the last of 24; not loaded\n"))
        << Logged();
    EXPECT_TRUE(Logged("Highest palette index used = 23\n"));
    EXPECT_EQ(FindLibTexture(textureLib, "late.bmp"), nullptr);
    TextureType* early = FindLibTexture(textureLib, "early.bmp");
    ASSERT_NE(early, nullptr);
    // Textures of a palette use its shade table directly, so the pointers have to be the same and
    // not merely equal in content.
    EXPECT_EQ(early->shadeTable, textureCLUTs[23]);
    EXPECT_NE(textureCLUTs[23], nullptr);
}

// The first polygon repeats its texture 3 times across and 2 times down, the second does not
// repeat.
TEST_F(EngineTest, TiledPolygonsScaleTheirCornersAndKeyedTexturesMarkTheirPolygons)
{
    DemoModelType model;
    model.name = "tiles";
    model.vertices = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    model.polygons = {{"plain", 1, 1, 1, 0, 3, 2, {{0, 0.5f, 0.5f}, {1, 0.25f, 0.0f}, {2, 0, 0}}},
                      {"holes", 1, 1, 1, 0, 1, 1, {{0, 0.5f, 0.5f}, {2, 0.25f, 0.0f}, {3, 0, 0}}}};
    SortAllPolygons(model);
    WriteModels({model});
    DemoTexFrameType holes = Frame(32, 16, 5);
    // A single texel of index 0 is enough for a texture to count as keyed, which marks the
    // polygons that use it as transparent.
    holes.texels[40] = 0;
    WriteLibrary("data/objects.tex",
                 {8, {std::vector<u8>(768, 9)}, {{"plain.bmp", 0, {Frame(32, 16, 5)}}, {"holes.bmp", 0, {holes}}}});
    ASSERT_EQ(SetupEngine(), 1);
    QmtObjectType* object = qmtFindObject("tiles");
    ASSERT_NE(object, nullptr);
    const QmtPolyType& tiled = object->polygons[0];
    // Both repeats share one byte, the one down in the high four bits and the one across in the
    // low: 2 and 3 give 0x23.
    EXPECT_EQ(tiled.tile, 0x23);
    // The corner at 0.5 is stored as 128 of 255. Whole-number division gives 32 * 128 / 255 = 16,
    // then times 3 makes 48; v is 16 * 128 / 255 = 8, times 2 makes 16. Dividing after the repeat
    // could give a different last digit.
    EXPECT_EQ(tiled.vertices[0].u, (u16)((32 * 128 / 255) * 3));
    EXPECT_EQ(tiled.vertices[0].v, (u16)((16 * 128 / 255) * 2));
    // Width 32 less one, so that masking u wraps it. The texture that is not repeated keeps 0.
    EXPECT_EQ(tiled.texture->wrapMask, 31);
    EXPECT_FALSE(tiled.flags & QMTPOLY_TRANSPARENT);
    const QmtPolyType& keyed = object->polygons[1];
    EXPECT_EQ(keyed.texture->wrapMask, 0);
    EXPECT_TRUE(keyed.flags & QMTPOLY_TRANSPARENT);
}

// The frames come from infant.flc, but their colours come from the bitmap for the team colour,
// which uses palette 1. Frames past the third stay without texels, and users of the table have to
// check for that.
TEST_F(EngineTest, ATroopSourceOfFewFramesFillsOnlyThoseFrames)
{
    WriteLibrary("data/objects.tex", {8,
                                      {std::vector<u8>(768, 1), std::vector<u8>(768, 2)},
                                      {{"infant.flc", 0, {Frame(16, 32, 4), Frame(16, 32, 4), Frame(16, 32, 4)}},
                                       {"human_b.bmp", 1, {Frame(8, 8, 1)}}}});
    WriteModels({});
    ASSERT_EQ(SetupEngine(), 1);
    TextureType* palette = FindLibTexture(textureLib, "human_b.bmp");
    ASSERT_NE(palette, nullptr);
    for (int frame = 0; frame < TROOP_FRAMES; frame++) {
        EXPECT_EQ(teamtroops[0][0][frame].texels != nullptr, frame < 3) << frame;
        if (frame < 3) {
            EXPECT_EQ(teamtroops[0][0][frame].shadeTable, palette->shadeTable);
        }
    }
    // Without its bitmap a colour gets no frames at all, though the animation itself is there.
    EXPECT_EQ(teamtroops[0][1][0].texels, nullptr) << "no second colour bitmap";
}

TEST_F(EngineTest, AMissingLibraryFailsTheSetUp)
{
    std::remove((root.path + "/data/objects.jpl").c_str());
    EXPECT_EQ(SetupEngine(), 0);
    EXPECT_TRUE(Logged("LoadObjects: qmtLoadOBL failure\n"));
    std::remove((root.path + "/data/objects.tex").c_str());
    // The failed attempt is shut down and the raster library set up again before the next one. Now
    // both files are gone, and the log names the texture library's failure.
    ShutdownEngine();
    ASSERT_EQ(SetupRasterLib(), 1);
    EXPECT_EQ(SetupEngine(), 0);
    EXPECT_TRUE(Logged("LoadObjects: qmtLoadTextureLib failure\n"));
}

// Sizes are cut to 486 x 480. The expected left edge fits 486 / 2 - width / 2 with each half cut
// to a whole number, so widths 200 and 201 both give 143. Right and bottom are inclusive: 143 +
// 200 - 1 = 342. The centre is the mean of the edges, (143 + 342) / 2 = 242.
TEST_F(EngineTest, TheViewSizeIsClampedAndCentredInThePlayArea)
{
    struct {
        i32 width, height;
        ViewRectType rect;
        i32 centreX, centreY;
    } cases[] = {
        {1000, 1000, {0, 0, 485, 479}, 242, 239},
        {486, 480, {0, 0, 485, 479}, 242, 239},
        {200, 100, {143, 190, 342, 289}, 242, 239},
        {201, 101, {143, 190, 343, 290}, 243, 240},
    };
    for (const auto& c : cases) {
        // Cleared first, so that the 2 below must come from this call.
        viewClearFrames = 0;
        SetViewSize(c.width, c.height);
        i32 width, height;
        GetViewSize(&width, &height);
        EXPECT_EQ(width, std::min(c.width, 486));
        EXPECT_EQ(height, std::min(c.height, 480));
        EXPECT_EQ(viewRect.left, c.rect.left) << c.width;
        EXPECT_EQ(viewRect.top, c.rect.top) << c.width;
        EXPECT_EQ(viewRect.right, c.rect.right) << c.width;
        EXPECT_EQ(viewRect.bottom, c.rect.bottom) << c.width;
        EXPECT_EQ(screenWindow.right, viewRect.right);
        EXPECT_EQ(viewCentreX, c.centreX);
        EXPECT_EQ(viewCentreY, c.centreY);
        EXPECT_EQ(viewClearFrames, 2);
    }
    SetViewSize(486, 480);
}

// With a view 200 wide the window starts at x = 143, so x = 5 lies in the border, 242 in the view
// and 600 past the play area in the sidebar.
TEST_F(EngineTest, ClearingTheViewFillsTheWindowAndBlacksOutOnlyRealBorders)
{
    fogColour = 0x1234;
    struct {
        i32 width, fill, device;
        u16 centre, border;
    } cases[] = {
        {486, 1, RENDER_DEVICE_SOFTWARE, 0x1234, 0x1234}, // full size: no border to fill
        {200, 1, RENDER_DEVICE_SOFTWARE, 0x1234, 0x0000},
        {200, 0, RENDER_DEVICE_SOFTWARE, 0x7777, 0x7777},
        {200, 1, RENDER_DEVICE_HARDWARE, 0x7777, 0x7777},
    };
    for (const auto& c : cases) {
        // Paints everything with a marker colour first; a pixel that still has it was not written
        // by ClearViewWindow.
        vbkFillSurface(backBuffer, 0x7777, -1, -1, -1, -1);
        SetViewSize(c.width, 480);
        // Only the global is changed and no device is selected. Under the hardware device the call
        // has to leave the back buffer's pixels alone.
        renderDevice = c.device;
        ClearViewWindow(c.fill);
        EXPECT_EQ(Pixel16(backBuffer, 242, 240), c.centre) << c.width << " " << c.fill;
        EXPECT_EQ(Pixel16(backBuffer, 5, 240), c.border) << c.width << " " << c.fill;
        EXPECT_EQ(Pixel16(backBuffer, 600, 240), 0x7777) << "the sidebar is not touched";
    }
    renderDevice = RENDER_DEVICE_SOFTWARE;
    SetViewSize(486, 480);
}

// The flash level is the blend value up to 255, the most that counts as opaque; 256 and 300 both
// stay at 255 and do not wrap round to a faint flash.
TEST_F(EngineTest, TheFlashOverlayCoversTheViewLastAndNeverBlendsPastOpaque)
{
    struct {
        i32 level;
        u32 blend;
    } cases[] = {{100, 100}, {256, 255}, {300, 255}};
    for (const auto& c : cases) {
        resetFaceQueue(0, 0, 486, 480);
        flashLevel = c.level;
        DrawFlashOverlay();
        ASSERT_EQ(getFaceCount(), 1u);
        RasterFaceType* face = getFaceQueueBase()->next;
        // The highest 16-bit key, which puts the overlay after all other faces of the frame.
        EXPECT_EQ(face->depthKey, 0xFFFF);
        EXPECT_EQ(face->flags & ~RASTER_INSIDE, RASTER_TWOSIDED | RASTER_TRANSLUCENT);
        // All bits set is white in either display layout; the face has no texture, so v is its
        // colour.
        EXPECT_EQ(face->vertices[0].v, 0xFFFF);
        EXPECT_EQ(face->vertices[0].colourWord, c.blend) << c.level;
        // The corner is the last pixel of the view, 486 - 1 and 480 - 1, as the view's edges are
        // inclusive.
        EXPECT_EQ(face->vertices[2].x, 485);
        EXPECT_EQ(face->vertices[2].y, 479);
    }
}

} // namespace
