/*
 * Builds the boundary file of a demo map: closed polygons for each movement class, the harbour
 * points and the vertex heights. A region test picks the vertices a class may use; OutlineEdges
 * turns them into directed edges, TraceOutline uses those edges up one loop at a time, and
 * AddOutline stores each loop in world coordinates. MakeDemoBoundaries sees that a memory pool
 * exists before this work starts, and WriteDemoBoundaries packs and writes the bytes, taking an
 * empty result as failure.
 */
#include "demobounds.h"

#include "mkdata.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "unitinfo/unitinfo.h"
#include "world/boundfile.h"

#include <algorithm>
#include <map>

namespace {

const i32 side = DEMO_MAP_SIZE + 1; // vertices to a side

// Each vertex owns the square of half a tile round it, cut to the map; a
// region is the union of its vertices' squares. Grid line k runs through
// the world coordinate LineCoordinate(k).
float LineCoordinate(i32 k)
{
    if (k <= 0)
        return 0.0f;
    if (k >= side)
        return (float)(DEMO_MAP_SIZE * 1024);
    return (float)(k * 1024 - 512);
}

struct GridPoint {
    i32 x, y;
    bool operator<(const GridPoint& other) const { return x != other.x ? x < other.x : y < other.y; }
    bool operator==(const GridPoint& other) const { return x == other.x && y == other.y; }
};

typedef int (*RegionTest)(const DemoMapType& map, i32 vx, i32 vy);

int InWater(const DemoMapType& map, i32 vx, i32 vy)
{
    return DemoMapIsWater(map, vx, vy);
}

// A bridge vertex over water passes this test and InWater too, so the land and ship regions
// overlap under the deck.
int OnLand(const DemoMapType& map, i32 vx, i32 vy)
{
    return !DemoMapIsWater(map, vx, vy) || DemoMapIsBridge(map, vx, vy);
}

int InRegion(const DemoMapType& map, RegionTest test, i32 vx, i32 vy)
{
    // The range is checked before the test is called. Vertices off the map count as outside, which
    // closes the outline along the map's edge.
    return vx >= 0 && vy >= 0 && vx < side && vy < side && test(map, vx, vy);
}

// The outline edges of the region, each with the region on its left, keyed
// by their start.
std::multimap<GridPoint, GridPoint> OutlineEdges(const DemoMapType& map, RegionTest test)
{
    std::multimap<GridPoint, GridPoint> edges;
    for (i32 y = 0; y < side; y++)
        for (i32 x = 0; x < side; x++) {
            if (!test(map, x, y))
                continue;
            // The four directions agree, so a lone vertex gives the loop (x,y), (x+1,y),
            // (x+1,y+1), (x,y+1). Round a hole the same rule makes the loop run the other way.
            if (!InRegion(map, test, x, y - 1))
                edges.insert({{x, y}, {x + 1, y}});
            if (!InRegion(map, test, x + 1, y))
                edges.insert({{x + 1, y}, {x + 1, y + 1}});
            if (!InRegion(map, test, x, y + 1))
                edges.insert({{x + 1, y + 1}, {x, y + 1}});
            if (!InRegion(map, test, x - 1, y))
                edges.insert({{x, y + 1}, {x, y}});
        }
    return edges;
}

// Where two squares of the region touch only at a corner the outline turns
// left, so that each keeps an outline of its own.
GridPoint TakeNextEdge(std::multimap<GridPoint, GridPoint>& edges, GridPoint from, GridPoint at)
{
    auto range = edges.equal_range(at);
    auto chosen = range.first;
    i32 inX = at.x - from.x, inY = at.y - from.y;
    for (auto it = range.first; it != range.second; ++it) {
        i32 outX = it->second.x - at.x, outY = it->second.y - at.y;
        // A positive cross product is a left turn: in (1,0) and out (0,1) give 1. Where only one
        // edge leaves the point, range.first already holds it.
        if (inX * outY - inY * outX > 0)
            chosen = it;
    }
    GridPoint next = chosen->second;
    // Erasing by iterator removes this edge alone; erasing by key would also drop the other
    // outline's edge from a shared corner.
    edges.erase(chosen);
    return next;
}

// The corners of one closed outline, without those on a straight run,
// starting after a vertical edge so that the closing edge is not level.
std::vector<GridPoint> TraceOutline(std::multimap<GridPoint, GridPoint>& edges)
{
    // The smallest point has no edges at smaller x, so two squares cannot touch cornerwise there
    // and the first return to it closes the loop.
    GridPoint start = edges.begin()->first, at = edges.begin()->second;
    edges.erase(edges.begin());
    std::vector<GridPoint> points = {start};
    GridPoint from = start;
    while (!(at == start)) {
        points.push_back(at);
        GridPoint next = TakeNextEdge(edges, from, at);
        from = at;
        at = next;
    }
    std::vector<GridPoint> corners;
    size_t n = points.size();
    for (size_t i = 0; i < n; i++) {
        const GridPoint& before = points[(i + n - 1) % n];
        const GridPoint& here = points[i];
        const GridPoint& after = points[(i + 1) % n];
        if ((before.x == here.x && here.x == after.x) || (before.y == here.y && here.y == after.y))
            continue;
        corners.push_back(here);
    }
    // A hole traced (0,0), (0,1), (1,1), (1,0) arrives vertically at (0,1), so it is rotated to
    // begin there and closes with (0,0) to (0,1).
    for (size_t i = 0; i < corners.size(); i++)
        if (corners[i].x == corners[(i + corners.size() - 1) % corners.size()].x) {
            std::rotate(corners.begin(), corners.begin() + (long)i, corners.end());
            break;
        }
    return corners;
}

void AddOutline(BoundaryListType* list, const std::vector<GridPoint>& corners)
{
    BoundaryListType* polygon = AddBoundaryPolygon(list, (i32)corners.size());
    // The outline is left out when no polygon is had. Its edges are already gone from the map, so
    // the loop in AddRegion still ends.
    if (!polygon)
        return;
    for (size_t i = 0; i < corners.size(); i++) {
        polygon->vertices[i].x = LineCoordinate(corners[i].x);
        polygon->vertices[i].y = LineCoordinate(corners[i].y);
    }
    CalculateBoundaryEdges(polygon);
}

void AddRegion(BoundaryListType* list, const DemoMapType& map, RegionTest test)
{
    std::multimap<GridPoint, GridPoint> edges = OutlineEdges(map, test);
    // Each trace removes at least one edge. Separate pieces and holes become polygons of their
    // own.
    while (!edges.empty())
        AddOutline(list, TraceOutline(edges));
}

int Everywhere(const DemoMapType&, i32, i32)
{
    return 1;
}

void AddHarbour(HarbourLocationType* root, const DemoMapType& map, const DemoBaseType& base)
{
    HarbourLocationType found = {};
    if (!DemoMapHarbourPoint(map, base, &found.x, &found.y, &found.heading))
        return;
    HarbourLocationType* harbour = (HarbourLocationType*)AllocMem(sizeof(HarbourLocationType), "Harbour location",
                                                                  __FILE__, __LINE__);
    if (!harbour)
        return;
    *harbour = found;
    // Linked only after the copy, which overwrites the whole struct.
    LinkAtTail(root, harbour);
}

std::vector<u8> FormatDemoBoundaries(const DemoMapType& map)
{
    BoundarySetType set;
    InitBoundarySet(&set);
    for (int c : {MOVEMENT_HEAVY_GROUND, MOVEMENT_LIGHT_GROUND, MOVEMENT_TROOP})
        AddRegion(&set.lists[c], map, OnLand);
    for (int c : {MOVEMENT_SHIP, MOVEMENT_BOAT})
        AddRegion(&set.lists[c], map, InWater);
    for (int c : {MOVEMENT_HOVER, MOVEMENT_LANDING_CRAFT})
        AddRegion(&set.lists[c], map, Everywhere);
    for (int b = 0; b < map.baseCount; b++)
        AddHarbour(&set.harbours, map, map.bases[b]);
    BoundaryListType* lists[MOVEMENT_CLASS_COUNT];
    for (int c = 0; c < MOVEMENT_CLASS_COUNT; c++)
        lists[c] = &set.lists[c];
    // The file source takes a pointer into this vector, so it must outlive the FormatBoundaryFile
    // call.
    std::vector<u16> heights = DemoMapHeights(map);
    std::vector<u8> bytes;
    FormatBoundaryFile(BoundaryFileSourceType{lists, &set.harbours, DEMO_MAP_SIZE, DEMO_MAP_SIZE, heights.data()},
                       &bytes);
    FreeBoundarySet(&set);
    return bytes;
}

} // namespace

std::vector<u8> MakeDemoBoundaries(const DemoMapType& map)
{
    // A pool that is already open is used and left open; only one opened here is shut down, after
    // FormatDemoBoundaries has freed its set.
    int ownPool = !memPoolBase;
    if (ownPool && !InitMem(MEM_SOFTWARE_POOL))
        return {};
    std::vector<u8> bytes = FormatDemoBoundaries(map);
    if (ownPool)
        ShutdownMem();
    return bytes;
}

std::string DemoBoundaryFileName(const DemoMapType& map)
{
    std::string name = map.file;
    size_t dot = name.find(".krm");
    // "maps/human/hmiss01.krm.fla" becomes "maps/human/hmiss01.bnd.fla". Without ".krm" the whole
    // name is kept and the ending added.
    return name.substr(0, dot) + ".bnd.fla";
}

int WriteDemoBoundaries(const std::string& root, const DemoMapType& map)
{
    std::vector<u8> bytes = MakeDemoBoundaries(map);
    if (bytes.empty())
        return 0;
    std::vector<u8> packed = PackFla(bytes);
    return WriteDemoFile(root, DemoBoundaryFileName(map), packed.data(), packed.size());
}
