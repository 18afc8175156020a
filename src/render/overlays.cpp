/*
 * Writes debugging text and lines over the level view. The unit overlays walk the display copy of
 * the units in WriteOverUnits, which finds a screen anchor for each and hands it to a writer
 * callback; most of them supply just a function that makes the label text. Units use the screen
 * boxes already stored in them, whereas scenery and generation points are projected here with the
 * view matrix. Labels on units and scenery depend on the tile beneath being marked as drawn in the
 * current frame, so the landscape has to be drawn first.
 */
#include "render/overlays.h"

#include "session/gameframe.h"
#include "session/globals.h"
#include "session/mode.h"
#include "session/players.h"
#include "platform/qmt/qmtfont.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/engine.h"
#include "render/lscape.h"
#include "render/objdraw.h"
#include "render/qmt3d.h"
#include "render/raster/pelvane.h"
#include "unitinfo/unitinfo.h"
#include "world/conditions.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/mapteams.h"
#include "world/scenery.h"
#include "world/unitaction.h"
#include "world/units.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// GENPOINT_ARM is the width of one tile, matching the shift by 10 in TileDrawnThisFrame.
enum : i32 {
    LABEL_SIZE = 96,
    HALF_CELL = 4,       // half the default font's cell
    SMALL_HALF_CELL = 3, // half the small font's cell
    LINE_HEIGHT = 8,
    BLINK_FRAMES = 20,
    GENPOINT_ARM = 1024,
    AI_LIST_COUNT = 8,
    AI_STATE_COUNT = 12,
    TEAM_TASK_COUNT = 7,
    UNIT_FLAG_COUNT = 31,
    FLAG_COLUMN_ROWS = 16,
    FLAG_COLUMN_WIDTH = 128,
    FLAG_ROW_HEIGHT = 12,
};

// The row is the bit number in the unit's flags, so the order must follow the bits: bit 0 is
// "Being repaired" and bit 18 is "Building".
static const char* const unitFlagLabels[UNIT_FLAG_COUNT] = {
    "Being repaired",
    "Hidden",
    "Being attacked",
    "Auto control",
    "On the pad",
    "Landed",
    "Ship repair",
    "Berserker",
    "Destroyed",
    "Sinking",
    "Exploding building",
    "Exploding building done",
    "Placed unit",
    "Attacking",
    "Being occupied",
    "Submerged",
    "Been attacked",
    "On bridge",
    "Building",
    "Cloaked",
    "BurningWell",
    "Invulnerable",
    "Nuked",
    "SpecialVisible",
    "InDisguise",
    "DestroyableBridge",
    "VisibleStealth",
    "BigBurningWell",
    "OccupiedLatch",
    "Captured",
    "Stopped",
};

// List 5 has no label: nothing is written for it.
static const char* const aiListLabels[AI_LIST_COUNT] = {
    "None", "Free", "Defence", "Teams", "Hack", nullptr, "Free", "Passive Defence",
};

// Indexed by the state byte of an AI stack entry; WriteAIStack writes "ERROR" for a state beyond
// the table.
static const char* const aiStateLabels[AI_STATE_COUNT] = {
    "Free", "Passive Defence", "Defend", "Guard",  "Retaliate", "Hunt",
    "Move", "MoveQ",           "Return", "Attack", "Patrol",    "MoveG",
};

// Indexed by the low byte of a generation point's task.
static const char* const teamTaskLabels[TEAM_TASK_COUNT] = {
    "Idle", "Att Spec", "Att Impo", "Att Isol", "Hunt", "Recruit", "Patrol",
};

// Wrapping the array in a struct lets the label functions return text by value, with no shared
// buffer or allocation to manage.
struct LabelType {
    char text[LABEL_SIZE];
};

// The label of a value, or its number when the table has no row for it.
static LabelType LabelOf(const char* const* labels, u32 count, u32 value)
{
    LabelType label;
    // The value is unsigned, so a negative argument becomes a large number and takes the numeric
    // branch. With aiListLabels, 5 gives an empty text, which WriteCentred skips, and 9 gives "9".
    if (value < count)
        std::snprintf(label.text, sizeof(label.text), "%s", labels[value] ? labels[value] : "");
    else
        std::snprintf(label.text, sizeof(label.text), "%u", value);
    return label;
}

static i32 TextLength(const char* text)
{
    return (i32)std::strlen(text);
}

// The default font's text of n characters centred on x, its top d above
// y, when it lies wholly in the play area.
static int TextFits(i32 x, i32 y, i32 n, i32 d)
{
    // A text that would cross an edge is dropped whole rather than clipped. Ten characters reach
    // 40 pixels to each side, so at x = 30 the left edge would be -10 and nothing is written.
    return x - HALF_CELL * n >= 0 && x + HALF_CELL * n < playAreaWidth && y - d >= 0 && y < screenHeight;
}

static void WriteCentred(i32 x, i32 y, const char* text, i32 d)
{
    i32 n = TextLength(text);
    // The text goes through "%s", so a percent sign in a name is printed and not taken as a
    // format.
    if (n && TextFits(x, y, n, d))
        qmtPrintf(defaultFont, 1, x - HALF_CELL * n, y - d, "%s", text);
}

static int TileDrawnThisFrame(i32 x, i32 y)
{
    // A tile is 1024 world units wide: x = 2500 lies in column 2. The shift takes negative
    // positions to negative columns, which the test below refuses; a division would round -1 to
    // column 0.
    i32 column = x >> 10, row = y >> 10;
    if (!level.tiles || column < 0 || row < 0 || column >= level.width || row >= level.height)
        return 0;
    return level.tiles[row * level.width + column].lastDrawnFrame >= framecount;
}

struct AnchorType {
    i32 x, y;
};

// The centre of the unit's screen box, or with atTop its top edge; 0 when
// the unit is not to be labelled this frame.
static int UnitAnchor(const UnitType* unit, int atTop, i32 minY, i32 maxY, AnchorType* anchor)
{
    // A carried unit gets no label of its own.
    if (unit->inCarrier || !TileDrawnThisFrame(unit->x, unit->y))
        return 0;
    // Box entries 0 and 2 are the horizontal edges, 1 and 3 the vertical ones. The sums are 64-bit
    // so that boxes far off screen cannot overflow, and the range test comes before the narrowing
    // to i32.
    i64 x = ((i64)unit->screenBox[0] + unit->screenBox[2]) >> 1;
    i64 y = atTop ? unit->screenBox[1] : ((i64)unit->screenBox[1] + unit->screenBox[3]) >> 1;
    if (x < 0 || x > playAreaWidth || y < minY || y > maxY)
        return 0;
    *anchor = {(i32)x, (i32)y};
    return 1;
}

// Null when the type lies outside the table, so callers must test the result.
static const UnitInfoType* InfoOf(const UnitType* unit)
{
    return unit->type < UNIT_TYPE_COUNT ? &unitInfo[unit->type] : nullptr;
}

// Writes over one unit whose anchor is at.
typedef void (*UnitWriterFunc)(const UnitType* unit, AnchorType at, const void* context);

// Every unit of the display copy that is labelled this frame, anchored at
// its box centre or top, the anchor's y within minY..maxY.
static void WriteOverUnits(int atTop, i32 minY, i32 maxY, UnitWriterFunc write, const void* context)
{
    // This one test covers all the writers, which use the default font without checking it.
    if (!defaultFont)
        return;
    for (i32 i = 0; i < displayUnitCount; i++) {
        AnchorType at;
        if (UnitAnchor(&displayUnits[i], atTop, minY, maxY, &at))
            write(&displayUnits[i], at, context);
    }
}

// The text of a unit, empty for none.
typedef LabelType (*UnitLabelFunc)(const UnitType* unit);

// Carries a label function and its text offset through the untyped context of WriteOverUnits.
struct UnitLabelPassType {
    UnitLabelFunc labelOf;
    i32 d;
};

static void WriteUnitLabel(const UnitType* unit, AnchorType at, const void* context)
{
    // The context must be the struct that LabelUnits passes.
    const UnitLabelPassType* pass = (const UnitLabelPassType*)context;
    WriteCentred(at.x, at.y, pass->labelOf(unit).text, pass->d);
}

// Every unit with a label, d above its centre.
static void LabelUnits(UnitLabelFunc labelOf, i32 d)
{
    // A local is enough for the context, because the writers run before WriteOverUnits returns.
    UnitLabelPassType pass = {labelOf, d};
    WriteOverUnits(0, 1, screenHeight - 1, WriteUnitLabel, &pass);
}

static LabelType Number(i32 value)
{
    LabelType label;
    std::snprintf(label.text, sizeof(label.text), "%d", value);
    return label;
}

static LabelType ActionLabel(const UnitType* unit)
{
    return LabelOf(actionNames, UNIT_ACTION_CODES, unit->action);
}

static LabelType HitPointLabel(const UnitType* unit)
{
    const UnitInfoType* info = InfoOf(unit);
    LabelType label;
    // A unit of unknown type shows a maximum of 0, as in "50/0".
    std::snprintf(label.text, sizeof(label.text), "%d/%d", unit->hitPoints, info ? info->maxhealth : 0);
    return label;
}

static LabelType UnitTypeLabel(const UnitType* unit)
{
    const UnitInfoType* info = InfoOf(unit);
    LabelType label;
    std::snprintf(label.text, sizeof(label.text), "%d '%s'", unit->type, info && info->name ? info->name : "");
    return label;
}

static LabelType AIListLabel(const UnitType* unit)
{
    return LabelOf(aiListLabels, AI_LIST_COUNT, unit->aiList);
}

static LabelType GuidLabel(const UnitType* unit)
{
    return Number((i32)unit->guid);
}

static LabelType UnitByteLabel(const UnitType* unit)
{
    return Number(unit->detourState);
}

static LabelType RadiusLabel(const UnitType* unit)
{
    // The type is checked before GetModelInfo is called. A unit without a model gets an empty
    // label, and so no text.
    const UnitInfoType* info = unit->type < UNIT_TYPE_COUNT ? GetModelInfo(unit) : nullptr;
    if (!info || !info->object)
        return LabelType{};
    return Number(info->object->planRadius);
}

// The text of a scenic item, empty for none.
typedef LabelType (*ScenicLabelFunc)(const ScenicType* item);

static void LabelScenery(ScenicLabelFunc labelOf, int needDepth)
{
    if (!defaultFont || !scenicListRoot)
        return;
    // The list is circular and its root is not an item: the walk starts after the root and ends on
    // coming back to it. A null link ends it too.
    for (ScenicType* item = scenicListRoot->next; item && item != scenicListRoot; item = item->next) {
        if (!TileDrawnThisFrame(item->x, item->y))
            continue;
        i32 x, y, depth;
        ProjectPoint((float)item->x, (float)item->y, (float)item->z, viewMatrix, &x, &y, &depth);
        // With needDepth an item whose projected depth is 0 is skipped; the radius overlay asks
        // for this and the serial overlay does not.
        if (x < 0 || x > playAreaWidth || y < 1 || y > screenHeight - 1 || (needDepth && !depth))
            continue;
        LabelType label = labelOf(item);
        WriteCentred(x, y, label.text, HALF_CELL);
    }
}

static LabelType ScenicRadiusLabel(const ScenicType* item)
{
    return item->object ? Number(item->object->planRadius) : LabelType{};
}

static LabelType ScenicSerialLabel(const ScenicType* item)
{
    LabelType label;
    std::snprintf(label.text, sizeof(label.text), "(%d)", item->serial);
    return label;
}

void DrawActionOverlay()
{
    // The offset of a full line puts the text just above the unit's centre; the HALF_CELL used by
    // the other label passes puts the line across it.
    LabelUnits(ActionLabel, LINE_HEIGHT);
}

void DrawHitPointOverlay()
{
    LabelUnits(HitPointLabel, HALF_CELL);
}

void DrawUnitTypeOverlay()
{
    LabelUnits(UnitTypeLabel, HALF_CELL);
}

void DrawAIListOverlay()
{
    LabelUnits(AIListLabel, HALF_CELL);
}

void DrawUnitByteOverlay()
{
    LabelUnits(UnitByteLabel, HALF_CELL);
}

void DrawRadiusOverlay()
{
    // Units and scenery both show the plan radius of their object, so the numbers can be compared
    // directly.
    LabelUnits(RadiusLabel, HALF_CELL);
    LabelScenery(ScenicRadiusLabel, 1);
}

void DrawGuidOverlay()
{
    LabelUnits(GuidLabel, HALF_CELL);
    LabelScenery(ScenicSerialLabel, 0);
}

// One label per set flag from the lowest bit, a line apart downwards from
// the top of the unit's box.
static void WriteUnitFlags(const UnitType* unit, AnchorType at, const void*)
{
    // The position moves down for set bits alone, so there are no gaps. With flags 5 and a box top
    // at y = 100, "Being repaired" starts at 92 and "Being attacked" at 100. The anchor is a copy,
    // so moving it leaves the caller's untouched.
    for (i32 bit = 0; bit < UNIT_FLAG_COUNT; bit++) {
        if (!(unit->flags & (1u << bit)))
            continue;
        WriteCentred(at.x, at.y, unitFlagLabels[bit], LINE_HEIGHT);
        at.y += LINE_HEIGHT;
    }
}

void DrawFlagOverlay()
{
    WriteOverUnits(1, 1, screenHeight - 1, WriteUnitFlags, nullptr);
}

static int IsComputerUnit(const UnitType* unit)
{
    // The owner is range-checked before it indexes the players.
    return unit->owner < MAX_PLAYERS && players[unit->owner].aiControlled;
}

// The state stack of a computer player's unit centred on it, its first
// entry lowest.
static void WriteAIStack(const UnitType* unit, AnchorType at, const void*)
{
    if (!IsComputerUnit(unit))
        return;
    // The stored depth is clamped so that the loop below stays inside the stack array.
    i32 depth = std::clamp<i32>(unit->aiStackDepth, 0, AI_STACK_ENTRIES);
    if (depth == 0) {
        // 16 is half the width of "None", four characters of eight pixels.
        if (at.x - 16 >= 0 && at.x + 16 < playAreaWidth && at.y - HALF_CELL >= 0 && at.y + HALF_CELL < screenHeight)
            qmtPrintf(defaultFont, 1, at.x - 16, at.y - HALF_CELL, "None");
        return;
    }
    // Starts at the bottom so that the whole stack is centred. With three entries at y = 100 this
    // is 112, and the lines start at 104, 96 and 88, filling 88 to 112.
    i32 y = at.y + HALF_CELL * depth;
    for (i32 entry = 0; entry < depth; entry++) {
        u8 state = unit->aiStack[entry].state;
        WriteCentred(at.x, y, state < AI_STATE_COUNT ? aiStateLabels[state] : "ERROR", LINE_HEIGHT);
        y -= LINE_HEIGHT;
    }
}

void DrawAIStateOverlay()
{
    // The range runs to the very screen edges, as the writer tests the fit of each line itself.
    WriteOverUnits(0, 0, screenHeight, WriteAIStack, nullptr);
}

void DrawMissionFlagOverlay()
{
    if (!defaultFont)
        return;
    u8 bytes[MISSION_FLAG_BYTES];
    // The flags are shown as raw bytes, so the number after # is a byte offset into missionFlags.
    std::memcpy(bytes, missionFlags, sizeof(bytes));
    for (i32 c = 0; c < (i32)MISSION_FLAG_BYTES / FLAG_COLUMN_ROWS; c++)
        for (i32 r = 0; r < FLAG_COLUMN_ROWS; r++) {
            // Numbers run down a column before moving right: index 18 is column 1, row 2, written
            // at x = 132, y = 28.
            i32 index = c * FLAG_COLUMN_ROWS + r;
            qmtPrintf(defaultFont, 1, c * FLAG_COLUMN_WIDTH + 4, r * FLAG_ROW_HEIGHT + 4, "#%d = %d", index,
                      bytes[index]);
        }
}

// The centre of a generation point and the ground points one tile away
// in -x, +x, -y and +y, on screen.
enum { ARM_CENTRE, ARM_WEST, ARM_EAST, ARM_NORTH, ARM_SOUTH, ARM_COUNT };

struct ScreenPointType {
    i32 x, y, depth;
};

static void ProjectGenPoint(const GenPointType* point, ScreenPointType* points)
{
    const i32 dx[ARM_COUNT] = {0, -GENPOINT_ARM, GENPOINT_ARM, 0, 0};
    const i32 dy[ARM_COUNT] = {0, 0, 0, -GENPOINT_ARM, GENPOINT_ARM};
    for (int i = 0; i < ARM_COUNT; i++) {
        i32 x = point->x + dx[i], y = point->y + dy[i];
        // Each end of an arm takes its own ground height, so the cross leans with the slope.
        float z = (float)GetGroundHeight(&level, x, y);
        ProjectPoint((float)x, (float)y, z, viewMatrix, &points[i].x, &points[i].y, &points[i].depth);
    }
}

static void QueueArm(const ScreenPointType* points, int a, int b, u16 colour)
{
    // A line needs both ends projected with a non-zero depth, otherwise it is left out.
    if (points[a].depth && points[b].depth)
        QueueLine(points[a].x, points[a].y, points[b].x, points[b].y, colour);
}

static void QueueGenPointLines(const GenPointType* point, u16 colour)
{
    ScreenPointType p[ARM_COUNT];
    ProjectGenPoint(point, p);
    // The shape tells the state. State 0 is a bare cross, any other state adds two opposite sides,
    // and state 1 adds the remaining two to close the diamond.
    for (int arm = ARM_WEST; arm < ARM_COUNT; arm++)
        QueueArm(p, ARM_CENTRE, arm, colour);
    if (point->state) {
        QueueArm(p, ARM_WEST, ARM_NORTH, colour);
        QueueArm(p, ARM_EAST, ARM_SOUTH, colour);
    }
    if (point->state == 1) {
        QueueArm(p, ARM_NORTH, ARM_EAST, colour);
        QueueArm(p, ARM_SOUTH, ARM_WEST, colour);
    }
}

// A line of the small font centred on x, its top at y, when it lies wholly
// in the play area.
static void WriteSmallLine(i32 x, i32 y, const char* text)
{
    i32 n = TextLength(text);
    // Six pixels a character: a line of 60 reaches 180 pixels to each side of x. The small font
    // must be loaded, which DrawGenPointOverlay checks before any text is written.
    if (x - SMALL_HALF_CELL * n >= 0 && x + SMALL_HALF_CELL * n < playAreaWidth && y >= 0 &&
        y + LINE_HEIGHT < screenHeight)
        qmtPrintf(smallFont, 1, x - SMALL_HALF_CELL * n, y, "%s", text);
}

static LabelType GenPointFlagWords(u32 flags)
{
    // Must start zeroed, because strncat appends to a terminated string.
    LabelType words = {};
    // The order of the rows is the order of the words: flags 5 give "Pending, GenPoint, ".
    const struct {
        u32 bit;
        const char* word;
    } names[] = {{2, "Ordering, "}, {1, "Pending, "}, {4, "GenPoint, "}};
    for (const auto& name : names)
        if (flags & name.bit)
            std::strncat(words.text, name.word, sizeof(words.text) - std::strlen(words.text) - 1);
    return words;
}

static void WriteGenPointTexts(const GenPointType* point)
{
    i32 x, y, depth;
    float z = (float)GetGroundHeight(&level, point->x, point->y);
    ProjectPoint((float)point->x, (float)point->y, z, viewMatrix, &x, &y, &depth);
    y -= HALF_CELL;
    // Room for two full labels and the numbers between them.
    char line[LABEL_SIZE * 3];
    LabelType task = LabelOf(teamTaskLabels, TEAM_TASK_COUNT, point->task & 0xFF);
    std::snprintf(line, sizeof(line), "%s (%d), %s, %d teams", task.text, (i32)point->taskParam,
                  GenPointFlagWords(point->flags).text, point->teamsLeft);
    WriteSmallLine(x, y, line);
    y += LINE_HEIGHT;
    // The clamp limits the entries that are read; the line below still prints the stored count.
    i32 entries = std::clamp<i32>(point->entryCount, 0, GENPOINT_ENTRIES);
    // "next" is the number of frames until the next order and turns negative once that frame has
    // passed.
    std::snprintf(line, sizeof(line), "time %d, next %d, %d units, %s", point->interval,
                  point->nextOrderFrame - gframecount, point->entryCount, point->complete ? "R" : "NR");
    WriteSmallLine(x, y, line);
    for (i32 i = 0; i < entries; i++) {
        // The position moves on even for an entry without a name, so each entry keeps its own row.
        y += LINE_HEIGHT;
        i32 type = point->entries[i].unitType;
        const char* name = type >= 0 && type < UNIT_TYPE_COUNT && unitInfo[type].name ? unitInfo[type].name : "";
        std::snprintf(line, sizeof(line), "%s", name);
        WriteSmallLine(x, y, line);
    }
}

void DrawGenPointOverlay(i32 mode)
{
    if (!genPoints || !level.tiles)
        return;
    // Ten frames white, ten frames zero. White is 0x7FFF when pixels have 15 colour bits and
    // 0xFFFF when they have 16.
    u16 colour = framecount % BLINK_FRAMES < BLINK_FRAMES / 2 ? (u16)(rgb555 ? 0x7FFF : 0xFFFF) : 0;
    for (i32 i = 0; i < genPointCount; i++) {
        // Any mode other than GENPOINT_LINES writes the texts.
        if (mode == GENPOINT_LINES)
            QueueGenPointLines(&genPoints[i], colour);
        else if (smallFont)
            WriteGenPointTexts(&genPoints[i]);
    }
}
