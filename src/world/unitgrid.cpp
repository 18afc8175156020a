/*
 * Sorts the live units into chained cells, so that a search near a point visits a few cells
 * instead of the whole list. Units are known by their position in OrderedUnits, and the chains,
 * cell numbers and bits are arrays over those positions, valid only while unitListChanges stays
 * the same. A search calls PrepareUnitGrid first, which makes the grid or moves the last and the
 * current searcher, and then GatherNearUnits.
 */
#include "world/unitgrid.h"

#include "unitinfo/model_type.h"
#include "unitinfo/unitinfo.h"
#include "world/boxgeom.h"
#include "world/collide.h"
#include "world/units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Cells two tiles wide over 128 x 128 of them; places beyond fall into the
// edge cells.
enum : i32 { GRID_CELL_SHIFT = 11, GRID_SIDE = 128, GRID_NONE = -1 };

struct UnitGridType {
    // The first says that a tick permits use of the grid, the second that its arrays have been
    // filled since it was opened.
    bool open, made;
    UnitGridUseType use;
    u32 changes;
    i64 reach;
    const UnitType* lastSearcher;
    std::vector<i32> head; // the first unit of each cell
    std::vector<i32> next, prev, cell;
    // Positions of the units that were carried when the grid was made; they are in no cell.
    std::vector<i32> always;
    std::vector<u64> named; // a bit for each unit a gathering names
    i32 hint;               // where the next searcher is looked for first
    double farX, farY;      // the farthest box sides over the units
    bool mines;
};

static UnitGridType grid;

static std::vector<UnitType*> orderedUnits;
static const UnitType* orderedRoot;
static u32 orderedChanges;

// Needs an existing unit list. The vector is refilled in place, so a reference held across a
// change of the list shows other units after the next call.
const std::vector<UnitType*>& OrderedUnits()
{
    if (orderedRoot != unitListRoot || orderedChanges != unitListChanges) {
        orderedUnits.clear();
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            orderedUnits.push_back(unit);
        orderedChanges = unitListChanges;
        orderedRoot = unitListRoot;
    }
    return orderedUnits;
}

static i32 CellCoordinate(i64 v)
{
    // 5000 falls into cell 2; -1 is clamped to cell 0, and 262144 or more to cell 127.
    return (i32)std::clamp<i64>(v >> GRID_CELL_SHIFT, 0, GRID_SIDE - 1);
}

static i32 CellOf(const UnitType* unit)
{
    return CellCoordinate(unit->y) * GRID_SIDE + CellCoordinate(unit->x);
}

// The half-diagonal covers the box at any heading. The sides only grow until the grid is made
// again, so a search may name too many units but does not miss one for its size.
static void TakeReach(const UnitType* unit)
{
    const QmtObjectType* model = UnitModel(unit);
    if (!model)
        return;
    grid.farX = std::max({grid.farX, std::fabs((double)model->minX), std::fabs((double)model->maxX)});
    grid.farY = std::max({grid.farY, std::fabs((double)model->minY), std::fabs((double)model->maxY)});
    double x = grid.farX + (double)BUILDING_BOX_PAD, y = grid.farY + (double)BUILDING_BOX_PAD;
    grid.reach = (i64)std::ceil(std::sqrt(x * x + y * y));
}

// Carried units are put down by their carrier's poll, not their own.
static int MovesWithoutSearching(const UnitType* unit)
{
    return unit->inCarrier;
}

// Inserts at the front of the chain, so chains are not in list order; CollectNamed restores that
// order.
static void Link(i32 i, i32 cell)
{
    grid.cell[i] = cell;
    grid.prev[i] = GRID_NONE;
    grid.next[i] = grid.head[cell];
    if (grid.head[cell] != GRID_NONE)
        grid.prev[grid.head[cell]] = i;
    grid.head[cell] = i;
}

static void Unlink(i32 i)
{
    i32 cell = grid.cell[i];
    if (grid.prev[i] != GRID_NONE)
        grid.next[grid.prev[i]] = grid.next[i];
    else
        grid.head[cell] = grid.next[i];
    if (grid.next[i] != GRID_NONE)
        grid.prev[grid.next[i]] = grid.prev[i];
}

static void MakeGrid(UnitGridUseType use)
{
    const std::vector<UnitType*>& units = OrderedUnits();
    size_t count = units.size();
    if (grid.head.empty())
        grid.head.assign((size_t)GRID_SIDE * GRID_SIDE, GRID_NONE);
    // Empties just the cells the previous grid used rather than all 16384, and so must run before
    // the cell array is reset.
    for (i32 cell : grid.cell)
        if (cell != GRID_NONE)
            grid.head[(size_t)cell] = GRID_NONE;
    grid.next.assign(count, GRID_NONE);
    grid.prev.assign(count, GRID_NONE);
    grid.cell.assign(count, GRID_NONE);
    // The extra word keeps the array large enough for a remainder: 70 units need two words.
    grid.named.assign(count / 64 + 1, 0);
    grid.always.clear();
    grid.farX = grid.farY = 0.0;
    grid.reach = 0;
    grid.mines = false;
    for (size_t i = 0; i < count; i++) {
        const UnitType* unit = units[i];
        TakeReach(unit);
        grid.mines = grid.mines || IsMineUnit(unit);
        if (MovesWithoutSearching(unit))
            grid.always.push_back((i32)i);
        else
            Link((i32)i, CellOf(unit));
    }
    grid.made = true;
    grid.use = use;
    grid.changes = unitListChanges;
    grid.lastSearcher = nullptr;
    grid.hint = 0;
}

// The searcher's place in the list; the unit poll searches in list order,
// so the place after the last searcher's is tried first.
static i32 PlaceInList(const UnitType* unit)
{
    const std::vector<UnitType*>& units = orderedUnits;
    if (grid.hint < (i32)units.size() && units[(size_t)grid.hint] == unit)
        return grid.hint;
    // A searcher that is not in the list ends here with GRID_NONE and is simply not placed.
    auto found = std::find(units.begin(), units.end(), unit);
    return found == units.end() ? GRID_NONE : (i32)(found - units.begin());
}

static void PlaceAgain(const UnitType* unit)
{
    i32 i = unit ? PlaceInList(unit) : GRID_NONE;
    if (i == GRID_NONE)
        return;
    // May lie one past the end after the last unit, which PlaceInList tests before using it.
    grid.hint = i + 1;
    TakeReach(unit);
    // A unit carried when the grid was made stays among the always named ones, even if it has been
    // put down since.
    if (grid.cell[(size_t)i] == GRID_NONE)
        return;
    i32 cell = CellOf(unit);
    if (cell == grid.cell[(size_t)i])
        return;
    Unlink(i);
    Link(i, cell);
}

void PlaceUnitAgain(const UnitType* unit)
{
    // After a change of the list the stored positions no longer fit. Skipping loses nothing, as
    // the next PrepareUnitGrid makes the whole grid again.
    if (grid.open && grid.made && grid.changes == unitListChanges)
        PlaceAgain(unit);
}

void OpenUnitGrid()
{
    grid.open = true;
    grid.made = false;
}

void CloseUnitGrid()
{
    grid.open = false;
    grid.made = false;
    grid.lastSearcher = nullptr;
}

int IsUnitGridOpen()
{
    return grid.open;
}

i64 UnitGridReach()
{
    return grid.reach;
}

int UnitGridHasMines()
{
    return grid.mines;
}

void PrepareUnitGrid(UnitGridUseType use, const UnitType* searcher)
{
    if (!grid.made || grid.changes != unitListChanges || grid.use != use) {
        MakeGrid(use);
    } else {
        PlaceAgain(grid.lastSearcher);
        PlaceAgain(searcher);
    }
    grid.lastSearcher = searcher;
}

static void Name(i32 i)
{
    // Unit 70 sets bit 6 of word 1; naming a unit twice has no further effect.
    grid.named[(size_t)i >> 6] |= 1ull << (i & 63);
}

// The named units in list order, from the bits; the bits are cleared.
static void CollectNamed(std::vector<i32>* found)
{
    for (size_t word = 0; word < grid.named.size(); word++) {
        // Each round takes the lowest set bit and then clears it, so positions come out ascending
        // and without duplicates.
        for (u64 bits = grid.named[word]; bits; bits &= bits - 1)
            found->push_back((i32)(word * 64 + (size_t)__builtin_ctzll(bits)));
        grid.named[word] = 0;
    }
}

// Needs a grid made by PrepareUnitGrid. Whole cells are taken: x 5000 with a half-side of 3000
// covers columns 0 to 3, so units outside the square are named too and the caller must still test
// each one.
void GatherNearUnits(i32 x, i32 y, i64 halfSide, std::vector<i32>* found)
{
    found->clear();
    i32 x1 = CellCoordinate((i64)x - halfSide), x2 = CellCoordinate((i64)x + halfSide);
    i32 y1 = CellCoordinate((i64)y - halfSide), y2 = CellCoordinate((i64)y + halfSide);
    for (i32 cy = y1; cy <= y2; cy++)
        for (i32 cx = x1; cx <= x2; cx++)
            for (i32 i = grid.head[(size_t)(cy * GRID_SIDE + cx)]; i != GRID_NONE; i = grid.next[(size_t)i])
                Name(i);
    for (i32 i : grid.always)
        Name(i);
    CollectNamed(found);
}
