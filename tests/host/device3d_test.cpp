// The host's 3D device on its own: execute buffers drawn into a 16-bit
// surface in both layouts, and damaged buffers refused.
#include "host/debugout.h"
#include "host/device3d.h"
#include "support/testsurface.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// PADDING counts bytes, not pixels: the rows have room after their 24 pixels that Clear fills and
// PaddingUntouched checks, so a write past the end of a row is noticed.
const i32 WIDTH = 24, HEIGHT = 16, PADDING = 6;
// Not 0, so that a pixel drawn black still differs from it. The same 16 bits are stored in both
// layouts but mean different colours: 8, 8, 8 in 5:6:5 and 16, 16, 8 in 5:5:5.
const u16 BACKGROUND = 0x0841;
std::string logged;

struct Rgb {
    int red, green, blue;
};

// Widens the channels to 8 bits by repeating their top bits below, so the ends stay exact: 31
// gives 248 | 7 = 255 and 0 gives 0. Green has 6 bits in 5:6:5, where 63 gives 252 | 3 = 255.
Rgb Decode(u16 p, bool is555)
{
    auto expand5 = [](int v) { return (v << 3) | (v >> 2); };
    if (is555)
        return {expand5((p >> 10) & 31), expand5((p >> 5) & 31), expand5(p & 31)};
    return {expand5(p >> 11), ((p >> 5) & 63) << 2 | ((p >> 5) & 63) >> 4, expand5(p & 31)};
}

// Drops the low bits without rounding. Full and empty channels survive exactly, so tests may
// compare whole pixels with it: {255, 0, 0} is 0xF800 in 5:6:5 and 0x7C00 in 5:5:5.
u16 Encode(Rgb c, bool is555)
{
    if (is555)
        return (u16)((c.red >> 3) << 10 | (c.green >> 3) << 5 | c.blue >> 3);
    return (u16)((c.red >> 3) << 11 | (c.green >> 2) << 5 | c.blue >> 3);
}

// A vertex in screen coordinates. The default colours are opaque white and a black specular whose
// alpha of 255 means no fog.
HostD3DTLVertexType V(float x, float y, u32 colour = 0xFFFFFFFF, u32 specular = 0xFF000000, float tu = 0, float tv = 0)
{
    return {x, y, 0.0f, 0.0f, colour, specular, tu, tv};
}

// Vertices and instructions, laid out as one buffer.
struct Program {
    std::vector<HostD3DTLVertexType> vertices;
    std::vector<u8> code;
    template <typename T>
    void Put(const T& record)
    {
        const u8* bytes = (const u8*)&record;
        code.insert(code.end(), bytes, bytes + sizeof(record));
    }
    // Writes just the header: size is the bytes of one record, count the records that follow. The
    // caller has to Put records to match; some damage cases leave them out on purpose.
    void Op(u8 opcode, u8 size, u16 count) { Put(HostD3DInstructionType{opcode, size, count}); }
    void State(u32 state, u32 value)
    {
        Op(HD3DOP_STATERENDER, 8, 1);
        Put(HostD3DStateType{state, value});
    }
    void Process(u32 count)
    {
        Op(HD3DOP_PROCESSVERTICES, 16, 1);
        Put(HostD3DProcessVerticesType{HD3DPROCESSVERTICES_COPY, 0, 0, count, 0});
    }
    void Triangle(u16 a, u16 b, u16 c)
    {
        Op(HD3DOP_TRIANGLE, 8, 1);
        Put(HostD3DTriangleType{a, b, c, 0x700});
    }
    void Line(u16 a, u16 b)
    {
        Op(HD3DOP_LINE, 4, 1);
        Put(HostD3DLineType{a, b});
    }
    void Exit() { Op(HD3DOP_EXIT, 0, 0); }
    // Copies every vertex, then the shapes given as triangles (or lines) of consecutive vertices.
    static Program Of(std::vector<HostD3DTLVertexType> vertices, bool lines = false)
    {
        Program program;
        program.vertices = vertices;
        program.Process((u32)vertices.size());
        // Triangles need i + 2 below the vertex count: 6 vertices give i = 0 and 3. For lines the
        // test comes down to i below the count: 4 vertices give i = 0 and 2. Line vertices must
        // come in pairs, as an odd one would be joined to an index past the end.
        for (u16 i = 0; i + (lines ? 1 : 2) < (u16)vertices.size() + (lines ? 1 : 0); i += lines ? 2 : 3)
            lines ? program.Line(i, (u16)(i + 1)) : program.Triangle(i, (u16)(i + 1), (u16)(i + 2));
        return program;
    }
};

struct Device3DTest : ::testing::TestWithParam<bool> {
    TestDisplay display;
    HostSurfaceType* target = nullptr;
    HostDirect3DType* direct3D = nullptr;
    HostDevice3DType* device = nullptr;
    HostViewportType* viewport = nullptr;
    std::vector<HostSurfaceType*> textures;
    std::vector<HostD3DTextureType*> interfaces;
    bool is555 = false;

    void SetUp() override
    {
        HostResetDevice3DSettings();
        is555 = GetParam();
        // The layout is set before display.Make so that the target is created under it.
        HostSetPixelFormat555(is555);
        logged.clear();
        HostSetLogSink([](const char* text) { logged += text; });
        target = display.Make(WIDTH, HEIGHT, PADDING);
        ASSERT_NE(target, nullptr);
        target->caps |= HDDSCAPS_3DDEVICE;
        ASSERT_EQ(HostQueryDirect3D(display.object, &direct3D), HD3D_OK);
        ASSERT_EQ(HostQueryDevice3D(target, HostDevice3DGuid(), &device), HD3D_OK);
        ASSERT_EQ(HostCreateViewport(direct3D, &viewport), HD3D_OK);
        ASSERT_EQ(HostAddViewport(device, viewport), HD3D_OK);
        SetViewport(0, 0, WIDTH, HEIGHT);
        Clear();
    }
    void TearDown() override
    {
        // Releases the texture interfaces before their surfaces, then the viewport, device and
        // Direct3D object in reverse of their creation. The count of 0 below shows that nothing is
        // still held.
        for (HostD3DTextureType* texture : interfaces)
            HostReleaseTexture(texture);
        for (HostSurfaceType* surface : textures)
            HostReleaseSurface(surface);
        HostReleaseViewport(viewport);
        HostReleaseDevice3D(device);
        HostReleaseDirect3D(direct3D);
        EXPECT_EQ(HostDevice3DObjectsHeld(), 0);
        // The sink, the layout and the device settings are global to the host, so they are put
        // back for the tests that follow.
        HostSetLogSink(nullptr);
        HostSetPixelFormat555(0);
        HostResetDevice3DSettings();
    }
    void SetViewport(u32 x, u32 y, u32 w, u32 h)
    {
        HostD3DViewportDataType data = {sizeof(data), x, y, w, h, 1, 1, 1, 1, 1, 2};
        ASSERT_EQ(HostSetViewport(viewport, &data), HD3D_OK);
    }
    void Clear()
    {
        for (i32 y = 0; y < HEIGHT; y++)
            for (i32 x = 0; x < WIDTH; x++)
                std::memcpy(target->pixels + y * target->pitch + 2 * x, &BACKGROUND, 2);
        // Refilled on each Clear, so PaddingUntouched speaks of the drawing since the last one.
        for (i32 y = 0; y < HEIGHT; y++)
            std::memset(target->pixels + y * target->pitch + 2 * WIDTH, 0xEE, PADDING);
    }
    bool PaddingUntouched() const
    {
        for (i32 y = 0; y < HEIGHT; y++)
            for (i32 b = 0; b < PADDING; b++)
                if (target->pixels[y * target->pitch + 2 * WIDTH + b] != 0xEE)
                    return false;
        return true;
    }
    u16 At(int x, int y) const { return Pixel16(target, x, y); }
    Rgb ColourAt(int x, int y) const { return Decode(At(x, y), is555); }
    // Counts places, not writes: a pixel drawn twice counts once, and one drawn in the
    // background's own value does not count.
    int Covered() const
    {
        int count = 0;
        for (i32 y = 0; y < HEIGHT; y++)
            for (i32 x = 0; x < WIDTH; x++)
                count += At(x, y) != BACKGROUND;
        return count;
    }
    // A texture surface of the given texels, row by row, with its handle.
    u32 Texture(i32 w, i32 h, const std::vector<u16>& texels, bool alpha, bool keyed = false)
    {
        HostSurfaceDescType desc = {};
        desc.size = sizeof(desc);
        desc.flags = HDDSD_CAPS | HDDSD_WIDTH | HDDSD_HEIGHT | HDDSD_PIXELFORMAT;
        desc.width = (u32)w;
        desc.height = (u32)h;
        desc.caps = HDDSCAPS_TEXTURE | HDDSCAPS_SYSTEMMEMORY;
        // The texels keep their own format whatever the display layout is: 1:5:5:5 with the top
        // bit as alpha, or 5:6:5 without alpha. The values a test passes in must therefore fit its
        // alpha argument.
        desc.pixelFormat = alpha ? HostPixelFormatType{32,    HDDPF_RGB | HDDPF_ALPHAPIXELS, 0, 16, 0x7C00, 0x3E0, 0x1F,
                                                       0x8000}
                                 : HostPixelFormatType{32, HDDPF_RGB, 0, 16, 0xF800, 0x7E0, 0x1F, 0};
        HostSurfaceType* surface = nullptr;
        EXPECT_EQ(HostCreateSurface(display.object, &desc, &surface), HDD_OK);
        // Row by row, because the pitch may be wider than w * 2 bytes.
        for (i32 y = 0; y < h; y++)
            std::memcpy(surface->pixels + y * surface->pitch, &texels[(size_t)(y * w)], (size_t)w * 2);
        if (keyed) {
            // Both ends of the range are equal, so this one 5:6:5 value is see-through when keying
            // is on.
            HostColourKeyType key = {0xF81F, 0xF81F};
            HostSetColourKey(surface, HDDCKEY_SRCBLT, &key);
        }
        HostD3DTextureType* texture = nullptr;
        EXPECT_EQ(HostQueryTexture(surface, &texture), HD3D_OK);
        u32 handle = 0;
        EXPECT_EQ(HostGetTextureHandle(texture, device, &handle), HD3D_OK);
        // The surface and its texture interface are held apart since they are released one by one;
        // a test may release its surface early and must then take it off this list.
        textures.push_back(surface);
        interfaces.push_back(texture);
        return handle;
    }
    // Lays the buffer out as vertices first and instructions behind them, then runs it. Three
    // vertices of 32 bytes put the first instruction at offset 96. With a bufferSize of 0 the
    // buffer is just large enough.
    i32 Run(const Program& program, u32 bufferSize = 0)
    {
        u32 vertexBytes = (u32)(program.vertices.size() * sizeof(HostD3DTLVertexType));
        u32 size = bufferSize ? bufferSize : vertexBytes + (u32)program.code.size();
        HostExecuteBufferType* buffer = HostCreateExecuteBuffer(size);
        HostExecuteBufferDescType desc = {};
        EXPECT_EQ(HostLockExecuteBuffer(buffer, &desc), HD3D_OK);
        std::memcpy(desc.data, program.vertices.data(), std::min(vertexBytes, size));
        if (vertexBytes < size)
            std::memcpy((u8*)desc.data + vertexBytes, program.code.data(),
                        std::min((u32)program.code.size(), size - vertexBytes));
        HostUnlockExecuteBuffer(buffer);
        HostExecuteDataType data = {48, 0, (u32)program.vertices.size(), vertexBytes, (u32)program.code.size(), 0};
        HostSetExecuteData(buffer, &data);
        return RunBuffer(buffer);
    }
    // Gives the scene the device insists on and releases the buffer, so the caller must not use it
    // again.
    i32 RunBuffer(HostExecuteBufferType* buffer)
    {
        HostBeginScene(device);
        i32 result = HostExecute(device, buffer, viewport, HD3DEXECUTE_UNCLIPPED);
        HostEndScene(device);
        HostReleaseExecuteBuffer(buffer);
        return result;
    }
    void ExpectNear(Rgb got, Rgb want, int tolerance, const char* what) const
    {
        EXPECT_NEAR(got.red, want.red, tolerance) << what;
        EXPECT_NEAR(got.green, want.green, tolerance) << what;
        EXPECT_NEAR(got.blue, want.blue, tolerance) << what;
    }
};

INSTANTIATE_TEST_SUITE_P(BothLayouts, Device3DTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "555" : "565"; });

TEST_P(Device3DTest, TrianglesCoverPixelCentresInsideAndOnTheirTopLeftEdges)
{
    // Right triangle of legs 8: rows 0..7 hold 8, 7, ... 1 pixels, either winding.
    for (bool clockwise : {true, false}) {
        Clear();
        // Pixel centres lie on whole coordinates. In row 3 the slanted edge is at x 5, so x 0 to 4
        // are drawn and 5 is not; the rows add up to 8 + 7 + ... + 1 = 36. Swapping b and c turns
        // the winding, which must not hide the face.
        auto a = V(0, 0, 0xFFFF0000), b = V(8, 0, 0xFFFF0000), c = V(0, 8, 0xFFFF0000);
        ASSERT_EQ(Run(Program::Of(clockwise ? std::vector{a, b, c} : std::vector{a, c, b})), HD3D_OK);
        EXPECT_EQ(Covered(), 36);
        EXPECT_EQ(At(0, 0), Encode({255, 0, 0}, is555));
        EXPECT_EQ(At(7, 0), Encode({255, 0, 0}, is555));
        EXPECT_EQ(At(8, 0), BACKGROUND);
        EXPECT_EQ(At(0, 8), BACKGROUND);
    }
    // Two triangles sharing an edge draw each pixel once: a square of 6 x 5.
    Clear();
    // Columns 2 to 7 and rows 3 to 7 give 30. A gap along the shared diagonal would lower the
    // count.
    ASSERT_EQ(Run(Program::Of({V(2, 3), V(8, 3), V(8, 8), V(2, 3), V(8, 8), V(2, 8)})), HD3D_OK);
    EXPECT_EQ(Covered(), 30);
    EXPECT_TRUE(PaddingUntouched());
}

TEST_P(Device3DTest, GouraudDiffuseSpecularAndFogFollowTheVertices)
{
    struct Case {
        const char* what;
        // The ramp runs from 0 to 240 over 16 pixels, so x 8 should show 120. Specular alpha is
        // the share of colour kept under fog: 0x80 keeps about half of green 255 and adds about
        // half of the fog's blue 200, hence {0, 128, 100}.
        u32 colourLeft, colourRight, specular;
        u32 specularOn, fogOn;
        Rgb left, middle;
    } cases[] = {
        {"diffuse ramp", 0xFF000000, 0xFFF0F0F0, 0xFF000000, 0, 0, {0, 0, 0}, {120, 120, 120}},
        {"specular added", 0xFF640000, 0xFF640000, 0xFF006400, 1, 0, {100, 100, 0}, {100, 100, 0}},
        {"specular off", 0xFF640000, 0xFF640000, 0xFF006400, 0, 0, {100, 0, 0}, {100, 0, 0}},
        {"full fog", 0xFF000000, 0xFF000000, 0x00000000, 0, 1, {0, 0, 200}, {0, 0, 200}},
        {"no fog", 0xFF00FF00, 0xFF00FF00, 0xFF000000, 0, 1, {0, 255, 0}, {0, 255, 0}},
        {"half fog", 0xFF00FF00, 0xFF00FF00, 0x80000000, 0, 1, {0, 128, 100}, {0, 128, 100}},
    };
    for (const Case& c : cases) {
        Clear();
        Program program;
        // Instructions take effect in order, so the states must stand before the shapes.
        program.State(HD3DRS_SPECULARENABLE, c.specularOn);
        program.State(HD3DRS_FOGENABLE, c.fogOn);
        program.State(HD3DRS_FOGCOLOR, 0x0000C8);
        Program shape = Program::Of({V(0, 0, c.colourLeft, c.specular), V(16, 0, c.colourRight, c.specular),
                                     V(16, 8, c.colourRight, c.specular), V(0, 0, c.colourLeft, c.specular),
                                     V(16, 8, c.colourRight, c.specular), V(0, 8, c.colourLeft, c.specular)});
        program.vertices = shape.vertices;
        program.code.insert(program.code.end(), shape.code.begin(), shape.code.end());
        ASSERT_EQ(Run(program), HD3D_OK) << c.what;
        ExpectNear(ColourAt(0, 4), c.left, 8, c.what);
        ExpectNear(ColourAt(8, 4), c.middle, 8, c.what);
    }
}

// A face of 8 x 8 pixels over the texture, its coordinates running 0..reach.
Program TexturedSquare(u32 handle, float reach, u32 colour = 0xFFFFFFFF)
{
    // A reach of 1 spreads the texture once over the 8 pixels, so with two texels in a row each is
    // 4 pixels wide; 2 repeats it or runs past its edge, as the address mode says.
    Program shape = Program::Of({V(0, 0, colour, 0xFF000000, 0, 0), V(8, 0, colour, 0xFF000000, reach, 0),
                                 V(8, 8, colour, 0xFF000000, reach, reach), V(0, 0, colour, 0xFF000000, 0, 0),
                                 V(8, 8, colour, 0xFF000000, reach, reach), V(0, 8, colour, 0xFF000000, 0, reach)});
    Program program;
    program.State(HD3DRS_TEXTUREHANDLE, handle);
    program.vertices = shape.vertices;
    program.code.insert(program.code.end(), shape.code.begin(), shape.code.end());
    return program;
}

TEST_P(Device3DTest, TexturesModulateAndWrapOrClampWithNearestOrBilinearTexels)
{
    // Two texels, black then white (5:6:5), one row repeated.
    u32 handle = Texture(2, 2, {0x0000, 0xFFFF, 0x0000, 0xFFFF}, false);
    struct Case {
        const char* what;
        float reach;
        // With reach 2, x 4 has coordinate 1.0: wrapping takes it back to 0, the black texel. x 6
        // has 1.5, which clamping holds at the white one. With reach 1, x 4 has 0.5, midway
        // between the texel centres 0.25 and 0.75, so linear filtering gives about 128.
        u32 address, filter, colour;
        int x;
        Rgb expected;
    } cases[] = {
        {"nearest, first texel", 1, HD3DTADDRESS_CLAMP, HD3DFILTER_NEAREST, 0xFFFFFFFF, 1, {0, 0, 0}},
        {"nearest, second texel", 1, HD3DTADDRESS_CLAMP, HD3DFILTER_NEAREST, 0xFFFFFFFF, 6, {255, 255, 255}},
        {"modulated by grey", 1, HD3DTADDRESS_CLAMP, HD3DFILTER_NEAREST, 0xFF808080, 6, {128, 128, 128}},
        {"wrapped: the pair again", 2, HD3DTADDRESS_WRAP, HD3DFILTER_NEAREST, 0xFFFFFFFF, 4, {0, 0, 0}},
        {"clamped: the last texel", 2, HD3DTADDRESS_CLAMP, HD3DFILTER_NEAREST, 0xFFFFFFFF, 6, {255, 255, 255}},
        {"bilinear: between the two", 1, HD3DTADDRESS_CLAMP, HD3DFILTER_LINEAR, 0xFFFFFFFF, 4, {128, 128, 128}},
    };
    for (const Case& c : cases) {
        Clear();
        Program program = TexturedSquare(handle, c.reach, c.colour);
        Program states;
        states.State(HD3DRS_TEXTUREADDRESS, c.address);
        states.State(HD3DRS_TEXTUREMAG, c.filter);
        // Put in front so the states hold when the triangles are drawn. Code refers to vertices by
        // index, so moving it breaks nothing.
        program.code.insert(program.code.begin(), states.code.begin(), states.code.end());
        ASSERT_EQ(Run(program), HD3D_OK) << c.what;
        ExpectNear(ColourAt(c.x, 4), c.expected, 36, c.what);
    }
    // Bilinear filtering changes smoothly where nearest steps.
    Clear();
    Program program = TexturedSquare(handle, 1);
    // The bytes of one state instruction, lowest byte first: opcode, record size 8, count 1 in two
    // bytes, then state and value in four each.
    program.code.insert(program.code.begin(),
                        {HD3DOP_STATERENDER, 8, 1, 0, HD3DRS_TEXTUREMAG, 0, 0, 0, HD3DFILTER_LINEAR, 0, 0, 0});
    ASSERT_EQ(Run(program), HD3D_OK);
    for (int x = 1; x < 7; x++)
        EXPECT_LE(ColourAt(x, 4).red, ColourAt(x + 1, 4).red) << x;
    // x 3 has coordinate 0.375, a quarter of the way from black to white, or about 64; nearest
    // would give 0.
    EXPECT_GT(ColourAt(3, 4).red, 16);
    EXPECT_LT(ColourAt(3, 4).red, 240);
}

TEST_P(Device3DTest, KeyedTexelsAndAlphaHideOrBlendOverWhatIsThere)
{
    u32 keyed = Texture(2, 1, {0xF81F, 0x07E0}, false, true); // key, green
    u32 alphaBit = Texture(2, 1, {0x7C00, 0x801F}, true);     // hidden red, blue
    Rgb background = Decode(BACKGROUND, is555);
    struct Case {
        const char* what;
        u32 handle;
        // The alpha bit matters while blending is on: without it the red texel with a clear bit is
        // drawn whole. Diffuse alpha 0x80 multiplies the texel's, so blue is mixed half and half
        // with the background while the hidden texel stays at 0.
        u32 colourKey, blend;
        u32 colour;
        Rgb left, right;
    } cases[] = {
        {"key on: key texels left", keyed, 1, 0, 0xFFFFFFFF, background, {0, 255, 0}},
        {"key off: key colour drawn", keyed, 0, 0, 0xFFFFFFFF, {255, 0, 255}, {0, 255, 0}},
        {"alpha bit clear: blended away", alphaBit, 0, 1, 0xFFFFFFFF, background, {0, 0, 255}},
        {"half diffuse alpha",
         alphaBit,
         0,
         1,
         0x80FFFFFF,
         background,
         {background.red / 2, background.green / 2, (255 + background.blue) / 2}},
        {"no blending: drawn whole", alphaBit, 0, 0, 0x80FFFFFF, {255, 0, 0}, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        Clear();
        Program program = TexturedSquare(c.handle, 1, c.colour);
        Program states;
        states.State(HD3DRS_COLORKEYENABLE, c.colourKey);
        states.State(HD3DRS_ALPHABLENDENABLE, c.blend);
        program.code.insert(program.code.begin(), states.code.begin(), states.code.end());
        ASSERT_EQ(Run(program), HD3D_OK) << c.what;
        ExpectNear(ColourAt(1, 4), c.left, 8, c.what);
        ExpectNear(ColourAt(6, 4), c.right, 8, c.what);
    }
    // An untextured face blends by its diffuse alpha; alpha 0 leaves the pixel.
    Clear();
    Program program;
    program.State(HD3DRS_ALPHABLENDENABLE, 1);
    Program shape = Program::Of({V(0, 0, 0x00FFFFFF), V(8, 0, 0x00FFFFFF), V(0, 8, 0x00FFFFFF)});
    program.vertices = shape.vertices;
    program.code.insert(program.code.end(), shape.code.begin(), shape.code.end());
    ASSERT_EQ(Run(program), HD3D_OK);
    EXPECT_EQ(Covered(), 0);
}

TEST_P(Device3DTest, LinesRunFromEndToEndInTheirColours)
{
    ASSERT_EQ(
        Run(Program::Of({V(2, 3, 0xFF0000FF), V(12, 3, 0xFF0000FF), V(5, 5, 0xFFFF0000), V(5, 12, 0xFFFF0000)}, true)),
        HD3D_OK);
    // Both ends are drawn: x 2 to 12 is 11 pixels and y 5 to 12 is 8. The two lines do not meet,
    // so the counts add.
    EXPECT_EQ(Covered(), 11 + 8);
    EXPECT_EQ(At(2, 3), Encode({0, 0, 255}, is555));
    EXPECT_EQ(At(12, 3), Encode({0, 0, 255}, is555));
    EXPECT_EQ(At(5, 12), Encode({255, 0, 0}, is555));
    // A diagonal and a line crossing out of the surface, clipped.
    Clear();
    // The diagonal ends at row 7, so it shares no pixel with row 10, of which all 24 are left
    // after clipping.
    ASSERT_EQ(Run(Program::Of({V(0, 0), V(7, 7), V(-100, 10), V(1000, 10)}, true)), HD3D_OK);
    EXPECT_EQ(Covered(), 8 + WIDTH);
    EXPECT_TRUE(PaddingUntouched());
}

TEST_P(Device3DTest, DrawingIsClippedToTheViewportAndTheSurfaceWhateverTheVerticesSay)
{
    SetViewport(4, 2, 10, 100); // taller than the surface
    // The first triangle is large enough to fill the viewport by itself; the others, one with an
    // infinite x, must neither fail nor draw outside it. What remains is x 4 to 13 and y 2 to 15,
    // where the surface ends.
    Program program = Program::Of({V(-1e6f, -1e6f), V(1e6f, -1e6f), V(0, 1e6f), V(-5, -5), V(30, 4), V(30, 40),
                                   V(1.0f / 0.0f, 0), V(4, 4), V(8, 8)});
    ASSERT_EQ(Run(program), HD3D_OK);
    for (i32 y = 0; y < HEIGHT; y++)
        for (i32 x = 0; x < WIDTH; x++)
            EXPECT_EQ(At(x, y) != BACKGROUND, x >= 4 && x < 14 && y >= 2) << x << "," << y;
    EXPECT_TRUE(PaddingUntouched());
}

TEST_P(Device3DTest, ProcessVerticesCopiesSourceVerticesToTheirPlaces)
{
    // Vertices 3..5 copied to 0..2; the triangle reads them there.
    Program program;
    // The first three are black and all at one point, so a triangle of them would cover nothing
    // unless the copy has taken place.
    program.vertices = {V(0, 0, 0xFF000000), V(0, 0, 0xFF000000), V(0, 0, 0xFF000000),
                        V(0, 0, 0xFFFF0000), V(8, 0, 0xFFFF0000), V(0, 8, 0xFFFF0000)};
    program.Op(HD3DOP_PROCESSVERTICES, 16, 1);
    program.Put(HostD3DProcessVerticesType{HD3DPROCESSVERTICES_COPY, 3, 0, 3, 0});
    program.Triangle(0, 1, 2);
    program.Exit();
    program.Triangle(3, 4, 5); // after the exit: never drawn
    ASSERT_EQ(Run(program), HD3D_OK);
    EXPECT_EQ(Covered(), 36);
    EXPECT_EQ(At(0, 0), Encode({255, 0, 0}, is555));
}

TEST_P(Device3DTest, DamagedExecuteBuffersAreRefusedWithALogLine)
{
    struct Case {
        const char* what;
        // Adds to a valid start of three vertices and the instruction that copies them, so a
        // refusal is due to the case's own change.
        void (*damage)(Program&);
        u32 bufferSize;  // 0: just big enough
        u32 vertexCount; // 0: as the program has them
        u32 lengthExtra;
    };
    // Valid indices are 0 to 2, so 3 is the first one past the area. A copy of 2 from place 2
    // reaches 2 and 3. In the last case 104 bytes hold the 96 of the vertices and 8 of the 20
    // bytes of the copy instruction.
    const Case cases[] = {
        {"vertex index past the vertex area", [](Program& p) { p.Triangle(0, 1, 3); }, 0, 0, 0},
        {"line index past the vertex area", [](Program& p) { p.Line(2, 9); }, 0, 0, 0},
        {"copy from past the vertex area",
         [](Program& p) {
             p.Op(HD3DOP_PROCESSVERTICES, 16, 1);
             p.Put(HostD3DProcessVerticesType{HD3DPROCESSVERTICES_COPY, 2, 0, 2, 0});
         },
         0, 0, 0},
        {"copy onto places past the vertex area",
         [](Program& p) {
             p.Op(HD3DOP_PROCESSVERTICES, 16, 1);
             p.Put(HostD3DProcessVerticesType{HD3DPROCESSVERTICES_COPY, 0, 2, 2, 0});
         },
         0, 0, 0},
        {"vertices to transform",
         [](Program& p) {
             p.Op(HD3DOP_PROCESSVERTICES, 16, 1);
             p.Put(HostD3DProcessVerticesType{HD3DPROCESSVERTICES_TRANSFORM, 0, 0, 1, 0});
         },
         0, 0, 0},
        {"more records than the length holds", [](Program& p) { p.Op(HD3DOP_TRIANGLE, 8, 40); }, 0, 0, 0},
        {"records smaller than their kind",
         [](Program& p) {
             p.Op(HD3DOP_TRIANGLE, 4, 1);
             p.Put(HostD3DLineType{0, 1});
         },
         0, 0, 0},
        {"unknown opcode", [](Program& p) { p.Op(99, 4, 0); }, 0, 0, 0},
        {"matrix instruction", [](Program& p) { p.Op(HD3DOP_MATRIXLOAD, 8, 0); }, 0, 0, 0},
        {"half an instruction header", [](Program& p) { p.code.push_back(HD3DOP_TRIANGLE); }, 0, 0, 0},
        {"vertex area past the buffer", [](Program&) {}, 0, 1000, 0},
        {"instructions past the buffer", [](Program&) {}, 0, 0, 64},
        {"buffer cut short", [](Program&) {}, 3 * 32 + 8, 0, 0},
    };
    for (const Case& c : cases) {
        Clear();
        logged.clear();
        Program program;
        program.vertices = {V(0, 0), V(8, 0), V(0, 8)};
        program.Process(3);
        c.damage(program);
        u32 vertexBytes = (u32)(program.vertices.size() * 32);
        u32 size = c.bufferSize ? c.bufferSize : vertexBytes + (u32)program.code.size();
        HostExecuteBufferType* buffer = HostCreateExecuteBuffer(size);
        HostExecuteBufferDescType desc = {};
        HostLockExecuteBuffer(buffer, &desc);
        std::memcpy(desc.data, program.vertices.data(), std::min(size, vertexBytes));
        if (size > vertexBytes)
            std::memcpy((u8*)desc.data + vertexBytes, program.code.data(),
                        std::min<size_t>(program.code.size(), size - vertexBytes));
        HostUnlockExecuteBuffer(buffer);
        u32 vertexCount = c.vertexCount ? c.vertexCount : (u32)program.vertices.size();
        HostExecuteDataType data = {48, 0, vertexCount, vertexBytes, (u32)program.code.size() + c.lengthExtra, 0};
        HostSetExecuteData(buffer, &data);
        EXPECT_EQ(RunBuffer(buffer), HD3DERR_EXECUTE_FAILED) << c.what;
        EXPECT_EQ(logged.rfind("HostExecute: ", 0), 0u) << c.what << ": " << logged;
        EXPECT_EQ(Covered(), 0) << c.what;
        EXPECT_TRUE(PaddingUntouched()) << c.what;
    }
}

TEST_P(Device3DTest, ExecuteNeedsAnUnlockedBufferInsideAScene)
{
    HostExecuteBufferType* buffer = HostCreateExecuteBuffer(64);
    EXPECT_EQ(HostExecute(device, buffer, viewport, 0), HD3DERR_SCENE_NOT_IN_SCENE);
    ASSERT_EQ(HostBeginScene(device), HD3D_OK);
    EXPECT_EQ(HostBeginScene(device), HD3DERR_SCENE_IN_SCENE);
    // The next two locks are refused as busy and the third succeeds, so a caller has to try again.
    HostSetExecuteLockBusy(2);
    HostExecuteBufferDescType desc = {};
    EXPECT_EQ(HostLockExecuteBuffer(buffer, &desc), HD3DERR_WASSTILLDRAWING);
    EXPECT_EQ(HostLockExecuteBuffer(buffer, &desc), HD3DERR_WASSTILLDRAWING);
    ASSERT_EQ(HostLockExecuteBuffer(buffer, &desc), HD3D_OK);
    EXPECT_EQ(HostExecute(device, buffer, viewport, 0), HD3DERR_EXECUTE_LOCKED);
    HostUnlockExecuteBuffer(buffer);
    EXPECT_EQ(HostExecute(device, buffer, viewport, 0), HD3D_OK) << "empty execute data: nothing to do";
    EXPECT_EQ(HostEndScene(device), HD3D_OK);
    EXPECT_EQ(HostEndScene(device), HD3DERR_SCENE_NOT_IN_SCENE);
    HostReleaseExecuteBuffer(buffer);
}

TEST_P(Device3DTest, ATextureWhoseSurfaceIsReleasedDrawsNothingOfIt)
{
    u32 handle = Texture(2, 2, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, false);
    HostReleaseSurface(textures.back());
    // Off the list, or TearDown would release it a second time. Its interface stays listed and is
    // released there.
    textures.pop_back();
    ASSERT_EQ(Run(TexturedSquare(handle, 1, 0xFF00FF00)), HD3D_OK);
    EXPECT_EQ(ColourAt(4, 4).green, 255) << "drawn with its vertex colour alone";
}

} // namespace
