/*
 * Exercises the raster library's face queue: setup and shutdown, the tests a face must pass, the
 * drawing order, the store's limit and the link check. The library is global state, so a test sets
 * it up, gives the queue a rectangle, submits faces and shuts it down, by hand or through the
 * fixture. The queue is a ring whose head is the store's first record, and an accepted face lands
 * in the record that getNextFace named beforehand. Many tests therefore fetch that pointer before
 * queueing and compare it later with the drawing order.
 */
#include "host/debugout.h"
#include "session/globals.h"
#include "host/files.h"
#include "platform/debug.h"
#include "platform/random.h"
#include "render/raster/pelvane.h"
#include "render/raster/rasterlib.h"
#include "support/scratch.h"
#include "canvas.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace {

// Gives a test a fresh library of 16 records and a rectangle from (0, 0) to (100, 80); the
// coordinates in the cases below are chosen against those edges. Tests of setup itself use plain
// TEST and handle the library themselves.
struct FaceQueueTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(setupFaceQueue(16, RASTERLIB_16BIT, 0), 1);
        resetFaceQueue(0, 0, 100, 80);
    }
    // Without this the next setup would find the library still up and return 0, which fails the
    // assertion in SetUp.
    void TearDown() override { shutdownRasterLib(); }
    // A front-facing triangle with its top vertex at (x, y).
    static RasterFaceType Triangle(i16 x, i16 y, u16 key = 0)
    {
        // Going from the top to the lower left and then the lower right makes the face
        // front-facing; with the last two vertices swapped it would be back-facing.
        RasterFaceType face = MakeFace({Vertex(x, y), Vertex(x - 5, (i16)(y + 10)), Vertex(x + 5, (i16)(y + 10))});
        face.depthKey = key;
        return face;
    }
    static std::vector<RasterFaceType*> DrawingOrder()
    {
        std::vector<RasterFaceType*> order;
        // The head closes the ring and is not a face, so reaching it ends the walk. On an empty
        // queue getFirstFace returns the head itself and the result is empty.
        RasterFaceType* head = getFaceQueueBase();
        for (RasterFaceType* face = getFirstFace(); face != head; face = face->next)
            order.push_back(face);
        return order;
    }
};

TEST(RasterSetupTest, SetupLogsTheBannerAndASecondSetupChangesNothing)
{
    DebugCapture capture;
    ASSERT_EQ(setupFaceQueue(4000, RASTERLIB_16BIT, 0), 1);
    RasterFaceType* storage = getFaceQueueBase();
    // The second call asks for another size and other flags, yet returns 0 and leaves the store
    // and the flags as the first call made them. It still logs the banner, which is why the text
    // appears twice.
    EXPECT_EQ(setupFaceQueue(10, RASTERLIB_16BIT | RASTERLIB_555, 0), 0);
    EXPECT_EQ(capture.Joined(), "Pelvane.lib {revision 980108.1}\nPelvane.lib {revision 980108.1}\n");
    EXPECT_EQ(getFaceQueueBase(), storage);
    EXPECT_EQ(getRasterLibFlags(), (u32)RASTERLIB_16BIT);
    EXPECT_EQ(getFirstFace(), storage) << "a new library starts with an empty queue";
    shutdownRasterLib();
    EXPECT_EQ(getFaceQueueBase(), nullptr);
    EXPECT_EQ(setupFaceQueue(10, RASTERLIB_16BIT, 0), 1) << "shut down, it can be set up again";
    shutdownRasterLib();
}

TEST(RasterSetupTest, AFaceStoreThatCannotBeMadeFailsSetup)
{
    DebugCapture capture;
    // A request for zero records makes setup fail. The store pointers then read as null, and a
    // later queueFace has to refuse the face rather than write through them.
    EXPECT_EQ(setupFaceQueue(0, RASTERLIB_16BIT, 0), 0);
    EXPECT_NE(capture.Joined().find("raster.lib: Failed to allocate face queue\n"), std::string::npos);
    EXPECT_EQ(getFaceQueueBase(), nullptr);
    EXPECT_EQ(getNextFace(), nullptr);
    RasterFaceType face = MakeFace({Vertex(1, 1), Vertex(1, 5), Vertex(5, 5)});
    EXPECT_NE(queueFace(&face, FACEQUEUE_SORTED), FACEQUEUE_QUEUED);
}

TEST(RasterSetupTest, TheDitherTableComesFromTheVisualGeneratorNeverTheSimulations)
{
    // Setup draws random numbers for the table. The simulation's seed has to come out unchanged,
    // or its sequence would depend on whether the renderer had been set up.
    u32 gameSeed = randomSeed, visualSeed = visualRandomSeed;
    ASSERT_EQ(setupFaceQueue(4, RASTERLIB_16BIT, 0), 1);
    EXPECT_EQ(randomSeed, gameSeed);
    EXPECT_NE(visualRandomSeed, visualSeed);
    int set = 0;
    for (int i = 0; i < DITHER_TABLE_SIZE; i++) {
        ASSERT_LE(ditherTable[i], 1);
        set += ditherTable[i];
    }
    // About one entry in eight is expected to be 1. The exact count varies with the seed, so 1000
    // either way is allowed.
    EXPECT_GT(set, DITHER_TABLE_SIZE / 8 - 1000);
    EXPECT_LT(set, DITHER_TABLE_SIZE / 8 + 1000);
    shutdownRasterLib();
}

TEST_F(FaceQueueTest, ResultsComeInTheirOrderAndRejectedFacesChangeNothing)
{
    struct {
        const char* what;
        RasterFaceType face;
        int result;
    } cases[] = {
        {"flat in y", MakeFace({Vertex(10, 10), Vertex(20, 10), Vertex(30, 10)}), FACEQUEUE_NO_HEIGHT},
        // Back-facing as well: the position tests come first.
        {"wholly left", MakeFace({Vertex(-20, 10), Vertex(-1, 20), Vertex(-10, 20)}), FACEQUEUE_LEFT},
        {"wholly right", MakeFace({Vertex(110, 10), Vertex(101, 20), Vertex(120, 20)}), FACEQUEUE_RIGHT},
        {"wholly above", MakeFace({Vertex(10, -20), Vertex(5, -1), Vertex(15, -1)}), FACEQUEUE_ABOVE},
        {"wholly below", MakeFace({Vertex(10, 81), Vertex(5, 90), Vertex(15, 90)}), FACEQUEUE_BELOW},
        {"back-facing", MakeFace({Vertex(10, 10), Vertex(15, 20), Vertex(5, 20)}), FACEQUEUE_BACKFACING},
        {"five vertices", MakeFace({Vertex(10, 10), Vertex(5, 20), Vertex(15, 20)}), FACEQUEUE_BAD_FACE},
    };
    // MakeFace was given three vertices, so the count is overwritten afterwards to reach a value
    // that queueFace does not accept.
    cases[6].face.vertexCount = 5;
    u32 submitted = 0;
    for (auto& c : cases) {
        // A rejected face must not use up a record, so the same pointer has to come back after the
        // call; only the count of submitted faces moves on.
        RasterFaceType* next = getNextFace();
        EXPECT_EQ(queueFace(&c.face, FACEQUEUE_SORTED), c.result) << c.what;
        EXPECT_EQ(getNextFace(), next) << c.what;
        EXPECT_EQ(getFaceCount(), 0u) << c.what;
        EXPECT_EQ(getFacesSubmitted(), ++submitted) << c.what;
    }
    EXPECT_EQ(getFirstFace(), getFaceQueueBase());
}

TEST_F(FaceQueueTest, ExactlyOnTheRectangleStillCounts)
{
    // Touching an edge is neither outside nor crossing it.
    RasterFaceType touchingRight = MakeFace({Vertex(100, 10), Vertex(90, 20), Vertex(100, 20)});
    // The right limit is 100 and the largest x is 100, so the face is kept. The face refused as
    // wholly right in the test above has its smallest x at 101.
    EXPECT_EQ(queueFace(&touchingRight, FACEQUEUE_SORTED), FACEQUEUE_QUEUED);
    RasterFaceType touchingBottom = MakeFace({Vertex(10, 70), Vertex(5, 80), Vertex(15, 80)});
    EXPECT_EQ(queueFace(&touchingBottom, FACEQUEUE_SORTED), FACEQUEUE_QUEUED);
    // Wound like the back-facing case above, but accepted because of the two-sided flag.
    RasterFaceType twoSided = MakeFace({Vertex(10, 10), Vertex(15, 20), Vertex(5, 20)}, RASTER_TWOSIDED);
    EXPECT_EQ(queueFace(&twoSided, FACEQUEUE_SORTED), FACEQUEUE_QUEUED);
    EXPECT_EQ(getFaceCount(), 3u);
}

// The clip code is kept in the spare field of the second vertex, with a bit for an edge that is
// crossed; the face crossing all four gives 15. A vertex on an edge, such as x = 0, sets no bit
// but still costs the face its inside flag, so a code of 0 does not prove that a face is strictly
// inside.
TEST_F(FaceQueueTest, ClipCodesNameTheEdgesTheBoxCrossesAndInsideMeansStrictlyInside)
{
    struct {
        const char* what;
        RasterFaceType face;
        u16 clipCode;
        bool inside;
    } cases[] = {
        {"inside", MakeFace({Vertex(10, 10), Vertex(5, 20), Vertex(15, 20)}), 0, true},
        {"touching left", MakeFace({Vertex(10, 10), Vertex(0, 20), Vertex(15, 20)}), 0, false},
        {"touching top", MakeFace({Vertex(10, 0), Vertex(5, 20), Vertex(15, 20)}), 0, false},
        {"across left", MakeFace({Vertex(10, 10), Vertex(-1, 20), Vertex(15, 20)}), CLIP_LEFT, false},
        {"across right", MakeFace({Vertex(90, 10), Vertex(85, 20), Vertex(101, 20)}), CLIP_RIGHT, false},
        {"across top", MakeFace({Vertex(10, -3), Vertex(5, 20), Vertex(15, 20)}), CLIP_TOP, false},
        {"across bottom", MakeFace({Vertex(10, 70), Vertex(5, 81), Vertex(15, 81)}), CLIP_BOTTOM, false},
        {"across all", MakeFace({Vertex(50, -5), Vertex(-5, 40), Vertex(50, 85), Vertex(105, 40)}), 15, false},
    };
    for (auto& c : cases) {
        c.face.flags |= RASTER_INSIDE; // a stale flag is not kept
        // The results are read from the queue's own record, so its address is taken before the
        // call moves the free record on.
        RasterFaceType* record = getNextFace();
        ASSERT_EQ(queueFace(&c.face, FACEQUEUE_SORTED), FACEQUEUE_QUEUED) << c.what;
        EXPECT_EQ(record->vertices[1].spare, c.clipCode) << c.what;
        EXPECT_EQ((record->flags & RASTER_INSIDE) != 0, c.inside) << c.what;
    }
}

TEST_F(FaceQueueTest, LinesAreQueuedWithoutTestsAndTheirClipCodeComesFromZeroExtremes)
{
    // With the left and top limits at 10, a coordinate of 0 lies outside both, so extremes of zero
    // give the left and top bits. A triangle wholly out there would be refused; a face of one or
    // two vertices is queued all the same.
    resetFaceQueue(10, 10, 100, 80);
    RasterFaceType line = MakeFace({Vertex(-50, -50), Vertex(-60, -50)});
    RasterFaceType* record = getNextFace();
    EXPECT_EQ(queueFace(&line, FACEQUEUE_SORTED), FACEQUEUE_QUEUED);
    EXPECT_EQ(record->vertices[1].spare, CLIP_LEFT | CLIP_TOP);
    RasterFaceType point = MakeFace({Vertex(-50, -50)});
    EXPECT_EQ(queueFace(&point, FACEQUEUE_SORTED), FACEQUEUE_QUEUED);
    EXPECT_EQ(getFaceCount(), 2u);
}

TEST_F(FaceQueueTest, SortedFacesAreDrawnInAscendingKeysAndEqualKeysInTheOrderQueued)
{
    RasterFaceType faces[] = {Triangle(10, 10, 5), Triangle(20, 10, 3), Triangle(30, 10, 5), Triangle(40, 10, 4)};
    std::vector<RasterFaceType*> records;
    for (RasterFaceType& face : faces) {
        records.push_back(getNextFace());
        ASSERT_EQ(queueFace(&face, FACEQUEUE_SORTED), FACEQUEUE_QUEUED);
    }
    // Keys 5, 3, 5, 4 come out as 3, 4, 5, 5. The two fives keep their order of arrival, so a new
    // face goes behind those with an equal key.
    std::vector<RasterFaceType*> expected = {records[1], records[3], records[0], records[2]};
    EXPECT_EQ(DrawingOrder(), expected);
    // The last face's next is the head, so this also checks that the head's back link names the
    // last face.
    for (RasterFaceType* face : DrawingOrder())
        EXPECT_EQ(face->next->prev, face);
}

TEST_F(FaceQueueTest, AppendedFacesGoLastWithTheHighestKey)
{
    RasterFaceType first = Triangle(10, 10, 9), appended = Triangle(20, 10, 2), later = Triangle(30, 10, 0xFFFF),
                   low = Triangle(40, 10, 1);
    std::vector<RasterFaceType*> records;
    // Mode 1 sorts by key and mode 0 appends. The appended face's own key 2 is replaced by 0xFFFF,
    // so the later face with that key lands behind it, while key 1 still goes to the front.
    for (auto [face, mode] : {std::pair{&first, 1}, {&appended, 0}, {&later, 1}, {&low, 1}}) {
        records.push_back(getNextFace());
        ASSERT_EQ(queueFace(face, mode), FACEQUEUE_QUEUED);
    }
    EXPECT_EQ(records[1]->depthKey, 0xFFFF);
    std::vector<RasterFaceType*> expected = {records[3], records[0], records[1], records[2]};
    EXPECT_EQ(DrawingOrder(), expected);
}

TEST_F(FaceQueueTest, TheAfterLastModeTakesTheNextKey)
{
    // After the farthest key the next one stays the farthest, never wraps.
    for (u16 key : {(u16)7, (u16)0xFFFF}) {
        resetFaceQueue(0, 0, 100, 80);
        // The second face's key of 100 is ignored: it takes the last key plus one, so 7 gives 8.
        // From 0xFFFF a plain increment would give 0 and send the face to the front of the order.
        RasterFaceType keyed = Triangle(10, 10, key), after = Triangle(20, 10, 100);
        ASSERT_EQ(queueFace(&keyed, FACEQUEUE_SORTED), FACEQUEUE_QUEUED);
        RasterFaceType* record = getNextFace();
        ASSERT_EQ(queueFace(&after, FACEQUEUE_AFTER_LAST), FACEQUEUE_QUEUED);
        EXPECT_EQ(record->depthKey, key == 7 ? 8 : 0xFFFF);
        EXPECT_EQ(DrawingOrder().back(), record) << key;
    }
}

TEST_F(FaceQueueTest, AFullStoreRefusesFacesAndIsNeverWrittenPast)
{
    // 16 records: the head and 15 faces.
    for (int i = 0; i < 15; i++) {
        // The face is built directly in the free record and then passed to queueFace, so source
        // and destination are the same record.
        RasterFaceType* face = getNextFace();
        *face = Triangle(10, 10, (u16)i);
        ASSERT_EQ(queueFace(face, FACEQUEUE_SORTED), FACEQUEUE_QUEUED) << i;
    }
    // Even when the store is full, getNextFace returns a record that can be written. A caller may
    // thus build its face first and learn from queueFace that there is no room.
    RasterFaceType* spare = getNextFace();
    ASSERT_NE(spare, nullptr);
    *spare = Triangle(10, 10, 1);
    EXPECT_EQ(queueFace(spare, FACEQUEUE_SORTED), FACEQUEUE_FULL);
    RasterFaceType outside = Triangle(10, 10, 1);
    EXPECT_EQ(queueFace(&outside, FACEQUEUE_SORTED), FACEQUEUE_FULL);
    EXPECT_EQ(getFaceCount(), 15u);
    // Refused faces count as submitted too: 15 taken and 2 refused make 17.
    EXPECT_EQ(getFacesSubmitted(), 17u);
    EXPECT_EQ(DrawingOrder().size(), 15u);
    resetFaceQueue(0, 0, 100, 80);
    // Record 0 is the head, so the first free record after a reset is record 1.
    EXPECT_EQ(getNextFace(), getFaceQueueBase() + 1);
    EXPECT_EQ(getFaceCount(), 0u);
    EXPECT_EQ(getFacesSubmitted(), 0u);
}

TEST_F(FaceQueueTest, ATexturedFaceWithoutUsableTexelsIsRefused)
{
    u8 texels[64] = {};
    // Each entry has one thing wrong: a null texel pointer, a 9 where the others have 3, or a 0
    // where the others have 8.
    TextureType textures[] = {
        {1, 3, 8, 0, nullptr, nullptr},
        {1, 9, 8, 0, texels, nullptr},
        {1, 3, 0, 0, texels, nullptr},
    };
    DebugCapture capture;
    RasterFaceType noTexture = MakeFace({Vertex(10, 10), Vertex(5, 20), Vertex(15, 20)}, RASTER_TEXTURED);
    EXPECT_EQ(queueFace(&noTexture, FACEQUEUE_SORTED), FACEQUEUE_BAD_FACE);
    for (TextureType& texture : textures) {
        RasterFaceType face = MakeFace({Vertex(10, 10), Vertex(5, 20), Vertex(15, 20)}, RASTER_TEXTURED, 0, 0,
                                       &texture);
        EXPECT_EQ(queueFace(&face, FACEQUEUE_SORTED), FACEQUEUE_BAD_FACE);
    }
    // One message comes from the face with no texture and three from the table, so a refusal logs
    // exactly once.
    EXPECT_EQ(capture.reports, std::vector<std::string>(4, "raster.lib: Possible texture problems\n"));
    EXPECT_EQ(getFaceCount(), 0u);
}

TEST_F(FaceQueueTest, InPlaceQueueingTakesOnlyTheNextFreeRecord)
{
    RasterFaceType* record = getNextFace();
    *record = Triangle(10, 10, 4);
    // The caller must have filled the very record that getNextFace names. A face held elsewhere is
    // refused even though the store has room.
    EXPECT_EQ(queueFaceInPlace(record, FACEQUEUE_SORTED), FACEQUEUE_QUEUED);
    RasterFaceType elsewhere = Triangle(10, 10, 2);
    EXPECT_EQ(queueFaceInPlace(&elsewhere, FACEQUEUE_SORTED), FACEQUEUE_BAD_FACE);
    RasterFaceType copied = Triangle(10, 10, 2);
    RasterFaceType* second = getNextFace();
    EXPECT_EQ(queueFace(&copied, FACEQUEUE_SORTED), FACEQUEUE_QUEUED);
    std::vector<RasterFaceType*> expected = {second, record};
    EXPECT_EQ(DrawingOrder(), expected);
}

// The code is the base-2 logarithm of the size times the bytes per texel: 32 gives 5 at one byte
// and 6 at two, as 64 is 2 to the 6th. Sizes other than the powers of two from 2 to 128 give 0.
TEST(TextureSizeCodeTest, PowersOfTwoUpTo128)
{
    struct {
        i32 size;
        int is16Bit;
        int code;
    } cases[] = {{2, 0, 1},  {4, 0, 2},   {8, 0, 3},   {16, 0, 4}, {32, 0, 5}, {64, 0, 6}, {128, 0, 7},
                 {32, 1, 6}, {128, 1, 8}, {256, 0, 0}, {1, 0, 0},  {0, 1, 0},  {48, 0, 0}, {-32, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(getTextureSizeCode(c.size, c.is16Bit), c.code) << c.size << " " << c.is16Bit;
}

// The stop the program starts with.
void (*const defaultFaceListBreak)() = faceListBreak;

// Global because faceListBreak is a plain function pointer, which cannot carry a test's own state.
int faceListBreaks;
void CountFaceListBreak()
{
    faceListBreaks++;
}

TEST_F(FaceQueueTest, TheFaceListCheckStopsAtALinkOutsideTheStore)
{
    ScratchFolder root;
    UseDataRoot(root);
    // Replacing the stop lets the test count the calls and carry on after the damage is found.
    faceListBreak = CountFaceListBreak;
    debugLog = 1;
    DebugCapture capture;
    for (int i = 0; i < 3; i++) {
        RasterFaceType face = Triangle(10, 10, (u16)i);
        ASSERT_EQ(queueFace(&face, FACEQUEUE_SORTED), FACEQUEUE_QUEUED);
    }
    CheckFaceList();
    EXPECT_EQ(faceListBreaks, 0);
    RasterFaceType stray = Triangle(10, 10);
    // Only the second face's back link is damaged; the next links still form a whole ring. The
    // check therefore has to look at prev as well, and here it meets a record on the stack.
    getFirstFace()->next->prev = &stray;
    CheckFaceList();
    EXPECT_EQ(faceListBreaks, 1);
    EXPECT_NE(capture.Joined().find("Face list integrity breakpoint\n"), std::string::npos);
}

// Run without a debugger, the check's default stop only logs: the damaged
// list ends nothing.
TEST_F(FaceQueueTest, WithoutADebuggerTheFaceListCheckOnlyLogs)
{
    ScratchFolder root;
    UseDataRoot(root);
    debugLog = 1;
    DebugCapture capture;
    RasterFaceType face = Triangle(10, 10);
    ASSERT_EQ(queueFace(&face, FACEQUEUE_SORTED), FACEQUEUE_QUEUED);
    // Two faces are needed so that the first one's next is a face and not the head.
    ASSERT_EQ(queueFace(&face, FACEQUEUE_SORTED), FACEQUEUE_QUEUED);
    RasterFaceType stray = Triangle(10, 10);
    getFirstFace()->next->prev = &stray;
    // With a debugger attached the default stop may do more than log, so the test fails here
    // before reaching it.
    ASSERT_EQ(HostDebuggerAttached(), 0);
    // The test above leaves its counting function installed, so the default is put back before the
    // check runs.
    faceListBreak = defaultFaceListBreak;
    CheckFaceList();
    EXPECT_NE(capture.Joined().find("Face list integrity breakpoint\n"), std::string::npos);
}

} // namespace
