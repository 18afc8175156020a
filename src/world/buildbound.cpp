/*
 * Keeps a ring of four-cornered polygons round buildings for routing, and separately tells whether
 * a point is too close to a building. A polygon is made by growing the model box by a margin,
 * turning it to the unit's heading and moving it to the unit's position. The clearance tests do
 * not use the ring: they turn the point into each unit's model frame, and so work for live units
 * and display copies alike.
 */
#include "world/buildbound.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "platform/trig.h"
#include "unitinfo/model_type.h"
#include "unitinfo/unitinfo.h"
#include "world/units.h"

#include <cmath>

BuildingBoundaryType* buildingBoundaryRoot;

#define RADIANS_PER_DEGREE 0.017453292f

float QuarterDegreesToRadians(i32 quarterDegrees)
{
    // Heading 360 is 90 degrees, about 1.5708 radians.
    return (float)quarterDegrees * 0.25f * RADIANS_PER_DEGREE;
}

static int IsFenceOrMine(u8 type)
{
    return type == UTYPE_FENCE || type == UTYPE_SEAMINE || type == UTYPE_LANDMINE;
}

int CalcBuildingBoundaryCorners(const UnitType* unit, BoundaryVertexType corners[4])
{
    if (unit->type == UTYPE_DORRS || IsFenceOrMine(unit->type)) // never bounded
        return 0;
    const UnitInfoType* info = GetModelInfo(unit);
    const QmtObjectType* object = info ? info->object : nullptr;
    if (!object)
        return 0;
    float angle = QuarterDegreesToRadians(unit->heading);
    float c = (float)TrigCosine(angle), s = (float)TrigSine(angle);
    // The margin is added before the turn, so it keeps its width along the building's own sides at
    // any heading. A minX of -100 gives a left side at -450.
    float left = (float)(object->minX - BUILDING_BOUNDARY_MARGIN),
          right = (float)(object->maxX + BUILDING_BOUNDARY_MARGIN);
    float bottom = (float)(object->minY - BUILDING_BOUNDARY_MARGIN),
          top = (float)(object->maxY + BUILDING_BOUNDARY_MARGIN);
    const float model[4][2] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
    for (int i = 0; i < 4; i++) {
        float x = model[i][0], y = model[i][1];
        // Clears the vertex fields that are not set here, since the caller's array arrives
        // uninitialised.
        corners[i] = BoundaryVertexType{};
        corners[i].x = (float)unit->x + x * c + y * s;
        corners[i].y = (float)unit->y + y * c - x * s;
    }
    // Keeps the two long sides from running level with the open-ground ray.
    corners[1].y += 4.0f;
    corners[2].y += 4.0f;
    return 1;
}

BuildingBoundaryType* AddBuildingBoundary(UnitType* unit)
{
    BoundaryVertexType corners[4];
    // Both checks come before any allocation, so a unit without a footprint costs nothing and
    // needs no clean-up.
    if (!buildingBoundaryRoot || !CalcBuildingBoundaryCorners(unit, corners))
        return nullptr;
    BuildingBoundaryType* boundary = (BuildingBoundaryType*)AllocMem(sizeof(BuildingBoundaryType), "Building boundary",
                                                                     __FILE__, __LINE__);
    if (boundary)
        std::memset(boundary, 0, sizeof(*boundary));
    // The record is not linked yet, so when its corners cannot be had, freeing the record alone
    // undoes everything.
    if (!boundary || !AllocBoundaryCorners(&boundary->polygon, 4)) {
        if (boundary)
            FreeMem(boundary);
        DebugPrintf("AddBuildingBoundary: Out of memory\n");
        return nullptr;
    }
    // FindBuildingBoundary matches on this address, so a display copy of the unit would not find
    // the boundary.
    boundary->owner = unit;
    std::memcpy(boundary->polygon.vertices, corners, sizeof(corners));
    // The edges are worked out from the corners just copied, and before linking, so a record is
    // complete once it is in the ring.
    CalculateBoundaryEdges(&boundary->polygon);
    LinkAtTail(buildingBoundaryRoot, boundary);
    return boundary;
}

void RemoveBuildingBoundary(BuildingBoundaryType* boundary)
{
    if (!boundary)
        return;
    // Unlinking has to come first, while the record's links can still be read, and the corners go
    // before the record that points to them.
    UnlinkFromRing(boundary);
    FreeBoundaryCorners(&boundary->polygon);
    FreeMem(boundary);
}

void RemoveAllBuildingBoundaries()
{
    // The first record is fetched anew each time, because the one just removed is freed and its
    // next link with it. The root stays, so boundaries can be added again.
    while (BuildingBoundaryType* boundary = FirstBuildingBoundary())
        RemoveBuildingBoundary(boundary);
}

BuildingBoundaryType* FindBuildingBoundary(const UnitType* unit)
{
    for (BuildingBoundaryType* boundary = FirstBuildingBoundary(); boundary; boundary = NextBuildingBoundary(boundary))
        if (boundary->owner == unit)
            return boundary;
    return nullptr;
}

// 0 when the point lies within the clearance round the unit's model, for a
// building; 1 for any other unit.
static int IsClearOfBuilding(const UnitType* unit, i32 x, i32 y)
{
    // Fences, mines and bridges never make a point unclear.
    if (IsFenceOrMine(unit->type) || (unitInfo[unit->type].flags & UNITFLAG_BRIDGE))
        return 1;
    const UnitInfoType* info = GetModelInfo(unit);
    if (!info || info->category != CATEGORY_BUILDING || !info->object)
        return 1;
    const QmtObjectType* object = info->object;
    float angle = QuarterDegreesToRadians(-unit->heading);
    float c = (float)TrigCosine(angle), s = (float)TrigSine(angle);
    // Subtracting in 64 bits keeps distant points from overflowing before the change to float.
    float dx = (float)((i64)x - unit->x), dy = (float)((i64)y - unit->y);
    // Fractions are dropped toward zero before the comparison. With a maxX of 100 the limit is
    // 460, so 460.9 still counts as too close and 461 is clear.
    float lx = std::trunc(dx * c + dy * s), ly = std::trunc(dy * c - dx * s);
    return !(lx >= (float)(object->minX - BUILDING_CLEARANCE) && lx <= (float)(object->maxX + BUILDING_CLEARANCE) &&
             ly >= (float)(object->minY - BUILDING_CLEARANCE) && ly <= (float)(object->maxY + BUILDING_CLEARANCE));
}

int IsClearOfBuildings(i32 x, i32 y)
{
    // With no list at all every point is clear. The walk ends at the root or at a null link,
    // whichever comes first.
    for (UnitType* unit = unitListRoot ? unitListRoot->next : nullptr; unit && unit != unitListRoot; unit = unit->next)
        if (!IsClearOfBuilding(unit, x, y))
            return 0;
    return 1;
}

int IsClearOfDisplayBuildings(i32 x, i32 y)
{
    for (i32 i = 0; i < displayUnitCount; i++)
        if (!IsClearOfBuilding(&displayUnits[i], x, y))
            return 0;
    return 1;
}
