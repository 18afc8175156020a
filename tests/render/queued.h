// The faces in the rasteriser's queue, in drawing order.
#pragma once

#include "render/raster/pelvane.h"

#include <vector>

// Lets tests look at the rasteriser's queue through copies of its faces, gathered by following
// next until null or the queue base, and measure how far a face reaches horizontally.
inline std::vector<RasterFaceType> QueuedFaces()
{
    std::vector<RasterFaceType> faces;
    for (RasterFaceType* face = getFirstFace(); face && face != getFaceQueueBase(); face = face->next)
        faces.push_back(*face);
    return faces;
}

inline i32 FaceMinX(const RasterFaceType& face)
{
    // Starting from a real vertex instead of 0 keeps the result right when every x is positive.
    i32 least = face.vertices[0].x;
    for (i32 i = 1; i < face.vertexCount; i++)
        least = face.vertices[i].x < least ? face.vertices[i].x : least;
    return least;
}

inline i32 FaceMaxX(const RasterFaceType& face)
{
    i32 most = face.vertices[0].x;
    for (i32 i = 1; i < face.vertexCount; i++)
        most = face.vertices[i].x > most ? face.vertices[i].x : most;
    return most;
}
