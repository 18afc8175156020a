// The 3D object store: every model the game draws, found by name.
//
// Stand-in: the store holds what qmtCreateObject makes; the object and
// texture libraries do not load yet.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

enum : int { QMT_OBJECT_SLOTS = 625, QMT_OBJECT_NAME_SIZE = 9 };
enum : u8 { QMTOBJ_LIBRARY = 1, QMTOBJ_REFERENCED = 2 };

struct QmtPolyType;

struct QmtVertexType {
    i32 x, y, z;
};

struct QmtObjectType {
    char name[QMT_OBJECT_NAME_SIZE];
    u8 flags;
    i16 frameCount;
    i32 vertexCount;
    QmtVertexType* vertices;  // non-null while the slot is in use
    i32 polygonCount;
    QmtPolyType* polygons;
    QmtPolyType** sortLists[8];
    i32 sortListCounts[8];
    QmtObjectType* next;
    QmtObjectType* prev;
    i32 minX, maxX, minY, maxY, minZ, maxZ;
    i32 radius;
    i32 planRadius;
    i32 subBoxCount;
    float* subBoxes;
};

int qmtInitObjects();
void qmtShutdownObjects();
QmtObjectType* qmtCreateObject();
QmtObjectType* qmtGetObjectList();
// Case-insensitive; the object found is marked referenced, a miss is logged.
QmtObjectType* qmtFindObject(const char* name);
void qmtDeleteObject(QmtObjectType* object);
void qmtDeleteAllObjects();

// Stand-in: every name asked of qmtFindObject, in order, so that tests and
// the unit-table dump can see the lookups while no library loads.
extern std::vector<std::string> qmtLookups;
// Stand-in: adds a one-vertex object for every name looked up and missed.
void qmtStockMissedObjects();
