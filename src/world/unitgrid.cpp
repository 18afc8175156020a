#include "world/unitgrid.h"

#include "render/qmt3d.h"
#include "unitinfo/unitinfo.h"
#include "world/boxgeom.h"
#include "world/units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

// Cells two tiles wide over 128 x 128 of them; places beyond fall into the
// edge cells.
enum : i32 { GRID_CELL_SHIFT = 11, GRID_SIDE = 128, GRID_NONE = -1 };

struct UnitGridType {
    bool open, made;
    UnitGridUseType use;
    u32 changes;
    i64 reach;
    const UnitType* lastSearcher;
    std::vector<i32> head; // the first unit of each cell
    std::vector<i32> next, prev, cell;
    std::vector<i32> always;
    std::unordered_map<const UnitType*, i32> position;
};

static UnitGridType grid;

static std::vector<UnitType*> orderedUnits;
static u32 orderedChanges;
static bool ordered;

const std::vector<UnitType*>& OrderedUnits()
{
    if (!ordered || orderedChanges != unitListChanges) {
        orderedUnits.clear();
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            orderedUnits.push_back(unit);
        orderedChanges = unitListChanges;
        ordered = true;
    }
    return orderedUnits;
}

static i32 CellCoordinate(i64 v)
{
    return (i32)std::clamp<i64>(v >> GRID_CELL_SHIFT, 0, GRID_SIDE - 1);
}

static i32 CellOf(const UnitType* unit)
{
    return CellCoordinate(unit->y) * GRID_SIDE + CellCoordinate(unit->x);
}

static i64 ModelReach(const UnitType* unit)
{
    const QmtObjectType* model = UnitModel(unit);
    if (!model)
        return 0;
    double x = std::max(std::fabs((double)model->minX), std::fabs((double)model->maxX)) + (double)BUILDING_BOX_PAD;
    double y = std::max(std::fabs((double)model->minY), std::fabs((double)model->maxY)) + (double)BUILDING_BOX_PAD;
    return (i64)std::ceil(std::sqrt(x * x + y * y));
}

static int MovesWithoutSearching(const UnitType* unit)
{
    return unit->inCarrier || unitInfo[unit->type].category == CATEGORY_AIR;
}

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
    grid.head.assign((size_t)GRID_SIDE * GRID_SIDE, GRID_NONE);
    grid.next.assign(count, GRID_NONE);
    grid.prev.assign(count, GRID_NONE);
    grid.cell.assign(count, GRID_NONE);
    grid.always.clear();
    grid.position.clear();
    grid.reach = 0;
    for (size_t i = 0; i < count; i++) {
        const UnitType* unit = units[i];
        grid.position[unit] = (i32)i;
        grid.reach = std::max(grid.reach, ModelReach(unit));
        if (MovesWithoutSearching(unit))
            grid.always.push_back((i32)i);
        else
            Link((i32)i, CellOf(unit));
    }
    grid.made = true;
    grid.use = use;
    grid.changes = unitListChanges;
    grid.lastSearcher = nullptr;
}

static void PlaceAgain(const UnitType* unit)
{
    auto found = unit ? grid.position.find(unit) : grid.position.end();
    if (found == grid.position.end())
        return;
    i32 i = found->second;
    grid.reach = std::max(grid.reach, ModelReach(unit));
    if (grid.cell[i] == GRID_NONE)
        return;
    i32 cell = CellOf(unit);
    if (cell == grid.cell[i])
        return;
    Unlink(i);
    Link(i, cell);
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

void GatherNearUnits(i32 x, i32 y, i64 halfSide, std::vector<i32>* found)
{
    found->clear();
    i32 x1 = CellCoordinate((i64)x - halfSide), x2 = CellCoordinate((i64)x + halfSide);
    i32 y1 = CellCoordinate((i64)y - halfSide), y2 = CellCoordinate((i64)y + halfSide);
    for (i32 cy = y1; cy <= y2; cy++)
        for (i32 cx = x1; cx <= x2; cx++)
            for (i32 i = grid.head[cy * GRID_SIDE + cx]; i != GRID_NONE; i = grid.next[i])
                found->push_back(i);
    found->insert(found->end(), grid.always.begin(), grid.always.end());
    std::sort(found->begin(), found->end());
}
