// The full-screen unit information panel: the types the mission fields by
// class and side, a turning model of the one shown, its name and typed-out
// description, and a carousel of icons to step through them.
#include "ui/fsmap.h"

#include "session/globals.h"
#include "session/mode.h"
#include "session/players.h"
#include "host/messages.h"
#include "platform/datafile.h"
#include "platform/dx_draw.h"
#include "platform/gametext.h"
#include "platform/matrix.h"
#include "platform/pfont.h"
#include "platform/qmt/qmtfont.h"
#include "platform/trig.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbksurface.h"
#include "render/anim.h"
#include "render/fobject.h"
#include "render/objload.h"
#include "render/qmt3d.h"
#include "render/raster/pelvane.h"
#include "render/renddevs.h"
#include "ui/cursor.h"
#include "render/panelobj.h"
#include "ui/panelslide.h"
#include "ui/panelwrap.h"
#include "ui/sidebar.h"
#include "unitinfo/sides.h"
#include "unitinfo/unitinfo.h"
#include "weapons/weapons.h"
#include "world/mission.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Shows one unit type at a time in a modal panel, with all its state in the single info record.
// Opening builds the list for a side and class tab, loads the fonts and pictures, and slides the
// panel in. Each frame then repaints the background from the panel picture, draws the icons, plots
// the model and reveals the description, while the distance and the carousel ease towards their
// targets. A click changes the tabs or the current index and goes through ShowType, which restarts
// the approach and the text. Closing slides the panel out before its pictures are released.
constexpr i32 LIST_LIMIT = 40;
constexpr i32 LAST_LISTED_TYPE = 91;
constexpr i32 TEXT_WIDTH = 375, TEXT_HEIGHT = 200, TEXT_REVEAL_LIMIT = 150;
// A newly shown type starts at the far distance and is drawn in towards its viewing distance.
constexpr i32 FAR_DISTANCE = 100000, DEFAULT_DISTANCE = 5000;
// Angles are in radians: the step is 15 degrees, the first slot lies at about 209.3 and the end at
// 330. At rest this leaves nine slots, and the fifth, at about 269.3 degrees, holds the current
// type.
constexpr double CAROUSEL_STEP = 0.2617993950843811;
constexpr double CAROUSEL_FIRST = 3.6526251602172852;
constexpr double CAROUSEL_END = 5.759586691856384;
constexpr i32 HEADING_STEP = 8;
constexpr i32 TOOLTIP_REST = 187;
constexpr i32 NAME_TEXTS = 2, DESCRIPTION_TEXTS = 215, CLASS_TAB_TEXTS = 863, SIDE_TAB_TEXTS = 867;

struct FSInfoType {
    HostSurfaceType *panel, *strip, *tabSheet, *arrowSheet, *textSurface;
    PFontType* textFont;
    QmtFontType* fixedFont;
    // Both are written directly by FSInfoTabHitTest, so whoever only wants to test a point must
    // save and restore them.
    i32 sideTab, classTab;
    i32 list[LIST_LIMIT], count, current;
    // Frames for which the tabs are still to be drawn to the back buffer after a change of tab.
    i32 tabRedraw;
    // The drawn distance follows targetDistance by an eighth of the gap per frame; code that wants
    // a smooth move sets the target alone.
    i32 distance, targetDistance;
    double carouselOffset, carouselTarget;
    // The heading counts quarter degrees, so 360 of it is a 90 degree turn.
    i32 pitch, heading;
    // Rows of textSurface uncovered so far, not characters.
    i32 textReveal, frameCount;
    i32 autoRotate;
    u8 stillPainted; // the panel was blacked once for the still mode's grabs
};
FSInfoType info;

// Viewing distance and projection-centre y of the types that need their own.
struct ViewRowType {
    u16 type, distance, centreY;
};
// The lookup has no other bound than the closing 65535 row, so new rows go before it.
const ViewRowType viewTable[] = {
    {0, 3260, 198},  {2, 3100, 227},  {25, 5000, 180},  {26, 5000, 180}, {27, 5000, 180},  {28, 5000, 180},
    {29, 5000, 180}, {30, 5000, 180}, {31, 5000, 180},  {32, 5000, 180}, {34, 11600, 284}, {53, 4100, 352},
    {70, 5000, 180}, {71, 5000, 180}, {72, 5000, 180},  {73, 5000, 180}, {74, 5000, 180},  {75, 5000, 180},
    {76, 5000, 180}, {77, 5000, 180}, {80, 21800, 225}, {65535, 0, 0},
};

// Types that stay out of the list even when their side and category match a tab.
bool Unlisted(i32 type)
{
    return type == UTYPE_SANBAG || type == UTYPE_FORFLD || type == UTYPE_NOTHING || type == UTYPE_LASFNC ||
           type == UTYPE_REPFLD;
}

// A type counts when either mission player 1 or 2 may build it. The bound is tested first, so a
// higher type number is refused before it is used as an index.
bool Available(i32 type)
{
    return type < MISSION_TYPE_COUNT && (missionPlayers[1].buildable[type] || missionPlayers[2].buildable[type]);
}

// Appends in ascending type order and stops quietly once the list holds LIST_LIMIT entries, so
// later types are then dropped.
void AddFSInfoListTypes(i32 side, i32 category)
{
    for (i32 type = 0; type <= LAST_LISTED_TYPE && info.count < LIST_LIMIT; type++)
        if (unitInfo[type].side == side && unitInfo[type].category == category && !Unlisted(type) && Available(type))
            info.list[info.count++] = type;
}

void BuildFSInfoList(i32 side, i32 classTab)
{
    // Categories gathered by each class tab, in display order; 0 is a filler. Tab 0 lists category
    // 2 ahead of category 1. ClassTabOf holds the reverse mapping and has to change along with
    // this table.
    static const i32 categories[4][2] = {{2, 1}, {4, 0}, {3, 0}, {5, 0}};
    info.count = 0;
    for (i32 category : categories[classTab & 3])
        if (category)
            AddFSInfoListTypes(side, category);
}

// Categories 1 and 2, and any without a tab of their own, fall to tab 0.
i32 ClassTabOf(i32 category)
{
    return category == 3 ? 2 : category == 4 ? 1 : category == 5 ? 3 : 0;
}

// Besides returning the distance, this moves panelCentreY for a type with a row: type 34 gives
// 11600 and sets the centre to 284.
i32 GetFSInfoViewDistance(i32 type)
{
    for (const ViewRowType* row = viewTable; row->type != 65535; row++)
        if (row->type == type) {
            panelCentreY = row->centreY;
            return row->distance;
        }
    return DEFAULT_DISTANCE;
}

// Gives -1 for an empty list, where current would index a stale entry. Callers must test for it
// before using the result on unitInfo.
i32 Shown()
{
    return info.count > 0 ? info.list[info.current] : -1;
}

u16 KeyColour()
{
    // Full red and blue with no green, in the 5-5-5 or 5-6-5 layout of the display.
    return rgb555 ? 0x7C1F : 0xF81F;
}

int DrawDescriptionLine(const char* line, i32 number, void*)
{
    i32 y = 20 + number * 12;
    if (y + 12 > TEXT_HEIGHT)
        return 0; // the description is cut at the surface's bottom
    PFontPrintfSurface(info.textFont, info.textSurface, 0, y, line, 0);
    return 1;
}

// Paints name and description once into textSurface; the frame loop then only uncovers more of it.
// The reveal is reset first, so it restarts even when there is no surface or font to draw with.
void DrawFSInfoText(i32 type)
{
    info.textReveal = 0;
    if (!info.textSurface)
        return;
    // The whole surface takes the key colour, which clears the previous type's text and lets the
    // panel show between the letters in the keyed blit.
    vbkFillSurface(info.textSurface, KeyColour(), -1, 0, 0, 0);
    if (type < 0 || !info.textFont)
        return;
    if (const char* name = GameTextOf(NAME_TEXTS + type))
        PFontPrintfSurface(info.textFont, info.textSurface, 0, 0, name, 0);
    if (const char* text = GameTextOf(DESCRIPTION_TEXTS + type))
        WrapPanelText(info.textFont, text, (i32)std::strlen(text), TEXT_WIDTH, WRAP_FEED_IS_BLANK, DrawDescriptionLine,
                      nullptr);
}

void DrawFSInfoTabs(HostSurfaceType* surface)
{
    for (i32 i = 0; i < 4; i++) {
        // The sheet keeps the selected class tabs in the row at 0 and the others at 65; the side
        // tabs follow in the same way at 130 and 195. Class tab 2 thus comes from x 130 and lands
        // at x 343.
        i32 s = i == info.classTab ? 0 : 65;
        BltRectKeyed(info.tabSheet, surface, i * 65, s, i * 65 + 65, s + 65, i * 68 + 207, 9, i * 68 + 272, 74, 1);
    }
    for (i32 i = 0; i < 2; i++) {
        i32 s = i == info.sideTab ? 130 : 195;
        BltRectKeyed(info.tabSheet, surface, i * 89, s, i * 89 + 89, s + 65, i * 98 + 198, 409, i * 98 + 287, 474, 1);
    }
}

// Returns 1 for a class tab, 2 for a side tab and 0 for a miss, and stores the tab hit in info.
// The other tab of the pair keeps its value.
i32 FSInfoTabHitTest(i32 x, i32 y)
{
    i32 result = 0;
    for (i32 i = 0; i < 4; i++) {
        // A circle of radius 32 around the middle of the 65 pixel tile: 207 + 32 = 239 across and
        // 9 + 32 = 41 down.
        i32 dx = x - (i * 68 + 239), dy = y - 41;
        if (dx * dx + dy * dy < 1024)
            info.classTab = i, result = 1;
    }
    for (i32 i = 0; i < 2; i++) {
        i32 dx = x - (i * 98 + 243), dy = y - 441;
        double angle = std::atan2((double)dy, (double)dx);
        // The limit varies with direction, from 45 pixels sideways to 32 straight up or down, to
        // follow the wide oval tab. At the exact centre the angle is 0 and the point counts as a
        // hit.
        i32 rx = (i32)(std::cos(angle) * 45), ry = (i32)(std::sin(angle) * 32);
        if (dx * dx + dy * dy < rx * rx + ry * ry)
            info.sideTab = i, result = 2;
    }
    return result;
}

void DrawFSInfoCarousel()
{
    // Moving to the next type runs the offset from one step down to 0, moving back runs it from 0
    // up to one step. In the second case the settled slots lie one step further on, so the count
    // starts one entry later and the current type still comes to rest in the middle.
    i32 k = info.current - (info.carouselTarget != 0 ? 4 : 5);
    for (double a = info.carouselOffset + CAROUSEL_FIRST - CAROUSEL_STEP; a < CAROUSEL_END; a += CAROUSEL_STEP, k++) {
        // Slots before or after the list stay empty. The small tolerance, about 0.9 degrees, lets
        // the top slot appear while the eased offset is still just short of its target.
        if (k < 0 || k >= info.count || a < CAROUSEL_FIRST - 0.015707963705062868)
            continue;
        // The icons follow an arc down the left side. The resting current slot gives roughly x 32,
        // y 238, and the 20 pixels taken off centre the 40 pixel cell there.
        i32 x = (i32)(std::sin(a) * 238 + 270), y = (i32)(std::cos(a) * 240 + 241);
        DrawIconCell(unitIconSheet, info.list[k], 16, 40, x - 20, y - 20);
    }
}

// The upper and lower pieces match the click areas for previous and next in FSInfoMouseHandler;
// the third sits around the current icon's place.
void DrawFSInfoArrows(HostSurfaceType* surface)
{
    BltRectKeyed(info.arrowSheet, surface, 0, 1, 89, 57, 136, 2, 225, 58, 1);
    BltRectKeyed(info.arrowSheet, surface, 89, 0, 177, 57, 138, 424, 227, 480, 1);
    BltRectKeyed(info.arrowSheet, surface, 0, 58, 80, 143, 4, 194, 84, 279, 1);
}

void Restore(i32 left, i32 top, i32 right, i32 bottom, int keyed)
{
    BltRectKeyed(info.panel, backBuffer, left, top, right, bottom, left, top, right, bottom, keyed);
}

// Plots one part in the pose shared by the whole model. It takes the next free face number and
// returns the one after its own, so the parts must be chained through it.
i32 PlotWithExtra(QmtObjectType* object, i32 face, const float* extra, i32 team)
{
    return PlotObject(object, 0, -info.distance, 0, info.pitch, 0, info.heading, face, 0, 0, PANEL_UNSCALED,
                      PANEL_UNSCALED, PANEL_UNSCALED, extra, 0, team);
}

// An empty slot hands the face number back unchanged, which keeps the chain in PlotAttachments
// intact.
i32 PlotWeaponPart(WeaponSystemType* weapon, i32 face, i32 team)
{
    if (!weapon)
        return face;
    if (weapon->turretObject) {
        // An animated turret is set to its first frame, so the panel doesn't show whatever frame
        // was set last.
        if (weapon->turretObject->frameCount > 1)
            SetObjectAnimFrame(weapon->turretObject, 0);
        float move[16], turn[16], extra[16];
        MatTranslate(move, (float)weapon->turretX, (float)weapon->turretY, (float)weapon->turretZ);
        MatFromAngles(turn, 0, 0, (float)weapon->panelTurretHeading);
        MatMultiply(extra, move, turn);
        face = PlotWithExtra(weapon->turretObject, face, extra, team);
    }
    // Runs whether or not there is a turret object, and has to return the next face number like
    // PlotWithExtra.
    if (weapon->launcherPanelDrawCallback)
        face = weapon->launcherPanelDrawCallback(weapon, face, -info.distance, info.heading);
    return face;
}

i32 PlotComponent(const UnitInfoType& row, i32 slot, i32 face, i32 team)
{
    const AnimatedComponentType* part = row.components[slot];
    // Category 5 types are shown without their second component.
    if (!part || !part->object || (slot == 1 && row.category == 5))
        return face;
    float extra[16];
    MatTranslate(extra, (float)part->offsetX, (float)part->offsetY, (float)part->offsetZ);
    return PlotWithExtra(part->object, face, extra, team);
}

// Plots weapons and components after the body, following the type's own part order, which is run
// backwards for half of the turn.
void PlotAttachments(const UnitInfoType& row, i32 face, i32 team)
{
    // Heading 100 gives -25, then 335, and the order is reversed; heading 400 gives -100, then
    // 260, and it runs forwards.
    i32 view = (-(info.heading >> 2)) % 360;
    if (view < 0)
        view += 360;
    bool backwards = view < 91 || view > 269;
    // An index that occurs twice in the order is plotted only the first time.
    bool drawn[8] = {};
    i32 parts = std::min((i32)row.partCount, (i32)PART_ORDER_SIZE);
    for (i32 n = 0; n < parts; n++) {
        i32 index = row.partOrder[backwards ? parts - 1 - n : n];
        if (index > 7 || drawn[index])
            continue;
        drawn[index] = true;
        face = index < UNIT_WEAPON_SLOTS ? PlotWeaponPart(row.weaponSystems[index], face, team)
                                         : PlotComponent(row, index - 6, face, team);
    }
}

// The frame of a troop type's figure: its own animation, or for the
// sided troopers theirs in the local player's colour.
TextureType* SquadFrame(i32 type, i32 frame)
{
    // Numbers the two runs of trooper types as one row of kinds, the second starting at 8; -1
    // marks a type that uses its own flat texture.
    i32 kind = type >= UTYPE_INFANT && type <= UTYPE_HACKER  ? type - UTYPE_INFANT
               : type >= UTYPE_LIBADR && type <= UTYPE_AGENT ? type - UTYPE_LIBADR + 8
                                                             : -1;
    if (kind >= 0) {
        // An invalid local player falls back to player 0, and the mask and remainder keep the
        // colour inside the table.
        i32 colour = (players[localPlayer >= 0 && localPlayer < MAX_PLAYERS ? localPlayer : 0].colourIndex & 15) %
                     TEAM_COLOURS;
        TextureType* texture = &teamtroops[kind][colour][frame < TROOP_FRAMES ? frame : 0];
        return texture->texels ? texture : nullptr;
    }
    const FlatObjectType* flat = unitInfo[type].flatObject;
    // A frame past the end of the type's own texture yields null, and the squad is then not drawn.
    if (!flat || !flat->texture || frame >= flat->texture->frames)
        return nullptr;
    return flat->texture + frame;
}

// Draws a troop type as five copies of one flat figure, four at the corners of a square and one in
// its middle. The ground points turn with the heading, while the figure itself only changes
// between views.
void DrawFSInfoSquad(i32 type)
{
    static const float points[5][2] = {{-300, -300}, {300, -300}, {0, 0}, {-300, 300}, {300, 300}};
    float turn[16], tilt[16], move[16], tilted[16], m[16];
    MatFromAngles(turn, 0, 0, (float)info.heading * -0.25f);
    MatFromAngles(tilt, -14, 0, 0);
    MatTranslate(move, 0, (float)-info.distance, 0);
    MatMultiply(tilted, move, tilt);
    MatMultiply(m, tilted, turn);
    // The pose advances every 5 frames through a cycle of 4. Adding 180, or 45 degrees, centres
    // each 90 degree view on its direction. Heading 400 gives facing 580 and base 23, so frames 23
    // to 26 are used.
    i32 phase = (info.frameCount / 5) % 4, facing = (info.heading + 180) % FULL_TURN;
    i32 base = facing < 180 ? 5 : facing < 540 ? 14 : facing < 900 ? 23 : facing < 1260 ? 14 : 5;
    // One set of side views at 14 serves both sides, flipped for one of them.
    i32 mirrored = facing >= 180 && facing < 540;
    TextureType* texture = SquadFrame(type, base + phase);
    if (!texture)
        return;
    for (const auto& point : points) {
        i32 x, y, depth;
        ProjectPanelPoint(point[0], point[1], 0, m, &x, &y, &depth);
        // Skipping depths of 0 or less also protects the divisions. At depth 5000 the scale is 32
        // and the sort value 25000; a figure at 6000 gets 26 and 24000, so it is smaller and ranks
        // behind.
        if (depth > 0)
            PlotSprite(texture, x, y, 160000 / depth, 160000 / depth, 30000 - depth, mirrored);
    }
}

bool Held(u32 key)
{
    // The top bit of the key state means held down, which makes the signed result negative.
    return HostGetAsyncKeyState(key) < 0;
}

// Applies a step per frame for as long as a key is held. Distance keys move the target, so the
// model glides there; the centre and pitch change at once.
void ReadDeveloperKeys()
{
    if (!debugKeys)
        return;
    static const struct {
        u32 key;
        i32 *value, step;
    } keys[] = {
        {VKEY_PRIOR, &info.targetDistance, 100},
        {VKEY_NEXT, &info.targetDistance, -100},
        {VKEY_UP, &panelCentreY, -1},
        {VKEY_DOWN, &panelCentreY, 1},
        {VKEY_LEFT, &panelCentreX, -1},
        {VKEY_RIGHT, &panelCentreX, 1},
        {VKEY_INSERT, &info.pitch, -2},
        {VKEY_HOME, &info.pitch, 2},
    };
    for (const auto& k : keys)
        if (Held(k.key))
            *k.value += k.step;
}

// Advances the heading by 2 degrees a frame, by itself or under the developer keys. Using those
// keys ends the automatic turn until the panel is opened again.
void TurnModel()
{
    bool turnsBy = debugKeys && (Held(VKEY_DELETE) || Held(VKEY_END));
    if (turnsBy) {
        // Blackening the panel picture itself is enough, since Restore copies from it in later
        // frames; stillPainted limits the fill to one time.
        if (!info.stillPainted && info.panel)
            vbkFillSurface(info.panel, 0, -1, 0, 0, 0);
        info.stillPainted = 1;
        info.autoRotate = 0;
        info.heading += Held(VKEY_DELETE) ? HEADING_STEP : -HEADING_STEP;
    } else if (info.autoRotate) {
        info.heading += HEADING_STEP;
    }
    if (info.heading > FULL_TURN)
        info.heading = 0;
}

void DrawStillFrame()
{
    // A light box with a black one inset by a pixel leaves a thin outline.
    vbkFillSurface(backBuffer, rgb555 ? 0x7FFF : 0xFFFF, 271, 216, 313, 263);
    vbkFillSurface(backBuffer, 0, 272, 217, 312, 262);
}

void PrintStillValues()
{
    if (!info.fixedFont)
        return;
    qmtPrintfSurface(backBuffer, info.fixedFont, 0, 135, 80, "Dist %d", info.targetDistance);
    qmtPrintfSurface(backBuffer, info.fixedFont, 0, 135, 90, "Pos %d,%d", panelCentreX, panelCentreY);
    qmtPrintfSurface(backBuffer, info.fixedFont, 0, 135, 100, "Delta %d,%d", panelCentreX - PANEL_CENTRE_X,
                     panelCentreY - PANEL_CENTRE_Y);
}

// Must follow RenderToDevice, as it copies the finished model from the back buffer. The temporary
// surface is released even when no file name could be made.
void GrabModelPicture(i32 type)
{
    if (!debugKeys || !Held(VKEY_RETURN))
        return;
    HostSurfaceType* grab = nullptr;
    if (!MakeVanillaSurface(316, 316, &grab, "FSInfo Grab", 0, 0, nullptr, 0))
        return;
    vbkFillSurface(grab, 0, -1, 0, 0, 0);
    HostRectType from = {135, 80, 450, 330}, to = {0, 32, 315, 250};
    HostBlt(grab, &to, backBuffer, &from, HDDBLT_WAIT, nullptr);
    char name[ROOT_DIRECTORY_SIZE + 64];
    if (DataPath(name, sizeof(name), "tmp\\pics", "%s.bmp",
                 unitInfo[type].modelName ? unitInfo[type].modelName : "unit"))
        vbkSaveSurfaceAsBMP(grab, name);
    releaseSurface(grab);
}

// Turns first, then draws a flat type as a squad, or an object with its attachments. A type with
// neither draws nothing.
void DrawFSInfoModel(i32 type)
{
    TurnModel();
    const UnitInfoType& row = unitInfo[type];
    if (row.flatObject) {
        DrawFSInfoSquad(type);
        return;
    }
    if (!row.object)
        return;
    static const struct {
        i32 type, divisor, base;
    } walkers[] = {{UTYPE_MK1WKR, 1, 20}, {UTYPE_MK3WKR, 2, 22}, {UTYPE_MK4WKR, 2, 0}, {UTYPE_MK5WKR, 1, 22}};
    i32 frame = 0;
    // Picks a moving stretch of animation for the walkers: UTYPE_MK3WKR at framecount 50 gives 50
    // / 2 % 30 + 22 = 47. UTYPE_MK1WKR has its own cycle of 31, frames 20 to 50. All other types
    // stand at frame 0.
    for (const auto& w : walkers)
        if (w.type == type)
            frame = (w.type == UTYPE_MK1WKR ? framecount % 31 : framecount / w.divisor % 30) + w.base;
    SetObjectAnimFrame(row.object, frame);
    i32 team = row.side == SIDE_MACHINE;
    // The body takes faces from 0 and the attachments continue from the number it returns.
    i32 face = PlotWithExtra(row.object, 0, nullptr, team);
    PlotAttachments(row, face, team);
}

// The single way to change the displayed type. The index must be stored before Shown is asked for
// the type; on an empty list the text is cleared and the default distance is used.
void ShowType(i32 index)
{
    info.current = index;
    info.distance = FAR_DISTANCE;
    i32 type = Shown();
    info.targetDistance = type >= 0 ? GetFSInfoViewDistance(type) : DEFAULT_DISTANCE;
    DrawFSInfoText(type);
}

void ShowTabTooltip()
{
    if (mouse.restMillis <= TOOLTIP_REST || mouse.tooltipWidth != 0)
        return;
    i32 side = info.sideTab, classTab = info.classTab;
    // The hit test overwrites the selection, so it is set aside here and put back below; otherwise
    // merely resting the mouse would switch tabs. Class tab 2 leads to text 865, side tab 1 to
    // 868.
    info.sideTab = info.classTab = -1;
    i32 hit = FSInfoTabHitTest(mouse.x, mouse.y);
    i32 text = hit == 1 ? CLASS_TAB_TEXTS + info.classTab : hit == 2 ? SIDE_TAB_TEXTS + info.sideTab : -1;
    info.sideTab = side, info.classTab = classTab;
    if (text >= 0)
        if (const char* tip = GameTextOf(text))
            SetTooltip(&mouse, tip, rgb555 ? 0x30C0 : 0x6180, rgb555 ? 0x4986 : 0x9326);
}

HostSurfaceType* Load(const char* name)
{
    return LoadSurface(name, 0, 0, nullptr, 0);
}

} // namespace

// Opens on the given type, or on the first tabs when the number is out of range. A type that its
// tab doesn't list leaves the first entry selected.
void OpenFSInfoPanel(u32 unitType)
{
    modalPanel = 1;
    info.current = 0;
    if (unitType < UNIT_TYPE_COUNT) {
        info.sideTab = unitInfo[unitType].side;
        info.classTab = ClassTabOf(unitInfo[unitType].category);
        BuildFSInfoList(info.sideTab, info.classTab);
        for (i32 i = 0; i < info.count; i++)
            if (info.list[i] == (i32)unitType)
                info.current = i;
    } else {
        info.sideTab = info.classTab = 0;
        BuildFSInfoList(0, 0);
    }
    info.tabRedraw = 0;
    info.carouselOffset = info.carouselTarget = 0;
    info.pitch = info.frameCount = 0;
    info.autoRotate = 1;
    info.stillPainted = 0;
    TakeCursorOffBuffers();
    info.textFont = LoadPFont("qdata\\8x12.pfo");
    info.fixedFont = qmtLoadFont("qdata\\emlfont.bmp", 8, 12);
    if (!MakeVanillaSurface(TEXT_WIDTH, TEXT_HEIGHT, &info.textSurface, "FSInfo.text", 0, 0, nullptr, 0))
        info.textSurface = nullptr;
    // Comes after the font and text surface are made, because it draws the description into them.
    ShowType(info.current);
    if (Shown() < 0 || !unitInfo[Shown()].object)
        info.targetDistance = info.distance;
    info.panel = Load("qdata\\paninfo1.bmp");
    char strip[64];
    std::snprintf(strip, sizeof(strip), "qdata\\%s\\paninfo2.bmp", languageName);
    info.strip = Load(strip);
    info.tabSheet = Load("qdata\\paninfo3.bmp");
    info.arrowSheet = Load("qdata\\paninfo4.bmp");
    // Drawn into the panel picture, so the tabs slide in with it and need repainting only after a
    // change.
    DrawFSInfoTabs(info.panel);
    SlidePanelIn(info.panel, info.strip);
}

// Draws one frame. Backgrounds come first, then the icons, the queued model, and last the text
// that lies over it.
void RunFSInfoPanel()
{
    if (!info.panel)
        return;
    if (info.tabRedraw > 0) {
        DrawFSInfoTabs(backBuffer);
        info.tabRedraw--;
    }
    // The icons move, so their whole column is repainted each frame.
    Restore(0, 0, 175, 480, 0);
    // Clears the previous description only while a new one is starting.
    if (info.textReveal < 2)
        Restore(100, 250, 475, 350, 1);
    DrawFSInfoCarousel();
    DrawFSInfoArrows(backBuffer);
    // Closes a quarter of the gap after drawing, so the first frame after a click still shows the
    // icons where they were.
    info.carouselOffset += (info.carouselTarget - info.carouselOffset) / 4;
    Restore(175, 80, 450, 370, 0);
    resetFaceQueue(135, 80, 450, 330);
    ReadDeveloperKeys();
    if (!info.autoRotate)
        DrawStillFrame();
    if (info.count > 0) {
        DrawFSInfoModel(Shown());
        // The shift rounds down: from 100000 towards 5000 the first step is -11875, and an
        // approach ends exactly on target. A move outwards stops up to 7 units short.
        if (info.distance != info.targetDistance)
            info.distance += (info.targetDistance - info.distance) >> 3;
        RenderToDevice();
        if (!info.autoRotate) {
            PrintStillValues();
        } else {
            // Uncovers one more pixel row per frame, up to 150. In still mode the measured values
            // take the text's place.
            if (info.textReveal < TEXT_REVEAL_LIMIT)
                info.textReveal++;
            BltRectKeyed(info.textSurface, backBuffer, 0, 0, TEXT_WIDTH, info.textReveal, 100, 250, 475,
                         250 + info.textReveal, 1);
        }
        GrabModelPicture(Shown());
    }
    info.frameCount++;
    ShowTabTooltip();
}

void CloseFSInfoPanel()
{
    // The slide still draws from both pictures, so they can be released only afterwards.
    SlidePanelOut(info.panel, info.strip);
    ReleasePanelPictures({&info.panel, &info.strip, &info.tabSheet, &info.arrowSheet, &info.textSurface},
                         &info.textFont, &info.fixedFont);
}

int FSInfoMouseHandler(u32 message, u32 wParam, i32 lParam)
{
    (void)wParam;
    if (message != HMSG_LBUTTONDOWN)
        return 1;
    // The halves are read as signed 16-bit values, so a position left of or above the origin stays
    // negative.
    i32 x = (i16)(lParam & 0xFFFF), y = (i16)((u32)lParam >> 16);
    if (x >= 494 && x < 515 && y >= 214 && y < 261) {
        CloseFSInfoPanel();
        tabPressed[TAB_INFO] = 0;
        gameMode = GAMEMODE_RUNNING;
    } else if (FSInfoTabHitTest(x, y)) {
        // The hit test has already stored the new tab. Clicking the selected tab also rebuilds the
        // list and returns to its first entry.
        BuildFSInfoList(info.sideTab, info.classTab);
        info.tabRedraw = 2;
        info.carouselOffset = info.carouselTarget = 0;
        ShowType(0);
    } else if (info.current < info.count - 1 && x > 138 && x < 227 && y >= 425 && y < 480) {
        ShowType(info.current + 1);
        // The new current icon starts one step below the middle, where it stood before the click,
        // and eases up into place. The branch for the previous type does the same from above, with
        // the target at one step.
        info.carouselOffset = CAROUSEL_STEP, info.carouselTarget = 0;
    } else if (info.current >= 1 && x >= 137 && x < 225 && y >= 3 && y < 58) {
        ShowType(info.current - 1);
        info.carouselOffset = 0, info.carouselTarget = CAROUSEL_STEP;
    }
    return 1;
}

// Copies at most limit entries and returns how many; the caller's array needs room for that many.
i32 FSInfoListed(i32* types, i32 limit)
{
    i32 n = info.count < limit ? info.count : limit;
    std::memcpy(types, info.list, sizeof(i32) * (size_t)n);
    return n;
}

i32 FSInfoCurrent()
{
    return info.count > 0 ? info.list[info.current] : -1;
}
