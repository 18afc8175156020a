// The boundary file beside each map: the seven classes' polygons, a block
// of per-tile bytes and the level's harbour points, little-endian.
//
//   u32 width, u32 height (tiles)
//   for each movement class 0..6: u32 polygon count, then per polygon
//     i32 corners n, n x {f32 x, y, dirX, dirY, coneAngle}, n x f32 edge
//     length, f32 minX, minY, maxX, maxY, u32 0
//   3 x width x height bytes of tile data
//   u8 harbour count (none when the file ends before it), then per harbour
//     f32 x, f32 y, i32 heading
//
// Only the corners' positions are read; the rest is derived again.
#pragma once

#include "platform/types.h"
#include "world/boundary.h"

#include <vector>

// A corner or harbour further than this from the origin on either axis
// makes a file damaged.
#define BOUNDARY_COORD_LIMIT 16777216.0f

// Boundaries read aside, before they replace the level's.
struct BoundarySetType {
    BoundaryListType lists[MOVEMENT_CLASS_COUNT];
    HarbourLocationType harbours;
};

void InitBoundarySet(BoundarySetType* set);
void FreeBoundarySet(BoundarySetType* set);
// Reads a boundary file into an empty set, skipping a tile block of the
// level's size. 1 when read; 0 when the file cannot be opened; -1 when it
// is damaged, with what was wrong in why. The set may hold part of the file
// either way.
int ReadBoundarySet(const char* fileName, BoundarySetType* set, char* why, u32 whySize);
// Moves the set's polygons to the tail of the level's lists and its
// harbours to the tail of the level's harbour list; the set is left empty.
void UseBoundarySet(BoundarySetType* set);

// Moves the level's polygons into an empty set aside, then the set's
// polygons and harbours into the level as UseBoundarySet does.
void SwapInBoundarySet(BoundarySetType* set, BoundarySetType* old);

// Fills the level's (empty) lists from the file, or, when it cannot be
// opened or is damaged, with the whole map as the one polygon of every
// class. 1 when the file was used.
int LoadBoundaries(const char* fileName);
// What a boundary file is written from: seven lists (null for an empty
// one), a harbour root (or null), the size and the vertex heights (or null
// for zeros) for the tile block.
struct BoundaryFileSourceType {
    BoundaryListType* const* lists;
    const HarbourLocationType* harbours;
    i32 width, height;
    const u16* heights;
};
void FormatBoundaryFile(const BoundaryFileSourceType& source, std::vector<u8>* out);
// The file of the level's lists, heights and harbours.
void SaveBoundaries(const char* fileName);
// Frees every harbour point behind the root (which stays); null does
// nothing.
void FreeHarbourLocations(HarbourLocationType* root);
