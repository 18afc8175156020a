#include "session/globals.h"
#include "game/handover.h"
#include "world/units.h"
#include "orders/globaleffects.h"
#include "session/mode.h"
#include "host/display.h"
#include "platform/utils.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "session/camera.h"
#include "render/lscape.h"
#include "render/renddevs.h"
#include "support/demoview.h"
#include "game/gamethread.h"
#include "ui/camera.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/cursor.h"
#include "ui/scroll.h"
#include "ui/selection.h"
#include "world/boundary.h"
#include "world/fog.h"
#include "world/level.h"
#include "world/scenery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct LevelViewTest : ::testing::TestWithParam<int> {};

// The demo map's start, drawn twice, is the same both times and the same
// as the frame reviewed by eye, on each device.
TEST_P(LevelViewTest, TheDemoMapsStartIsDrawnTheSameFromRunToRun)
{
    int hardware = GetParam();
    const u32 golden[2] = {0x5E41F52Cu, 0x2F363E0Au};
    DemoViewType demo;
    ASSERT_EQ(demo.Start(hardware), 1);
    // The units' display copies, which the fog of war follows.
    SnapshotDisplayState();
    PublishDisplayState();
    std::vector<u16> first = DrawDemoView();
    std::vector<u16> second = DrawDemoView();
    demo.Stop();
    ASSERT_EQ(first.size(), (size_t)VIEW_MAX_WIDTH * VIEW_MAX_HEIGHT);
    EXPECT_EQ(first, second);
    DumpDemoView(first, hardware ? "view_hardware" : "view_software");
    EXPECT_EQ(CrcOfView(first), golden[hardware]) << std::hex << CrcOfView(first);
}

INSTANTIATE_TEST_SUITE_P(Devices, LevelViewTest, ::testing::Values(0, 1));

enum FogCase { FOG_CASE_SEEN, FOG_CASE_EXPLORED, FOG_CASE_UNEXPLORED, FOG_CASE_COUNT };

// With no unit giving sight, the ground round the view centre as it is
// seen now, seen before, or never seen.
void SetViewFog(FogCase fogCase)
{
    displayUnitCount = 0;
    displayGlobalEffectCount = 0;
    std::memset(fogState, FOG_UNEXPLORED, LevelVertexCount());
    std::memset(specialVisibility, 0, LevelVertexCount());
    if (fogCase == FOG_CASE_UNEXPLORED)
        return;
    RevealMapArea(pickedMapPoint.x, pickedMapPoint.y, 24);
    gframecount = 8;
    for (int step = 0; fogCase == FOG_CASE_EXPLORED && step < 7; step++)
        UpdateVisibility();
    gframecount = 9;
}

struct FogViewTest : ::testing::TestWithParam<int> {};

// The demo map's start under each fog, with and without its scenery: the
// scenery shows, dimmed where explored, and nothing shows on unexplored
// ground.
TEST_P(FogViewTest, TheSceneryAndTheGroundFollowTheFog)
{
    int hardware = GetParam();
    const u32 golden[2][FOG_CASE_COUNT] = {{0x85EA1799u, 0xFE59EEC9u, 0xE2180F08u},
                                           {0x1BBCA26Au, 0x0805910Bu, 0xE2180F08u}};
    const char* names[FOG_CASE_COUNT] = {"seen", "explored", "unexplored"};
    DemoViewType demo;
    ASSERT_EQ(demo.Start(hardware), 1);
    DrawDemoView(); // finds the view centre
    std::vector<u16> views[FOG_CASE_COUNT], bare[FOG_CASE_COUNT];
    for (int fogCase = 0; fogCase < FOG_CASE_COUNT; fogCase++) {
        SetViewFog((FogCase)fogCase);
        views[fogCase] = DrawDemoView();
    }
    FreeScenery();
    InitSceneryTypes();
    for (int fogCase = 0; fogCase < FOG_CASE_COUNT; fogCase++) {
        SetViewFog((FogCase)fogCase);
        bare[fogCase] = DrawDemoView();
    }
    demo.Stop();
    EXPECT_NE(views[FOG_CASE_SEEN], bare[FOG_CASE_SEEN]);
    EXPECT_NE(views[FOG_CASE_EXPLORED], bare[FOG_CASE_EXPLORED]);
    EXPECT_NE(views[FOG_CASE_SEEN], views[FOG_CASE_EXPLORED]);
    EXPECT_EQ(views[FOG_CASE_UNEXPLORED], bare[FOG_CASE_UNEXPLORED]);
    for (u16 pixel : views[FOG_CASE_UNEXPLORED])
        ASSERT_EQ(pixel, fogColour);
    for (int fogCase = 0; fogCase < FOG_CASE_COUNT; fogCase++) {
        DumpDemoView(views[fogCase],
                     (std::string(hardware ? "fog_hardware_" : "fog_software_") + names[fogCase]).c_str());
        EXPECT_EQ(CrcOfView(views[fogCase]), golden[hardware][fogCase])
            << names[fogCase] << " " << std::hex << CrcOfView(views[fogCase]);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, FogViewTest, ::testing::Values(0, 1));

u16 BackPixel(i32 x, i32 y)
{
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    if (HostLockSurface(backBuffer, nullptr, &desc, HDDLOCK_WAIT) != HDD_OK)
        return 0;
    u16 pixel = ((const u16*)((const u8*)desc.surface + y * desc.pitch))[x];
    HostUnlockSurface(backBuffer);
    return pixel;
}

TEST(LevelViewFrameTest, TheShakeMovesTheCentreAndTheBandIsDrawnOnlyOnShownFrames)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    struct {
        i32 shake;
        i32 centreX, centreY; // before the frame
        i32 minX, maxX, minY, maxY;
    } cases[] = {
        {0, 7, 9, 7, 7, 9, 9},         // no shake: the centre is not touched
        {1, 7, 9, 242, 242, 239, 239}, // the last frame of a shake: the exact centre
        {6, 0, 0, 242 - 3, 242 + 3, 239 - 3, 239 + 3},
    };
    for (const auto& c : cases) {
        screenShake = c.shake;
        viewCentreX = c.centreX, viewCentreY = c.centreY;
        PlotLevelView();
        EXPECT_GE(viewCentreX, c.minX) << c.shake;
        EXPECT_LE(viewCentreX, c.maxX) << c.shake;
        EXPECT_GE(viewCentreY, c.minY) << c.shake;
        EXPECT_LE(viewCentreY, c.maxY) << c.shake;
        EXPECT_EQ(screenShake, c.shake ? c.shake - 1 : 0);
    }
    screenShake = 0;
    viewCentreX = 242, viewCentreY = 239;
    bandActive = 1;
    bandRect[0] = 100, bandRect[1] = 100, bandRect[2] = 200, bandRect[3] = 150;
    for (u8 shown : {1, 0}) {
        interfaceShown = shown;
        PlotLevelView();
        EXPECT_EQ(BackPixel(150, 100) == 0x94B2, shown == 1) << (int)shown;
    }
    bandActive = 0;
    interfaceShown = 1;
    demo.Stop();
}

struct CallbackSeenType {
    int calls;
    u16 centre;
};

void SeeCentre(u16* bits, i32 pitch, void* context)
{
    CallbackSeenType* seen = (CallbackSeenType*)context;
    seen->calls++;
    seen->centre = *(u16*)((u8*)bits + 400 * pitch + 243 * 2);
}

// The briefing's free-eye view: everything visible, drawn in software into
// its own surface, the camera's heading kept.
TEST(LevelViewFrameTest, TheFreeEyeViewDrawsTheTerrainIntoItsSurface)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    HostSurfaceType* surface = nullptr;
    ASSERT_TRUE(MakeVanillaSurface(486, 480, &surface, "Fly-through", 0, 0, nullptr, 0));
    i32 yaw = cameraYaw = 100;
    float x = (float)(level.width * 512), y = (float)(level.height * 512);
    CallbackSeenType seen = {};
    PlotSpecialLevelView(surface, x - 3000.0f, y - 3000.0f, 2500.0f, x, y, 0.0f, SeeCentre, &seen);
    EXPECT_EQ(cameraYaw, yaw);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_NE(seen.centre, fogColour) << "the ground in front of the eye is drawn";
    EXPECT_EQ(std::count(fogState, fogState + LevelVertexCount(), FOG_VISIBLE), (long)LevelVertexCount());
    releaseSurface(surface);
    demo.Stop();
}

// The boundary overlay in the level view of the demo mission, on either
// device: white lines over the picture, nothing else changed.
struct BoundaryViewTest : ::testing::TestWithParam<int> {
    void TearDown() override { boundaryDisplayClass = 0; }
};

TEST_P(BoundaryViewTest, TheSwitchAddsWhiteLinesToTheViewAndChangesNothingElse)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(GetParam()), 1);
    SnapshotDisplayState();
    PublishDisplayState();
    boundaryDisplayClass = 0;
    std::vector<u16> plain = DrawSteadyDemoView();
    i32 classesSeen = 0;
    for (i8 shown = 1; shown <= MOVEMENT_CLASS_COUNT; shown++) {
        SCOPED_TRACE((int)shown);
        boundaryDisplayClass = shown;
        std::vector<u16> lined = DrawSteadyDemoView();
        ASSERT_EQ(lined.size(), plain.size());
        i32 changed = 0, white = 0;
        for (size_t i = 0; i < plain.size(); i++) {
            if (lined[i] == plain[i])
                continue;
            changed++;
            white += lined[i] == 0xFFFF;
        }
        EXPECT_EQ(white, changed) << "every pixel the overlay changes is white";
        classesSeen += changed > 0;
        if (shown == 1)
            DumpDemoView(lined, GetParam() ? "boundaries-3d" : "boundaries");
    }
    EXPECT_GT(classesSeen, 0) << "the demo map's boundaries lie in the view";
    boundaryDisplayClass = 0;
    EXPECT_EQ(DrawSteadyDemoView(), plain) << "switched off again, the view is as it was";
    demo.Stop();
}

INSTANTIATE_TEST_SUITE_P(Devices, BoundaryViewTest, ::testing::Values(0, 1));

} // namespace

namespace {

struct EdgeViewTest : ::testing::TestWithParam<int> {};

std::string ReadLog(const std::string& root)
{
    std::ifstream file(root + "/debug.log", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// How far the view-centre line's ground point lies from the map's edges.
i32 DistanceToNearestEdge(const MapPointType& point)
{
    i32 right = level.width * 1024 - 1 - point.x, bottom = level.height * 1024 - 1 - point.y;
    return std::min(std::min(point.x, right), std::min(point.y, bottom));
}

struct CameraSpotType {
    i32 x, y;
};

// The longest way to an edge from the demo's start takes 48 steps; the
// frames drawn take in the last full steps, the one cut short at the edge
// and the one that stays there.
enum : int { MOST_SCROLL_STEPS = 80, DRAWN_STEPS = 4 };

// The camera's places from where it stands, one after each scroll step, up
// to the step that leaves it where it was: from there every step repeats
// that one. Where the camera goes depends on no drawn frame, so its way is
// found without drawing.
std::vector<CameraSpotType> ScrollUntilTheCameraRests()
{
    std::vector<CameraSpotType> way = {{cameraX, cameraY}};
    while (way.size() < MOST_SCROLL_STEPS) {
        ScrollView();
        way.push_back({cameraX, cameraY});
        if (way[way.size() - 2].x == cameraX && way[way.size() - 2].y == cameraY)
            break;
    }
    return way;
}

// The arrow keys held towards each edge and corner, at two headings, until
// the view stops; from a few steps before it reaches the edge, a frame is
// drawn after each step as the running mode does: the view stops with its
// centre on the ground at the map's edge, and ground fills a good part of
// the view.
TEST_P(EdgeViewTest, ScrollingToEachEdgeAndCornerKeepsTheMapsEdgeInView)
{
    int hardware = GetParam();
    DemoViewType demo;
    demo.debug = 1;
    ASSERT_EQ(demo.Start(hardware), 1);
    std::fill(fogState, fogState + LevelVertexCount(), FOG_VISIBLE);
    i32 startX = cameraX, startY = cameraY;
    // As the running mode sets it on its second frame.
    cameraZ = (level.minHeight + level.maxHeight) >> 1;
    scrollSpeed = 496;
    mouse.x = mouse.clipRight / 2, mouse.y = mouse.clipBottom / 2;
    struct {
        const char* name;
        std::vector<u32> keys;
    } edges[] = {
        {"north", {VKEY_UP}},
        {"south", {VKEY_DOWN}},
        {"west", {VKEY_LEFT}},
        {"east", {VKEY_RIGHT}},
        {"north-west", {VKEY_UP, VKEY_LEFT}},
        {"north-east", {VKEY_UP, VKEY_RIGHT}},
        {"south-west", {VKEY_DOWN, VKEY_LEFT}},
        {"south-east", {VKEY_DOWN, VKEY_RIGHT}},
    };
    for (i32 yaw : {0, 180}) {
        for (const auto& e : edges) {
            cameraX = startX, cameraY = startY, cameraYaw = yaw;
            cameraMovedFrame = 2;
            ClearKeyStates();
            for (u32 key : e.keys)
                keyState[key] = KEY_HELD;
            std::vector<CameraSpotType> way = ScrollUntilTheCameraRests();
            ASSERT_LT(way.size(), (size_t)MOST_SCROLL_STEPS) << e.name << " heading " << yaw << ": the view stops";
            std::size_t steps = way.size() - 1, first = steps > DRAWN_STEPS ? steps - DRAWN_STEPS : 0;
            cameraX = way[first].x, cameraY = way[first].y;
            cameraMovedFrame = 2;
            std::size_t logged = ReadLog(demo.root).size();
            std::vector<u16> view;
            for (std::size_t step = first; step < steps; step++) {
                ScrollView();
                view = DrawDemoView();
                EXPECT_EQ(cameraX, way[step + 1].x) << "the frames drawn change the camera's way";
                EXPECT_EQ(cameraY, way[step + 1].y) << "the frames drawn change the camera's way";
            }
            ClearKeyStates();
            long ground = std::count_if(view.begin(), view.end(), [](u16 p) { return p != fogColour && p != 0; });
            char name[64];
            std::snprintf(name, sizeof name, "edge_%s_%d_%d", e.name, (int)yaw, hardware);
            DumpDemoView(view, name);
            std::string what = std::string(e.name) + " heading " + std::to_string(yaw);
            EXPECT_EQ(ReadLog(demo.root).find("ProjectMapPoint failed", logged), std::string::npos) << what;
            EXPECT_LT(DistanceToNearestEdge(pickedMapPoint), 3 * 1024) << what;
            EXPECT_GT(ground, (long)view.size() / 5) << what;
        }
    }
    demo.Stop();
}

INSTANTIATE_TEST_SUITE_P(Devices, EdgeViewTest, ::testing::Values(0, 1));

} // namespace
