/*
 * Keeps the loaded 3D objects in a fixed array of slots, linked into a circular list whose head is
 * a slot that holds no object. A slot counts as free while its vertices pointer is null, so
 * filling and clearing that pointer is what claims and releases it. qmtInitObjects must run before
 * objects are created; lookups mark what they find, which CountUsedObjects later reports. The last
 * functions measure, scale and flip an object's geometry in place.
 */
#include "render/qmt3d.h"

#include "platform/debug.h"
#include "platform/mem.h"

#include "render/texlib.h"
#include "render/textures.h"

#include <algorithm>
#include <cmath>
#include <strings.h>
#include <utility>

void (*qmtMissedObjectHook)(const char* name);

static QmtObjectType* objectArray;
static i32 objectSlotCursor;
static QmtObjectType* objectList;

// Slot 0 is skipped on wrapping round: it is the list head, and with its null vertices it would
// otherwise look free.
static void AdvanceSlotCursor()
{
    objectSlotCursor = (objectSlotCursor + 1) % QMT_OBJECT_SLOTS;
    if (objectSlotCursor == 0)
        objectSlotCursor = 1;
}

// Searches on from the last slot handed out and returns null when no slot is free. It does not
// claim the slot, so the caller has to set vertices before the cursor comes round again.
static QmtObjectType* AllocObjectSlot()
{
    for (int probe = 0; probe < QMT_OBJECT_SLOTS; probe++) {
        QmtObjectType* slot = &objectArray[objectSlotCursor];
        if (!slot->vertices) {
            AdvanceSlotCursor();
            return slot;
        }
        AdvanceSlotCursor();
    }
    return nullptr;
}

int qmtInitObjects()
{
    objectArray = (QmtObjectType*)AllocMem(QMT_OBJECT_SLOTS * sizeof(QmtObjectType), "QMT Object array", "qmt3d",
                                           __LINE__);
    if (!objectArray)
        return 0;
    for (int i = 0; i < QMT_OBJECT_SLOTS; i++)
        objectArray[i] = QmtObjectType{};
    // Starting at 0 makes the first allocation return slot 0, which becomes the list head. Linked
    // to itself, it stands for an empty list.
    objectSlotCursor = 0;
    objectList = AllocObjectSlot();
    objectList->next = objectList;
    objectList->prev = objectList;
    if (!qmtInitTextureLibs()) {
        qmtShutdownObjects();
        return 0;
    }
    loadedTextureCount = 0;
    DebugPrintf("--------------\n");
    DebugPrintf("qmtInitObjects\n");
    DebugPrintf("--------------\n");
    return 1;
}

// Releases the slot array but not the vertex, polygon and sort list blocks of objects still in it;
// qmtDeleteAllObjects has to run first for those.
void qmtShutdownObjects()
{
    qmtShutdownTextureLibs();
    FreeMem(objectArray);
    objectArray = nullptr;
    objectList = nullptr;
}

QmtObjectType* qmtCreateObject()
{
    if (!objectArray)
        return nullptr;
    QmtObjectType* object = AllocObjectSlot();
    if (!object)
        return nullptr;
    // Linking in front of the head puts the object at the end of the list.
    object->prev = objectList->prev;
    object->next = objectList;
    objectList->prev->next = object;
    objectList->prev = object;
    // Only these fields are cleared. Others, such as the counts, keep what the slot's previous
    // object left until the loader fills them.
    for (QmtPolyType**& list : object->sortLists)
        list = nullptr;
    object->flags = 0;
    object->frameCount = 0;
    object->subBoxCount = 0;
    object->subBoxes = nullptr;
    return object;
}

QmtObjectType* qmtGetObjectList()
{
    return objectList;
}

// Ignores case and returns the oldest match. A miss is logged and reported to the hook, if one is
// set, before null is returned.
QmtObjectType* qmtFindObject(const char* name)
{
    if (objectList) {
        for (QmtObjectType* object = objectList->next; object != objectList; object = object->next) {
            if (strcasecmp(object->name, name) == 0) {
                object->flags |= QMTOBJ_REFERENCED;
                return object;
            }
        }
    }
    DebugPrintf("qmtFindObject: Could not find object '%s'\n", name);
    if (qmtMissedObjectHook)
        qmtMissedObjectHook(name);
    return nullptr;
}

void qmtDeleteObject(QmtObjectType* object)
{
    if (!object)
        return;
    object->prev->next = object->next;
    object->next->prev = object->prev;
    FreeMem(object->subBoxes);
    object->subBoxes = nullptr;
    // A library object does not own its geometry, so those blocks are left alone.
    if (!(object->flags & QMTOBJ_LIBRARY)) {
        FreeMem(object->vertices);
        FreeMem(object->polygons);
        for (QmtPolyType** list : object->sortLists)
            FreeMem(list);
    }
    // Done for library objects too, since this is what makes the slot free again.
    object->vertices = nullptr;
}

void qmtDeleteAllObjects()
{
    DebugPrintf("-------------------\n");
    DebugPrintf("qmtDeleteAllObjects\n");
    DebugPrintf("-------------------\n");
    while (objectList && objectList->next != objectList)
        qmtDeleteObject(objectList->next);
}

void CountUsedObjects()
{
    if (!objectList)
        return;
    i32 total = 0, referenced = 0;
    for (QmtObjectType* object = objectList->next; object != objectList; object = object->next) {
        total++;
        referenced += (object->flags & QMTOBJ_REFERENCED) != 0;
    }
    if (total > 0)
        DebugPrintf("CountUsedObjects: %d of %d objects have been referenced (%d%%)\n", referenced, total,
                    referenced * 100 / total);
}

static i32 FloorRoot(i64 square)
{
    return (i32)std::floor(std::sqrt((double)square));
}

// Both radii are measured from the object's origin, not from the middle of its box: a vertex at
// (3, 4, 12) gives a plan radius of 5 and a radius of 13. Squares are summed in 64 bits so large
// coordinates do not overflow. An object without vertices keeps its old bounds.
void qmtCalcObjectBounds(QmtObjectType* object)
{
    if (object->vertexCount < 1)
        return;
    const QmtVertexType* v = object->vertices;
    object->minX = object->maxX = v[0].x;
    object->minY = object->maxY = v[0].y;
    object->minZ = object->maxZ = v[0].z;
    object->radius = 0;
    object->planRadius = 0;
    for (i32 i = 0; i < object->vertexCount; i++) {
        object->minX = std::min(object->minX, v[i].x);
        object->maxX = std::max(object->maxX, v[i].x);
        object->minY = std::min(object->minY, v[i].y);
        object->maxY = std::max(object->maxY, v[i].y);
        object->minZ = std::min(object->minZ, v[i].z);
        object->maxZ = std::max(object->maxZ, v[i].z);
        i64 plan = (i64)v[i].x * v[i].x + (i64)v[i].y * v[i].y;
        object->radius = std::max(object->radius, FloorRoot(plan + (i64)v[i].z * v[i].z));
        object->planRadius = std::max(object->planRadius, FloorRoot(plan));
    }
}

// Rounds down, so at a factor of 0.5 a 3 becomes 1 and a -3 becomes -2. The stored bounds are not
// updated; qmtCalcObjectBounds has to run again.
void qmtScaleObject(QmtObjectType* object, double fx, double fy, double fz)
{
    for (i32 i = 0; i < object->vertexCount; i++) {
        QmtVertexType& v = object->vertices[i];
        v = QmtVertexType{(i32)std::floor(v.x * fx), (i32)std::floor(v.y * fy), (i32)std::floor(v.z * fz)};
    }
}

// Reverses the corner order, which turns each face to its other side: 0, 1, 2 becomes 2, 1, 0.
// Texture coordinates move with their corners. A face without exactly three corners is taken to
// have four.
void qmtFlipObjectFaces(QmtObjectType* object)
{
    for (i32 i = 0; i < object->polygonCount; i++) {
        QmtPolyVertexType* corners = object->polygons[i].vertices;
        if (object->polygons[i].vertexCount == 3) {
            std::swap(corners[0], corners[2]);
        } else {
            std::swap(corners[0], corners[3]);
            std::swap(corners[1], corners[2]);
        }
    }
}
