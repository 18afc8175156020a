#include "render/qmt3d.h"

#include "platform/debug.h"
#include "platform/mem.h"

#include <strings.h>

std::vector<std::string> qmtLookups;

static QmtObjectType* objectArray;
static i32 objectSlotCursor;
static QmtObjectType* objectList;

static void AdvanceSlotCursor()
{
    objectSlotCursor = (objectSlotCursor + 1) % QMT_OBJECT_SLOTS;
    if (objectSlotCursor == 0)
        objectSlotCursor = 1;
}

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
    objectArray = (QmtObjectType*)AllocMem(QMT_OBJECT_SLOTS * sizeof(QmtObjectType), "QMT Object array", "qmt3d", __LINE__);
    if (!objectArray)
        return 0;
    for (int i = 0; i < QMT_OBJECT_SLOTS; i++)
        objectArray[i] = QmtObjectType{};
    objectSlotCursor = 0;
    qmtLookups.clear();
    objectList = AllocObjectSlot();
    objectList->next = objectList;
    objectList->prev = objectList;
    DebugPrintf("--------------\n");
    DebugPrintf("qmtInitObjects\n");
    DebugPrintf("--------------\n");
    return 1;
}

void qmtShutdownObjects()
{
    FreeMem(objectArray);
    objectArray = nullptr;
    objectList = nullptr;
    qmtLookups.clear();
}

QmtObjectType* qmtCreateObject()
{
    if (!objectArray)
        return nullptr;
    QmtObjectType* object = AllocObjectSlot();
    if (!object)
        return nullptr;
    object->prev = objectList->prev;
    object->next = objectList;
    objectList->prev->next = object;
    objectList->prev = object;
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

QmtObjectType* qmtFindObject(const char* name)
{
    qmtLookups.push_back(name);
    if (objectList) {
        for (QmtObjectType* object = objectList->next; object != objectList; object = object->next) {
            if (strcasecmp(object->name, name) == 0) {
                object->flags |= QMTOBJ_REFERENCED;
                return object;
            }
        }
    }
    DebugPrintf("qmtFindObject: Could not find object '%s'\n", name);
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
    if (!(object->flags & QMTOBJ_LIBRARY)) {
        FreeMem(object->vertices);
        FreeMem(object->polygons);
        for (QmtPolyType** list : object->sortLists)
            FreeMem(list);
    }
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

static int IsInStore(const std::string& name)
{
    for (QmtObjectType* object = objectList->next; object != objectList; object = object->next)
        if (strcasecmp(object->name, name.c_str()) == 0)
            return 1;
    return 0;
}

void qmtStockMissedObjects()
{
    for (const std::string& name : qmtLookups) {
        if (name.size() >= QMT_OBJECT_NAME_SIZE || IsInStore(name))
            continue;
        QmtVertexType* vertex = (QmtVertexType*)AllocMem(sizeof(QmtVertexType), "Stand-in object", "qmt3d", __LINE__);
        QmtObjectType* object = vertex ? qmtCreateObject() : nullptr;
        if (!object) {
            FreeMem(vertex);
            return;
        }
        CopyString(object->name, name.c_str(), sizeof(object->name));
        *vertex = QmtVertexType{};
        object->vertices = vertex;
        object->vertexCount = 1;
    }
}
