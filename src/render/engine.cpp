/*
 * Starts and stops the renderer and draws the map, either as the regular view or from a chosen eye
 * point into a given surface. SetupEngine has to run before PlotLevelView draws anything. A view
 * is built by setting its centre, queueing landscape and objects as faces, rendering that queue,
 * and then writing particles and weather straight into the locked surface. Both views share the
 * face queue, the view centre and other camera globals.
 */
#include "render/engine.h"

#include "render/scenerydraw.h"
#include "session/globals.h"
#include "session/handover.h"
#include "session/mode.h"
#include "host/display.h"
#include "platform/debug.h"
#include "platform/matrix.h"
#include "platform/qmt/qmtdraw.h"
#include "platform/qmt/qmtfont.h"
#include "platform/random.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbksurface.h"
#include "render/flash.h"
#include "render/lscape.h"
#include "render/objdraw.h"
#include "render/objload.h"
#include "render/overlays.h"
#include "render/qmt3d.h"
#include "render/raster/pelvane.h"
#include "render/renddevs.h"
#include "render/textures.h"
#include "render/unitdraw.h"
#include "session/camera.h"
#include "render/viewlayers.h"
#include "render/weather.h"
#include "render/boundarydraw.h"
#include "world/fog.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/scenery.h"

#include <algorithm>
#include <cmath>
#include <cstring>

enum : int { ENGINE_FACE_COUNT = 4000, VIEW_CLEAR_FRAMES = 2, LAST_KEY = 0xFFFF };

// Null while the engine is down, which is what PlotLevelView tests. It borrows backBuffer, so
// shutdown clears the pointer and releases nothing.
HostSurfaceType* viewSurface;
// Right and bottom are inclusive: 0 to 485 is 486 pixels wide.
ViewRectType viewRect = {0, 0, 485, 479}, screenWindow = {0, 0, 485, 479};
i32 viewCentreX = 242, viewCentreY = 239;
i32 viewWidth = VIEW_MAX_WIDTH, viewHeight = VIEW_MAX_HEIGHT;
QmtFontType *defaultFont, *smallFont, *smallFontGreen, *smallFontRed;
i32 landscapeFacesQueued, landscapeFacesOffered;
i32 totalFacesQueued, totalFacesOffered;
i32 objectsDrawn;

int SetupRasterLib()
{
    DebugPrintf("This graphics card supports RGB %s format\n", rgb555 ? "5:5:5" : "5:6:5");
    u32 flags = rgb555 ? RASTERLIB_16BIT | RASTERLIB_555 : RASTERLIB_16BIT;
    if (!setupFaceQueue(ENGINE_FACE_COUNT, flags, 0)) {
        DebugPrintf("SetupRasterLib: setupFaceQueue failed\n");
        return 0;
    }
    return 1;
}

static void CentreView()
{
    viewCentreX = (viewRect.left + viewRect.right) >> 1;
    viewCentreY = (viewRect.top + viewRect.bottom) >> 1;
}

// The view's size and place in the play area.
static void PlaceView(i32 width, i32 height)
{
    // Larger sizes are cut to the maximum. A width of 400 in a play area of 486 gives left 243 -
    // 200 = 43 and right 442, so the centre is 242.
    viewWidth = std::min<i32>(width, VIEW_MAX_WIDTH);
    viewHeight = std::min<i32>(height, VIEW_MAX_HEIGHT);
    viewRect.left = (playAreaWidth >> 1) - (viewWidth >> 1);
    viewRect.top = (VIEW_MAX_HEIGHT >> 1) - (viewHeight >> 1);
    viewRect.right = viewRect.left + viewWidth - 1;
    viewRect.bottom = viewRect.top + viewHeight - 1;
    screenWindow = viewRect;
    CentreView();
}

static void LoadFonts()
{
    defaultFont = qmtLoadFont("data\\deffont.bmp", 8, 8);
    smallFontGreen = qmtLoadFont("data\\smlfontg.bmp", 6, 8);
    smallFontRed = qmtLoadFont("data\\smlfontr.bmp", 6, 8);
    smallFont = qmtLoadFont("data\\smlfont.bmp", 6, 8);
}

static void FreeFonts()
{
    for (QmtFontType** font : {&defaultFont, &smallFont, &smallFontGreen, &smallFontRed}) {
        qmtFreeFont(*font);
        *font = nullptr;
    }
}

int SetupEngine()
{
    if (!SetupLandscapeBuffers()) {
        FreeLandscapeBuffers();
        return 0;
    }
    u32 total = 0, free = 0;
    vbkGetVRAMStatus(&total, &free);
    DebugPrintf("SetupEngine: Found %dKb of VRAM\n", (i32)(total >> 10) + 600);
    viewSurface = backBuffer;
    PlaceView(VIEW_MAX_WIDTH, VIEW_MAX_HEIGHT);
    qmtSetTextureDirs("textr8", "textures");
    if (!InitWeather())
        return 0;
    std::fill(paletteUsed, paletteUsed + OBJECT_PALETTES, 0);
    if (!LoadObjects())
        return 0;
    LoadFonts();
    cameraPitch = 25.0f;
    cameraPitchTarget = 25.0f;
    screenShake = 0;
    InitCLUTBackups();
    return 1;
}

void ShutdownEngine()
{
    FreeCLUTBackups();
    FreeObjects();
    FreeLandscapeBuffers();
    FreeWeather();
    FreeFonts();
    shutdownRasterLib();
    qmtFreeLoadedTextures();
    viewSurface = nullptr;
}

void GetViewSize(i32* width, i32* height)
{
    *width = viewWidth;
    *height = viewHeight;
}

void SetViewSize(i32 width, i32 height)
{
    PlaceView(width, height);
    viewClearFrames = VIEW_CLEAR_FRAMES;
}

// Works for the software device only: fog colour goes under the view and black over the rest of
// the play area. The + 1 turns the inclusive edges into the exclusive ones the fill takes.
void ClearViewWindow(i32 fill)
{
    if (!fill || renderDevice != RENDER_DEVICE_SOFTWARE)
        return;
    const ViewRectType& w = screenWindow;
    vbkFillSurface(backBuffer, fogColour, w.left, w.top, w.right + 1, w.bottom + 1);
    if (w.left <= 0)
        return;
    // The side bars take the full height, the other two just the span between them: for a view
    // from 43 to 442, the left bar covers 0 to 42 and the right one starts at 443.
    vbkFillSurface(backBuffer, 0, 0, 0, w.left, VIEW_MAX_HEIGHT);
    vbkFillSurface(backBuffer, 0, w.right + 1, 0, playAreaWidth, VIEW_MAX_HEIGHT);
    vbkFillSurface(backBuffer, 0, w.left, 0, w.right + 1, w.top);
    vbkFillSurface(backBuffer, 0, w.left, w.bottom + 1, w.right + 1, VIEW_MAX_HEIGHT);
}

// Moves the view centre by a random amount whose range shrinks as screenShake counts down.
// Recentring first keeps the offsets from adding up, and a count of 1 only recentres, so the shake
// ends with the centre in place.
static void ShakeScreen()
{
    if (!screenShake)
        return;
    CentreView();
    if (screenShake != 1) {
        i32 r1 = (i32)VisualRandom((u32)screenShake);
        i32 r2 = (i32)VisualRandom((u32)screenShake);
        viewCentreX += r1 - (screenShake >> 1);
        viewCentreY += r2 - (screenShake >> 1);
    }
    screenShake--;
}

static void ResetFaceQueueToView()
{
    resetFaceQueue((u16)viewRect.left, (u16)viewRect.top, (u16)(viewRect.right + 1), (u16)(viewRect.bottom + 1));
}

static void DrawObjectPasses()
{
    DrawAllUnits();
    DrawAllScenery();
    if (viewLayers.queueWeapons)
        viewLayers.queueWeapons();
}

static void DrawParticleLayer(u16* bits, i32 pitch)
{
    if (viewLayers.drawParticles)
        viewLayers.drawParticles(bits, pitch);
}

// Tints the view with one translucent white quad; when getNextFace has no face to give, the flash
// is skipped for that view.
void DrawFlashOverlay()
{
    RasterFaceType* face = getNextFace();
    if (!face)
        return;
    face->flags = RASTER_TWOSIDED | RASTER_TRANSLUCENT;
    face->vertexCount = 4;
    face->texture = nullptr;
    face->vertices[0] = {0, 0, 0, (u16)(rgb555 ? 0x7FFF : 0xFFFF), 0, 0, 0};
    face->vertices[1] = {0, 479, 0, 0, 0, 0, 0};
    face->vertices[2] = {485, 479, 0, 0, 0, 0, 0};
    face->vertices[3] = {485, 0, 0, 0, 0, 0, 0};
    // The 3D device reads the blend as an alpha byte, in which 256 would be none.
    face->vertices[0].colourWord = (u32)std::clamp<i32>(flashLevel, 0, 255);
    // No u16 key is greater, so nothing in the queue sorts after the flash.
    face->depthKey = LAST_KEY;
    queueFace(face, FACEQUEUE_SORTED);
}

static void DrawBoundaryPass()
{
    if (!boundaryDisplayClass)
        return;
    // The main queue has been rendered by now; the reset keeps its faces from being drawn a second
    // time along with the boundaries.
    ResetFaceQueueToView();
    DrawBoundaries();
    RenderToDevice();
}

// Particles, weather and the interface's marks straight into the surface.
static void DrawSurfaceOverlays(const QmtClipType& clip)
{
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    // When the lock fails, the weather does not advance either.
    if (HostLockSurface(viewSurface, nullptr, &desc, HDDLOCK_WAIT) != HDD_OK)
        return;
    u16* bits = (u16*)desc.surface;
    // The pitch is in bytes. drawParticles counts in 16-bit pixels, hence the half, while
    // drawMarks takes bytes.
    DrawParticleLayer(bits, desc.pitch / 2);
    if (!displayPaused)
        PollWeather();
    DrawWeather(&desc);
    if (viewLayers.drawMarks)
        viewLayers.drawMarks(bits, desc.pitch, &clip);
    HostUnlockSurface(viewSurface);
}

static void DrawDeveloperOverlays()
{
    if (!debugOverlays && !debugKeys)
        return;
    // An entry with a null flag is drawn whenever the test above passes, so either debugOverlays
    // or debugKeys is enough for it.
    struct {
        const u8* shown;
        void (*draw)();
    } const overlays[] = {
        {&showUnitActions, DrawActionOverlay},
        {&showUnitFlags, DrawFlagOverlay},
        {&showAIStates, DrawAIStateOverlay},
        {&showMissionFlags, DrawMissionFlagOverlay},
        {&showHitPoints, DrawHitPointOverlay},
        {&showUnitTypes, DrawUnitTypeOverlay},
        {&showObjectRadii, DrawRadiusOverlay},
        {&showAILists, DrawAIListOverlay},
        {nullptr, DrawGuidOverlay},
    };
    for (const auto& overlay : overlays)
        if (!overlay.shown || *overlay.shown)
            overlay.draw();
    if (showGenPoints)
        DrawGenPointOverlay(GENPOINT_TEXTS);
    if (showUnitBytes)
        DrawUnitByteOverlay();
}

// The steps before RenderToDevice fill the queue and those after it draw over the finished
// picture, so a step that adds to the main queue has to stay ahead of it. Null hooks in viewLayers
// are skipped. The result is 1 even when nothing is drawn.
int PlotLevelView()
{
    ApplyCLUTRequests();
    // Nothing to draw before the engine is up and a level is loaded.
    if (!viewSurface || !level.tiles)
        return 1;
    QmtClipType clip = {viewRect.left, viewRect.top, viewRect.right, viewRect.bottom};
    objectsDrawn = 0;
    // Shifts the view centre, so it has to come before anything is projected.
    ShakeScreen();
    ResetFaceQueueToView();
    UpdateLevelDisplay();
    if (hardware3D && viewLayers.lightLandscape)
        viewLayers.lightLandscape();
    DrawLandscape();
    // The landscape is still in the queue at this point, not on the surface, so clearing does not
    // wipe it.
    if (interfaceShown)
        ClearViewWindow(noViewFill == 0);
    // Counted before the objects join, so their share is the difference: 1500 here and 2100 in
    // total means 600. Interface and flash faces come later and are not counted.
    landscapeFacesQueued = (i32)getFaceCount();
    landscapeFacesOffered = (i32)getFacesSubmitted();
    DrawObjectPasses();
    totalFacesQueued = (i32)getFaceCount();
    totalFacesOffered = (i32)getFacesSubmitted();
    if (viewLayers.queueInterface)
        viewLayers.queueInterface();
    if (showGenPoints)
        DrawGenPointOverlay(GENPOINT_LINES);
    if (flashLevel)
        DrawFlashOverlay();
    RenderToDevice();
    if (hardware3D && viewLayers.unlightLandscape)
        viewLayers.unlightLandscape();
    DrawBoundaryPass();
    if (viewLayers.viewDrawn)
        viewLayers.viewDrawn();
    if (interfaceShown && viewSurface)
        DrawSurfaceOverlays(clip);
    DrawDeveloperOverlays();
    return 1;
}

static void MakeEverythingVisible()
{
    std::fill(fogState, fogState + LevelVertexCount(), FOG_VISIBLE);
    UpdateFogShade();
}

// Moves the target to the origin, mirrors y and turns by yaw and pitch. The three arrays are
// scratch space, overwritten once their product is taken, so the calls cannot be reordered. The
// first 12 of the 16 values go to viewMatrix.
static void BuildEyeMatrix(float yaw, float pitch, float targetX, float targetY, float targetZ)
{
    float m1[16], m2[16], m3[16];
    MatRotateX(m1, -pitch);
    MatRotateZ(m2, 90.0f - yaw);
    MatMultiply(m3, m1, m2);
    MatScale(m1, 1.0f, -1.0f, 1.0f);
    MatMultiply(m2, m1, m3);
    MatTranslate(m3, -targetX, -targetY, -targetZ);
    MatMultiply(m1, m2, m3);
    std::copy(m1, m1 + 12, viewMatrix);
}

static i32 ClampTile(i32 tile, i32 size)
{
    return std::clamp<i32>(tile, 0, size - 1);
}

// Needs a loaded level. The target's height is relative to the ground below it, and the eye's to
// the target, not to the ground under the eye. cameraYaw is put back at the end, but the fog
// state, view centre, viewMatrix, focalScale, cameraDistance and pickedMapPoint stay changed.
void PlotSpecialLevelView(HostSurfaceType* surface, float eyeX, float eyeY, float eyeHeight, float targetX,
                          float targetY, float targetHeight, void (*callback)(u16* bits, i32 pitch, void* context),
                          void* context)
{
    vbkFillSurface(surface, fogColour, -1, -1, -1, -1);
    i32 th = GetGroundHeight(&level, (i32)targetX, (i32)targetY) + (i32)targetHeight;
    i32 eh = th + (i32)eyeHeight;
    MakeEverythingVisible();
    float dx = eyeX - targetX, dy = eyeY - targetY;
    float yaw = std::atan2(dy, dx) * 57.29578f;
    float d = std::sqrt(dx * dx + dy * dy);
    float pitch = std::atan2((float)(eh - th), d) * 57.29578f;
    BuildEyeMatrix(yaw, pitch, targetX, targetY, (float)th);
    focalScale = 512.0f;
    cameraDistance = std::sqrt(dx * dx + dy * dy + eyeHeight * eyeHeight);
    viewCentreX = viewWidth >> 1;
    viewCentreY = viewHeight >> 1;
    // Spans up to 41 tiles a side round the target. The far corner is worked out before the near
    // one is clamped: target tile 5 gives -15 and 25, hence 0 to 25; clamping first would stretch
    // it to 40.
    i32 x0 = ((i32)targetX >> 10) - 20, y0 = ((i32)targetY >> 10) - 20;
    i32 x1 = ClampTile(x0 + 40, level.width), y1 = ClampTile(y0 + 40, level.height);
    x0 = ClampTile(x0, level.width);
    y0 = ClampTile(y0, level.height);
    pickedMapPoint = {(i32)targetX, (i32)targetY, th};
    objectsDrawn = 0;
    i32 savedYaw = cameraYaw;
    // In quarter degrees and 90 degrees less than yaw: a yaw of 90 gives 0.
    cameraYaw = (i32)(yaw * 4.0f) - 360;
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    i32 result = HostLockSurface(surface, nullptr, &desc, HDDLOCK_WAIT);
    if (result != HDD_OK) {
        DebugPrintf("PlotSpecialLevelView: Lock failure '%s'\n", vbkErrorString(result));
        cameraYaw = savedYaw;
        return;
    }
    u16* bits = (u16*)desc.surface;
    ResetFaceQueueToView();
    TransformLandscapeVertsNoPick(x0, y0, x1, y1);
    DrawLandscapeTiles(x0, y0, x1, y1);
    DrawObjectPasses();
    drawFaceQueue(bits, desc.pitch);
    DrawParticleLayer(bits, desc.pitch / 2);
    PollWeather();
    DrawWeather(&desc);
    // The callback runs with the surface still locked, so bits must not be kept after it returns.
    if (callback)
        callback(bits, desc.pitch, context);
    HostUnlockSurface(surface);
    cameraYaw = savedYaw;
}
