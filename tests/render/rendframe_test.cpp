// Frame submission through the software device and the 3D device.
#include "render/devices.h"
#include "world/level.h"

#include <cmath>
#include <random>
#include <string>

namespace {

// Checks what RenderToDevice makes of a face queue, both as pixels in the back buffer and as the
// instructions given to the 3D device. A test selects a device, resets the queue with a clip
// rectangle, queues faces built by Face and Vx, and renders. While the recorder is on, Record
// decodes each executed buffer into the shared list executed, which tests clear when they need
// only the next frame. A pixel counts as drawn when it differs from BACKGROUND, so faces must not
// use that colour.
const u16 BACKGROUND = 0x0821;

// One decoded instruction: its opcode and the raw bytes of each record, kept untyped because the
// record layout depends on the opcode.
struct InstructionType {
    u8 opcode;
    std::vector<std::vector<u8>> records;
    // Copies a record into a T that starts zeroed. The smaller of the two sizes is copied, so a
    // short record leaves the rest of T zero and a long one is cut off. An index past the last
    // record throws.
    template <typename T>
    T Record(size_t i) const
    {
        T value = {};
        std::memcpy(&value, records.at(i).data(), std::min(sizeof(T), records.at(i).size()));
        return value;
    }
};

// The last batch left in the execute buffer: its vertices and instructions.
struct BatchType {
    // The offsets, lengths and vertex count that were passed with the buffer when it was executed.
    HostExecuteDataType data;
    std::vector<HostD3DTLVertexType> vertices;
    std::vector<InstructionType> instructions;
    // The render states in order, over every render-state instruction.
    std::vector<HostD3DStateType> RenderStates() const
    {
        // Flattening loses the borders between instructions, so the frame header's states come
        // first and those written for single faces follow.
        std::vector<HostD3DStateType> states;
        for (const InstructionType& op : instructions)
            if (op.opcode == HD3DOP_STATERENDER)
                for (size_t i = 0; i < op.records.size(); i++)
                    states.push_back(op.Record<HostD3DStateType>(i));
        return states;
    }
    // One triangle instruction may hold several records, so the result counts triangles and not
    // instructions.
    std::vector<HostD3DTriangleType> Triangles() const
    {
        std::vector<HostD3DTriangleType> triangles;
        for (const InstructionType& op : instructions)
            if (op.opcode == HD3DOP_TRIANGLE)
                for (size_t i = 0; i < op.records.size(); i++)
                    triangles.push_back(op.Record<HostD3DTriangleType>(i));
        return triangles;
    }
};

// Every batch executed while the recorder is on, as the device saw it.
std::vector<BatchType> executed;

BatchType ReadBatch(const u8* bytes, const HostExecuteDataType& data)
{
    BatchType batch = {};
    batch.data = data;
    // The vertices lie in the buffer as an array at vertexOffset; assign copies them, so the batch
    // does not depend on the buffer afterwards.
    const HostD3DTLVertexType* vertices = (const HostD3DTLVertexType*)(bytes + data.vertexOffset);
    batch.vertices.assign(vertices, vertices + data.vertexCount);
    size_t at = data.instructionOffset, end = at + data.instructionLength;
    // Each instruction opens with four bytes: opcode, record size and a 16-bit count. The test on
    // at + 4 stops before a header that would run past the end.
    while (at + 4 <= end) {
        InstructionType op = {bytes[at], {}};
        u8 size = bytes[at + 1];
        // The count is stored low byte first: bytes 0x15 and 0x00 give 21 records.
        u16 count = (u16)(bytes[at + 2] | bytes[at + 3] << 8);
        at += 4;
        // Moves on by size for each record, so at ends on the next header; 21 records of 8 bytes
        // advance it by 168.
        for (u16 i = 0; i < count; i++, at += size)
            op.records.emplace_back(bytes + at, bytes + at + size);
        batch.instructions.push_back(op);
        // The exit instruction is stored before the loop ends, so tests can find it as the last
        // one in the batch.
        if (op.opcode == HD3DOP_EXIT)
            break;
    }
    return batch;
}

// Called by the host for each execution. The bytes are decoded at once, because later batches are
// written into the same execute buffer.
void Record(const u8* bytes, u32 size, const HostExecuteDataType* data)
{
    (void)size;
    executed.push_back(ReadBatch(bytes, *data));
}

// Builds a two-sided face with a fixed depth key from up to as many vertices as the face can hold.
// The colour counts only when there is no texture.
RasterFaceType Face(std::initializer_list<RasterVertexType> vertices, u8 flags, TextureType* texture, u16 colour = 0)
{
    RasterFaceType face = {};
    face.flags = (u8)(flags | RASTER_TWOSIDED);
    face.vertexCount = (u8)vertices.size();
    int i = 0;
    for (const RasterVertexType& v : vertices)
        face.vertices[i++] = v;
    face.texture = texture;
    // An untextured face carries its colour in the v of its first vertex. This has to follow the
    // vertex copy, which would otherwise overwrite it.
    if (!texture)
        face.vertices[0].v = colour;
    face.depthKey = 1000;
    return face;
}

// The colour word has two uses in these tests: the low 24 bits of the specular colour on a
// vertex-coloured face, or the blend amount on the first vertex of a translucent one.
RasterVertexType Vx(i16 x, i16 y, u16 u = 0, u16 v = 0, u16 shade = SHADE_UNSHADED, u32 colourWord = 0)
{
    return {x, y, u, v, shade, 0, colourWord};
}

void Queue(RasterFaceType face)
{
    // A failed ASSERT returns from this helper only; the test is marked as failed but goes on
    // running.
    ASSERT_EQ(queueFace(&face, FACEQUEUE_APPEND), FACEQUEUE_QUEUED);
}

// Faces wholly outside the clip rectangle are refused by the queue.
void QueueAny(RasterFaceType face)
{
    queueFace(&face, FACEQUEUE_APPEND);
}

// The parameter picks the pixel layout, true for 555 and false for 565. The fixture owns the
// textures it hands out and keeps them until TearDown.
struct FrameTest : DeviceTest, ::testing::WithParamInterface<bool> {
    std::vector<TestTexture*> textures;
    // Sized once and never grown, because the conversion is given pointers to its elements. A test
    // may therefore make at most 16 textures, and unconverted ones use up a place too.
    std::vector<RendDevTextureType> records = std::vector<RendDevTextureType>(16);
    void SetUp() override
    {
        DeviceTest::SetUp();
        SetUpDisplay(GetParam());
        ClearBackBuffer(BACKGROUND);
        executed.clear();
        // Switched on last, so that the list just cleared receives only what the test itself
        // executes.
        HostSetExecuteRecorder(Record);
    }
    void TearDown() override
    {
        HostSetExecuteRecorder(nullptr);
        // The cache is reset while the textures and their records still exist; the textures are
        // deleted next, and the base fixture is taken down after that.
        ResetVRAMTextureCache();
        for (TestTexture* texture : textures)
            delete texture;
        DeviceTest::TearDown();
    }
    // An 8-bit texture of 32 x 32 in a smooth pattern; converted for the 3D device when asked.
    TextureType* Texture(bool converted, u8 wrap = 0, u8 height = 32)
    {
        TestTexture* texture = new TestTexture(5, height, wrap);
        // Index 0 is left without a colour here, and the texels below do not use it.
        for (int i = 1; i < 256; i++)
            texture->SetColour((u8)i, HostColourOf(backBuffer, (u8)i, (u8)(255 - i), (u8)(i / 2)));
        // The indices run diagonally from 1 to 1 + (31 + 31) * 4 = 249 at full height, so they fit
        // a byte and are never 0.
        for (int y = 0; y < height; y++)
            for (int x = 0; x < 32; x++)
                texture->texels[(size_t)(y * 32 + x)] = (u8)(1 + (x + y) * 4);
        // The texture is added before the conversion, so size() - 1 is its own index and
        // textures[n] belongs with records[n].
        textures.push_back(texture);
        if (converted) {
            EXPECT_EQ(ConvertTextureToD3D(&texture->record, &records[textures.size() - 1]), 1);
        }
        return &texture->record;
    }
    int Covered() const
    {
        // Counts over the whole 486 by 480 view, so stray pixels outside the expected shape raise
        // the number too.
        int count = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 486; x++)
                count += At(x, y) != BACKGROUND;
        return count;
    }
};

// Runs each test of the fixture twice and names the runs after the layout.
INSTANTIATE_TEST_SUITE_P(BothLayouts, FrameTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "555" : "565"; });

TEST_P(FrameTest, TheSoftwareDeviceDrawsTheQueueIntoTheBackBuffer)
{
    InitRendDevs();
    resetFaceQueue(0, 0, 486, 480);
    EXPECT_EQ(RenderToDevice(), 1) << "an empty queue still locks and unlocks";
    EXPECT_EQ(backBuffer->locked, 0);
    Queue(Face({Vx(10, 10), Vx(50, 10), Vx(50, 40)}, 0, nullptr, 0x1F));
    EXPECT_EQ(RenderToDevice(), 1);
    // At x = 45 the slanted edge lies at y = 10 + 35 * 30 / 40, about 36, so row 15 is well inside
    // the triangle.
    EXPECT_EQ(At(45, 15), 0x1F);
    HostSurfaceDescType desc = {};
    desc.size = sizeof(desc);
    // The test holds the lock itself, which makes the lock inside RenderToDevice fail.
    HostLockSurface(backBuffer, nullptr, &desc, 0);
    capture.reports.clear();
    EXPECT_EQ(RenderToDevice(), 0);
    EXPECT_EQ(Logged().rfind("RenderToDevice: Lock failure '", 0), 0u) << Logged();
    HostUnlockSurface(backBuffer);
}

TEST_P(FrameTest, AnEmptyQueueBeginsNoSceneButTakesTheClipRectangle)
{
    ASSERT_EQ(SelectHardware(), 1);
    resetFaceQueue(5, 6, 300, 200);
    EXPECT_EQ(RenderToDevice(), 1);
    EXPECT_EQ(viewportClip.minX, 5.0f);
    EXPECT_EQ(viewportClip.minY, 6.0f);
    EXPECT_EQ(viewportClip.maxX, 300.0f);
    EXPECT_EQ(viewportClip.maxY, 200.0f);
    HostExecuteDataType data = {};
    HostGetExecuteData(d3dExecuteBuffer, &data);
    EXPECT_EQ(data.instructionLength, 0u) << "nothing executed";
    // A scene can begin only when none is open, so success here shows that the empty frame left
    // none behind.
    EXPECT_EQ(HostBeginScene(d3dDevice), HD3D_OK) << "no scene left open";
    HostEndScene(d3dDevice);
}

TEST_P(FrameTest, TheFrameHeaderSetsEveryStateForTheProfile)
{
    // Full red and full blue in either layout. Widening five bits to eight turns 31 into 31 * 8 =
    // 248, so both layouts give the 0xF800F8 expected below.
    fogColour = is555 ? (u16)(0x7C00 | 0x1F) : (u16)(0xF800 | 0x1F);
    for (u8 profile : {0, 1, 2, 3}) {
        // The shutdown forces a fresh set-up under each profile, as selecting the current device
        // repeats nothing.
        ShutdownRendDevs();
        deviceProfile = profile;
        ASSERT_EQ(SelectHardware(), 1);
        resetFaceQueue(0, 0, 486, 480);
        Queue(Face({Vx(10, 10), Vx(50, 10), Vx(50, 40)}, 0, nullptr, 0x1F));
        executed.clear();
        ASSERT_EQ(RenderToDevice(), 1);
        BatchType batch = executed.at(0);
        ASSERT_GE(batch.instructions.size(), 4u);
        const InstructionType& header = batch.instructions[0];
        EXPECT_EQ(header.opcode, HD3DOP_STATERENDER);
        // Profile 1 uses the colour key instead of alpha blending and leaves out the two blend
        // factors, hence 19 states and not 21.
        ASSERT_EQ(header.records.size(), profile == 1 ? 19u : 21u) << (int)profile;
        const std::vector<std::pair<u32, u32>> expected = {
            {HD3DRS_CULLMODE, 1},
            {HD3DRS_TEXTUREPERSPECTIVE, 0},
            {HD3DRS_TEXTUREADDRESS, 3},
            {HD3DRS_ZENABLE, 0},
            {HD3DRS_FILLMODE, 3},
            {HD3DRS_SHADEMODE, 2},
            {HD3DRS_MONOENABLE, 0},
            {HD3DRS_ZWRITEENABLE, 0},
            {HD3DRS_TEXTUREMIN, 1},
            {HD3DRS_TEXTUREMAG, 1},
            {HD3DRS_DITHERENABLE, 1},
            {HD3DRS_TEXTUREMAPBLEND, 4},
            {HD3DRS_WRAPU, 0},
            {HD3DRS_WRAPV, 0},
            {HD3DRS_SPECULARENABLE, profile == 1 || profile == 2 ? 0u : 1u},
            {HD3DRS_FOGCOLOR, 0xF800F8},
            {HD3DRS_FOGENABLE, 1},
            {HD3DRS_COLORKEYENABLE, profile == 1 ? 1u : 0u},
            {HD3DRS_ALPHABLENDENABLE, profile == 1 ? 0u : 1u},
            {HD3DRS_SRCBLEND, 5},
            {HD3DRS_DESTBLEND, 6},
        };
        // Goes by the number of states found, so for profile 1 the last two expected rows are not
        // read.
        for (size_t i = 0; i < header.records.size(); i++) {
            auto state = header.Record<HostD3DStateType>(i);
            EXPECT_EQ(state.state, expected[i].first) << i;
            EXPECT_EQ(state.value, expected[i].second) << i << " profile " << (int)profile;
        }
        const InstructionType& light = batch.instructions[1];
        EXPECT_EQ(light.opcode, HD3DOP_STATELIGHT);
        ASSERT_EQ(light.records.size(), 2u);
        EXPECT_EQ(light.Record<HostD3DStateType>(0).state, HD3DLIGHTSTATE_AMBIENT);
        EXPECT_EQ(light.Record<HostD3DStateType>(0).value, 0xFFFFFFu);
        EXPECT_EQ(light.Record<HostD3DStateType>(1).state, HD3DLIGHTSTATE_MATERIAL);
        EXPECT_EQ(light.Record<HostD3DStateType>(1).value, d3dMaterialHandle);
        // The vertices are only copied, not transformed, as they are already in screen
        // coordinates. The count of 3 covers the single triangle queued.
        const InstructionType& process = batch.instructions[2];
        EXPECT_EQ(process.opcode, HD3DOP_PROCESSVERTICES);
        auto record = process.Record<HostD3DProcessVerticesType>(0);
        EXPECT_EQ(record.flags, HD3DPROCESSVERTICES_COPY);
        EXPECT_EQ(record.count, 3u);
        EXPECT_EQ(batch.instructions.back().opcode, HD3DOP_EXIT);
    }
}

TEST_P(FrameTest, FilterAndAddressingStatesAreWrittenOnlyWhenTheyChange)
{
    ASSERT_EQ(SelectHardware(), 1);
    TextureType* clamped = Texture(true);
    TextureType* wrapped = Texture(true, 31);
    resetFaceQueue(0, 0, 486, 480);
    // Despite its name this makes a right-angled triangle, 20 pixels on each short side. The
    // colour matters only for the untextured call.
    auto square = [](i16 x, u8 flags, TextureType* texture) {
        return Face({Vx(x, 10, 0, 0), Vx((i16)(x + 20), 10, 31, 0), Vx((i16)(x + 20), 30, 31, 31)}, flags, texture,
                    0x1F);
    };
    Queue(square(0, RASTER_TEXTURED | RASTER_FILTERED, clamped));  // filter on
    Queue(square(30, 0, nullptr));                                 // untextured: no change
    Queue(square(60, RASTER_TEXTURED | RASTER_FILTERED, clamped)); // same: nothing
    Queue(square(90, RASTER_TEXTURED | RASTER_FILTERED, wrapped)); // wrap
    Queue(square(120, RASTER_TEXTURED, wrapped));                  // filter off
    ASSERT_EQ(RenderToDevice(), 1);
    BatchType batch = executed.at(0);
    std::vector<HostD3DStateType> states = batch.RenderStates();
    std::vector<std::pair<u32, u32>> afterHeader;
    // Skips the 21 states of the frame header, leaving those written for the faces.
    for (size_t i = 21; i < states.size(); i++)
        afterHeader.emplace_back(states[i].state, states[i].value);
    u32 first = records[0].handle, second = records[1].handle;
    // The handle is written for every face, even when it repeats, while filter and addressing
    // appear only on a change. By face: filter on and first; 0; first; addressing and second;
    // filter off and second.
    std::vector<std::pair<u32, u32>> expected = {
        {HD3DRS_TEXTUREMIN, 2},         {HD3DRS_TEXTUREMAG, 2},        {HD3DRS_TEXTUREHANDLE, first},
        {HD3DRS_TEXTUREHANDLE, 0},      {HD3DRS_TEXTUREHANDLE, first}, {HD3DRS_TEXTUREADDRESS, 1},
        {HD3DRS_TEXTUREHANDLE, second}, {HD3DRS_TEXTUREMIN, 1},        {HD3DRS_TEXTUREMAG, 1},
        {HD3DRS_TEXTUREHANDLE, second},
    };
    EXPECT_EQ(afterHeader, expected);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(vramCacheUse, 100) << "two distinct textures of two cached";
}

TEST_P(FrameTest, VerticesCarryTheirColoursFogAndTexelsByTheRules)
{
    ASSERT_EQ(SelectHardware(), 1);
    TextureType* texture = Texture(true);
    resetFaceQueue(0, 0, 486, 480);
    u16 red = HostColourOf(backBuffer, 248, 0, 0);
    // Texture coordinates are divided by the size plus one, so on a 32 by 32 texture u = 33 gives
    // 33 / 33 = 1 and v = 11 gives 11 / 33.
    Queue(Face({Vx(10, 10, 0, 0), Vx(40, 10, 33, 0), Vx(40, 40, 33, 11)}, RASTER_TEXTURED, texture));
    // The shade sets both grey and fog. Grey is 85 + 10 * shade held at 255: shade 5 gives 135, or
    // 0x87, and shade 20 would give 285. Fog goes into the top byte of specular, where 255 means
    // none.
    Queue(Face({Vx(10, 50, 0, 0, 20, 0x123456), Vx(40, 50, 0, 0, 5), Vx(40, 80, 0, 0, 31)},
               RASTER_TEXTURED | RASTER_VERTEXCOLOUR, texture));
    // The blend amount comes from the first vertex. 128 becomes alpha 0x80, while 256 does not fit
    // a byte and is written as 0xFF.
    Queue(Face({Vx(10, 90, 0, 0, 0, 256), Vx(40, 90), Vx(40, 120)}, RASTER_TRANSLUCENT, nullptr, red));
    Queue(Face({Vx(10, 130, 0, 0, 0, 128), Vx(40, 130), Vx(40, 160)}, RASTER_TRANSLUCENT | RASTER_VERTEXCOLOUR, nullptr,
               red));
    Queue(Face({Vx(10, 170, 0, 0, 0, 256), Vx(40, 170), Vx(40, 200)}, RASTER_TEXTURED | RASTER_TRANSLUCENT, texture));
    ASSERT_EQ(RenderToDevice(), 1);
    BatchType batch = executed.at(0);
    // Five triangles of three vertices in queue order, so face n starts at v[3 * n] and v[12]
    // belongs to the last one.
    ASSERT_EQ(batch.vertices.size(), 15u);
    const auto& v = batch.vertices;
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(v[0].specular, 0xFF000000u);
    EXPECT_FLOAT_EQ(v[1].tu, 1.0f) << "u / (width + 1)";
    EXPECT_FLOAT_EQ(v[2].tv, 1.0f / 3.0f) << "v / (height + 1)";
    EXPECT_EQ(v[0].sz, 65535.0f) << "the depth key";
    EXPECT_EQ(v[0].rhw, 0.0f);
    EXPECT_EQ(v[3].colour, 0xFFFFFFFFu) << "grey 255 at shade 20";
    EXPECT_EQ(v[3].specular, (255u - 55u) << 24 | 0x123456u);
    EXPECT_EQ(v[4].colour, 0xFF878787u) << "grey 85 + 10 x 5";
    EXPECT_EQ(v[5].specular, 0x00000000u) << "full fog at shade 31";
    EXPECT_EQ(v[6].colour, 0xFFF80000u) << "a blend of 256 is opaque";
    EXPECT_EQ(v[6].specular, 0xFF000000u);
    EXPECT_EQ(v[9].colour, 0x80F80000u);
    EXPECT_EQ(v[9].specular, (255u - 0u) << 24);
    EXPECT_EQ(v[12].colour >> 24, 0xFFu) << "textured: opaque too";
    // Four steps lead to the fifth face. This relies on all five having been queued in append
    // order.
    RasterFaceType* last = getFirstFace();
    for (int i = 0; i < 4; i++)
        last = last->next;
    EXPECT_EQ(last->vertices[0].colourWord, 0u) << "the translucent textured face's word is cleared";
    std::vector<HostD3DTriangleType> triangles = batch.Triangles();
    ASSERT_EQ(triangles.size(), 5u);
    // The triangle names its vertices in reverse, 5, 4, 3 for the second face. All three edge
    // flags are set, since each side is a true edge.
    EXPECT_EQ(triangles[1].v1, 5);
    EXPECT_EQ(triangles[1].v2, 4);
    EXPECT_EQ(triangles[1].v3, 3);
    EXPECT_EQ(triangles[1].flags, 0x700);
}

TEST_P(FrameTest, AQuadInsideIsTwoTrianglesWithoutTheDiagonal)
{
    ASSERT_EQ(SelectHardware(), 1);
    resetFaceQueue(0, 0, 486, 480);
    Queue(Face({Vx(10, 10), Vx(40, 10), Vx(40, 40), Vx(10, 40)}, 0, nullptr, 0x1F));
    ASSERT_EQ(RenderToDevice(), 1);
    std::vector<HostD3DTriangleType> triangles = executed.at(0).Triangles();
    ASSERT_EQ(triangles.size(), 2u);
    // Edge flags 0x100, 0x200 and 0x400 stand for v1-v2, v2-v3 and v3-v1. The first triangle
    // leaves out 0-2 and the second 2-0, which is the shared diagonal.
    EXPECT_EQ((std::vector<int>{triangles[0].v1, triangles[0].v2, triangles[0].v3, triangles[0].flags}),
              (std::vector<int>{2, 1, 0, 0x300}));
    EXPECT_EQ((std::vector<int>{triangles[1].v1, triangles[1].v2, triangles[1].v3, triangles[1].flags}),
              (std::vector<int>{2, 0, 3, 0x600}));
    // The right and bottom edges are not drawn: columns and rows 10 to 39 make 900 pixels.
    EXPECT_EQ(Covered(), 30 * 30);
}

// A busy scene over the view: textured quads and flat triangles, some
// crossing its edges.
void QueueScene(const std::vector<TextureType*>& textures, u16 colour)
{
    resetFaceQueue(0, 0, 486, 480);
    // A generator with a fixed seed is made on each call, so two calls queue the same shapes and
    // their pictures can be compared.
    std::mt19937 random(26);
    std::uniform_int_distribution<int> jitter(-3, 3);
    // Starting at -1 puts cells about 40 pixels left of and above the view, and index 12 puts them
    // near 480, so faces cross the edges.
    for (int row = -1; row < 13; row++)
        for (int column = -1; column < 13; column++) {
            i16 x = (i16)(column * 40 + jitter(random)), y = (i16)(row * 40 + jitter(random));
            // Adding 2 keeps the sum at 0 or above for row and column -1, so the remainder is a
            // valid index.
            TextureType* texture = textures[(size_t)((row + column + 2) % (int)textures.size())];
            if ((row + column) % 3 == 0) {
                QueueAny(Face({Vx(x, y), Vx((i16)(x + 35), (i16)(y + 4)), Vx((i16)(x + 18), (i16)(y + 36))}, 0, nullptr,
                              colour));
                continue;
            }
            // Goes through QueueAny because a cell in the first row or column may lie wholly
            // outside the view.
            QueueAny(Face({Vx(x, y, 0, 0), Vx((i16)(x + 38), y, 31, 0), Vx((i16)(x + 38), (i16)(y + 38), 31, 31),
                           Vx(x, (i16)(y + 38), 0, 31)},
                          RASTER_TEXTURED, texture));
        }
}

// The pixels run row by row, 486 to a row, so two pictures can be compared index by index.
struct PictureType {
    std::vector<u16> pixels;
};

PictureType TakePicture()
{
    PictureType picture;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 486; x++)
            picture.pixels.push_back(Pixel16(backBuffer, x, y));
    return picture;
}

TEST_P(FrameTest, BothDevicesDrawTheSameSceneWithinATolerance)
{
    u16 colour = HostColourOf(backBuffer, 40, 160, 90);
    std::vector<TextureType*> soft = {Texture(false), Texture(false)};
    InitRendDevs();
    QueueScene(soft, colour);
    ASSERT_EQ(RenderToDevice(), 1);
    // Both devices draw into the same back buffer, so the picture is copied before the clear
    // below.
    PictureType software = TakePicture();

    ClearBackBuffer(BACKGROUND);
    ASSERT_EQ(SelectRenderingDevice(RENDER_DEVICE_HARDWARE), 1);
    // Made with the same pattern as the software pair, but converted. They are the third and
    // fourth textures and so use records[2] and records[3].
    std::vector<TextureType*> hard = {Texture(true), Texture(true)};
    QueueScene(hard, colour);
    ASSERT_EQ(RenderToDevice(), 1);
    PictureType hardware = TakePicture();

    int coverageDiffers = 0, covered = 0;
    double sums[2][3] = {};
    for (size_t i = 0; i < software.pixels.size(); i++) {
        bool a = software.pixels[i] != BACKGROUND, b = hardware.pixels[i] != BACKGROUND;
        // Only the software picture sets the covered area; the hardware one is measured against
        // it.
        covered += a;
        coverageDiffers += a != b;
        for (int k = 0; k < 2; k++) {
            u16 p = k == 0 ? software.pixels[i] : hardware.pixels[i];
            // In 565 green has six bits, so it is halved to five; a difference of 1 then means the
            // same in every channel and layout.
            int red = is555 ? (p >> 10) & 31 : p >> 11, green = is555 ? (p >> 5) & 31 : ((p >> 5) & 63) >> 1;
            sums[k][0] += red;
            sums[k][1] += green;
            sums[k][2] += p & 31;
        }
    }
    EXPECT_GT(covered, 486 * 480 / 2);
    EXPECT_LT(coverageDiffers, covered / 50) << "coverage within 2%";
    // The sums include background pixels, so these are means over the whole view, in steps of 0 to
    // 31.
    for (int c = 0; c < 3; c++)
        EXPECT_NEAR(sums[0][c] / (double)software.pixels.size(), sums[1][c] / (double)software.pixels.size(), 1.0)
            << "mean of channel " << c << " within one step";
}

// Quads whose two triangles are each clipped to seven vertices, and small triangles.
void QueueClippedQuads()
{
    resetFaceQueue(0, 0, 100, 100);
    // All nine quads lie in the same place with different colours, so a lost or misplaced batch
    // would change which colour ends on top.
    for (int i = 0; i < 9; i++)
        Queue(Face({Vx(1, 84), Vx(235, -136), Vx(-47, 181), Vx(217, -104)}, 0, nullptr, (u16)(0x1F + i * 0x40)));
    // Each triangle is 2 wide and the next begins 3 further on, so they do not overlap and the
    // last ends at x = 89.
    for (int i = 0; i < 30; i++)
        Queue(Face({Vx((i16)(i * 3), 5), Vx((i16)(i * 3 + 2), 5), Vx((i16)(i * 3 + 2), 9)}, 0, nullptr, 0x3E0));
}

TEST_P(FrameTest, ASmallExecuteBufferTakesTheFrameInSeveralBatches)
{
    ASSERT_EQ(SelectHardware(), 1);
    QueueClippedQuads();
    ASSERT_EQ(RenderToDevice(), 1);
    PictureType whole = TakePicture();
    ASSERT_EQ(executed.size(), 1u);
    // Nine quads of 18 vertices and 30 triangles of 3 make 162 + 90 = 252.
    EXPECT_EQ(executed[0].data.vertexCount, 9u * 18 + 30 * 3);
    ShutdownRendDevs();

    // 34 vertices: a second clipped quad (18 vertices) would not fit behind the first.
    ClearBackBuffer(BACKGROUND);
    executed.clear();
    HostSetDevice3DLimits(HD3DDD_MAXBUFFERSIZE | HD3DDD_MAXVERTEXCOUNT, 2176, 34);
    ASSERT_EQ(SelectHardware(), 1);
    ASSERT_EQ(executeBufferVertices, 34);
    QueueClippedQuads();
    ASSERT_EQ(RenderToDevice(), 1) << Logged();
    // Two quads need 36 vertices and only 34 fit, so each of the nine starts a batch of its own.
    EXPECT_GE(executed.size(), 9u);
    EXPECT_EQ(executed[0].instructions[0].opcode, HD3DOP_STATERENDER);
    for (size_t i = 0; i < executed.size(); i++) {
        EXPECT_LE(executed[i].data.vertexCount, 34u) << i;
        if (i > 0) {
            // The device keeps its states from one batch to the next, so later batches start
            // straight with their vertices.
            EXPECT_EQ(executed[i].instructions[0].opcode, HD3DOP_PROCESSVERTICES) << "states only in the first batch";
        }
    }
    EXPECT_TRUE(TakePicture().pixels == whole.pixels) << "the same picture as in one batch";
    // The clip maximum is exclusive, so column 100 is the first one outside.
    EXPECT_EQ(At(100, 50), BACKGROUND) << "nothing past the clip rectangle";
}

TEST_P(FrameTest, AcrossFramesTheTextureDrawnLeastRecentlyIsEvicted)
{
    ASSERT_EQ(SelectHardware(), 1);
    std::vector<TextureType*> t = {Texture(true), Texture(true), Texture(true), Texture(true)};
    u32 total = 0, free = 0;
    HostGetAvailableVidMem(display.object, HDDSCAPS_TEXTURE, &total, &free);
    // Allows what is already in use plus room for three textures of 32 * 32 * 2 = 2048 bytes, so a
    // fourth has to push one out.
    HostSetVideoMemory(total - free + 3 * 32 * 32 * 2);
    auto frame = [&](std::vector<int> used) {
        // Stepped by hand so that each call counts as a new frame when the cache looks for the
        // texture drawn least recently.
        framecount++;
        resetFaceQueue(0, 0, 486, 480);
        for (size_t i = 0; i < used.size(); i++)
            Queue(
                Face({Vx((i16)(i * 40), 0, 0, 0), Vx((i16)(i * 40 + 30), 0, 31, 0), Vx((i16)(i * 40 + 30), 30, 31, 31)},
                     RASTER_TEXTURED, t[(size_t)used[i]]));
        return RenderToDevice();
    };
    ASSERT_EQ(frame({0, 1, 2}), 1);
    ASSERT_EQ(frame({1, 2, 1}), 1);
    // Texture 1 is drawn twice but counts once: 2 * 100 / 3 is cut to 66.
    EXPECT_EQ(vramCacheUse, 66) << "two distinct of three cached";
    // Textures 1 and 2 were drawn in the second frame and texture 0 only in the first, so 0 makes
    // way.
    ASSERT_EQ(frame({3}), 1);
    EXPECT_EQ(records[0].vramSurface, nullptr) << "drawn least recently";
    EXPECT_NE(records[1].vramSurface, nullptr);
    EXPECT_NE(records[3].vramSurface, nullptr);
    // Four in one frame with room for three: the fourth is drawn untextured.
    capture.reports.clear();
    ClearBackBuffer(BACKGROUND);
    ASSERT_EQ(frame({0, 1, 2, 3}), 1);
    EXPECT_NE(Logged().find("CacheVRAMTexture: ERROR - cache overflow\n"), std::string::npos);
    // The last batch belongs to the frame just drawn; those of earlier frames are still in the
    // list.
    BatchType batch = executed.back();
    std::vector<HostD3DStateType> states = batch.RenderStates();
    EXPECT_EQ(states.back().state, HD3DRS_TEXTUREHANDLE);
    EXPECT_EQ(states.back().value, 0u);
    // The fourth face spans x 120 to 150, and at x = 140 it reaches down to row 20, so row 5 is
    // inside.
    EXPECT_EQ(Pixel16(backBuffer, 3 * 40 + 20, 5), HostColourOf(backBuffer, 255, 255, 255))
        << "white: the vertex colour alone";
}

TEST_P(FrameTest, ATextureTwentyFourHighFillsItsFaceFromItsOwnRows)
{
    ASSERT_EQ(SelectHardware(), 1);
    TextureType* texture = Texture(true, 0, 24);
    resetFaceQueue(0, 0, 486, 480);
    Queue(Face({Vx(0, 0, 0, 0), Vx(32, 0, 32, 0), Vx(32, 24, 32, 24), Vx(0, 24, 0, 24)}, RASTER_TEXTURED, texture));
    ASSERT_EQ(RenderToDevice(), 1);
    // The surface is padded to 32 rows, but the cache counts only the 24 in use: 1536 bytes
    // instead of 2048.
    EXPECT_EQ(records[0].vramSurface->height, 32);
    EXPECT_EQ(vramCacheBytes, 32 * 24 * 2);
    // The bottom row of the face shows the texture's last row, not the padding below it.
    TestTexture* source = textures[0];
    for (int x = 2; x < 30; x += 9) {
        // Works out the software colour of the same texel: the unshaded row of the 256-entry shade
        // table, at the index stored in texture row 23.
        u16 expected = source->shades[SHADE_UNSHADED * 256 + source->texels[(size_t)(23 * 32 + x)]];
        u16 got = At(x, 23);
        // Compares the lowest five bits, which hold blue in both layouts, and allows two steps of
        // difference.
        EXPECT_NEAR(got & 31, expected & 31, 2) << x;
        EXPECT_NE(got, BACKGROUND) << x;
    }
}

TEST_P(FrameTest, FailuresInTheSceneEndItAndAreLogged)
{
    ASSERT_EQ(SelectHardware(), 1);
    resetFaceQueue(0, 0, 486, 480);
    // This one face serves every frame below. Without it the queue would be empty, no scene would
    // begin and the forced failures would not be reached.
    Queue(Face({Vx(10, 10), Vx(50, 10), Vx(50, 40)}, 0, nullptr, 0x1F));
    HostSetExecuteLockBusy(3);
    EXPECT_EQ(RenderToDevice(), 1) << "a busy buffer is waited for";
    // The test opens a scene of its own, so the one RenderToDevice tries to begin is refused. It
    // is closed again before the next check.
    HostBeginScene(d3dDevice);
    capture.reports.clear();
    EXPECT_EQ(RenderToDevice(), 0);
    EXPECT_EQ(Logged().rfind("RenderToDevice: BeginScene failure '", 0), 0u) << Logged();
    HostEndScene(d3dDevice);
    HostExecuteBufferDescType desc = {};
    // Here the test keeps the buffer locked, which is reported as an error, unlike the busy state
    // that is waited out above.
    HostLockExecuteBuffer(d3dExecuteBuffer, &desc);
    capture.reports.clear();
    EXPECT_EQ(RenderToDevice(), 0);
    EXPECT_EQ(Logged().rfind("RenderToDevice: Execute buffer lock failure '", 0), 0u) << Logged();
    HostUnlockExecuteBuffer(d3dExecuteBuffer);
    // Success also shows that the failed lock closed its scene, because a scene left open would
    // make BeginScene fail.
    EXPECT_EQ(RenderToDevice(), 1) << "the next frame begins a new scene";
}

} // namespace
