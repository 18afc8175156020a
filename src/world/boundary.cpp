/*
 * Builds, measures and frees rings of boundary polygons. A ring hangs on a header record whose
 * corner count is zero, and walks stop there, so a real polygon needs at least one corner.
 * AddBoundaryPolygon links a record with zeroed corners; the caller writes the positions and then
 * calls CalculateBoundaryEdges, which derives the box, lengths, directions and cone angles from
 * them. A later change to a position leaves those values stale until that call is repeated.
 */
#include "world/boundary.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "platform/trig.h"
#include "world/level.h"

#include <cmath>

BoundaryListType* NewBoundaryList()
{
    return NewRingRoot<BoundaryListType>("BoundaryListHeader");
}

int AllocBoundaryCorners(BoundaryListType* polygon, i32 vertexCount)
{
    polygon->vertexCount = vertexCount;
    polygon->vertices = (BoundaryVertexType*)AllocMem((u32)vertexCount * sizeof(BoundaryVertexType), "BoundaryVerts",
                                                      __FILE__, __LINE__);
    polygon->edgeLengths = (float*)AllocMem((u32)vertexCount * sizeof(float), "BoundaryEdges", __FILE__, __LINE__);
    // Either allocation may fail alone, so the failure path goes through FreeBoundaryCorners,
    // which skips a null array and releases the other.
    if (polygon->vertices && polygon->edgeLengths) {
        std::memset(polygon->vertices, 0, (u32)vertexCount * sizeof(BoundaryVertexType));
        std::memset(polygon->edgeLengths, 0, (u32)vertexCount * sizeof(float));
        return 1;
    }
    FreeBoundaryCorners(polygon);
    return 0;
}

void FreeBoundaryCorners(BoundaryListType* polygon)
{
    if (polygon->vertices)
        FreeMem(polygon->vertices);
    if (polygon->edgeLengths)
        FreeMem(polygon->edgeLengths);
    // Cleared pointers make a second call harmless.
    polygon->vertices = nullptr;
    polygon->edgeLengths = nullptr;
}

BoundaryListType* AddBoundaryPolygon(BoundaryListType* list, i32 vertexCount)
{
    BoundaryListType* polygon = (BoundaryListType*)AllocMem(sizeof(BoundaryListType), "BoundaryListEntry", __FILE__,
                                                            __LINE__);
    if (!polygon)
        return nullptr;
    std::memset(polygon, 0, sizeof(*polygon));
    // The corners come before the link, so a failure here leaves the list as it was.
    if (!AllocBoundaryCorners(polygon, vertexCount)) {
        FreeMem(polygon);
        return nullptr;
    }
    LinkAtTail(list, polygon);
    return polygon;
}

struct BoundaryVectorType {
    float x, y;
};

// The vector made unit length; (0, 1) after the log line when it has none.
static BoundaryVectorType Normalised(float x, float y, const char* zeroLine)
{
    float length = std::sqrt(x * x + y * y);
    if (length == 0.0f) {
        DebugPrintf("%s", zeroLine);
        return {0.0f, 1.0f};
    }
    return {x / length, y / length};
}

static void GrowBox(BoundaryListType* polygon, const BoundaryVertexType& corner)
{
    if (corner.x < polygon->minX)
        polygon->minX = corner.x;
    if (corner.x > polygon->maxX)
        polygon->maxX = corner.x;
    if (corner.y < polygon->minY)
        polygon->minY = corner.y;
    if (corner.y > polygon->maxY)
        polygon->maxY = corner.y;
}

void CalculateBoundaryEdges(BoundaryListType* polygon)
{
    i32 n = polygon->vertexCount;
    BoundaryVertexType* v = polygon->vertices;
    // The box starts at the first corner, not at zero, or a polygon far from the origin would be
    // stretched to reach it.
    polygon->minX = polygon->maxX = v[0].x;
    polygon->minY = polygon->maxY = v[0].y;
    for (i32 i = 0; i < n; i++) {
        const BoundaryVertexType& next = v[(i + 1) % n];
        const BoundaryVertexType& before = v[i ? i - 1 : n - 1];
        BoundaryVertexType& corner = v[i];
        float edgeX = next.x - corner.x, edgeY = next.y - corner.y;
        polygon->edgeLengths[i] = std::sqrt(edgeX * edgeX + edgeY * edgeY);
        GrowBox(polygon, corner);
        // Turning (dx, dy) into (-dy, dx) gives the left-hand normal. At corner 0 of the square
        // (0,0), (8,0), (8,8), (0,8) the edge coming in is (0,-8) and gives (1,0), the edge going
        // out is (8,0) and gives (0,1); their mean (0.5,0.5) points into the square.
        BoundaryVectorType in = Normalised(-(corner.y - before.y), corner.x - before.x,
                                           "CalculateBoundaryEdges: Zero length xy1\n");
        BoundaryVectorType out = Normalised(-edgeY, edgeX, "CalculateBoundaryEdges: Zero length xy2\n");
        float meanX = (in.x + out.x) * 0.5f, meanY = (in.y + out.y) * 0.5f;
        BoundaryVectorType direction = Normalised(meanX, meanY, "CalculateBoundaryEdges: Zero length normal!\n");
        corner.dirX = direction.x;
        corner.dirY = direction.y;
        BoundaryVectorType along = Normalised(edgeX, edgeY, "CalculateBoundaryEdges: Zero length segment\n");
        // The mean enters at its own length, not as the unit direction: in that square (1,0) times
        // (0.5,0.5) is 0.5, an angle of about 1.047 radians.
        corner.coneAngle = BoundaryAngle(along.x * meanX + along.y * meanY);
    }
}

float BoundaryAngle(float cosine)
{
    if (cosine > 1.0f)
        cosine = 1.0f;
    if (cosine < -1.0f)
        cosine = -1.0f;
    return (float)TrigAcos(cosine);
}

void FreeBoundaryPolygons(BoundaryListType* list)
{
    BoundaryListType* polygon = list->next;
    while (polygon != list) {
        // Read before the record that holds it is freed.
        BoundaryListType* next = polygon->next;
        FreeBoundaryCorners(polygon);
        FreeMem(polygon);
        polygon = next;
    }
    // Until this line the header still points at freed records.
    list->next = list->prev = list;
}

void FreeBoundaryLists()
{
    for (BoundaryListType* list : level.boundaries)
        if (list)
            FreeBoundaryPolygons(list);
}

void LogBoundaryStats()
{
    i32 polygons = 0, corners = 0, bytes = 0;
    for (BoundaryListType* list : level.boundaries) {
        for (BoundaryListType* polygon = FirstPolygon(list); polygon; polygon = NextPolygon(polygon)) {
            polygons++;
            corners += polygon->vertexCount;
            // Four corners count as 36 + 112 = 148 bytes. The shift below rounds down, so a total
            // under 1024 bytes prints as 0Kb.
            bytes += 36 + 28 * polygon->vertexCount;
        }
    }
    DebugPrintf("Level has %d boundaries using %d verts and %dKb\n", polygons, corners, bytes >> 10);
}
