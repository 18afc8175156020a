/*
 * Finds the first unit in the way of a moving unit's model box, and lets mines and fences react
 * during the search. The mover's box, grown by a margin, is set up once; the other units then go
 * through cheap filters, a distance test for mines and, last, a test of the turned boxes. The live
 * search walks the whole ordered list or, while the unit grid is open, the nearby indices, and it
 * can change the world as it goes. The display search shares the filters and the box test but
 * leaves the units as they are.
 */
#include "world/collide.h"

#include "session/camera.h"
#include "session/players.h"
#include "platform/dx_sound.h"
#include "platform/mem.h"
#include "unitinfo/model_type.h"
#include "unitinfo/unitinfo.h"
#include "weapons/animfx.h"
#include "weapons/damage.h"
#include "world/boxgeom.h"
#include "world/hosting.h"
#include "world/sites.h"
#include "world/unitgrid.h"
#include "world/units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

enum : u8 { ACTION_LEAVING = 13 };
// The mine reaches are compared squared, so the trigger test needs no square root: 490000 is 700
// squared.
enum : i64 {
    LAND_MINE_REACH_SQUARED = 490000,
    SEA_MINE_REACH = 2250,
    SEA_MINE_REACH_SQUARED = SEA_MINE_REACH * SEA_MINE_REACH
};
enum : i32 { DECK_STEP_DOWN = 128, MINE_DELAY_OFFSET = 4, BOX_REACH_SLACK = 4 };

void ClearUnitRoute(UnitType* unit)
{
    if ((unit->type == UTYPE_GRATAR || unit->type == UTYPE_PHOENX) && !(unit->flags & UNIT_ONPAD))
        return;
    if (unit->waypoints)
        FreeMem(unit->waypoints);
    // Clearing the pointer with the index and count lets a second call find no route, so nothing
    // is freed twice.
    unit->waypoints = nullptr;
    unit->waypointIndex = -1;
    unit->waypointCount = 0;
}

i32 GetMineDelay(const UnitType* mine)
{
    // The delay lies inside the params and is moved with memcpy, so its place there need not be
    // aligned for an i32.
    i32 delay;
    std::memcpy(&delay, mine->params + MINE_DELAY_OFFSET, sizeof(delay));
    return delay;
}

void SetMineDelay(UnitType* mine, i32 delay)
{
    std::memcpy(mine->params + MINE_DELAY_OFFSET, &delay, sizeof(delay));
}

void DetonateMine(UnitType* mine)
{
    int land = mine->type == UTYPE_LANDMINE;
    ExplodeAt(mine->x, mine->y, nullptr, 300, land ? 3000 : 6000, 256, 0, mine->fuel);
    StartAnimFX(15, mine->x, mine->y, mine->z, 0, 0, 0, 1600, 1600, 0, 0, 1, 1, 0);
    PlaySoundEffect(140, 0, 100, mine->x, mine->y, 6000);
    DestroyUnit(mine);
    RaiseScreenShake(land ? 8 : 10);
}

void MarkMineChain(u8 type, i32 x, i32 y, i32 delay, i32 radius)
{
    // The walk goes depth first, and the first path to reach a mine settles its delay. With delay
    // 5 and radius 1200, mines standing 1000, 2000 and 3000 from the start in a row get 5, 10 and
    // 15.
    for (UnitType* mine = unitListRoot->next; mine != unitListRoot; mine = mine->next) {
        if (mine->type != type || (mine->flags & UNIT_DESTROYED) || GetMineDelay(mine) != 0)
            continue;
        // The test on each axis comes before the squares and keeps them small. For radius 1200,
        // offsets of 900 and 800 pass it but fail the circle, as 810000 + 640000 exceeds 1440000.
        i64 dx = (i64)mine->x - x, dy = (i64)mine->y - y;
        if (std::abs(dx) > radius || std::abs(dy) > radius || dx * dx + dy * dy > (i64)radius * radius)
            continue;
        // The delay is stored before the recursion: once it is nonzero, deeper rounds skip this
        // mine, so two neighbours do not mark each other without end.
        SetMineDelay(mine, delay);
        MarkMineChain(type, mine->x, mine->y, delay + MINE_CHAIN_DELAY, radius);
    }
}

static u8 Category(const UnitType* unit)
{
    return unitInfo[unit->type].category;
}

static i64 SquaredDistance(const UnitType* a, const UnitType* b)
{
    i64 dx = (i64)a->x - b->x, dy = (i64)a->y - b->y;
    return dx * dx + dy * dy;
}

// 1 when the unit's coming sets the mine off.
static int TriggersMine(const UnitType* unit, const UnitType* mine)
{
    // A mine's fuel field holds the number of the player who laid it. That player's units and
    // those of owner 0 do not set it off.
    u8 layer = mine->fuel;
    if (unit->owner == 0 || layer == unit->owner || unit->action == ACTION_LEAVING)
        return 0;
    // Land mines spare the layer's allies, sea mines do not. A layer number past the players table
    // counts as having no allies, which also keeps the index in range. The reach is exclusive:
    // offsets of 420 and 560 give exactly 490000 and no blast.
    if (mine->type == UTYPE_LANDMINE)
        return (layer >= MAX_PLAYERS || !players[layer].allies[unit->owner]) && unit->type != UTYPE_SAPPER &&
               unit->type != UTYPE_DEMDRN && SquaredDistance(unit, mine) < LAND_MINE_REACH_SQUARED;
    return unit->type != UTYPE_MINESW && unit->type != UTYPE_SEEKER &&
           SquaredDistance(unit, mine) < SEA_MINE_REACH_SQUARED;
}

int IsMineUnit(const UnitType* unit)
{
    return unit->type == UTYPE_LANDMINE || unit->type == UTYPE_SEAMINE;
}

static int IsDeck(const UnitType* unit)
{
    return (unitInfo[unit->type].flags & UNITFLAG_BRIDGE) != 0;
}

int IsAboveDeck(const UnitType* unit, const UnitType* deck)
{
    // Entry 3 of the sub-box serves as the deck's height over its z. With deck z 0 and height 500,
    // a unit at z 373 is above and one at 372 is not. A deck without a sub-box has nothing above
    // it.
    const float* box = FirstSubBox(UnitModel(deck));
    return box && unit->z > deck->z + (i32)box[3] - DECK_STEP_DOWN;
}

// The moving unit's grown box and the turn into its frame.
struct MoverBoxType {
    const UnitType* unit;
    float minX, minY, maxX, maxY;
    BoxTurnType inverse;
    // Besides growing the box, a nonzero margin changes the rules: buildings are padded and
    // tested, and the shortcut for units on the low y side is off.
    i32 margin;
    double reach; // the farthest corner of the grown box from the unit
};

// How far the farthest corner of the box lies from its origin.
static double CornerReach(double minX, double minY, double maxX, double maxY)
{
    // The larger extent on each axis is taken, so the reach also holds for a box whose origin is
    // off its centre.
    double x = std::max(std::fabs(minX), std::fabs(maxX)), y = std::max(std::fabs(minY), std::fabs(maxY));
    return std::sqrt(x * x + y * y);
}

// 1 when the two boxes cannot meet whatever their turns: their centres lie
// farther apart than their farthest corners reach, with room to spare for
// rounding.
static int IsOutOfBoxReach(const MoverBoxType& mover, const UnitType* other, const QmtObjectType* model, float pad)
{
    double reach = mover.reach +
                   CornerReach(model->minX - pad, model->minY - pad, model->maxX + pad, model->maxY + pad) +
                   (double)BOX_REACH_SLACK;
    double dx = (double)other->x - mover.unit->x, dy = (double)other->y - mover.unit->y;
    return dx * dx + dy * dy > reach * reach;
}

// |a - b| <= the unit window, in one unsigned comparison.
static inline int WithinWindow(i32 a, i32 b)
{
    // A difference below -UNIT_WINDOW is still negative after the shift and wraps to a huge
    // unsigned value, so the one comparison rejects both sides. A difference of exactly
    // -UNIT_WINDOW becomes 0 and passes.
    return (u64)((i64)a - b + UNIT_WINDOW) <= (u64)(2 * UNIT_WINDOW);
}

static int IsCandidate(const MoverBoxType& mover, const UnitType* other, const UnitType* ignore)
{
    const UnitType* unit = mover.unit;
    if (!WithinWindow(unit->x, other->x) || !WithinWindow(unit->y, other->y))
        return 0;
    if (other == unit || other->inCarrier || other == ignore)
        return 0;
    if ((Category(other) == CATEGORY_AIR && !(other->flags & UNIT_LANDED)) ||
        (Category(other) == CATEGORY_TROOP && other->hitPoints <= 0) || (other->flags & UNIT_AUTOCONTROL))
        return 0;
    // Ships pass a deck whatever its height; for other movers IsAboveDeck decides later.
    if (IsDeck(other) && Category(unit) == CATEGORY_SEA)
        return 0;
    return (other->flags & UNIT_SUBMERGED) == (unit->flags & UNIT_SUBMERGED);
}

// 1 when the other unit's box, turned into the mover's frame, meets the
// mover's grown box.
static int BoxesMeet(const MoverBoxType& mover, const UnitType* other)
{
    if (Category(other) == CATEGORY_TROOP && Category(mover.unit) == CATEGORY_TROOP)
        return 0;
    const QmtObjectType* model = UnitModel(other);
    if (!model)
        return 0;
    float pad = mover.margin && Category(other) == CATEGORY_BUILDING ? (float)BUILDING_BOX_PAD : 0.0f;
    // This needs no turning, so it comes before the corner work and spares it for distant units.
    if (IsOutOfBoxReach(mover, other, model, pad))
        return 0;
    BoxPointType corners[4], box[4];
    ModelCorners(model, pad, corners);
    BoxTurnType turn = HeadingTurn(other->heading);
    float meanY = 0.0f;
    // Each corner is turned by the other unit's heading, shifted by the offset between the units
    // and turned back by the mover's heading. In that frame the mover's box is parallel to the
    // axes.
    for (int i = 0; i < 4; i++) {
        BoxPointType world = TurnPoint(turn, corners[i].x, corners[i].y);
        corners[i] = TurnPoint(mover.inverse, world.x + (float)(other->x - mover.unit->x),
                               world.y + (float)(other->y - mover.unit->y));
        meanY += corners[i].y;
    }
    if (PointsOutsideRect(corners, mover.minX, mover.minY, mover.maxX, mover.maxY))
        return 0;
    // A quarter of the sum is the y of the other box's centre. At margin 0 and minY -100, a centre
    // at -30 is passed even if the boxes overlap, while one at -10 goes on to the last test.
    if (!mover.margin && meanY * 0.25f < 0.2f * mover.minY)
        return 0;
    RectCorners(mover.minX, mover.minY, mover.maxX, mover.maxY, box);
    return !BoxEdgeSeparates(corners, box);
}

static int IsStandingFence(const UnitType* unit)
{
    return unit->type == UTYPE_FENCE && unit->pitch == 0;
}

// Turning by minus the heading brings world offsets into the unit's own frame. Without a model the
// result is 0 and the mover stays unfilled, so callers must check before using it.
static int MoverBox(const UnitType* unit, i32 margin, MoverBoxType* mover)
{
    const QmtObjectType* model = UnitModel(unit);
    if (!model)
        return 0;
    *mover = {unit,
              (float)(model->minX - margin),
              (float)(model->minY - margin),
              (float)(model->maxX + margin),
              (float)(model->maxY + margin),
              HeadingTurn(-unit->heading),
              margin,
              CornerReach((double)model->minX - margin, (double)model->minY - margin, (double)model->maxX + margin,
                          (double)model->maxY + margin)};
    return 1;
}

// 1 when a box test decides about the other unit, 0 when it is passed.
static int NeedsBoxTest(const MoverBoxType& mover, const UnitType* other, int represented)
{
    if (IsDeck(other))
        return !IsAboveDeck(mover.unit, other);
    if (mover.margin)
        return 1;
    // An unused-type entry is judged by its model's info instead of its own type, and blocks only
    // as a sea unit.
    if (represented && other->type == UTYPE_UNUSED) {
        const UnitInfoType* info = GetModelInfo(other);
        return info && info->category == CATEGORY_SEA;
    }
    // At margin 0 buildings do not block, apart from standing fences and the decks handled above.
    return Category(other) != CATEGORY_BUILDING || IsStandingFence(other);
}

enum : int { OTHER_PASSED, OTHER_IN_WAY, OTHER_MINE_TRIGGERED };

// What the other unit is to the mover; a fence in a ground vehicle's way
// is set to fall.
static int MeetOther(UnitType* unit, const MoverBoxType& mover, UnitType* other, const UnitType* ignore)
{
    if (!IsCandidate(mover, other, ignore))
        return OTHER_PASSED;
    // Mines are settled by distance alone and never block, so they must be caught before the box
    // test.
    if (IsMineUnit(other))
        return TriggersMine(unit, other) ? OTHER_MINE_TRIGGERED : OTHER_PASSED;
    if (!NeedsBoxTest(mover, other, 1) || !BoxesMeet(mover, other))
        return OTHER_PASSED;
    if (other->type != UTYPE_FENCE)
        return OTHER_IN_WAY;
    if (!IsStandingFence(other))
        return OTHER_PASSED;
    if (Category(unit) != CATEGORY_GROUND)
        return OTHER_IN_WAY;
    SetFenceFallDirection(other, unit);
    return OTHER_PASSED;
}

static void SetOffMine(UnitType* mine)
{
    // The chain spreads from where the mine stood, so its neighbours start with a delay of 5.
    i32 x = mine->x, y = mine->y;
    DetonateMine(mine);
    MarkMineChain(mine->type, x, y, MINE_CHAIN_DELAY, MINE_CHAIN_RADIUS);
}

struct EveryUnitType {
    size_t operator()(size_t k) const { return k; }
};

// The first unit in the way among those the pick names by the count, in
// its order. A mine going off changes the list: the search goes on over
// the units listed after it as they were before.
template <typename Pick>
static UnitType* WalkUnits(UnitType* unit, const MoverBoxType& mover, const UnitType* ignore,
                           const std::vector<UnitType*>& units, size_t count, Pick pick)
{
    // The picks must ascend: after a blast the search resumes with the units listed behind index
    // i, and one picked out of order would be missed.
    for (size_t k = 0; k < count; k++) {
        size_t i = pick(k);
        int met = MeetOther(unit, mover, units[i], ignore);
        if (met == OTHER_IN_WAY)
            return units[i];
        if (met == OTHER_MINE_TRIGGERED) {
            // The copy is taken before the blast changes the list. Picks index the old list, so
            // the rest is walked in full, and far units drop out in IsCandidate.
            std::vector<UnitType*> rest(units.begin() + (long)i + 1, units.end());
            SetOffMine(units[i]);
            return WalkUnits(unit, mover, ignore, rest, rest.size(), EveryUnitType{});
        }
    }
    return nullptr;
}

// How far from the mover a unit may stand and still be met: its box and
// the largest other box, or a sea mine's reach.
static i64 MeetingHalfSide(const MoverBoxType& mover)
{
    // With a mover reach of 300.2 and a grid reach of 400 this gives 301 + 400 + 4 + 1 = 706.
    // Mines on the grid raise it to at least 2251, which covers the shorter land mine reach too.
    i64 reach = (i64)std::ceil(mover.reach) + UnitGridReach() + BOX_REACH_SLACK + 1;
    if (UnitGridHasMines())
        reach = std::max<i64>(reach, SEA_MINE_REACH + 1);
    // IsCandidate rejects anything beyond the window, so a wider search would find nothing more.
    return std::min<i64>(reach, UNIT_WINDOW);
}

// Indices into OrderedUnits, kept between searches to reuse the storage. Each grid search
// overwrites them, so two must not run at once.
static std::vector<i32> nearUnits;

static UnitType* WalkNearUnits(UnitType* unit, const MoverBoxType& mover, const UnitType* ignore)
{
    // The grid is prepared first, because MeetingHalfSide asks it for its reach and its mines.
    PrepareUnitGrid(GRID_FOR_COLLISIONS, unit);
    GatherNearUnits(unit->x, unit->y, MeetingHalfSide(mover), &nearUnits);
    return WalkUnits(unit, mover, ignore, OrderedUnits(), nearUnits.size(),
                     [](size_t k) { return (size_t)nearUnits[k]; });
}

UnitType* FindCollidingUnit(UnitType* unit, const UnitType* ignore, i32 margin)
{
    MoverBoxType mover;
    if (!MoverBox(unit, margin, &mover))
        return nullptr;
    if (IsUnitGridOpen())
        return WalkNearUnits(unit, mover, ignore);
    const std::vector<UnitType*>& units = OrderedUnits();
    return WalkUnits(unit, mover, ignore, units, units.size(), EveryUnitType{});
}

UnitType* FindCollidingDisplayUnit(const UnitType* unit, const UnitType* ignore, i32 margin)
{
    MoverBoxType mover;
    if (!MoverBox(unit, margin, &mover))
        return nullptr;
    for (i32 i = 0; i < displayUnitCount; i++) {
        UnitType* other = &displayUnits[i];
        // Mines are dropped at the start, since this search must not set them off. A standing
        // fence before a ground vehicle is passed below without being made to fall.
        if (IsMineUnit(other) || !IsCandidate(mover, other, ignore) || !NeedsBoxTest(mover, other, 0) ||
            !BoxesMeet(mover, other))
            continue;
        if (other->type != UTYPE_FENCE || !IsStandingFence(other) || Category(unit) != CATEGORY_GROUND)
            return other;
    }
    return nullptr;
}
