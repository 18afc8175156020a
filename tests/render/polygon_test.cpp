/*
 * Checks polygon drawing at three depths: edges scanned into span rows, one edge clipped against a
 * rectangle, and whole faces queued and drawn onto a Canvas whose pixels are compared with values
 * worked out here. The drawing tests share library-wide state (face queue, clip rectangle, span
 * table, random seeds), so the fixture sets the library up before a test and shuts it down after.
 * Faces go through queueFace and drawFaceQueue, then resetFaceQueue clears the way for the next
 * batch. These tests run once for each 16-bit pixel layout.
 */
#include "platform/random.h"
#include "render/raster/pelvane.h"
#include "render/raster/polygon.h"
#include "render/raster/rasterlib.h"
#include "canvas.h"

#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace {

const i32 WIDTH = 48, HEIGHT = 40;

struct DrawTest : ::testing::TestWithParam<u32> {
    Canvas canvas{WIDTH, HEIGHT};
    void SetUp() override { Setup(0); }
    void TearDown() override { shutdownRasterLib(); }
    // Can be called again inside a test to change the flags, which is why it shuts the library
    // down first. A failed assertion leaves only this function, not its caller.
    void Setup(u32 extraFlags)
    {
        shutdownRasterLib();
        ASSERT_EQ(setupFaceQueue(64, GetParam() | extraFlags, 0), 1);
        resetFaceQueue(0, 0, WIDTH, HEIGHT);
    }
    bool Is555() const { return GetParam() & RASTERLIB_555; }
    // Draws all the faces in one pass, queued in the given order. They are taken by value, so the
    // addresses handed to queueFace stay valid until drawing is done. A refused face fails the
    // test, so tests that allow refusals call the queue themselves.
    void Draw(std::vector<RasterFaceType> faces, Canvas* target = nullptr)
    {
        for (RasterFaceType& face : faces)
            ASSERT_EQ(queueFace(&face, FACEQUEUE_SORTED), FACEQUEUE_QUEUED);
        Canvas* into = target ? target : &canvas;
        drawFaceQueue(into->Bits(), into->pitch);
        ASSERT_TRUE(into->MarginsUntouched());
        // Passing the current clip rectangle back keeps a narrowed one in force; fixed canvas
        // limits here would undo it after the first draw.
        resetFaceQueue(rasterLib.clipLeft, rasterLib.clipTop, rasterLib.clipRight, rasterLib.clipBottom);
    }
};

// The covered columns of one row as [first, last], or none.
std::optional<std::pair<int, int>> RowCoverage(const Canvas& canvas, int y)
{
    // The first hit sets both ends and later hits move only the second, so a hole inside the span
    // goes unseen.
    std::optional<std::pair<int, int>> span;
    for (int x = 0; x < canvas.width; x++)
        if (canvas.At(x, y) != Canvas::BACKGROUND) {
            if (!span)
                span = {x, x};
            span->second = x;
        }
    return span;
}

// The sides lie at 20 - y and 20 + y, and the right one is excluded: row 5 covers 15 to 24. Row 0
// has no width, and row 10 is the lower end, which is excluded too.
TEST_P(DrawTest, ATriangleCoversItsRowsHalfOpen)
{
    Draw({MakeFace({Vertex(20, 0), Vertex(10, 10), Vertex(30, 10)}, 0, 0x4321)});
    EXPECT_EQ(RowCoverage(canvas, 0), std::nullopt);
    EXPECT_EQ(RowCoverage(canvas, 5), std::make_pair(15, 24));
    EXPECT_EQ(RowCoverage(canvas, 9), std::make_pair(11, 28));
    EXPECT_EQ(RowCoverage(canvas, 10), std::nullopt);
    EXPECT_EQ(canvas.At(15, 5), 0x4321);
}

// At row 4 the right-leaning edge crosses at 1.2 and stores 2. The left-leaning one crosses at
// -1.2 and stores -1, because rounding up moves a negative value towards zero.
TEST(EdgeScanTest, EdgesRoundTheExactCrossingUp)
{
    SpanRowType rows[10] = {};
    SpanTableType spans = {0, 10, rows, 10};
    WorkVertexType top = {0, 0, 0, 0}, right = {3, 10, 0, 0}, left = {-3, 10, 0, 0};
    // This edge is passed lower end first and the next one upper end first, so the scan must sort
    // the ends itself. The last argument picks the side written: 0 for xLeft, 1 for xRight.
    scanFlatEdge(&right, &top, &spans, 0);
    scanFlatEdge(&top, &left, &spans, 1);
    int rightLeaning[10] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    int leftLeaning[10] = {0, 0, 0, 0, -1, -1, -1, -2, -2, -2};
    for (int r = 0; r < 10; r++) {
        EXPECT_EQ(rows[r].xLeft, rightLeaning[r]) << r;
        EXPECT_EQ(rows[r].xRight, leftLeaning[r]) << r;
    }
}

TEST(EdgeScanTest, TexturedEdgesStepTheirCoordinatesTruncated)
{
    SpanRowType rows[3] = {};
    SpanTableType spans = {5, 8, rows, 3};
    WorkVertexType a = {0, 5, 0x0080, 0x0480}, b = {0, 8, 0x0180, 0x0080};
    scanTexturedEdge(&a, &b, &spans, 1);
    // du = 0x10000 / 3, dv = -0x40000 / 3, both truncated towards zero.
    EXPECT_EQ(rows[0].uRight, 0x8000u);
    EXPECT_EQ(rows[2].uRight, 0x8000u + 2 * 0x5555u);
    EXPECT_EQ(rows[2].vRight, 0x48000u - 2 * 0x15555u);
}

// Row k of an edge from a (the upper end) holds x = a.x + k dx / dy rounded
// up, and u, v stepped k times by their truncated per-row steps; the rows of
// the other side, and the rows the edge does not cross, keep what they held.
TEST(EdgeScanTest, EveryRowOfRandomEdgesIsItsExactCrossingRoundedUp)
{
    const i32 ROWS = 64;
    std::mt19937 random(1215);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int trial = 0; trial < 400; trial++) {
        WorkVertexType a = {(i16)pick(-300, 900), (i16)pick(0, ROWS), (u16)pick(0, 0xFFFF), (u16)pick(0, 0xFFFF)};
        WorkVertexType b = {(i16)pick(-300, 900), (i16)pick(0, ROWS), (u16)pick(0, 0xFFFF), (u16)pick(0, 0xFFFF)};
        if (trial % 5 == 0)
            b.x = (i16)(a.x + pick(-2, 2));
        bool textured = trial & 1;
        int side = (trial >> 1) & 1;
        SpanRowType untouched = {-7, -9, 0xDEADBEEF, 0xFEEDFACE, 0xCAFEF00D, 0x0BADC0DE};
        std::vector<SpanRowType> rows(ROWS, untouched);
        SpanTableType spans = {0, (i16)ROWS, rows.data(), ROWS};
        (textured ? scanTexturedEdge : scanFlatEdge)(&a, &b, &spans, side);
        // Ends at equal height give dy = 0, but then no row passes the range test below and
        // nothing is divided by it.
        const WorkVertexType &upper = a.y <= b.y ? a : b, &lower = a.y <= b.y ? b : a;
        i32 dy = lower.y - upper.y, dx = lower.x - upper.x;
        for (i32 y = 0; y < ROWS; y++) {
            SpanRowType expected = untouched;
            if (y >= upper.y && y < lower.y) {
                i64 k = y - upper.y, crossing = k * dx;
                // Integer division truncates towards zero, so the two signs need different forms
                // to round up. With dy = 10, a crossing of 12 gives 21 / 10 = 2, and one of -12
                // gives -(12 / 10) = -1.
                i32 x = (i32)(upper.x + (crossing >= 0 ? (crossing + dy - 1) / dy : -(-crossing / dy)));
                // The division must be signed to truncate towards zero. Only the quotient becomes
                // unsigned, where a negative step still adds up correctly modulo 2^32.
                u32 du = (u32)(((i32)lower.u - upper.u) * 256 / dy), dv = (u32)(((i32)lower.v - upper.v) * 256 / dy);
                u32 u = ((u32)upper.u << 8) + (u32)k * du, v = ((u32)upper.v << 8) + (u32)k * dv;
                (side ? expected.xRight : expected.xLeft) = (i16)x;
                if (textured) {
                    (side ? expected.uRight : expected.uLeft) = u;
                    (side ? expected.vRight : expected.vLeft) = v;
                }
            }
            const SpanRowType& row = rows[y];
            ASSERT_TRUE(row.xLeft == expected.xLeft && row.xRight == expected.xRight && row.uLeft == expected.uLeft &&
                        row.uRight == expected.uRight && row.vLeft == expected.vLeft && row.vRight == expected.vRight)
                << "trial " << trial << " row " << y << ": x " << row.xLeft << ".." << row.xRight << " for "
                << expected.xLeft << ".." << expected.xRight;
        }
    }
}

TEST(PolygonClipTest, CrossingsAreComputedFromTheInsideVertex)
{
    WorkVertexType out;
    // The edge x = 5 cuts this line halfway, so y is 4 / 2 = 2 and v is 0x0080 + 0x0A00 / 2 =
    // 0x0580. The u values straddle 0x8000; read as signed 16-bit numbers, their middle would come
    // out as 0.
    WorkVertexType inside = {0, 0, 0x7F80, 0x0080}, outside = {10, 4, 0x8080, 0x0A80};
    ASSERT_EQ(clipPolygonEdge(&out, CLIP_EDGE_RIGHT, &inside, &outside, 0, 0, 5, 100), 1);
    EXPECT_EQ(out.x, 5);
    EXPECT_EQ(out.y, 2);
    EXPECT_EQ(out.u, 0x8000) << "texel 127 to 128 cut halfway";
    EXPECT_EQ(out.v, 0x0580);
    WorkVertexType onEdge = {5, 3, 0, 0};
    EXPECT_EQ(clipPolygonEdge(&out, CLIP_EDGE_RIGHT, &onEdge, &outside, 0, 0, 5, 100), 0);
    // Starting from the inside vertex decides the rounding: 3 - 150 / 60 gives 1, while working
    // from the outside end would give 0 + 30 / 60 = 0.
    WorkVertexType below = {3, 50, 0, 0}, above = {0, -10, 0, 0};
    ASSERT_EQ(clipPolygonEdge(&out, CLIP_EDGE_TOP, &below, &above, 0, 0, 5, 100), 1);
    EXPECT_EQ(out.x, 1) << "3 - 3 * 50 / 60 truncated";
    EXPECT_EQ(out.y, 0);
}

// Takes the cross product of the two sides meeting at each corner, wrapping round at the end of
// the list. A quad passes, in either winding, when no two corners turn opposite ways; a straight
// corner gives zero and counts for neither.
bool IsConvex(std::vector<RasterVertexType> corners)
{
    int positive = 0, negative = 0;
    for (std::size_t i = 0; i < corners.size(); i++) {
        const RasterVertexType &p = corners[i], &q = corners[(i + 1) % corners.size()],
                               &r = corners[(i + 2) % corners.size()];
        int cross = (q.x - p.x) * (r.y - q.y) - (q.y - p.y) * (r.x - q.x);
        positive += cross > 0;
        negative += cross < 0;
    }
    return positive == 0 || negative == 0;
}

// Two triangles split a quad along a-c, which one walks from c to a and the other from a to c.
// Separate canvases show that no pixel is drawn by both, and their union must equal the quad drawn
// whole, so the seam has no gap.
TEST_P(DrawTest, FacesSharingAnEdgeCoverEveryPixelOnce)
{
    std::mt19937 random(15);
    int compared = 0;
    for (int trial = 0; trial < 60; trial++) {
        auto coordinate = [&](int low, int high) { return (i16)std::uniform_int_distribution<int>(low, high)(random); };
        // A convex quad: one corner in each quarter of the canvas, in drawing order.
        RasterVertexType a = Vertex(coordinate(2, 22), coordinate(0, 18)),
                         b = Vertex(coordinate(0, 22), coordinate(22, 39)),
                         c = Vertex(coordinate(26, 47), coordinate(22, 40)),
                         d = Vertex(coordinate(26, 46), coordinate(0, 18));
        // In a quad that is not convex the diagonal could run outside the shape, and the triangles
        // would no longer add up to it.
        if (!IsConvex({a, b, c, d}))
            continue;
        compared++;
        Canvas first(WIDTH, HEIGHT), second(WIDTH, HEIGHT), whole(WIDTH, HEIGHT);
        RasterFaceType one = MakeFace({a, b, c}, RASTER_TWOSIDED, 1), two = MakeFace({a, c, d}, RASTER_TWOSIDED, 2);
        RasterFaceType quad = MakeFace({a, b, c, d}, RASTER_TWOSIDED, 3);
        for (auto [face, target] : {std::pair{&one, &first}, {&two, &second}, {&quad, &whole}}) {
            if (queueFace(face, FACEQUEUE_SORTED) == FACEQUEUE_QUEUED)
                drawFaceQueue(target->Bits(), target->pitch);
            resetFaceQueue(0, 0, WIDTH, HEIGHT);
        }
        for (int y = 0; y < HEIGHT; y++)
            for (int x = 0; x < WIDTH; x++) {
                bool inFirst = first.At(x, y) == 1, inSecond = second.At(x, y) == 2, inWhole = whole.At(x, y) == 3;
                ASSERT_FALSE(inFirst && inSecond) << trial << " at " << x << "," << y;
                ASSERT_EQ(inFirst || inSecond, inWhole) << trial << " at " << x << "," << y;
            }
    }
    EXPECT_GE(compared, 20);
}

// The rectangle spans columns 5 to 29 and rows 4 to 19, which is 25 x 16 = 400 pixels. Both
// triangles use one colour, so the count shows missing or extra pixels but not doubled ones.
TEST_P(DrawTest, ARectangleOfTwoTrianglesFillsExactlyItsPixels)
{
    Draw({MakeFace({Vertex(5, 4), Vertex(5, 20), Vertex(30, 20)}, 0, 7),
          MakeFace({Vertex(5, 4), Vertex(30, 20), Vertex(30, 4)}, 0, 7)});
    EXPECT_EQ(canvas.CountChanged(), 25 * 16);
    EXPECT_EQ(RowCoverage(canvas, 4), std::make_pair(5, 29));
    EXPECT_EQ(RowCoverage(canvas, 19), std::make_pair(5, 29));
    EXPECT_EQ(RowCoverage(canvas, 20), std::nullopt);
}

TEST_P(DrawTest, ClippingOnEachEdgeKeepsThePixelsInsideTheRectangle)
{
    const i16 left = 8, top = 6, right = 40, bottom = 34;
    // Each crosses one edge at whole pixels, so the clipped face covers
    // just what the whole face covers inside the rectangle.
    struct {
        const char* edge;
        RasterFaceType face;
    } cases[] = {
        {"left", MakeFace({Vertex(4, 10), Vertex(4, 30), Vertex(24, 30)}, 0, 9)},
        {"right", MakeFace({Vertex(44, 10), Vertex(24, 30), Vertex(44, 30)}, 0, 9)},
        {"top", MakeFace({Vertex(20, 2), Vertex(10, 12), Vertex(30, 12)}, 0, 9)},
        {"bottom", MakeFace({Vertex(20, 26), Vertex(10, 36), Vertex(30, 36)}, 0, 9)},
        {"all four", MakeFace({Vertex(24, -20), Vertex(-16, 20), Vertex(24, 60), Vertex(64, 20)}, 0, 9)},
    };
    // In the last case the diamond around (24, 20) reaches 40 pixels along each axis. The
    // rectangle's farthest corner, (8, 6), is only 16 + 14 = 30 away by that measure, so the
    // clipped face fills all 32 x 28 pixels.
    for (const auto& c : cases) {
        Canvas whole(WIDTH, HEIGHT), clipped(WIDTH, HEIGHT);
        Draw({c.face}, &whole);
        resetFaceQueue(left, top, right, bottom);
        // Fetched before Draw because the next face queued is expected to land in this record,
        // whose second vertex must hold a nonzero spare afterwards.
        RasterFaceType* record = getNextFace();
        Draw({c.face}, &clipped);
        EXPECT_NE(record->vertices[1].spare, 0) << c.edge;
        int inside = 0;
        for (int y = 0; y < HEIGHT; y++)
            for (int x = 0; x < WIDTH; x++) {
                bool inRectangle = x >= left && x < right && y >= top && y < bottom;
                u16 expected = inRectangle ? whole.At(x, y) : Canvas::BACKGROUND;
                ASSERT_EQ(clipped.At(x, y), expected) << c.edge << " at " << x << "," << y;
                inside += inRectangle && expected == 9;
            }
        // Two empty pictures would also match, so at least one face pixel must lie inside the
        // rectangle.
        EXPECT_GT(inside, 0) << c.edge;
        resetFaceQueue(0, 0, WIDTH, HEIGHT);
    }
}

// Keys are drawn in ascending order, ties in queueing order. The face with key 99 is queued last
// yet lies underneath, showing at (28, 28) where the others do not reach; at (12, 12) the later of
// the two faces with key 100 wins.
TEST_P(DrawTest, LaterFacesOfEqualKeyAreDrawnOver)
{
    RasterFaceType under = MakeFace({Vertex(5, 5), Vertex(5, 20), Vertex(20, 20), Vertex(20, 5)}, 0, 1);
    RasterFaceType over = MakeFace({Vertex(10, 10), Vertex(10, 25), Vertex(25, 25), Vertex(25, 10)}, 0, 2);
    RasterFaceType lowest = MakeFace({Vertex(0, 0), Vertex(0, 30), Vertex(30, 30), Vertex(30, 0)}, 0, 3);
    under.depthKey = over.depthKey = 100;
    lowest.depthKey = 99;
    Draw({under, over, lowest});
    EXPECT_EQ(canvas.At(12, 12), 2);
    EXPECT_EQ(canvas.At(6, 6), 1);
    EXPECT_EQ(canvas.At(28, 28), 3);
}

// Both texture kinds hold 8 x 8 texels with markers in known places.
struct Textures {
    // Texel (c, r) is at r * 8 + c in both arrays. The markers sit in the first four columns and
    // rows, the part that TexelQuad shows.
    u16 wide[64];
    u8 indexed[64];
    u16* shades;
    TextureType wideTexture, indexedTexture;
    Textures()
    {
        std::vector<u8> palette(768);
        for (int i = 0; i < 768; i++)
            palette[i] = (u8)(i * 7);
        shades = createShadeTable(palette.data());
        for (int i = 0; i < 64; i++) {
            wide[i] = (u16)(0x0841 * (i % 8) + 0x2000 * (i / 8) + 1);
            indexed[i] = (u8)(i * 3);
        }
        wide[1 * 8 + 1] = 0xF81F;
        wide[2 * 8 + 2] = 0x7C1F;
        wide[3 * 8 + 0] = 0xFFFF;
        indexed[1 * 8 + 2] = 0;
        // The second value is the shift that gives a row's length in bytes: 1 << 4 = 16 for eight
        // 16-bit texels, 1 << 3 = 8 for eight indices. Only the indexed texture carries a shade
        // table.
        wideTexture = {1, 4, 8, 0, (u8*)wide, nullptr};
        indexedTexture = {1, 3, 8, 0, indexed, shades};
    }
};

enum TextureChoice { NO_TEXTURE, WIDE, INDEXED };

// A 4 x 4 quad at (10, 10) mapping texel (c, r) onto pixel (10 + c, 10 + r).
RasterFaceType TexelQuad(u8 flags, TextureType* texture, u16 colour, u16 shade)
{
    // Coordinates run to 4, not 3, because the far edge is excluded: four pixels step through
    // texels 0, 1, 2 and 3.
    return MakeFace({Vertex(10, 10, 0, 0), Vertex(10, 14, 0, 4), Vertex(14, 14, 4, 4), Vertex(14, 10, 4, 0)}, flags,
                    colour, shade, texture);
}

// Runs a table of flag combinations with and without the lighting table. As the kinds show, flag 1
// is textured, 2 shaded, 4 keyed and 8 translucent. The whole canvas is compared, so a filler that
// writes outside its quad fails too.
TEST_P(DrawTest, EveryFaceKindGoesToItsFiller)
{
    for (bool lighting : {false, true}) {
        Setup(lighting ? (u32)RASTERLIB_LIGHTING : 0u);
        Textures t;
        const u16* table = t.shades;
        auto lit = [](int level, u16 pixel) { return lightingLookup16[level * LIGHTING_LEVEL_ENTRIES + pixel]; };
        // Opaque keyed faces skip both magenta values whatever the layout, while translucent ones
        // skip only the layout's own. In 5-6-5 the texel 0x7C1F at (2, 2) is therefore blended
        // like its neighbours.
        const u16 bg = Canvas::BACKGROUND, ownKey = Is555() ? 0x7C1F : 0xF81F;
        // Expected pixel for texel (c, r); nullopt leaves the background.
        using Expect = std::function<std::optional<u16>(int c, int r)>;
        Expect none = [](int, int) { return std::nullopt; };
        // An untextured translucent face looks up the pixel already on the screen at the level
        // given by shade, so its own colour 0x0ABC never shows.
        struct {
            const char* kind;
            u8 flags;
            TextureChoice texture;
            u16 shade;
            Expect expect;
        } cases[] = {
            {"flat", 0, NO_TEXTURE, 0, [](int, int) { return 0x0ABC; }},
            {"shaded flat", 2, NO_TEXTURE, 5, lighting ? Expect([&](int, int) { return lit(5, 0x0ABC); }) : none},
            {"translucent flat", 8, NO_TEXTURE, 6, lighting ? Expect([&](int, int) { return lit(6, bg); }) : none},
            {"shaded translucent flat", 10, NO_TEXTURE, 6,
             lighting ? Expect([&](int, int) { return lit(6, bg); }) : none},
            {"textured", 1, WIDE, 0, [&](int c, int r) { return t.wide[r * 8 + c]; }},
            {"keyed", 5, WIDE, 0,
             [&](int c, int r) -> std::optional<u16> {
                 u16 texel = t.wide[r * 8 + c];
                 if (texel == 0xF81F || texel == 0x7C1F)
                     return std::nullopt;
                 return texel;
             }},
            {"lit", 3, WIDE, 4, lighting ? Expect([&](int c, int r) { return lit(4, t.wide[r * 8 + c]); }) : none},
            {"keyed shaded 16-bit", 7, WIDE, 4, none},
            {"paletted", 1, INDEXED, 0, [&](int c, int r) { return table[16 * 256 + t.indexed[r * 8 + c]]; }},
            {"paletted shaded", 3, INDEXED, 5, [&](int c, int r) { return table[5 * 256 + t.indexed[r * 8 + c]]; }},
            {"paletted past full fog", 3, INDEXED, 40,
             [&](int c, int r) { return table[31 * 256 + t.indexed[r * 8 + c]]; }},
            {"keyed paletted", 5, INDEXED, 0,
             [&](int c, int r) -> std::optional<u16> {
                 // The index is tested, not the colour it leads to. Unshaded faces use row 16 of
                 // the shade table; shaded ones use their own level, held to row 31 when it is 40.
                 u8 texel = t.indexed[r * 8 + c];
                 return texel ? std::optional<u16>(table[16 * 256 + texel]) : std::nullopt;
             }},
            {"keyed paletted shaded", 7, INDEXED, 9,
             [&](int c, int r) -> std::optional<u16> {
                 u8 texel = t.indexed[r * 8 + c];
                 return texel ? std::optional<u16>(table[9 * 256 + texel]) : std::nullopt;
             }},
            {"translucent textured", 13, WIDE, 0,
             [&](int c, int r) -> std::optional<u16> {
                 u16 texel = t.wide[r * 8 + c];
                 return texel == ownKey ? std::nullopt : std::optional<u16>(Blend(texel, bg, Is555()));
             }},
            {"keyed untextured", 4, NO_TEXTURE, 0, none},
            {"textured translucent", 9, WIDE, 0, none},
            {"shaded translucent textured", 11, WIDE, 0, none},
            {"keyed translucent", 12, NO_TEXTURE, 0, none},
            {"shaded keyed translucent", 14, NO_TEXTURE, 0, none},
            {"everything", 15, WIDE, 0, none},
        };
        for (const auto& c : cases) {
            canvas.Clear(bg);
            TextureType* texture = c.texture == WIDE      ? &t.wideTexture
                                   : c.texture == INDEXED ? &t.indexedTexture
                                                          : nullptr;
            Draw({TexelQuad(c.flags, texture, 0x0ABC, c.shade)});
            for (int y = 0; y < HEIGHT; y++)
                for (int x = 0; x < WIDTH; x++) {
                    bool onQuad = x >= 10 && x < 14 && y >= 10 && y < 14;
                    std::optional<u16> drawn = onQuad ? c.expect(x - 10, y - 10) : std::nullopt;
                    ASSERT_EQ(canvas.At(x, y), drawn.value_or(bg))
                        << c.kind << (lighting ? " with lighting" : "") << " at " << x << "," << y;
                }
        }
    }
}

// White over black halves each colour field and drops the remainder: in 5-6-5, 31, 63 and 31
// become 15, 31 and 15, which packs to 0x7BEF. In 5-5-5 all three become 15, giving 0x3DEF.
TEST_P(DrawTest, TranslucentTexelsAreTheMeanOfTexelAndScreen)
{
    u16 white[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    TextureType texture = {1, 2, 2, 0, (u8*)white, nullptr};
    canvas.Clear(0);
    Draw({MakeFace({Vertex(0, 0, 0, 0), Vertex(0, 2, 0, 1), Vertex(2, 2, 1, 1), Vertex(2, 0, 1, 0)}, 13, 0, 0,
                   &texture)});
    EXPECT_EQ(canvas.At(0, 0), Is555() ? 0x3DEF : 0x7BEF);
    EXPECT_EQ(canvas.At(1, 1), canvas.At(0, 0));
}

// Coordinates run to 8 over a 4 x 4 texture with mask 3. Pixel (5, 6) reads column 5 & 3 = 1 and
// row 6 & 3 = 2, which is texel 9 and colour 109.
TEST_P(DrawTest, AWrapMaskTilesTheTexture)
{
    u16 texels[16];
    for (int i = 0; i < 16; i++)
        texels[i] = (u16)(100 + i);
    TextureType texture = {1, 3, 4, 3, (u8*)texels, nullptr};
    RasterFaceType quad = MakeFace({Vertex(0, 0, 0, 0), Vertex(0, 8, 0, 8), Vertex(8, 8, 8, 8), Vertex(8, 0, 8, 0)}, 1,
                                   0, 0, &texture);
    Draw({quad});
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            ASSERT_EQ(canvas.At(x, y), texels[(y & 3) * 4 + (x & 3)]) << x << "," << y;
    // Without the mask the same face would read past the texture: it is not drawn.
    canvas.Clear(Canvas::BACKGROUND);
    texture.wrapMask = 0;
    Draw({quad});
    EXPECT_EQ(canvas.CountChanged(), 0);
}

// The per-pixel rule of the packed path, as a register of two fractions:
// u's in the upper half, v's in 15 bits below, their carries stepping
// the texel pointer.
void FillWithFractionRegister(Canvas* canvas, const TextureType* texture, const u16* table)
{
    const int texelBytes = table ? 1 : 2, rowBytes = 1 << texture->sizeCode;
    for (i32 y = spanTable.top; y < spanTable.bottom; y++) {
        const SpanRowType& row = spanTable.rows[y - spanTable.top];
        i32 n = row.xRight - row.xLeft;
        if (n <= 0)
            continue;
        i32 du = (i32)(row.uRight - row.uLeft) / n, dv = (i32)(row.vRight - row.vLeft) / n;
        i64 offset = (i64)(row.vLeft >> 16) * rowBytes + (i64)(row.uLeft >> 16) * texelBytes;
        // Dropping the lowest bit of v's fraction leaves bit 15 free to catch its carry. Two
        // 15-bit values cannot sum past bit 15, so v never spills into u's half.
        u32 fractions = (row.uLeft & 0xFFFF) << 16 | (row.vLeft & 0xFFFF) >> 1;
        u32 fractionStep = ((u32)du & 0xFFFF) << 16 | ((u32)dv & 0xFFFF) >> 1;
        // Shifting a negative step rounds its whole part down, which pairs with the positive
        // fraction kept above: -0.25 is -1 plus 0.75.
        i64 wholeStep = (i64)(dv >> 16) * rowBytes + (i64)(du >> 16) * texelBytes;
        for (i32 i = 0; i < n; i++) {
            const u8* at = texture->texels + offset;
            canvas->Set(row.xLeft + i, y, table ? table[*at] : (u16)(at[0] | at[1] << 8));
            u64 sum = (u64)fractions + fractionStep;
            fractions = (u32)sum;
            offset += wholeStep + (i64)(sum >> 32) * texelBytes;
            // The bit must be cleared once the row is added, or the same carry would count again.
            // For example, 0x6000 + 0x4000 = 0xA000 steps one row and leaves 0x2000.
            if (fractions & 0x8000) {
                offset += rowBytes;
                fractions &= ~0x8000u;
            }
        }
    }
}

TEST_P(DrawTest, ThePackedPathMatchesItsFractionRegister)
{
    Textures t;
    std::vector<u16> wide(64 * 64);
    std::vector<u8> indexed(64 * 64);
    for (std::size_t i = 0; i < wide.size(); i++) {
        wide[i] = (u16)(i * 2654435761u >> 7);
        indexed[i] = (u8)(i * 40503u >> 5);
    }
    TextureType wideTexture = {1, 7, 64, 0, (u8*)wide.data(), nullptr};
    TextureType indexedTexture = {1, 6, 64, 0, indexed.data(), t.shades};
    std::mt19937 random(1998);
    auto pick = [&](int high) { return (i16)std::uniform_int_distribution<int>(0, high)(random); };
    for (int trial = 0; trial < 300; trial++) {
        TextureType* texture = trial & 1 ? &wideTexture : &indexedTexture;
        RasterFaceType face = MakeFace({Vertex(pick(47), pick(39), pick(63), pick(63)),
                                        Vertex(pick(47), pick(39), pick(63), pick(63)),
                                        Vertex(pick(47), pick(39), pick(63), pick(63))},
                                       RASTER_TEXTURED | RASTER_TWOSIDED, 0, 0, texture);
        // Refused triangles are passed over, because the span table would not describe them.
        if (queueFace(&face, FACEQUEUE_SORTED) != FACEQUEUE_QUEUED)
            continue;
        Canvas drawn(WIDTH, HEIGHT), expected(WIDTH, HEIGHT);
        drawFaceQueue(drawn.Bits(), drawn.pitch);
        resetFaceQueue(0, 0, WIDTH, HEIGHT);
        FillWithFractionRegister(&expected, texture, texture->shadeTable ? texture->shadeTable + 16 * 256 : nullptr);
        ASSERT_EQ(drawn.memory, expected.memory) << "trial " << trial;
    }
}

// Filtered faces set only the pixels chosen by ditherTable from a random start. Restoring the
// visual seed and taking one number replays that start, and equal seeds afterwards prove the draw
// took just one. The game's own seed must not move.
TEST_P(DrawTest, FilteredFacesAreStippledFromTheVisualGenerator)
{
    for (u8 flags : {(u8)RASTER_FILTERED, (u8)(RASTER_FILTERED | RASTER_TEXTURED | RASTER_KEYED)}) {
        Textures t;
        canvas.Clear(Canvas::BACKGROUND);
        u32 gameSeed = randomSeed, visualSeed = visualRandomSeed;
        Draw({MakeFace({Vertex(2, 2, 0, 0), Vertex(2, 30, 0, 7), Vertex(40, 30, 7, 7), Vertex(40, 2, 7, 0)}, flags,
                       0x5555, 0, &t.wideTexture)});
        EXPECT_EQ(randomSeed, gameSeed);
        u32 drawnSeed = visualRandomSeed;
        visualRandomSeed = visualSeed;
        u32 start = VisualRandom(0x7FF);
        EXPECT_EQ(visualRandomSeed, drawnSeed) << "one number a polygon";
        u16 colour = flags & RASTER_TEXTURED ? 0 : 0x5555;
        for (int y = 2; y < 30; y++)
            for (int x = 2; x < 40; x++) {
                // The position advances by 1 a pixel and 45 a row from the face's top left corner:
                // pixel (5, 4) uses start + 90 + 3.
                bool set = ditherTable[(start + 45 * (y - 2) + (x - 2)) % DITHER_TABLE_SIZE];
                ASSERT_EQ(canvas.At(x, y), set ? colour : Canvas::BACKGROUND) << x << "," << y;
            }
        EXPECT_GT(canvas.CountChanged(), 38 * 28 / 16);
    }
}

// A line includes both its ends, so columns 2 to 12 make 11 pixels, unlike the half-open rows of a
// polygon. Faces of one corner or none are accepted by the queue but draw nothing.
TEST_P(DrawTest, LinesAreDrawnWhateverTheirFlagsAndShorterFacesNever)
{
    RasterFaceType line = MakeFace({Vertex(2, 3), Vertex(12, 3)}, RASTER_SHADED | RASTER_TRANSLUCENT, 0x00F0);
    RasterFaceType point = MakeFace({Vertex(5, 5)}, 0, 0x00F0);
    RasterFaceType none = MakeFace({}, 0, 0x00F0);
    Draw({line, point, none});
    EXPECT_EQ(canvas.CountChanged(), 11);
    EXPECT_EQ(RowCoverage(canvas, 3), std::make_pair(2, 12));
}

// Has no fixture, so it sets the library up and shuts it down itself. A flat face writes the low
// byte of its colour, 0x77 of 0x1277, and a textured one writes its index unchanged.
TEST(EightBitDrawTest, EightBitFacesWriteBytes)
{
    ASSERT_EQ(setupFaceQueue(8, 0, 0), 1);
    resetFaceQueue(0, 0, WIDTH, HEIGHT);
    Canvas canvas(WIDTH, HEIGHT, 1);
    Textures t;
    u8 shades[256];
    for (int i = 0; i < 256; i++)
        shades[i] = (u8)(255 - i);
    RasterFaceType flat = TexelQuad(0, nullptr, 0x1277, 0);
    RasterFaceType textured = TexelQuad(RASTER_TEXTURED, &t.indexedTexture, 0, 0);
    RasterFaceType shaded = TexelQuad(RASTER_TEXTURED | RASTER_SHADED, &t.indexedTexture, 0, 3);
    for (int pass = 0; pass < 3; pass++) {
        canvas.Clear(Canvas::BACKGROUND);
        RasterFaceType* face = pass == 0 ? &flat : pass == 1 ? &textured : &shaded;
        ASSERT_EQ(queueFace(face, FACEQUEUE_SORTED), FACEQUEUE_QUEUED);
        drawFaceQueue(canvas.Bits(), canvas.pitch);
        resetFaceQueue(0, 0, WIDTH, HEIGHT);
        ASSERT_TRUE(canvas.MarginsUntouched());
        // With no 8-bit lighting table, shaded faces are not drawn.
        EXPECT_EQ(canvas.CountChanged(), pass == 2 ? 0 : 16) << pass;
        if (pass < 2) {
            EXPECT_EQ(canvas.At(12, 11), pass == 0 ? 0x77 : t.indexed[1 * 8 + 2]) << pass;
        }
    }
    // Given a table, the shaded filler remaps the texels.
    drawPolygon(canvas.Bits(), canvas.pitch, shaded.vertices, 4, &t.indexedTexture, 0, shades, shaded.flags);
    EXPECT_EQ(canvas.At(13, 12), shades[t.indexed[2 * 8 + 3]]);
    EXPECT_EQ(canvas.CountChanged(), 16);
    shutdownRasterLib();
}

INSTANTIATE_TEST_SUITE_P(Layouts, DrawTest, ::testing::Values(RASTERLIB_16BIT, RASTERLIB_16BIT | RASTERLIB_555),
                         [](const auto& info) { return info.param & RASTERLIB_555 ? "rgb555" : "rgb565"; });

} // namespace
