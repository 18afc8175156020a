// 3D models and the object file forms that hold them: ".obl" and ".jpl"
// libraries and the keyword text of one object (the tests use these too).
#pragma once

#include "platform/types.h"

#include <array>
#include <string>
#include <vector>

struct DemoCornerType {
    u16 index;
    float u, v; // fractions of the texture's width and height
};

enum : u8 { DEMO_POLY_TWO_SIDED = 4, DEMO_POLY_TRANSPARENT = 8 };

struct DemoPolyType {
    std::string texture; // "none" for a flat colour
    u8 red, green, blue;
    u8 flags; // DEMO_POLY_* bits
    u8 tileU, tileV;
    std::vector<DemoCornerType> corners;
};

struct DemoPointType {
    i32 x, y, z;
};

// One frame of vertex animation: the vertices it moves and where to.
struct DemoFrameRecordType {
    i16 index, x, y, z;
};

struct DemoModelType {
    std::string name;
    std::vector<DemoPointType> vertices;
    std::vector<DemoPolyType> polygons;
    std::array<std::vector<u16>, 4> sortLists;
    // Frame 0 is the rest pose; none for a static model.
    std::vector<std::vector<DemoFrameRecordType>> frames;
    // x min, x max, z min, z max, y min, y max, in file units.
    std::vector<std::array<float, 6>> subBoxes;
};

// Every sort list in polygon order.
void SortAllPolygons(DemoModelType& model);
// The animation's frame 0: every vertex where it is.
std::vector<DemoFrameRecordType> RestFrame(const DemoModelType& model);

std::vector<u8> MakeObl(const std::vector<DemoModelType>& models);
std::vector<u8> MakeJpl(const std::vector<DemoModelType>& models);
std::string MakeKeywordObject(const DemoModelType& model);
