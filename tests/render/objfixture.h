// A fresh pool and object store, with a resolver that knows a few textures.
#pragma once

#include "mkdata/objectfiles.h"
#include "platform/dataroot.h"
#include "render/objlib.h"
#include "render/raster/pelvane.h"

#include <string>
#include <vector>

struct ObjectStoreTest : DataRootTest {
    // Static because the loaders take Resolve as a plain function pointer, which has no fixture to
    // write to. SetUp empties it for each test.
    static inline std::vector<std::string> resolved;
    static inline TextureType wallTexture = {1, 5, 64, 31, nullptr, nullptr};
    void SetUp() override
    {
        DataRootTest::SetUp();
        resolved.clear();
        ASSERT_EQ(qmtInitObjects(), 1);
    }
    void TearDown() override
    {
        // The objects go first, while the store that holds them still exists.
        qmtDeleteAllObjects();
        qmtShutdownObjects();
        DataRootTest::TearDown();
    }
    // "wall" is 32 x 64 texels, "team7" team texture 7 of 64 x 64; others are missing.
    static TextureType* Resolve(const char* name, i32* width, i32* height)
    {
        resolved.push_back(name);
        if (std::string(name) == "wall") {
            *width = 32;
            *height = 64;
            return &wallTexture;
        }
        if (std::string(name) == "team7") {
            *width = *height = 64;
            // A team texture is its number cast to a pointer; it must never be dereferenced.
            return (TextureType*)(uintptr_t)7;
        }
        return nullptr;
    }
    void WriteFile(const std::string& relative, const std::vector<u8>& bytes)
    {
        root.Write(relative, std::string(bytes.begin(), bytes.end()));
    }
    // The list is circular and its head is no object, so an empty store counts 0.
    static int ObjectCount()
    {
        int count = 0;
        for (QmtObjectType* o = qmtGetObjectList()->next; o != qmtGetObjectList(); o = o->next)
            count++;
        return count;
    }
    // Comparing this count before and after a refused load shows whether the loader left memory
    // behind.
    static int UsedBlocks()
    {
        int used = 0;
        // memLastRecord is an index, not a count, hence the <=.
        for (int i = 0; i <= memLastRecord; i++)
            used += memRecords[i].used;
        return used;
    }

    // A square-based pyramid: four textured sides and an untextured base.
    static DemoModelType Pyramid(const std::string& name)
    {
        DemoModelType model;
        model.name = name;
        model.vertices = {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}, {0, 0, 150}};
        // Side i joins base corners i and i + 1 to the apex, vertex 4; % 4 brings side 3 back to
        // corner 0. The blue of 10 * i tells the sides apart.
        for (u16 i = 0; i < 4; i++)
            model.polygons.push_back({"wall",
                                      200,
                                      100,
                                      (u8)(10 * i),
                                      0,
                                      1,
                                      1,
                                      {{i, 0.0f, 1.0f}, {(u16)((i + 1) % 4), 1.0f, 1.0f}, {4, 0.5f, 0.0f}}});
        model.polygons.push_back(
            {"NONE", 9, 8, 7, DEMO_POLY_TWO_SIDED, 2, 3, {{3, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}}});
        SortAllPolygons(model);
        // A shorter list 2 covers lists of unequal length and makes 3 * 5 + 2 = 17 entries per
        // pyramid.
        model.sortLists[2] = {4, 0};
        return model;
    }
};

// A cube of side 2 half about its centre; face i is coloured red 8 (i + 1)
// and sort list q takes the faces from face q on.
inline DemoModelType CubeModel(const std::string& name, const std::string& texture = "none", i32 half = 100)
{
    DemoModelType model;
    model.name = name;
    // Bits 0, 1 and 2 of the number choose the side in x, y and z: vertex 5 is (half, -half,
    // half).
    for (int i = 0; i < 8; i++)
        model.vertices.push_back({i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half});
    // In order: bottom, top, low y, high y, low x, high x.
    const u16 faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (int f = 0; f < 6; f++) {
        DemoPolyType poly = {texture, (u8)(8 * (f + 1)), 0, 0, DEMO_POLY_TWO_SIDED, 1, 1, {}};
        // The corners run round the texture: (0, 0), (1, 0), (1, 1), (0, 1).
        for (int k = 0; k < 4; k++)
            poly.corners.push_back({faces[f][k], k == 1 || k == 2 ? 1.0f : 0.0f, k >= 2 ? 1.0f : 0.0f});
        model.polygons.push_back(poly);
    }
    for (int q = 0; q < 4; q++)
        for (int f = 0; f < 6; f++)
            model.sortLists[q].push_back((u16)((q + f) % 6));
    return model;
}
