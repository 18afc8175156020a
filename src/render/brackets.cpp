/*
 * Two ways of drawing meet here. Brackets and bars are plotted line by line into 16-bit pixels the
 * caller has locked, with a small canvas record carrying the pixels, pitch and clip from the entry
 * function to the helpers. Footprints of buildings and harbour sites are turned on the ground and
 * handed over as textured terrain overlays instead. The build cursor settles its position and
 * angle first, since both the placement test and the footprint depend on them.
 */
#include "render/brackets.h"

#include "session/mode.h"
#include "session/players.h"
#include "platform/debug.h"
#include "platform/matrix.h"
#include "platform/qmt/qmtdraw.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/drape.h"
#include "render/lscape.h"
#include "render/objload.h"
#include "render/qmt3d.h"
#include "render/unitlook.h"
#include "unitinfo/unitinfo.h"
#include "world/boundary.h"
#include "world/fog.h"
#include "world/level.h"
#include "world/sites.h"
#include "world/units.h"

#include <algorithm>
#include <climits>
#include <cmath>

enum : i32 { BAR_ROWS = 20, LOW_PERCENT = 30, BRACKET_SCALE = 80000, BAR_GAP = 5 };

// Each colour is given in both 16-bit layouts and chosen at run time: white is 0x7FFF with five
// green bits and 0xFFFF with six.
static u16 PickColour(u16 colour555, u16 colour565)
{
    return rgb555 ? colour555 : colour565;
}

static u16 GreyColour()
{
    return PickColour(0x4A52, 0x94B2);
}
static u16 DarkGreyColour()
{
    return PickColour(0x14A5, 0x2945);
}
static u16 WhiteColour()
{
    return PickColour(0x7FFF, 0xFFFF);
}
static u16 LightBlueColour()
{
    return PickColour(0x021F, 0x041F);
}
static u16 YellowColour()
{
    return PickColour(0x7FE0, 0xFFE0);
}

struct BracketCanvasType {
    void* bits;
    i32 pitch;
    const QmtClipType* clip;
};

static void Line(const BracketCanvasType* canvas, i32 x1, i32 y1, i32 x2, i32 y2, u16 colour)
{
    qmtDrawClippedLine(canvas->bits, canvas->pitch, x1, y1, x2, y2, colour, canvas->clip);
}

static int IsDrawnInClip(const UnitType* unit, const QmtClipType* clip)
{
    // The box holds left, top, right, bottom; INT_MAX as its left side marks a unit that has no
    // box this frame.
    const i32* box = unit->screenBox;
    if (box[0] == INT_MAX || unit->hitPoints <= 0)
        return 0;
    // Any overlap is enough, touching edges included; the part outside is cut later, line by line.
    return box[0] <= clip->right && box[2] >= clip->left && box[1] <= clip->bottom && box[3] >= clip->top;
}

// Four corners, the lower ones a few rows below the box.
static void DrawCorners(const BracketCanvasType* canvas, const i32* box, u16 colour)
{
    // The arms shrink as the camera moves away: a distance of 800 gives 100 pixels, 1600 gives 50.
    // The lower limit of 1 keeps the division from failing at distance 0.
    i32 length = BRACKET_SCALE / std::max((i32)cameraDistance, 1);
    i32 x0 = box[0], y0 = box[1], x1 = box[2], yb = box[3] + BAR_GAP;
    Line(canvas, x0, y0, x0 + length, y0, colour);
    Line(canvas, x1 - length, y0, x1, y0, colour);
    Line(canvas, x0, y0, x0, y0 + length, colour);
    Line(canvas, x1, y0, x1, y0 + length, colour);
    Line(canvas, x0, yb, x0 + length, yb, colour);
    Line(canvas, x1 - length, yb, x1, yb, colour);
    Line(canvas, x0, yb - length, x0, yb, colour);
    Line(canvas, x1, yb - length, x1, yb, colour);
}

// A bar of 20 rows rising from the bottom of the box at column left; a
// low bar that blinks shows no filling on odd display frames.
static void DrawBar(const BracketCanvasType* canvas, i32 left, i32 bottom, i32 percent, u16 colour, int blinks)
{
    // Only a blinking bar below 30 percent loses its filling on odd frames; at exactly 30 it is
    // steady. The dark rows are drawn either way.
    int filled = !(blinks && percent < LOW_PERCENT && (framecount & 1));
    i32 base = bottom + 4;
    for (i32 k = BAR_ROWS; k >= 1; k--) {
        Line(canvas, left, base - k, left + 4, base - k, DarkGreyColour());
        // The percentage is scaled to 19 rows, so a full bar leaves its top row dark. 50 percent
        // fills 9 rows (950 / 100), and 5 percent or less fills none.
        if (filled && k <= percent * (BAR_ROWS - 1) / 100)
            Line(canvas, left + 1, base - k, left + 3, base - k, colour);
    }
    Line(canvas, left, base, left + 4, base, DarkGreyColour());
}

static u16 HealthColour(const UnitType* unit)
{
    // For the two mine types the fuel field serves as a player index for the colour, so it is
    // checked against the player count before use.
    if (unit->type == UTYPE_LANDMINE || unit->type == UTYPE_SEAMINE)
        return unit->fuel < MAX_PLAYERS ? (u16)players[unit->fuel].colour : WhiteColour();
    return unit->owner == 0 ? WhiteColour() : (u16)players[unit->owner].colour;
}

static void DrawSecondBar(const BracketCanvasType* canvas, const UnitType* unit, const UnitInfoType* info)
{
    if (!info->maxfuel)
        return;
    // Fuel above the maximum still gives 100 percent.
    i32 percent = std::min(unit->fuel * 100 / info->maxfuel, 100);
    // This one type shows its second bar to its owner alone, in light blue and without blinking;
    // other types show theirs to everyone in yellow.
    if (unit->type != UTYPE_CRMISI)
        DrawBar(canvas, unit->screenBox[0] + 6, unit->screenBox[3], percent, YellowColour(), 1);
    else if (unit->owner == localPlayer)
        DrawBar(canvas, unit->screenBox[0] + 6, unit->screenBox[3], percent, LightBlueColour(), 0);
}

void DrawSelectionBrackets(u16* bits, i32 pitch, const QmtClipType* clip, UnitType* unit, int hintShown)
{
    if (!IsDrawnInClip(unit, clip))
        return;
    if (!unit->selected && hintShown)
        return;
    BracketCanvasType canvas = {bits, pitch, clip};
    DrawCorners(&canvas, unit->screenBox, unit->selected ? (u16)players[unit->owner].colour : GreyColour());
    // The model's own figures come first; without them the row of the unit's type supplies the
    // maximum health and fuel.
    const UnitInfoType* info = GetModelInfo(unit);
    if (!info)
        info = &unitInfo[unit->type];
    // A maximum of 0 would divide by zero, so it counts as full health.
    i32 percent = info->maxhealth ? unit->hitPoints * 100 / info->maxhealth : 100;
    DrawBar(&canvas, unit->screenBox[0] + 2, unit->screenBox[3], percent, HealthColour(unit), 1);
    DrawSecondBar(&canvas, unit, info);
}

enum : i32 { HARBOUR_SNAP = 2000, CURSOR_KEY = 60000 };

// The building's box turned by the angle (degrees) about the point, draped
// with the texture; coordinates run 0 to extent along each side.
static void DrapeFootprint(i32 x, i32 y, i32 buildingType, double degrees, TextureType* texture, float extent)
{
    const QmtObjectType* model = unitInfo[buildingType].object;
    if (!model)
        return;
    // The turn goes from +x towards -y: at 90 degrees a corner at (100, 20) lands at about (20,
    // -100) from the point.
    double c = std::cos(degrees * DEGREES_TO_RADIANS), s = std::sin(degrees * DEGREES_TO_RADIANS);
    const i32 bx[4] = {model->minX, model->maxX, model->maxX, model->minX};
    const i32 by[4] = {model->minY, model->minY, model->maxY, model->maxY};
    i32 xs[4], ys[4];
    for (int i = 0; i < 4; i++) {
        xs[i] = x + (i32)(bx[i] * c + by[i] * s);
        ys[i] = y + (i32)(by[i] * c - bx[i] * s);
    }
    // The texture corners follow the same order as the box corners above, so both lists must
    // change together.
    float us[4] = {0, extent, extent, 0}, vs[4] = {0, 0, extent, extent};
    DrawTerrainOverlay(xs, ys, us, vs, 4, CURSOR_KEY, 0, texture);
}

static double HarbourAngle(const HarbourLocationType* site)
{
    // The heading counts quarter degrees: 0 gives an angle of 90, and 360 (90 degrees) gives 0.
    return 90 - site->heading / 4;
}

void DrawHarbourMarkers()
{
    if (!level.harbours)
        return;
    i32 harbourType = players[localPlayer].hardwareType == SIDE_MACHINE ? UTYPE_DOCKS : UTYPE_HARBOR;
    // The sites form a ring whose head is no site itself, so the walk starts after the head and
    // ends on returning to it.
    for (const HarbourLocationType* site = level.harbours->next; site != level.harbours; site = site->next) {
        if (TileFogState(site->x, site->y, FOG_EXPLORED | FOG_VISIBLE))
            DrapeFootprint(site->x, site->y, harbourType, HarbourAngle(site), buildCursorTextures[BUILD_CURSOR_HARBOUR],
                           127);
    }
}

void DrawBuildCursor(i32 x, i32 y, i32 buildingType, u32 builderGuid)
{
    // The type indexes unitInfo further on, so a value outside the table ends here.
    if (buildingType < 0 || buildingType >= UNIT_TYPE_COUNT)
        return;
    double degrees = 0;
    if (buildingType == UTYPE_HARBOR || buildingType == UTYPE_DOCKS) {
        float distance;
        const HarbourLocationType* site = FindNearestHarbourPoint(x, y, &distance);
        if (!site) {
            DebugPrintf("DrawBuildCursor: * ERROR : No Harbour positions *\n");
            return;
        }
        // Near a site the position itself is replaced, so the placement test and the footprint
        // both use the site's point and angle. Farther away the building stays at the cursor,
        // unturned.
        if (distance < (float)HARBOUR_SNAP) {
            x = site->x, y = site->y;
            degrees = HarbourAngle(site);
        }
        DrawHarbourMarkers();
    }
    // This must come after the snapping, or the colour would answer for a different place than the
    // one shown.
    int allowed = CanPlaceBuilding(x, y, (u8)buildingType, FindDisplayUnit(builderGuid), 0);
    DrapeFootprint(x, y, buildingType, degrees,
                   buildCursorTextures[allowed ? BUILD_CURSOR_ALLOWED : BUILD_CURSOR_REFUSED], 63);
}
