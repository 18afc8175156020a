/*
 * Checks the store of 3D objects: creating, finding, counting and deleting entries, and the
 * operations that measure, scale and flip one object. MakeObject puts a small named object into
 * the store, and the tests then watch the store's list, the captured log and the number of
 * allocated blocks.
 */
#include "objfixture.h"

namespace {

typedef ObjectStoreTest StoreTest;

// Returns null when the store is full, which the slot test relies on. The vertices come from
// AllocMem, so they have to be released with FreeMem and count in UsedBlocks.
QmtObjectType* MakeObject(const char* name, std::vector<QmtVertexType> vertices = {{0, 0, 0}})
{
    QmtObjectType* object = qmtCreateObject();
    if (!object)
        return nullptr;
    CopyString(object->name, name, sizeof(object->name));
    object->vertices = (QmtVertexType*)AllocMem((u32)(vertices.size() * sizeof(QmtVertexType)), "test", "test", 0);
    std::copy(vertices.begin(), vertices.end(), object->vertices);
    object->vertexCount = (i32)vertices.size();
    return object;
}

TEST_F(StoreTest, NamesAreFoundWithoutRegardToCaseAndTheOlderWins)
{
    QmtObjectType* older = MakeObject("Tank01");
    QmtObjectType* newer = MakeObject("tank01");
    // Creating objects may log too, so the capture is emptied to leave only what the lookups
    // report.
    capture.reports.clear();
    EXPECT_EQ(qmtFindObject("TANK01"), older);
    EXPECT_EQ(qmtFindObject("tank01"), older);
    EXPECT_EQ(Logged(), "");
    EXPECT_EQ(older->flags, QMTOBJ_REFERENCED);
    EXPECT_EQ(newer->flags, 0);
    EXPECT_EQ(qmtFindObject("tank02"), nullptr);
    EXPECT_EQ(Logged(), "qmtFindObject: Could not find object 'tank02'\n");
}

TEST_F(StoreTest, ReferencesAreCounted)
{
    capture.reports.clear();
    // An empty store logs nothing; a percentage of zero objects would have no value.
    CountUsedObjects();
    EXPECT_EQ(Logged(), "");
    MakeObject("a");
    MakeObject("b");
    MakeObject("c");
    qmtFindObject("b");
    CountUsedObjects();
    EXPECT_EQ(Logged(), "CountUsedObjects: 1 of 3 objects have been referenced (33%)\n");
}

TEST_F(StoreTest, The625SlotsHold624ObjectsAndAFreedSlotIsFoundByTheCursor)
{
    std::vector<QmtObjectType*> objects;
    for (int i = 0; i < QMT_OBJECT_SLOTS - 1; i++) {
        objects.push_back(MakeObject("o"));
        ASSERT_NE(objects.back(), nullptr) << i;
    }
    EXPECT_EQ(qmtCreateObject(), nullptr);
    // With the store full, this is the only free slot, so the next object must get the same
    // address, wherever the search starts.
    QmtObjectType* freed = objects[300];
    qmtDeleteObject(freed);
    EXPECT_EQ(MakeObject("again"), freed);
    EXPECT_EQ(qmtGetObjectList()->prev, freed) << "linked as the newest";
    EXPECT_EQ(qmtCreateObject(), nullptr);
}

TEST_F(StoreTest, DeletingALibraryObjectFreesOnlyItsSubBoxes)
{
    QmtObjectType* object = MakeObject("lib");
    // Deletion clears the object's pointer but leaves a library object's vertices allocated, so
    // the test keeps the address and frees them itself.
    QmtVertexType* vertices = object->vertices;
    object->flags = QMTOBJ_LIBRARY;
    object->subBoxes = (float*)AllocMem(24, "BBoxes", "test", 0);
    object->subBoxCount = 1;
    int before = UsedBlocks();
    qmtDeleteObject(object);
    EXPECT_EQ(UsedBlocks(), before - 1);
    EXPECT_EQ(object->vertices, nullptr);
    EXPECT_EQ(object->subBoxes, nullptr);
    EXPECT_EQ(ObjectCount(), 0);
    FreeMem(vertices);
    qmtDeleteObject(nullptr);
}

TEST_F(StoreTest, BoundsScaleAndFlip)
{
    QmtObjectType* object = MakeObject("m", {{3, -4, 12}, {-5, 2, -1}, {1, 1, 1}});
    qmtCalcObjectBounds(object);
    EXPECT_EQ(object->minX, -5);
    EXPECT_EQ(object->maxX, 3);
    EXPECT_EQ(object->minY, -4);
    EXPECT_EQ(object->maxY, 2);
    EXPECT_EQ(object->minZ, -1);
    EXPECT_EQ(object->maxZ, 12);
    // The vertex (3, -4, 12) lies at sqrt(9 + 16 + 144) = 13. In x and y alone the farthest is
    // (-5, 2) at about 5.39, stored as 5.
    EXPECT_EQ(object->radius, 13);
    EXPECT_EQ(object->planRadius, 5);
    qmtScaleObject(object, 0.5, 1.5, -1.0);
    EXPECT_EQ(object->vertices[0].x, 1);
    EXPECT_EQ(object->vertices[1].x, -3) << "rounded down";
    EXPECT_EQ(object->vertices[0].y, -6);
    EXPECT_EQ(object->vertices[0].z, -12);
    EXPECT_EQ(object->maxX, 3) << "the box is not updated";

    QmtPolyType polygons[2] = {};
    polygons[0].vertexCount = 3;
    polygons[1].vertexCount = 4;
    for (u16 i = 0; i < 4; i++) {
        polygons[0].vertices[i] = {i, (u16)(10 + i), (u16)(20 + i)};
        polygons[1].vertices[i] = {i, (u16)(30 + i), (u16)(40 + i)};
    }
    object->polygons = polygons;
    object->polygonCount = 2;
    // The corner order is reversed within vertexCount, each corner taking its u and v along: a
    // triangle's 0, 1, 2 becomes 2, 1, 0.
    qmtFlipObjectFaces(object);
    EXPECT_EQ(polygons[0].vertices[0].index, 2);
    EXPECT_EQ(polygons[0].vertices[0].u, 12);
    EXPECT_EQ(polygons[0].vertices[1].index, 1);
    EXPECT_EQ(polygons[0].vertices[2].v, 20);
    EXPECT_EQ(polygons[1].vertices[0].index, 3);
    EXPECT_EQ(polygons[1].vertices[1].index, 2);
    EXPECT_EQ(polygons[1].vertices[1].u, 32);
    EXPECT_EQ(polygons[1].vertices[3].v, 40);
    // The polygons live on the stack, so they are detached before any cleanup of the object could
    // try to free them.
    object->polygons = nullptr;
}

TEST_F(StoreTest, TeamTextureNumbersRunFrom1To1600)
{
    EXPECT_FALSE(IsTeamTexture(nullptr));
    // Small numbers stored in the pointer itself stand for team textures; null and real addresses
    // do not count.
    EXPECT_TRUE(IsTeamTexture((TextureType*)1));
    EXPECT_TRUE(IsTeamTexture((TextureType*)1600));
    EXPECT_FALSE(IsTeamTexture((TextureType*)1601));
    EXPECT_FALSE(IsTeamTexture(&wallTexture));
}

TEST_F(StoreTest, DeleteAllEmptiesTheStore)
{
    MakeObject("a");
    MakeObject("b");
    qmtDeleteAllObjects();
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_NE(Logged().find("-------------------\nqmtDeleteAllObjects\n-------------------\n"), std::string::npos);
}

} // namespace
