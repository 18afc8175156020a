// The shapes of the demo models, each an extruded outline: a ring of
// points swept along an axis, its sides wound counter-clockwise seen from
// outside, its ends capped.
#include "demomodels.h"

#include <algorithm>
#include <cmath>

namespace {

struct AxesType {
    // World directions of the outline's two coordinates and of the sweep,
    // right-handed.
    int u, v, w; // 0 x, 1 y, 2 z
};

// The ring is given about the part's centre. Sweep puts it in counter-clockwise order itself, so
// callers may list the points either way round.
struct SweepType {
    std::vector<std::array<double, 2>> ring; // counter-clockwise
    double from, to;                         // along the sweep axis
    double endScale;                         // the far ring's size; 0 ends in a point
    AxesType axes;
};

const double PI = 3.14159265358979323846;

// Takes outline coordinates, lets the axes pick which world direction each one fills, and rounds
// to whole units. The index returned has 16 bits, which limits a model to 65536 vertices.
u16 AddPoint(DemoModelType& model, const DemoPartType& part, const AxesType& axes, double u, double v, double w)
{
    double world[3] = {0, 0, 0};
    world[axes.u] = u;
    world[axes.v] = v;
    world[axes.w] = w;
    model.vertices.push_back({part.x + (i32)std::lround(world[0]), part.y + (i32)std::lround(world[1]),
                              part.z + (i32)std::lround(world[2])});
    return (u16)(model.vertices.size() - 1);
}

void AddFace(DemoModelType& model, const DemoPartType& part, std::vector<DemoCornerType> corners, u8 flags = 0)
{
    model.polygons.push_back({part.texture, part.red, part.green, part.blue, flags, 1, 1, std::move(corners)});
}

// The shoelace sum: positive for a counter-clockwise ring, negative for a clockwise one.
// Rectangle(1, 1) gives 4.
double SignedArea(const std::vector<std::array<double, 2>>& ring)
{
    double area = 0;
    for (size_t i = 0; i < ring.size(); i++) {
        const auto& a = ring[i];
        const auto& b = ring[(i + 1) % ring.size()];
        area += a[0] * b[1] - b[0] * a[1];
    }
    return area / 2;
}

// A cap over the ring's points, fanned into triangles beyond four corners;
// reversed for the near end, which faces backwards.
void AddCap(DemoModelType& model, const DemoPartType& part, const std::vector<u16>& points,
            const std::vector<std::array<double, 2>>& uv, bool reversed, u8 flags)
{
    size_t n = points.size();
    // Reversing keeps corner 0 and walks back from the end: 0, 3, 2, 1 for four points. Texture
    // coordinates move with their points.
    auto corner = [&](size_t i) {
        size_t k = reversed ? (n - i) % n : i;
        return DemoCornerType{points[k], (float)uv[k][0], (float)uv[k][1]};
    };
    if (n <= 4) {
        std::vector<DemoCornerType> corners;
        for (size_t i = 0; i < n; i++)
            corners.push_back(corner(i));
        AddFace(model, part, corners, flags);
        return;
    }
    // A fan from corner 0 covers the outline only if it is convex. Eight points give six
    // triangles.
    for (size_t i = 1; i + 1 < n; i++)
        AddFace(model, part, {corner(0), corner(i), corner(i + 1)}, flags);
}

void Sweep(DemoModelType& model, const DemoPartType& part, SweepType sweep)
{
    // The roof's outline arrives clockwise and is turned here; without this its faces would point
    // inwards. It must come before the texture coordinates and vertices, which share the ring's
    // order.
    if (SignedArea(sweep.ring) < 0)
        std::reverse(sweep.ring.begin(), sweep.ring.end());
    size_t n = sweep.ring.size();
    double minU = 1e9, maxU = -1e9, minV = 1e9, maxV = -1e9;
    for (const auto& p : sweep.ring) {
        minU = std::min(minU, p[0]);
        maxU = std::max(maxU, p[0]);
        minV = std::min(minV, p[1]);
        maxV = std::max(maxV, p[1]);
    }
    std::vector<std::array<double, 2>> uv;
    // Stretches the texture over the outline's bounding rectangle; the floor of 1.0 keeps a part
    // with no width from dividing by zero.
    for (const auto& p : sweep.ring)
        uv.push_back({(p[0] - minU) / std::max(maxU - minU, 1.0), (p[1] - minV) / std::max(maxV - minV, 1.0)});
    std::vector<u16> near, far;
    for (const auto& p : sweep.ring)
        near.push_back(AddPoint(model, part, sweep.axes, p[0], p[1], sweep.from));
    // A ring shrunk to nothing would give sides with two equal corners and an empty cap, so a
    // spire shares one apex and gets triangles instead.
    if (sweep.endScale == 0) {
        u16 apex = AddPoint(model, part, sweep.axes, 0, 0, sweep.to);
        for (size_t i = 0; i < n; i++)
            AddFace(model, part, {{near[i], 0, 1}, {near[(i + 1) % n], 1, 1}, {apex, 0.5f, 0}});
    } else {
        for (const auto& p : sweep.ring)
            far.push_back(AddPoint(model, part, sweep.axes, p[0] * sweep.endScale, p[1] * sweep.endScale, sweep.to));
        // Each side shows the whole texture, its top edge at the far ring. Sides and caps share
        // vertices, so a box needs 8 vertices and 6 polygons.
        for (size_t i = 0; i < n; i++) {
            size_t j = (i + 1) % n;
            AddFace(model, part, {{near[i], 0, 1}, {near[j], 1, 1}, {far[j], 1, 0}, {far[i], 0, 0}});
        }
        AddCap(model, part, far, uv, false, 0);
    }
    AddCap(model, part, near, uv, true, 0);
}

std::vector<std::array<double, 2>> Rectangle(double halfU, double halfV)
{
    return {{-halfU, -halfV}, {halfU, -halfV}, {halfU, halfV}, {-halfU, halfV}};
}

// Corners sit at 22.5 degrees and every 45 from there, so flat sides face along the axes. They
// reach cos 22.5 = 0.924 of the half size: 231 for 250.
std::vector<std::array<double, 2>> Octagon(double halfU, double halfV)
{
    std::vector<std::array<double, 2>> ring;
    for (int i = 0; i < 8; i++)
        ring.push_back({halfU * std::cos(PI * (2 * i + 1) / 8), halfV * std::sin(PI * (2 * i + 1) / 8)});
    return ring;
}

const AxesType upright = {0, 1, 2};
// z cross x gives y, which keeps the faces outward. Outlines for these axes therefore list z
// before x.
const AxesType forward = {2, 0, 1}; // z, x, swept along y

} // namespace

void AddDemoPart(DemoModelType& model, const DemoPartType& part)
{
    double sx = part.sizeX, sy = part.sizeY, sz = part.sizeZ;
    switch (part.shape) {
    case DEMO_SHAPE_BOX:
        Sweep(model, part, {Rectangle(sx, sy), -sz, sz, 1, upright});
        break;
    case DEMO_SHAPE_ROOF:
        Sweep(model, part, {{{-sz, -sx}, {-sz, sx}, {sz, 0}}, -sy, sy, 1, forward});
        break;
    case DEMO_SHAPE_SPIRE:
        Sweep(model, part, {Rectangle(sx, sy), -sz, sz, 0, upright});
        break;
    case DEMO_SHAPE_PRISM:
        Sweep(model, part, {Octagon(sx, sy), -sz, sz, 1, upright});
        break;
    case DEMO_SHAPE_BARREL:
        // Unlike the other shapes, the tube starts at the part's y and runs 2 * sy ahead of it: y
        // = 180 with sizeY 60 covers 180 to 300.
        Sweep(model, part, {Octagon(sz, sx), 0, 2 * sy, 1, forward});
        break;
    case DEMO_SHAPE_BOW:
        // The sides run straight up to 0.3 of sy, then close to a tip at x = 0.
        Sweep(model, part, {{{-sx, -sy}, {sx, -sy}, {sx, sy * 0.3}, {0, sy}, {-sx, sy * 0.3}}, -sz, sz, 1, upright});
        break;
    // sizeZ plays no part; the plate lies at the part's own z, a single polygon with both sides
    // showing.
    case DEMO_SHAPE_FLAT: {
        std::vector<u16> points;
        for (const auto& p : Rectangle(sx, sy))
            points.push_back(AddPoint(model, part, upright, p[0], p[1], 0));
        AddCap(model, part, points, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false, DEMO_POLY_TWO_SIDED);
        break;
    }
    }
}
