/*
 * Decides how a unit appears in the level view from its state, the fog and the ground, and leaves
 * the drawing to the caller. Sight is tested in turn by range, fog, hiding and the mine rules, and
 * the first failure ends it. The cloak look depends on random draws, so the same unit can change
 * from call to call. Footprint keys come from tiles drawn in the current frame, so the ground must
 * get its keys before a unit asks for one.
 */
#include "render/unitlook.h"

#include "session/campaign.h"
#include "session/globals.h"
#include "session/mode.h"
#include "session/players.h"
#include "platform/random.h"
#include "render/lscape.h"
#include "session/camera.h"
#include "unitinfo/unitinfo.h"
#include "world/fog.h"
#include "world/level.h"
#include "world/pads.h"
#include "world/placement.h"
#include "world/units.h"

#include <algorithm>
#include <cstdlib>

enum : i32 {
    AIR_RANGE = 16000,
    GROUND_RANGE = 15000,
    FULL_CLOAK = 100,
    HALF_CLOAK = 50,
    LANDED_CRAFT_RAISE = 1000,
    AIRBORNE_RAISE = 6000,
    PAD_RAISE = 7000,
    PAD_REACH = 100,
    FOOTPRINT_STEP = 256,
    STORY_LEVEL = 14,
};
enum : u8 { LANDMINE_SIGHT_BIT = 1, SEAMINE_SIGHT_BIT = 4 };

static const UnitInfoType* ModelInfo(const UnitType* unit)
{
    const UnitInfoType* info = GetModelInfo(unit);
    return info ? info : &unitInfo[unit->type];
}

// The range is a square with its edges included: a ground unit 15000 away on both axes still
// passes.
static int IsInRange(const UnitType* unit, const UnitInfoType* info)
{
    i32 range = info->category == CATEGORY_AIR ? AIR_RANGE : GROUND_RANGE;
    return std::abs(unit->x - pickedMapPoint.x) <= range && std::abs(unit->y - pickedMapPoint.y) <= range;
}

static int IsMineSeen(const UnitType* unit)
{
    if (unit->type != UTYPE_LANDMINE && unit->type != UTYPE_SEAMINE)
        return 1;
    // A mine whose fuel holds the local player's number is seen without asking for special
    // visibility.
    if (unit->fuel == localPlayer)
        return 1;
    u8 bit = unit->type == UTYPE_LANDMINE ? LANDMINE_SIGHT_BIT : SEAMINE_SIGHT_BIT;
    return TileHasSpecialVisibility(unit->x, unit->y, bit);
}

// Writes dimmed only when it returns 1; on 0 the caller's value is left as it was.
int IsUnitSeen(UnitType* unit, int* dimmed)
{
    const UnitInfoType* info = ModelInfo(unit);
    if (!IsInRange(unit, info))
        return 0;
    u8 mask = info->category == CATEGORY_BUILDING ? FOG_MASK_BUILDING : FOG_MASK_UNIT;
    u8 fog = TileFogState(unit->x, unit->y, mask);
    if (fog == 0)
        return 0;
    if (unit->owner != localPlayer && IsUnitHidden(unit, 1))
        return 0;
    if (!IsMineSeen(unit))
        return 0;
    *dimmed = fog == FOG_EXPLORED;
    return 1;
}

int GetCloakLook(const UnitType* unit, u8* faceOverride)
{
    *faceOverride = 0;
    if (!(unitInfo[unit->type].flags & UNITFLAG_STEALTHY) || unit->cloak == 0)
        return 1;
    i32 cloak = unit->cloak;
    if (unit->owner == localPlayer || (unit->flags & UNIT_VISIBLESTEALTH)) {
        if (cloak >= FULL_CLOAK || (i32)VisualRandom(FULL_CLOAK) < cloak)
            *faceOverride = FACE_OVERRIDE_STIPPLED;
        return 1;
    }
    if (cloak >= FULL_CLOAK)
        return 0;
    if (cloak < HALF_CLOAK) {
        if ((i32)VisualRandom(HALF_CLOAK) < cloak)
            *faceOverride = FACE_OVERRIDE_STIPPLED;
        return 1;
    }
    // From half cloak up the unit drops out of frames instead of being stippled: at cloak 75 it is
    // drawn when the draw from 50 gives 25 or more.
    return (i32)VisualRandom(HALF_CLOAK) >= cloak - HALF_CLOAK;
}

int SuppressesTeamTextures(const UnitType* unit)
{
    int suppress = players[2].aiControlled && ModelInfo(unit)->side != SIDE_MACHINE;
    if (allTeamTextures)
        suppress = 0;
    if (gameSave.currLevel == STORY_LEVEL && players[1].hardwareType == SIDE_HUMAN && unit->owner != 1)
        suppress = 0;
    return suppress;
}

struct FootprintKeyType {
    i32 key;
};

static void RaiseByTile(void* context, i32 x, i32 y)
{
    // The shift rounds down, so x = -5 gives column -1 and is rejected; a division would give 0
    // and wrongly count the edge tile.
    i32 column = x >> 10, row = y >> 10;
    if (column < 0 || row < 0 || column >= level.width || row >= level.height)
        return;
    const LevelTileType* tile = &level.tiles[row * level.width + column];
    // A tile not drawn this frame still holds an old key, which must not raise the result.
    if (tile->lastDrawnFrame == framecount)
        ((FootprintKeyType*)context)->key = std::max(((FootprintKeyType*)context)->key, (i32)tile->depthKey);
}

i32 GetFootprintDepthKey(const UnitType* unit)
{
    FootprintKeyType result = {-1};
    if (level.tiles)
        CalcUnitFootprint(unit, FOOTPRINT_STEP, RaiseByTile, &result);
    return result.key;
}

// With 800 hit points and 40 polygons, h = 25 gives 40 * 25 / 50 = 20 outlined and none solid; h =
// 100 gives all 40 outlined and 75 * 40 / 775 = 3 solid; h = 800 gives 40 solid.
void GetConstructionCounts(i32 h, i32 maxHitPoints, i32 polygons, i32* wire, i32* solid)
{
    i32 sixteenth = maxHitPoints >> 4, thirtySecond = maxHitPoints >> 5;
    if (sixteenth == 0) {
        // Too few hit points to grow by: the building stands whole.
        *wire = *solid = polygons;
        return;
    }
    *wire = std::min(polygons, polygons * h / sixteenth);
    *solid = h > thirtySecond ? (h - thirtySecond) * polygons / (maxHitPoints - thirtySecond) : 0;
}

int IsPartOrderReversed(i32 heading)
{
    // The sum is in quarter degrees, so the shift yields degrees. A remainder keeps its sign in
    // C++, hence the correction below: yaw and heading 0 give -45, then 315, which is reversed.
    i32 a = ((cameraYaw + heading - 180) >> 2) % 360;
    if (a < 0)
        a += 360;
    return a < 91 || a > 269;
}

i32 GetAircraftKeyRaise(const UnitType* unit, i32* heightOffset)
{
    *heightOffset = 0;
    if (!(unit->flags & UNIT_ONPAD)) {
        int landedCraft = (unit->type == UTYPE_TRNHEL || unit->type == UTYPE_SHUTLE) && (unit->flags & UNIT_LANDED);
        return landedCraft ? LANDED_CRAFT_RAISE : AIRBORNE_RAISE;
    }
    if (!unit->host)
        return 0;
    i32 x, y, z;
    i32 offset = FindPadPosition(unit->host, unit->padSlot, &x, &y, &z);
    // An aircraft more than 100 units off its pad on either axis gets neither the raise nor the
    // height offset.
    if (std::abs(unit->x - x) > PAD_REACH || std::abs(unit->y - y) > PAD_REACH)
        return 0;
    *heightOffset = offset;
    return PAD_RAISE;
}
