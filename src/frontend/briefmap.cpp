/*
 * Draws the satellite map of the script page, with its icons, labels and blinking dot, into the
 * back buffer. OpenSatMap grows the picture out of a point; PlotSatMap eases the view towards its
 * target and stretches the visible part of the picture into the window. MapToScreen and
 * ScreenToMap use the view centre and size kept in briefInfo, so map, icons and labels follow the
 * same zoom. Icons and labels become textured quads in the face queue, which DrawBrIcons resets
 * first and rasterises last. The drawing code reads briefInfo unchecked, so it has to exist by
 * then.
 */
#include "frontend/briefmap.h"

#include "frontend/briefdraw.h"
#include "frontend/briefing.h"
#include "frontend/briefsat.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/pfont.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkerror.h"
#include "world/level.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

enum : i32 {
    EASE_DIVISOR = 8,
    EASE_SNAP = 64,
    BIG_MAP_TILES = 64,
    ICON_WORLD = 1024,
    LABEL_WORLD = 10000,
    LABEL_HALF_HEIGHT = 600,
    LABEL_GAP = 2500,
    // The map window moved by the viewport's origin: 10 + 6 and 30 + 8 at the top left. Right and
    // bottom are the last pixels inside, 380 + 6 - 1 and 400 + 8 - 1, which is why iconViewport
    // adds 1 to them.
    ICON_CLIP_LEFT = 16,
    ICON_CLIP_TOP = 38,
    ICON_CLIP_RIGHT = 385,
    ICON_CLIP_BOTTOM = 407,
    ICON_TEXEL_LAST = 31,
    LABEL_TEXEL_LAST = BRICON_LABEL_WIDTH - 1,
    ICON_FACE_FLAGS = RASTER_TEXTURED | RASTER_KEYED | RASTER_TWOSIDED,
    BLINK_PERIOD = 20,
    BLINK_ON = 10,
    BLINK_MASK = 1, // the mask of radius 4 tiles
    BLINK_SIDE = 9,
    BLINK_X = 7,
    BLINK_Y = 9,
};
// Both hold red level 25 of 31, shifted by 11 bits for 565 and by 10 bits for 555.
enum : u16 { BLINK_RED_565 = 0xC800, BLINK_RED_555 = 0x6400 };

static const BriefViewportType iconViewport = {ICON_CLIP_LEFT, ICON_CLIP_TOP, ICON_CLIP_RIGHT + 1,
                                               ICON_CLIP_BOTTOM + 1};

// Takes a 64-bit result to the nearest 32-bit value instead of letting it wrap.
static i32 Saturate(i64 value)
{
    return (i32)std::clamp<i64>(value, INT_MIN, INT_MAX);
}

// A zoom to no distance at all is shown as the smallest one.
static i64 ViewSize()
{
    return std::max(briefInfo->viewSize, 1);
}

// The view size is the world length that fills 370 pixels. With a 64-tile level shown whole, the
// centre is 32768 and the size 65536, so world 0 gives -185 + 195 = 10 and world 65536 gives 380,
// the two edges of the window.
void MapToScreen(i32 worldX, i32 worldY, i32* sx, i32* sy)
{
    *sx = Saturate(((i64)worldX - briefInfo->viewX) * MAP_PICTURE_SIDE / ViewSize() + MAP_CENTRE_X);
    *sy = Saturate(((i64)worldY - briefInfo->viewY) * MAP_PICTURE_SIDE / ViewSize() + MAP_CENTRE_Y);
}

// The inverse of MapToScreen up to the rounding of the divisions: in that same view column 10
// gives 0 and column 380 gives 65536.
void ScreenToMap(i32 sx, i32 sy, i32* worldX, i32* worldY)
{
    *worldX = Saturate(((i64)sx - MAP_CENTRE_X) * ViewSize() / MAP_PICTURE_SIDE + briefInfo->viewX);
    *worldY = Saturate(((i64)sy - MAP_CENTRE_Y) * ViewSize() / MAP_PICTURE_SIDE + briefInfo->viewY);
}

void ShowWholeMap(i32* x, i32* y, i32* size)
{
    *x = level.width * 512;
    *y = level.height * 512;
    *size = level.width * 1024;
}

// 1 when the value moved.
static int Ease(i32* value, i32 target)
{
    if (*value == target)
        return 0;
    // An eighth of the remaining way, so the move slows down as it nears the target: from 0 to
    // 1000 the first step is 125, the next 109.
    i64 step = ((i64)target - *value) / EASE_DIVISOR;
    // Less than 8 away the division gives 0, and the value would never arrive without this.
    if (step == 0)
        step = target > *value ? 1 : -1;
    *value = Saturate(*value + step);
    // From 936 to 1000 the step of 8 leaves 56, which is under 64, so the value lands on the
    // target in the same call.
    if (std::llabs((i64)target - *value) < EASE_SNAP)
        *value = target;
    return 1;
}

static void EaseView()
{
    BriefInfo* b = briefInfo;
    // The results are joined with |= and not ||, so that all three values move in every tick.
    int moved = Ease(&b->viewX, b->targetX);
    moved |= Ease(&b->viewY, b->targetY);
    moved |= Ease(&b->viewSize, b->targetSize);
    if (moved)
        b->mapIdleTicks = 0;
    // The equality fires once per rest. If the whole map is already the target nothing moves, and
    // the count simply runs on past the limit.
    if (++b->mapIdleTicks == MAP_IDLE_RETURN)
        ShowWholeMap(&b->targetX, &b->targetY, &b->targetSize);
}

// The picture's pixels that stand for the whole map: its top-left
// MAP_PICTURE_SIDE square, or all of a smaller picture.
static void PictureSide(i32* width, i32* height)
{
    *width = *height = 0;
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    // Without a picture or its description both sides stay 0, and StretchMap then refuses the
    // empty source.
    if (briefInfo->satelliteMap && HostGetSurfaceDesc(briefInfo->satelliteMap, &desc) == HDD_OK) {
        *width = std::min<i32>((i32)desc.width, MAP_PICTURE_SIDE);
        *height = std::min<i32>((i32)desc.height, MAP_PICTURE_SIDE);
    }
}

static i32 PicturePixel(i32 world, i32 levelTiles, i32 side)
{
    // World 32768 on a 64-tile level with a side of 370 gives pixel 185. The lower limit of 1
    // avoids a division by zero for a level without tiles.
    i64 extent = std::max<i64>((i64)levelTiles * 1024, 1);
    return (i32)std::clamp<i64>((i64)world * side / extent, 0, side);
}

static int StretchMap(const HostRectType& from, const HostRectType& to, const char* caller)
{
    if (from.right <= from.left || from.bottom <= from.top || to.right <= to.left || to.bottom <= to.top)
        return 0;
    i32 result = HostBlt(backBuffer, &to, briefInfo->satelliteMap, &from, HDDBLT_WAIT, nullptr);
    // A null caller keeps the failure out of the log.
    if (result != HDD_OK && caller)
        DebugPrintf("%s: Blit failure '%s'\n", caller, vbkErrorString(result));
    return result == HDD_OK;
}

static void CopyMargins(const HostRectType& map)
{
    const BriefViewportType& v = BRIEF_VIEWPORT_DEFAULT;
    // The left and right strips take the full height, the other two only the width of the map
    // between them. For an empty map rectangle the first two cover the whole viewport and
    // BlitBriefRegion skips the others.
    const HostRectType strips[4] = {{v.left, v.top, map.left, v.bottom},
                                    {map.right, v.top, v.right, v.bottom},
                                    {map.left, v.top, map.right, map.top},
                                    {map.left, map.bottom, map.right, v.bottom}};
    for (const HostRectType& s : strips)
        BlitBriefRegion(briefBackground, backBuffer, s.left, s.top, s.right, s.bottom, s.left, s.top, s.right, s.bottom,
                        0);
}

static void DrawMapAndMargins()
{
    i32 x0, y0, x1, y1;
    MapToScreen(0, 0, &x0, &y0);
    MapToScreen(level.width * 1024, level.height * 1024, &x1, &y1);
    // The corners are cut to the window first and then turned back into world positions, so the
    // source is cropped to what shows. With a 64-tile level at double zoom, size 32768, column
    // -175 becomes 10, which is world 16384 and picture pixel 92; the right edge gives pixel 277.
    x0 = std::max<i32>(x0, MAP_WINDOW_LEFT);
    y0 = std::max<i32>(y0, MAP_WINDOW_TOP);
    x1 = std::min<i32>(x1, MAP_WINDOW_RIGHT);
    y1 = std::min<i32>(y1, MAP_WINDOW_BOTTOM);
    if (x0 >= MAP_WINDOW_RIGHT || y0 >= MAP_WINDOW_BOTTOM || x1 < MAP_WINDOW_LEFT || y1 < MAP_WINDOW_TOP)
        return;
    i32 wx0, wy0, wx1, wy1, side, sideY;
    ScreenToMap(x0, y0, &wx0, &wy0);
    ScreenToMap(x1, y1, &wx1, &wy1);
    PictureSide(&side, &sideY);
    HostRectType from = {PicturePixel(wx0, level.width, side), PicturePixel(wy0, level.height, sideY),
                         PicturePixel(wx1, level.width, side), PicturePixel(wy1, level.height, sideY)};
    HostRectType to = {x0 + BRIEF_VIEW_LEFT, y0 + BRIEF_VIEW_TOP, x1 + BRIEF_VIEW_LEFT, y1 + BRIEF_VIEW_TOP};
    // Without a drawn map the rectangle shrinks to a point, and the margins then paint background
    // over the whole viewport.
    if (!briefInfo->satelliteMap || !StretchMap(from, to, "PlotSatMap"))
        to = {to.left, to.top, to.left, to.top};
    CopyMargins(to);
}

void PlotSatMap()
{
    EaseView();
    DrawMapAndMargins();
}

int OpenSatMap()
{
    BriefInfo* b = briefInfo;
    // The picture is loaded once, in the first step of the opening.
    if (b->pageStep == 0) {
        LoadSatelliteMap();
        b->pageStep = 1;
    }
    // The scale runs down from 1000 through 900, 810 and 729; the integer division takes 1 to 0,
    // so the opening does end.
    b->openScale = b->openScale * 90 / 100;
    i32 s = b->openScale;
    // The centre travels from the opening point to the window's centre as the square grows. At
    // scale 900 an openX of 95 gives 195 - 90 = 105 with a half side of 18; at 0 it is 195 with
    // 185, the full window.
    i32 cx = MAP_CENTRE_X - (MAP_CENTRE_X - b->openX) * s / MAP_OPEN_SCALE;
    i32 cy = MAP_CENTRE_Y - (MAP_CENTRE_Y - b->openY) * s / MAP_OPEN_SCALE;
    i32 h = (MAP_PICTURE_SIDE - MAP_PICTURE_SIDE * s / MAP_OPEN_SCALE) >> 1;
    i32 side, sideY;
    PictureSide(&side, &sideY);
    if (b->satelliteMap)
        StretchMap(
            {0, 0, side, sideY},
            {cx + BRIEF_VIEW_LEFT - h, cy + BRIEF_VIEW_TOP - h, cx + BRIEF_VIEW_LEFT + h, cy + BRIEF_VIEW_TOP + h},
            nullptr);
    return b->openScale == 0;
}

static i16 ScreenShort(i32 value)
{
    // Vertices take 16-bit positions; a corner far off the screen stays on its own side instead of
    // wrapping to the other.
    return (i16)std::clamp<i32>(value, SHRT_MIN, SHRT_MAX);
}

static void SetCorner(RasterVertexType* vertex, i32 x, i32 y, u16 u, u16 v)
{
    vertex->x = ScreenShort(x);
    vertex->y = ScreenShort(y);
    vertex->u = u;
    vertex->v = v;
}

// A textured quad over the screen rectangle, its texels to (lastU, lastV).
static void QueueQuad(TextureType* texture, i32 left, i32 top, i32 right, i32 bottom, u16 lastU, u16 lastV)
{
    RasterFaceType face{};
    face.flags = ICON_FACE_FLAGS;
    face.vertexCount = 4;
    face.texture = texture;
    // The corners go round clockwise and the texel corners keep step with them; the last texel is
    // inclusive.
    SetCorner(&face.vertices[0], left, top, 0, 0);
    SetCorner(&face.vertices[1], right, top, lastU, 0);
    SetCorner(&face.vertices[2], right, bottom, lastU, lastV);
    SetCorner(&face.vertices[3], left, bottom, 0, lastV);
    queueFace(&face, FACEQUEUE_APPEND);
}

static int BigMap()
{
    return level.width > BIG_MAP_TILES;
}

static void QueueIconCell(BrIcon* icon)
{
    if (icon->colour >= BRICON_CELL_COUNT || !briefInfo->iconPixels)
        return;
    i32 cx, cy, ex, ey;
    MapToScreen(icon->x, icon->y, &cx, &cy);
    // The half side is measured through the transform, so icons grow with the zoom. Levels wider
    // than 64 tiles double it: a 128-tile level shown whole has icons as large as a 64-tile one.
    MapToScreen(Saturate((i64)icon->x + ICON_WORLD * (BigMap() ? 2 : 1)), icon->y, &ex, &ey);
    i32 s = ex - cx;
    QueueQuad(&briefInfo->iconCells[icon->colour], cx - s, cy - s, cx + s, cy + s - 1, ICON_TEXEL_LAST,
              ICON_TEXEL_LAST);
}

// The label's pixels from column first on, at most one texture wide, after
// a fill with the key.
static void FillLabelTexture(u16* texels, const u16* label, i32 width, i32 first, u16 key)
{
    // A label that ends before column first gives a count of 0, and the texture stays all key.
    i32 count = std::clamp(width - first, 0, (i32)BRICON_LABEL_WIDTH);
    for (i32 row = 0; row < BRICON_LABEL_HEIGHT; row++) {
        u16* line = texels + row * BRICON_LABEL_WIDTH;
        std::fill(line, line + BRICON_LABEL_WIDTH, key);
        std::copy(label + (i64)row * width + first, label + (i64)row * width + first + count, line);
    }
}

// The label drawn into a key-filled buffer of its width; null for none.
static u16* RenderLabel(const BrIcon* icon, i32 width)
{
    // QueueLabel has already turned away a width of 0 or less, and it frees this buffer after use.
    u16* buffer = (u16*)AllocMem((u32)width * BRICON_LABEL_HEIGHT * sizeof(u16), "TBuf2", __FILE__, __LINE__);
    if (!buffer) {
        DebugPrintf("DrawBrIcon: Out of memory (%d bytes)\n", width * BRICON_LABEL_HEIGHT * (int)sizeof(u16));
        return nullptr;
    }
    std::fill(buffer, buffer + (i64)width * BRICON_LABEL_HEIGHT, MagentaKey());
    PFontDrawText(briefInfo->titleFont, buffer, width, width, BRICON_LABEL_HEIGHT, 0, 0, icon->label);
    return buffer;
}

static void QueueLabelFace(BrIcon* icon, i32 part, i64 left, i32 scale, i32 half)
{
    i32 x0, y0, x1, y1;
    MapToScreen(Saturate(left), Saturate((i64)icon->y - half), &x0, &y0);
    MapToScreen(Saturate(left + scale), Saturate((i64)icon->y + half), &x1, &y1);
    QueueQuad(&icon->labelTextures[part], x0, y0, x1, y1, LABEL_TEXEL_LAST, BRICON_LABEL_HEIGHT - 1);
}

static void QueueLabel(BrIcon* icon)
{
    if (!briefInfo->titleFont || !icon->labelBuffers[0] || !icon->labelBuffers[1])
        return;
    i32 width = PFontStringWidth(briefInfo->titleFont, icon->label);
    if (width <= 0)
        return;
    u16* label = RenderLabel(icon, width);
    if (!label)
        return;
    i32 scale = LABEL_WORLD * (BigMap() ? 2 : 1), half = LABEL_HALF_HEIGHT * (BigMap() ? 2 : 1);
    // In the left three quarters of the level the label stands to the right of its icon, otherwise
    // to the left so that it stays on the map. 128 label pixels are scale world units: 64 pixels
    // take 5000, so the text starts 7500 before the icon and ends 2500 before it.
    i64 left = icon->x < (i64)(3 * level.width / 4) * 1024 ? (i64)icon->x + LABEL_GAP
                                                           : (i64)icon->x - LABEL_GAP - (i64)width * scale / 128;
    for (i32 part = 0; part < BRICON_LABEL_BUFFERS; part++)
        FillLabelTexture(icon->labelBuffers[part], label, width, part * BRICON_LABEL_WIDTH, MagentaKey());
    QueueLabelFace(icon, 0, left, scale, half);
    if (width > BRICON_LABEL_WIDTH)
        QueueLabelFace(icon, 1, left + scale, scale, half);
    // The pixels have been copied into the icon's own buffers, so the temporary label can go
    // before the queue is rasterised.
    FreeMem(label);
}

void DrawBrIcon(BrIcon* icon)
{
    if (!icon->visible)
        return;
    QueueIconCell(icon);
    if (icon->labelVisible)
        QueueLabel(icon);
}

void DrawBrIcons()
{
    resetFaceQueue(ICON_CLIP_LEFT, ICON_CLIP_TOP, ICON_CLIP_RIGHT, ICON_CLIP_BOTTOM);
    briefViewport = iconViewport;
    BrIcon* root = briefInfo->iconRoot;
    // The root is only the head of the list and is not drawn. The list may close on the root or
    // end in null.
    for (BrIcon* icon = root ? root->next : nullptr; icon && icon != root; icon = icon->next)
        DrawBrIcon(icon);
    // The default viewport has to be back before other briefing drawing uses it.
    briefViewport = BRIEF_VIEWPORT_DEFAULT;
    RasteriseSurface(backBuffer);
}

void StampBlinkDot(u16* pixels, i32 pitch, i32 width, i32 height, i32 x, i32 y)
{
    const u8* mask = level.sightMasks[BLINK_MASK];
    if (!mask)
        return;
    u16 red = rgb555 ? BLINK_RED_555 : BLINK_RED_565;
    for (i32 row = 0; row < BLINK_SIDE; row++) {
        // The sums are made in 64 bits, so a position near the integer limits fails the bounds
        // test instead of overflowing. Mask bytes of 0 are the ones painted.
        i64 py = (i64)y + row;
        for (i32 column = 0; column < BLINK_SIDE; column++) {
            i64 px = (i64)x + column;
            if (py >= 0 && py < height && px >= 0 && px < width && mask[row * BLINK_SIDE + column] == 0)
                pixels[py * pitch + px] = red;
        }
    }
}

void DrawBlinkDot()
{
    // Shown in ticks 0 to 9 of every 20. The mask is tested here too, which saves locking the
    // surface for nothing.
    if (briefInfo->tick % BLINK_PERIOD >= BLINK_ON || !level.sightMasks[BLINK_MASK])
        return;
    LockedSurfaceType locked;
    if (qmtLockSurface(backBuffer, 1, &locked) != HDD_OK)
        return;
    // The locked pitch is in bytes and the pixels are 16 bits wide, hence the half.
    StampBlinkDot((u16*)locked.pixels, locked.pitch / 2, locked.width, locked.height, BLINK_X, BLINK_Y);
    qmtUnlockSurface(&locked);
}
