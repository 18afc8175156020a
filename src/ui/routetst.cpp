/*
 * Paints a route-finding test page into the back buffer and turns mouse presses on it into end
 * points, a movement class or timed searches. InitRouteTest sets the defaults and the colour
 * table, then ShowRouteTestPanel picks the map scale and creates the map surface and font that the
 * drawing code relies on. From then on routeTest is the link between input and output:
 * RouteTestMouse changes it and ShowRouteTestFrame draws from it. The route on show takes another
 * path, copied in by StoreRouteForDisplay and read by DrawStoredRoute under one mutex.
 * CloseRouteTest gives the surface and font back.
 */
#include "ui/routetst.h"

#include "session/globals.h"
#include "session/mode.h"
#include "host/clock.h"
#include "host/display.h"
#include "host/systext.h"
#include "platform/debug.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbksurface.h"
#include "render/engine.h"
#include "unitinfo/unittypes.h"
#include "world/boundary.h"
#include "world/buildbound.h"
#include "world/collide.h"
#include "world/collidetest.h"
#include "world/level.h"
#include "world/units.h"
#include "world/vecroute.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

RouteTestType routeTest;
u16 terrainColours[TERRAIN_CLASS_COUNT];

// A unit that exists for the timed searches alone; RunTimedTest gives it the type that stands for
// the chosen class.
static UnitType testUnit;
// Owned here: created by ShowRouteTestPanel and null again after ReleaseMapSurface, which is how
// MakeMapSurface and ShowRTDisplay know there is no map image to use.
static HostSurfaceType* routeMapSurface;
static HostFontType* routeFont;

// The stored route: written by the game thread, drawn by the window thread.
// It outlives the level's pool blocks, so it is kept outside the pool.
static std::mutex storedRouteMutex;
static std::vector<WaypointType> storedRoute;

static const char* const terrainNames[TERRAIN_CLASS_COUNT] = {
    "Concrete", "Deep Water", "Forest", "Grassland", "Ice", "Rock", "Sand", "Shallows", "Snow", "Swamp",
};
// Both colour tables are indexed by terrain class in the order of terrainNames, so a new class
// needs an entry at the same place in all three.
static const u16 terrainColours555[TERRAIN_CLASS_COUNT] = {0x4210, 0x0891, 0x08E1, 0x1222, 0x4B39,
                                                           0x5A4F, 0x6620, 0x1214, 0x6739, 0x3D67};
static const u16 terrainColours565[TERRAIN_CLASS_COUNT] = {0x8410, 0x1111, 0x11E1, 0x2462, 0x9659,
                                                           0xB4AF, 0xCC60, 0x2414, 0xCE59, 0x7AC7};

static const char* const classNames[ROUTE_TEST_CLASSES] = {"Heavy Grnd", "Light Grnd", "Hover",
                                                           "Large Ship", "Small Ship", "Troop"};
// Indexed like classNames and level.boundaries by routeTest.chosenClass; the three orders must
// agree, or a search would run for another class than the one highlighted.
static const u8 classUnitTypes[ROUTE_TEST_CLASSES] = {3, 1, 4, 16, 14, 25};

enum : i32 {
    MAP_RIGHT = ROUTE_TEST_MAP_LEFT + ROUTE_TEST_MAP_SIZE,
    LEGEND_LEFT = 399,
    LEGEND_TOP = 7,
    LEGEND_STEP = 14,
    BUTTON_LEFT = 398,
    BUTTON_RIGHT = 478,
    BUTTON_TOP = 156,
    READOUT_LEFT = 398,
    READOUT_TOP = 260,
    READOUT_RIGHT = 472,
    READOUT_BOTTOM = 360,
    // Text colours carry red in the low byte, unlike the 16-bit pixel values written to the
    // surfaces.
    TEXT_WHITE = 0x00FFFFFF,
    TEXT_RED = 0x000000FF,
    FONT_HEIGHT = 14,
    FONT_WEIGHT = 400,
};

int InitRouteTest()
{
    // Start at half tile 10,10 and end at 80,80, which is tile 5,5 to tile 40,40, with class 0 and
    // scale 6. The scale is replaced when the panel opens.
    routeTest = RouteTestType{10, 10, 80, 80, 0, 6, 0, 0};
    testUnit = UnitType{};
    testUnit.guid = ROUTE_TEST_UNIT_GUID;
    testUnit.type = UTYPE_BATSHPB;
    testUnit.waypointIndex = -1;
    // rgb555 must already be settled here: the table is chosen once, and the map and the legend
    // both read the copy.
    std::memcpy(terrainColours, rgb555 ? terrainColours555 : terrainColours565, sizeof(terrainColours));
    return 1;
}

static void ReleaseMapSurface()
{
    if (routeMapSurface)
        releaseSurface(routeMapSurface);
    routeMapSurface = nullptr;
}

void ShutdownRouteTest()
{
    {
        std::lock_guard<std::mutex> lock(storedRouteMutex);
        storedRoute.clear();
    }
    ReleaseMapSurface();
    HostDeleteFont(routeFont);
    routeFont = nullptr;
}

void StoreRouteForDisplay(const UnitType* unit)
{
    // The waypoints are copied under the lock, so the drawing side never follows the unit's own
    // pointer. A unit without a route leaves the stored one empty, which removes the old lines
    // from the page.
    std::lock_guard<std::mutex> lock(storedRouteMutex);
    storedRoute.clear();
    if (unit->waypointCount > 0 && unit->waypoints)
        storedRoute.assign(unit->waypoints, unit->waypoints + unit->waypointCount);
}

// Returns the full count even when fewer waypoints fit: with 40 stored and a size of 16, 16 are
// copied and 40 is returned, so the caller must bound its own loop. A null buffer just asks for
// the count.
i32 CopyStoredRoute(WaypointType* into, i32 size)
{
    std::lock_guard<std::mutex> lock(storedRouteMutex);
    i32 count = (i32)storedRoute.size();
    if (into)
        std::copy_n(storedRoute.begin(), std::min(size, count), into);
    return count;
}

u16 TerrainColour(i32 terrainClass)
{
    return terrainClass >= 0 && terrainClass < TERRAIN_CLASS_COUNT ? terrainColours[terrainClass] : 0;
}

// Does no clipping: the caller must keep the whole scale by scale block inside the locked surface.
// The pitch counts pixels, not bytes.
void FillMapBlock(u16* pixels, i32 pitch, i32 x, i32 y, u16 colour)
{
    for (i32 row = 0; row < routeTest.scale; row++)
        std::fill_n(pixels + (i64)(y + row) * pitch + x, routeTest.scale, colour);
}

// A locked surface's pixels and pitch in pixels; null on failure, logged
// under the caller's name.
static u16* LockPixels(HostSurfaceType* surface, i32* pitch, const char* caller)
{
    // A non-null result leaves the surface locked, and the caller must unlock it. The descriptor's
    // pitch is in bytes and is halved for 16-bit pixels, so 1600 bytes become 800 pixels.
    HostSurfaceDescType desc = {};
    desc.size = sizeof(desc);
    i32 result = HostLockSurface(surface, nullptr, &desc, 0);
    if (result != 0) {
        DebugPrintf("%s: Lock failed '%s'\n", caller, vbkErrorString(result));
        return nullptr;
    }
    *pitch = desc.pitch / 2;
    return (u16*)desc.surface;
}

void MakeMapSurface()
{
    if (!routeMapSurface || !level.tiles)
        return;
    i32 pitch;
    u16* pixels = LockPixels(routeMapSurface, &pitch, "MakeMapSurface");
    if (!pixels)
        return;
    // The number of tiles that fit along one side: 384 / 3 = 128 at the smallest scale. Tiles past
    // it are left out, which keeps FillMapBlock inside the surface.
    i32 side = ROUTE_TEST_MAP_SIZE / routeTest.scale;
    for (i32 y = 0; y < level.height && y < side; y++)
        for (i32 x = 0; x < level.width && x < side; x++)
            FillMapBlock(pixels, pitch, x * routeTest.scale, y * routeTest.scale,
                         TerrainColour(level.tiles[(i64)y * level.width + x].terrainClass));
    HostUnlockSurface(routeMapSurface);
}

static void WriteText(HostDCType* dc, i32 x, i32 y, u32 colour, const char* text)
{
    HostSetTextColour(dc, colour);
    HostTextOut(dc, x, y, text);
}

static HostDCType* BackBufferText()
{
    // Null without a back buffer, a font or a device context, and then there is nothing to
    // release. Otherwise the caller must hand the context back with HostReleaseDC.
    HostDCType* dc = backBuffer && routeFont ? HostGetDC(backBuffer) : nullptr;
    if (!dc)
        return nullptr;
    HostSelectFont(dc, routeFont);
    HostSetBkMode(dc, HBK_TRANSPARENT);
    return dc;
}

void ShowRouteTestButtons()
{
    if (!backBuffer)
        return;
    HostWaitForVerticalBlank();
    for (i32 i = 0; i < TERRAIN_CLASS_COUNT; i++) {
        i32 top = LEGEND_TOP + LEGEND_STEP * i;
        // The black 12-pixel square goes down first, and the 10-pixel colour square over it leaves
        // a one-pixel border. The names beside the squares are not redrawn here;
        // ShowRouteTestPanel writes them once.
        vbkFillSurface(backBuffer, 0, LEGEND_LEFT, top, LEGEND_LEFT + 12, top + 12);
        vbkFillSurface(backBuffer, terrainColours[i], LEGEND_LEFT + 1, top + 1, LEGEND_LEFT + 11, top + 11);
    }
    HostDCType* dc = BackBufferText();
    if (!dc)
        return;
    for (i32 i = 0; i < ROUTE_TEST_CLASSES; i++)
        WriteText(dc, BUTTON_LEFT + 2, BUTTON_TOP + LEGEND_STEP * i, i == routeTest.chosenClass ? TEXT_RED : TEXT_WHITE,
                  classNames[i]);
    HostReleaseDC(dc);
}

// Lines clipped to the play area of the locked back buffer.
struct RouteCanvasType {
    u16* pixels;
    i32 pitch;
};

static void PlotPoint(const RouteCanvasType& canvas, i32 x, i32 y, u16 colour)
{
    // Clips pixel by pixel, so lines and markers may start or end anywhere outside the play area
    // without writing beyond it.
    if (x >= 0 && y >= 0 && x < playAreaWidth && y < screenHeight)
        canvas.pixels[(i64)y * canvas.pitch + x] = colour;
}

static void DrawClippedLine(const RouteCanvasType& canvas, i32 x0, i32 y0, i32 x1, i32 y1, u16 colour)
{
    // Bresenham's line for all directions, with dy kept negative so that one error term serves
    // both axes. From 0,0 to 2,1 the error starts at 2 - 1 = 1 and the points are 0,0, then 1,1,
    // then 2,1.
    i32 dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    i32 sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, error = dx + dy;
    for (;;) {
        PlotPoint(canvas, x0, y0, colour);
        if (x0 == x1 && y0 == y1)
            return;
        // Both tests use the error as it was before this step; reading it again after the x move
        // would bend the line.
        i32 twice = 2 * error;
        if (twice >= dy)
            error += dy, x0 += sx;
        if (twice <= dx)
            error += dx, y0 += sy;
    }
}

static i32 MapToPixel(float world)
{
    // A tile is 1024 world units, so at scale 6 a pixel covers about 170.7 of them: world 7200
    // gives 42, plus the margin of 8 makes 50. The upper end is capped at pixel 391, the map's
    // last; the lower end is left to PlotPoint.
    i32 pixel = (i32)(world / (1024.0f / (float)routeTest.scale));
    return std::min(pixel, ROUTE_TEST_MAP_SIZE - 1) + ROUTE_TEST_MAP_LEFT;
}

static void DrawPolygon(const RouteCanvasType& canvas, const BoundaryListType* polygon, u16 white)
{
    for (i32 i = 0; i < polygon->vertexCount; i++) {
        const BoundaryVertexType& a = polygon->vertices[i];
        // The remainder joins the last vertex to the first. An empty polygon never gets here, so
        // there is no division by zero.
        const BoundaryVertexType& b = polygon->vertices[(i + 1) % polygon->vertexCount];
        i32 ax = MapToPixel(a.x), ay = MapToPixel(a.y);
        DrawClippedLine(canvas, ax, ay, MapToPixel(b.x), MapToPixel(b.y), white);
        // A short stroke shows the vertex's direction. It is added in screen pixels, not scaled
        // with the map, and loses its fraction: 3.7 moves 3 pixels.
        DrawClippedLine(canvas, ax, ay, ax + (i32)a.dirX, ay + (i32)a.dirY, white);
    }
}

static void DrawBoundaryLines(const RouteCanvasType& canvas)
{
    // All bits set is white in both the 555 and the 565 format, so no choice is needed here.
    u16 white = 0xFFFF;
    for (BoundaryListType* polygon = FirstPolygon(level.boundaries[routeTest.chosenClass]); polygon;
         polygon = NextPolygon(polygon))
        DrawPolygon(canvas, polygon, white);
    // Building outlines are drawn whichever class is chosen; the level's own polygons above come
    // from the chosen class's list.
    for (BuildingBoundaryType* b = FirstBuildingBoundary(); b; b = NextBuildingBoundary(b))
        DrawPolygon(canvas, &b->polygon, white);
}

// A point's square, kept to the play area: a point may lie beyond a small
// map, and the screen ends below it.
static void FillMarker(const RouteCanvasType& canvas, i32 x, i32 y, u16 colour)
{
    for (i32 row = 0; row < routeTest.scale; row++)
        for (i32 column = 0; column < routeTest.scale; column++)
            PlotPoint(canvas, x + column, y + row, colour);
}

static i32 PointPixel(i32 halfTiles)
{
    // Halving first drops the odd half, so the result is the tile's corner: 14 gives 8 + 7 * 6 =
    // 50 at scale 6. It serves x and y alike because the left and top margins are equal.
    return ROUTE_TEST_MAP_LEFT + halfTiles / 2 * routeTest.scale;
}

static void DrawStoredRoute(const RouteCanvasType& canvas)
{
    // Held for the whole drawing, so StoreRouteForDisplay waits rather than replacing the
    // waypoints in the middle of the loop.
    std::lock_guard<std::mutex> lock(storedRouteMutex);
    u16 yellow = rgb555 ? 0x7FE0 : 0xFFE0, red = rgb555 ? 0x7C00 : 0xF800;
    // The first line leaves from the tester's start point, whatever unit the stored route belongs
    // to; after that each waypoint is the next line's start.
    i32 x = PointPixel(routeTest.startX), y = PointPixel(routeTest.startY);
    for (const WaypointType& waypoint : storedRoute) {
        i32 nx = MapToPixel((float)waypoint.x), ny = MapToPixel((float)waypoint.y);
        DrawClippedLine(canvas, x, y, nx, ny, yellow);
        DrawClippedLine(canvas, nx - 2, ny - 2, nx + 2, ny + 2, red);
        DrawClippedLine(canvas, nx - 2, ny + 2, nx + 2, ny - 2, red);
        x = nx, y = ny;
    }
}

static void ShowReadout()
{
    vbkFillSurface(backBuffer, 0, READOUT_LEFT, READOUT_TOP, READOUT_RIGHT, READOUT_BOTTOM);
    HostDCType* dc = BackBufferText();
    if (!dc)
        return;
    char text[64];
    std::snprintf(text, sizeof(text), "Start: %d,%d", routeTest.startX / 2, routeTest.startY / 2);
    WriteText(dc, READOUT_LEFT, READOUT_TOP, TEXT_WHITE, text);
    std::snprintf(text, sizeof(text), "End: %d,%d", routeTest.endX / 2, routeTest.endY / 2);
    WriteText(dc, READOUT_LEFT, READOUT_TOP + 20, TEXT_WHITE, text);
    // elapsed covers all 100 runs, so a hundredth of it is the mean time of one search: 250 ms
    // shows as 2.50ms.
    std::snprintf(text, sizeof(text), "Time: %.2fms", routeTest.elapsed * 0.01);
    WriteText(dc, READOUT_LEFT, READOUT_TOP + 40, TEXT_WHITE, text);
    HostReleaseDC(dc);
}

void ShowRTDisplay()
{
    if (!backBuffer)
        return;
    // The map goes down first and covers the previous frame's markers and lines on it; the
    // overlays below are then drawn afresh.
    if (routeMapSurface) {
        HostRectType to = {ROUTE_TEST_MAP_LEFT, ROUTE_TEST_MAP_LEFT, MAP_RIGHT, MAP_RIGHT};
        HostBlt(backBuffer, &to, routeMapSurface, nullptr, HDDBLT_WAIT, nullptr);
    }
    // The text is finished and its device context released before the back buffer is locked for
    // direct pixel drawing.
    ShowReadout();
    RouteCanvasType canvas;
    canvas.pixels = LockPixels(backBuffer, &canvas.pitch, "ShowRTDisplay");
    if (!canvas.pixels)
        return;
    u16 red = rgb555 ? 0x7C00 : 0xF800, blue = 0x001F;
    FillMarker(canvas, PointPixel(routeTest.startX), PointPixel(routeTest.startY), red);
    FillMarker(canvas, PointPixel(routeTest.endX), PointPixel(routeTest.endY), blue);
    DrawBoundaryLines(canvas);
    i32 edge = level.width * routeTest.scale + ROUTE_TEST_MAP_LEFT;
    DrawClippedLine(canvas, edge, ROUTE_TEST_MAP_LEFT, edge, edge, 0);
    DrawClippedLine(canvas, ROUTE_TEST_MAP_LEFT, edge, edge, edge, 0);
    DrawStoredRoute(canvas);
    HostUnlockSurface(backBuffer);
}

void ShowRouteTestFrame()
{
    ShowRTDisplay();
    // A count rather than a flag: choosing a class sets it to 2, so the class list is repainted in
    // the next two frames.
    if (routeTest.buttonRedraws > 0) {
        ShowRouteTestButtons();
        routeTest.buttonRedraws--;
    }
}

static i32 ScaleOf(i32 width)
{
    // Each scale fills the 384-pixel map at its widest level: 32 * 12, 64 * 6 and 128 * 3.
    if (width <= 32)
        return 12;
    return width <= 64 ? 6 : 3;
}

// Slides the back buffer's play area in from the right.
static void SlideIn()
{
    for (i32 offset = playAreaWidth, step = 1; offset > 0; step++) {
        // The step grows by one each pass, so the movement speeds up. At a width of 480, thirty
        // passes cover 465 columns, and the 31st would overshoot without the stop at 0.
        offset = std::max(0, offset - step);
        HostWaitForVerticalBlank();
        HostRectType from = {offset, 0, playAreaWidth, screenHeight};
        HostRectType to = {0, 0, playAreaWidth - offset, screenHeight};
        HostBlt(frontBuffer, &to, backBuffer, &from, HDDBLT_WAIT, nullptr);
    }
}

void ShowRouteTestPanel()
{
    // Must come first: the map image, the markers and the click conversion all divide or multiply
    // by this scale.
    routeTest.scale = ScaleOf(level.width);
    if (!MakeVanillaSurface(ROUTE_TEST_MAP_SIZE, ROUTE_TEST_MAP_SIZE, &routeMapSurface, "Route tester map", 0, 0,
                            nullptr, 0)) {
        DebugPrintf("ShowRouteTestPanel: Could not create map surface\n");
        return;
    }
    vbkFillSurface(backBuffer, 0, 0, 0, playAreaWidth, screenHeight);
    routeFont = HostCreateFont(FONT_HEIGHT, FONT_WEIGHT, HFONT_VARIABLE_PITCH, "Arial");
    if (HostDCType* dc = BackBufferText()) {
        for (i32 i = 0; i < TERRAIN_CLASS_COUNT; i++)
            WriteText(dc, LEGEND_LEFT + 17, LEGEND_TOP - 1 + LEGEND_STEP * i, TEXT_WHITE, terrainNames[i]);
        HostReleaseDC(dc);
    }
    // The surface is filled before ShowRTDisplay copies it, and the back buffer is complete before
    // SlideIn starts showing it.
    MakeMapSurface();
    ShowRTDisplay();
    ShowRouteTestButtons();
    if (frontBuffer)
        SlideIn();
}

// Slides the level view in over the page from the right.
static void SlideOut()
{
    for (i32 boundary = playAreaWidth, step = 1; boundary > 0; step++) {
        // The last move is cut to what remains: at a width of 480 the 31st step moves 15 columns
        // instead of 31, so the boundary ends at exactly 0.
        i32 move = std::min(step, boundary);
        boundary -= move;
        HostWaitForVerticalBlank();
        HostRectType keep = {move, 0, playAreaWidth, screenHeight};
        HostRectType left = {0, 0, playAreaWidth - move, screenHeight};
        HostBlt(frontBuffer, &left, frontBuffer, &keep, HDDBLT_WAIT, nullptr);
        HostRectType strip = {boundary, 0, boundary + move, screenHeight};
        HostRectType into = {playAreaWidth - move, 0, playAreaWidth, screenHeight};
        HostBlt(frontBuffer, &into, backBuffer, &strip, HDDBLT_WAIT, nullptr);
    }
}

void CloseRouteTest()
{
    ReleaseMapSurface();
    HostDeleteFont(routeFont);
    routeFont = nullptr;
    // Has to precede SlideOut, which takes its strips from the back buffer.
    PlotLevelView();
    if (frontBuffer && backBuffer)
        SlideOut();
}

static i32 HalfTilePoint(i32 pixel)
{
    // Whole tiles doubled: at scale 6, pixel 50 gives 42 / 6 * 2 = 14. Callers check IsInsideMap
    // first, so the difference is not negative.
    i32 point = (pixel - ROUTE_TEST_MAP_LEFT) / routeTest.scale * 2;
    // Keeps a click beside a small map on its last tile: at a width of 40, pixel 300 gives 96, cut
    // to 79, which the searches halve to tile 39.
    return std::min(point, 2 * level.width - 1);
}

static int IsInsideMap(i32 x, i32 y)
{
    return x >= ROUTE_TEST_MAP_LEFT && y >= ROUTE_TEST_MAP_LEFT && x < MAP_RIGHT && y < MAP_RIGHT;
}

static i32 ClassButtonAt(i32 x, i32 y)
{
    for (i32 i = 0; i < ROUTE_TEST_CLASSES; i++) {
        i32 top = BUTTON_TOP + LEGEND_STEP * i;
        // Rows are 12 pixels high in steps of 14, so the two pixels between them hit nothing. A y
        // of 190 falls in 184 to 195, which is class 2.
        if (x >= BUTTON_LEFT && x <= BUTTON_RIGHT && y >= top && y <= top + 11)
            return i;
    }
    return -1;
}

// The route finder's tables belong to the game thread: it is held while
// the runs use them.
static void RunTimedTest()
{
    // The earlier value is put back at the end, so a panel that was already holding the game keeps
    // holding it.
    u8 heldBefore = modalPanel;
    modalPanel = 1;
    testUnit.type = classUnitTypes[routeTest.chosenClass];
    ClearUnitRoute(&testUnit);
    u32 start = HostGetTicks();
    // All runs search between the same tile corners, such as half tile 14 to world 14 / 2 * 1024 =
    // 7168. The route is cleared before the clock starts and after it stops, so that work is not
    // timed.
    for (int run = 0; run < ROUTE_TEST_RUNS; run++)
        FindVecRoute(&testUnit, routeTest.startX / 2 * 1024, routeTest.startY / 2 * 1024, routeTest.endX / 2 * 1024,
                     routeTest.endY / 2 * 1024, 1, nullptr);
    // Unsigned subtraction stays right even if the tick counter wraps between the two readings.
    routeTest.elapsed = HostGetTicks() - start;
    ClearUnitRoute(&testUnit);
    modalPanel = heldBefore;
}

static void LeftClick(i32 x, i32 y)
{
    i32 button = ClassButtonAt(x, y);
    // A press on the class already chosen falls through and matches none of the areas below.
    if (button >= 0 && button != routeTest.chosenClass) {
        routeTest.chosenClass = button;
        routeTest.buttonRedraws = 2;
        MakeMapSurface();
        return;
    }
    // The order settles the overlap of areas: at 420,410 this test wins. The timed searches get
    // presses below the map, such as 100,400, and the map itself sets the start point.
    if (x >= MAP_RIGHT + 1 && y >= READOUT_TOP + 1) {
        RunCollisionTest();
        return;
    }
    if (y > MAP_RIGHT && x < MAP_RIGHT + 1) {
        RunTimedTest();
        return;
    }
    if (IsInsideMap(x, y)) {
        routeTest.startX = HalfTilePoint(x);
        routeTest.startY = HalfTilePoint(y);
    }
}

int RouteTestMouse(u32 message, u32 wParam, i32 lParam)
{
    (void)wParam;
    // Each half is narrowed to 16 bits with its sign, so a position left of or above the window
    // stays negative: 0xFFFE becomes -2.
    i32 x = (i16)(lParam & 0xFFFF), y = (i16)((u32)lParam >> 16);
    if (message == HMSG_LBUTTONDOWN) {
        if (x > playAreaWidth) {
            CloseRouteTest();
            gameMode = GAMEMODE_RUNNING;
        } else {
            LeftClick(x, y);
        }
    } else if (message == HMSG_RBUTTONDOWN && IsInsideMap(x, y)) {
        routeTest.endX = HalfTilePoint(x);
        routeTest.endY = HalfTilePoint(y);
    }
    return 1;
}
