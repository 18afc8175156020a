// Clipping of transformed vertices to the viewport of the 3D device.
#include "render/d3dclip.h"
#include "render/renddevs.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Tests of geometry alone pass just x and y; depth is then a fixed 7 and rhw 0.
HostD3DTLVertexType V(float x, float y, u32 colour = 0x80000000, u32 specular = 0, float tu = 0, float tv = 0)
{
    return {x, y, 7.0f, 0.0f, colour, specular, tu, tv};
}

// A vertex area with room behind the vertices given, and an instruction area.
struct Clip : ::testing::Test {
    // The given vertices fill the front of the area, and the clipper writes its results from index
    // given on, which is where Out starts counting.
    std::vector<HostD3DTLVertexType> area = std::vector<HostD3DTLVertexType>(32);
    // Filled with 0xCD so that a test can tell an untouched instruction area from a written one.
    std::vector<u8> code = std::vector<u8>(256, 0xCD);
    u8* at = nullptr;
    i32 given = 0;
    void SetUp() override
    {
        // The order is minX, maxX, minY, maxY. The rectangle is global state, so it is set afresh
        // before each test; one test replaces it.
        viewportClip = {10.0f, 100.0f, 20.0f, 80.0f};
        at = code.data();
    }
    // Appends to the vertices already given. A test that runs several cases must set given back to
    // 0 and at back to the start of code before each one, or the indexes and instruction offsets
    // it expects would shift.
    void Give(std::initializer_list<HostD3DTLVertexType> vertices)
    {
        for (const HostD3DTLVertexType& v : vertices)
            area[(size_t)given++] = v;
    }
    i32 Triangle() { return ClipTriangleToViewport(&at, area.data(), area.data() + given, 0, 1, 2); }
    i32 Line() { return ClipLineToViewport(&at, area.data(), area.data() + given, 0, 1); }
    const HostD3DTLVertexType& Out(int i) const { return area[(size_t)(given + i)]; }
    template <typename T>
    T CodeAt(size_t offset) const
    {
        // Copied out as bytes because the offset need not be aligned for T.
        T value;
        std::memcpy(&value, code.data() + offset, sizeof(value));
        return value;
    }
    // Every vertex written lies in the rectangle.
    bool AllInside(i32 count, float maxX) const
    {
        // All four bounds are inclusive here, so a vertex exactly on maxX passes, unlike in
        // PointInViewport.
        for (i32 i = 0; i < count; i++)
            if (Out(i).sx < viewportClip.minX || Out(i).sx > maxX || Out(i).sy < viewportClip.minY ||
                Out(i).sy > viewportClip.maxY)
                return false;
        return true;
    }
};

TEST_F(Clip, PointsOnTheRightEdgeAreOutsideAndOnTheBottomEdgeInside)
{
    struct Case {
        float x, y;
        int inside;
    } cases[] = {{10, 20, 1}, {99.9f, 50, 1}, {100, 50, 0}, {50, 80, 1}, {50, 80.1f, 0}, {9.9f, 50, 0}, {50, 19.9f, 0}};
    for (const Case& c : cases) {
        HostD3DTLVertexType v = V(c.x, c.y);
        EXPECT_EQ(PointInViewport(&v), c.inside) << c.x << "," << c.y;
    }
}

TEST_F(Clip, ATriangleCutByEachEdgeGainsOneVertexOnIt)
{
    struct Case {
        const char* edge;
        HostD3DTLVertexType a, b, c;
        float cutX, cutY; // the coordinate of the edge: x or y, the other negative
    } cases[] = {
        {"left", V(0, 50), V(50, 30), V(50, 70), 10, -1},
        {"right", V(120, 50), V(50, 70), V(50, 30), 100, -1},
        {"top", V(50, 0), V(70, 50), V(30, 50), -1, 20},
        {"bottom", V(50, 100), V(30, 50), V(70, 50), -1, 80},
    };
    for (const Case& c : cases) {
        given = 0;
        at = code.data();
        Give({c.a, c.b, c.c});
        ASSERT_EQ(Triangle(), 4) << c.edge;
        // The corner outside is replaced by two crossings. In the left case the sides from (0, 50)
        // to (50, 30) and (50, 70) meet x = 10 a fifth of the way along, at (10, 46) and (10, 54);
        // with the two corners inside that makes four.
        int onEdge = 0;
        for (int i = 0; i < 4; i++)
            onEdge += c.cutX >= 0 ? Out(i).sx == c.cutX : Out(i).sy == c.cutY;
        EXPECT_EQ(onEdge, 2) << c.edge;
        EXPECT_TRUE(AllInside(4, 100)) << c.edge;
        auto header = CodeAt<HostD3DInstructionType>(0);
        EXPECT_EQ(header.opcode, HD3DOP_TRIANGLE);
        EXPECT_EQ(header.size, 8);
        EXPECT_EQ(header.count, 2);
        for (int i = 0; i < 2; i++) {
            // Indexes count from the start of the area, so after three given vertices the output
            // begins at 3: triangles 3-4-5 and 3-5-6, each 8 bytes, behind a 4-byte header.
            auto t = CodeAt<HostD3DTriangleType>(4 + 8 * (size_t)i);
            EXPECT_EQ(t.v1, 3);
            EXPECT_EQ(t.v2, 4 + i);
            EXPECT_EQ(t.v3, 5 + i);
            EXPECT_EQ(t.flags, 0x700);
        }
        EXPECT_EQ(at, code.data() + 4 + 16);
    }
}

TEST_F(Clip, ATriangleWhollyOutsideOneEdgeWritesNothing)
{
    const HostD3DTLVertexType triangles[][3] = {
        {V(0, 30), V(5, 40), V(9, 50)},     {V(101, 30), V(150, 40), V(120, 50)}, {V(30, 0), V(40, 19), V(60, 10)},
        {V(30, 81), V(40, 90), V(60, 200)}, {V(-50, -50), V(5, -50), V(-50, 5)},
    };
    for (const auto& t : triangles) {
        given = 0;
        at = code.data();
        Give({t[0], t[1], t[2]});
        // The whole area is compared, so even a scratch write behind the given vertices would fail
        // the test.
        std::vector<HostD3DTLVertexType> before = area;
        EXPECT_EQ(Triangle(), 0);
        EXPECT_EQ(at, code.data());
        EXPECT_EQ(code[0], 0xCD);
        EXPECT_EQ(std::memcmp(before.data(), area.data(), area.size() * sizeof(area[0])), 0);
    }
}

TEST_F(Clip, VerticesOnTheEdgesCountAsInsideAndMakeNoCrossing)
{
    // Touching the left and bottom edges, and the right edge at maxX, which
    // PointInViewport calls outside: returned unchanged as a fan of one.
    Give({V(10, 20), V(100, 80), V(10, 80)});
    ASSERT_EQ(Triangle(), 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(Out(i).sx, area[(size_t)i].sx);
        EXPECT_EQ(Out(i).sy, area[(size_t)i].sy);
    }
}

TEST_F(Clip, ATriangleOverACornerComesOutAsAFan)
{
    // Each side cuts off one corner of the rectangle, the fourth corner inside: seven vertices.
    viewportClip = {0.0f, 100.0f, 0.0f, 100.0f};
    // The sides cross the edges at six points, near (18, 100), (0, 86), (0, 11), (27, 0), (100,
    // 24) and (29, 100). The corner (100, 0) is the seventh vertex, and seven vertices make a fan
    // of five triangles.
    Give({V(24, 105), V(-63, 37), V(182, -64)});
    ASSERT_EQ(Triangle(), 7);
    EXPECT_TRUE(AllInside(7, 100));
    EXPECT_EQ(CodeAt<HostD3DInstructionType>(0).count, 5);
    // A triangle over the top-left corner only.
    given = 0;
    at = code.data();
    // The slanted side crosses at (0, 30) and (30, 0), the other two at (50, 0) and (0, 50); with
    // (50, 50) inside that gives five.
    Give({V(-20, 50), V(50, -20), V(50, 50)});
    i32 count = Triangle();
    EXPECT_EQ(count, 5);
    EXPECT_TRUE(AllInside(count, 100));
    EXPECT_EQ(CodeAt<HostD3DInstructionType>(0).count, count - 2);
}

TEST_F(Clip, NewVerticesInterpolateColourFogAndTexelsAndKeepTheStartsDepth)
{
    // From (0, 50) to (20, 50): the left edge at 10 is halfway.
    Give({V(0, 50, 0x40FF6401, 0xC8112233, 0.0f, 1.0f), V(20, 50, 0x80000000, 0x00000000, 1.0f, 0.0f),
          V(20, 60, 0x80000000, 0, 1.0f, 0.0f)});
    area[1].sz = 99.0f;
    ASSERT_GT(Triangle(), 0);
    const HostD3DTLVertexType* cut = nullptr;
    // The cut is found by position, not by index. Another side crosses the same edge at (10, 55),
    // so both coordinates must match.
    for (int i = 0; i < 4; i++)
        if (Out(i).sx == 10.0f && Out(i).sy == 50.0f)
            cut = &Out(i);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->colour >> 24, 0x40u) << "alpha of the edge's start";
    EXPECT_EQ((cut->colour >> 16) & 0xFF, 0x7Fu) << "255 / 2 floored";
    // 100 halved is 50, or 0x32; the blue 1 halves to 0.5 and is floored to 0.
    EXPECT_EQ((cut->colour >> 8) & 0xFF, 0x32u);
    EXPECT_EQ(cut->colour & 0xFF, 0x00u);
    // Fog is the top byte: 0xC8 is 200, and halfway to 0 is 100, or 0x64.
    EXPECT_EQ(cut->specular, 0x64000000u) << "fog interpolated, specular colour dropped";
    EXPECT_FLOAT_EQ(cut->tu, 0.5f);
    EXPECT_FLOAT_EQ(cut->tv, 0.5f);
    EXPECT_EQ(cut->rhw, 0.0f);
}

TEST_F(Clip, LinesAreCutAtTheLeftEdgeOneShortOfTheRightAndAtTheBottom)
{
    struct Case {
        const char* what;
        HostD3DTLVertexType a, b;
        i32 result;
        float x0, y0, x1, y1;
    } cases[] = {
        {"inside", V(20, 30), V(60, 40), 2, 20, 30, 60, 40},
        {"across the left", V(0, 30), V(20, 30), 2, 10, 30, 20, 30},
        {"across the right", V(50, 30), V(150, 30), 2, 50, 30, 99, 30},
        {"across the bottom", V(50, 50), V(50, 120), 2, 50, 50, 50, 80},
        {"across the top, given bottom first", V(50, 50), V(50, 0), 2, 50, 20, 50, 50},
        {"wholly above", V(20, 0), V(60, 10), 0, 0, 0, 0, 0},
        {"wholly left", V(0, 30), V(9, 60), 0, 0, 0, 0, 0},
        {"wholly right of maxX - 1", V(99.5f, 30), V(120, 60), 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        given = 0;
        at = code.data();
        Give({c.a, c.b});
        ASSERT_EQ(Line(), c.result) << c.what;
        // A rejected line must leave the instruction pointer where it was, and there is no output
        // to compare.
        if (c.result == 0) {
            EXPECT_EQ(at, code.data()) << c.what;
            continue;
        }
        // In the case given bottom first the ends come out swapped: (50, 50) to (50, 0) is
        // returned as (50, 20), then (50, 50).
        EXPECT_FLOAT_EQ(Out(0).sx, c.x0) << c.what;
        EXPECT_FLOAT_EQ(Out(0).sy, c.y0) << c.what;
        EXPECT_FLOAT_EQ(Out(1).sx, c.x1) << c.what;
        EXPECT_FLOAT_EQ(Out(1).sy, c.y1) << c.what;
        auto header = CodeAt<HostD3DInstructionType>(0);
        EXPECT_EQ(header.opcode, HD3DOP_LINE);
        EXPECT_EQ(header.count, 1);
        auto line = CodeAt<HostD3DLineType>(4);
        // Two vertices were given, so the output pair has indexes 2 and 3.
        EXPECT_EQ(line.v1, 2);
        EXPECT_EQ(line.v2, 3);
    }
}

} // namespace
