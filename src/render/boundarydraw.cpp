/*
 * Walks two lists of polygons, the chosen movement class's and then the buildings', projects both
 * ends of each edge through the view matrix and queues the edge as a white line.
 */
#include "render/boundarydraw.h"

#include "session/globals.h"
#include "render/lscape.h"
#include "render/objdraw.h"
#include "world/boundary.h"
#include "world/buildbound.h"
#include "world/level.h"

enum : u16 { BOUNDARY_LINE_COLOUR = 0xFFFF };

static void QueuePolygonEdges(const BoundaryListType* polygon, float z)
{
    // The end index wraps, so the last vertex joins the first: with 4 vertices, i = 3 gives the
    // edge 3 to 0. A polygon without vertices never reaches the modulo.
    for (i32 i = 0; i < polygon->vertexCount; i++) {
        const BoundaryVertexType& from = polygon->vertices[i];
        const BoundaryVertexType& to = polygon->vertices[(i + 1) % polygon->vertexCount];
        i32 x0, y0, depth0, x1, y1, depth1;
        ProjectPoint(from.x, from.y, z, viewMatrix, &x0, &y0, &depth0);
        ProjectPoint(to.x, to.y, z, viewMatrix, &x1, &y1, &depth1);
        // One end with depth 0 drops the whole edge; it is not shortened to its visible part.
        if (depth0 && depth1)
            QueueLine(x0, y0, x1, y1, BOUNDARY_LINE_COLOUR);
    }
}

// The list of the chosen class, or null for a value outside 1 to 7.
static const BoundaryListType* ShownClassList()
{
    i32 shown = boundaryDisplayClass;
    return shown >= 1 && shown <= MOVEMENT_CLASS_COUNT ? level.boundaries[shown - 1] : nullptr;
}

void DrawBoundaries()
{
    float z = (float)level.minHeight;
    for (const BoundaryListType* polygon = FirstPolygon(ShownClassList()); polygon; polygon = NextPolygon(polygon))
        QueuePolygonEdges(polygon, z);
    for (const BuildingBoundaryType* boundary = FirstBuildingBoundary(); boundary;
         boundary = NextBuildingBoundary(boundary))
        QueuePolygonEdges(&boundary->polygon, z);
}
