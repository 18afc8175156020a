/*
 * Checks how models are posed frame by frame and how the walker types step through their animation
 * cycles. The pose tests write a small model to a file, load it through the object store, pose it
 * and read vertex heights back. The walker tests are tables: a unit in a given state, one call
 * with the game clock set by hand, and the state expected afterwards. The texture and weapon mount
 * callbacks are called directly on a hand-made unit. The code under test reads global clocks,
 * players and unit data, so a test must put back what it changes there.
 */
#include "session/gamemsg.h"
#include "game/gamethread.h"
#include "session/mode.h"
#include "session/players.h"
#include "objfixture.h"
#include "render/anim.h"
#include "render/objdraw.h"
#include "render/walker.h"
#include "world/walker.h"
#include "unitinfo/unitinfo.h"
#include "weapons/weapons.h"
#include "world/units.h"

#include <gtest/gtest.h>

namespace {

struct AnimTest : ObjectStoreTest {
    // The clocks, the texture frame and the computer flags are globals that outlive the fixture. A
    // walker test that sets players[2].aiControlled would otherwise change how requests are taken
    // in the tests after it.
    void TearDown() override
    {
        gframecount = 0;
        framecount = 0;
        objectTextureFrame = 0;
        for (PlayerType& player : players)
            player.aiControlled = 0;
        ObjectStoreTest::TearDown();
    }
    // A model of n vertices along x; frame f > 0 moves every vertex whose
    // index is a multiple of f by 100 f in y.
    QmtObjectType* LoadAnimated(const char* name, int n, int frames)
    {
        // The single polygon uses vertices 0 to 2, so n must be at least 3. The vertices lie 10
        // apart in x, which lets a test tell them apart by position.
        DemoModelType model;
        model.name = name;
        for (int i = 0; i < n; i++)
            model.vertices.push_back({i * 10, 0, 0});
        model.polygons.push_back({"none", 1, 2, 3, 0, 1, 1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}});
        SortAllPolygons(model);
        model.frames.push_back(RestFrame(model));
        for (int f = 1; f < frames; f++) {
            std::vector<DemoFrameRecordType> moved;
            // A frame after the first holds records only for the vertices it moves. Frame 2 of a
            // six-vertex model lists vertices 0, 2 and 4 at y = 200 and says nothing of 1, 3 and
            // 5.
            for (int i = 0; i < n; i += f)
                moved.push_back({(i16)i, (i16)(i * 10), (i16)(100 * f), 0});
            model.frames.push_back(moved);
        }
        WriteFile("data/anim.jpl", MakeJpl({model}));
        // A fatal assertion cannot be used in a function that returns a value, so a failed load is
        // only noted here. Callers therefore check the returned pointer before they use it.
        EXPECT_NE(LoadJPL("data\\anim.jpl", Resolve), nullptr);
        return qmtFindObject(name);
    }
    static i32 Y(const QmtObjectType* object, int i) { return object->vertices[i].y; }
};

TEST_F(AnimTest, FramesPoseTheVerticesAndBadNumbersAreClampedWithALogLine)
{
    QmtObjectType* object = LoadAnimated("door", 6, 3);
    ASSERT_NE(object, nullptr);
    // The rows run in order on one object, so each also shows that nothing is left of the pose
    // before it. Frame 1 puts vertex 1 at 100, and frame 2, which has no record for it, must bring
    // it back to 0. A number past the end takes the last frame, a negative one frame 0.
    struct {
        i32 frame;
        i32 y0, y1, y2;
        const char* logged;
    } cases[] = {
        {1, 100, 100, 100, nullptr},
        {2, 200, 0, 200, nullptr},
        {0, 0, 0, 0, nullptr}, // the rest pose comes back
        {3, 200, 0, 200, "ERROR: Invalid frame number on 'door' (3 of 3)\n"},
        {-1, 0, 0, 0, "ERROR: Invalid frame number on 'door' (-1 of 3)\n"},
    };
    for (const auto& c : cases) {
        DebugCapture capture;
        SetObjectAnimFrame(object, c.frame);
        EXPECT_EQ(Y(object, 0), c.y0) << c.frame;
        EXPECT_EQ(Y(object, 1), c.y1) << c.frame;
        EXPECT_EQ(Y(object, 2), c.y2) << c.frame;
        // A row without a message searches for "ERROR" and expects not to find it, so an
        // unexpected log line fails as well as a missing one.
        EXPECT_EQ(capture.Joined().find(c.logged ? c.logged : "ERROR") != std::string::npos, c.logged != nullptr)
            << capture.Joined();
    }
}

TEST_F(AnimTest, APoseForTheGameThreadIsACopyThatLeavesTheDrawnVerticesAlone)
{
    QmtObjectType* object = LoadAnimated("debris", 4, 2);
    ASSERT_NE(object, nullptr);
    SetObjectAnimFrame(object, 1);
    // The copy needs room for every vertex of the model, here four.
    QmtVertexType copy[4] = {};
    PoseObjectCopy(object, 0, copy);
    EXPECT_EQ(copy[0].y, 0);
    EXPECT_EQ(copy[3].x, 30);
    EXPECT_EQ(Y(object, 0), 100); // the window thread's pose stays
    // Now the other way round: the copy takes frame 1 while the object goes back to rest, so
    // neither pose may leak into the other.
    PoseObjectCopy(object, 1, copy);
    SetObjectAnimFrame(object, 0);
    EXPECT_EQ(copy[2].y, 100);
    EXPECT_EQ(Y(object, 2), 0);
}

// Builds a zeroed unit with only its animation state filled in, so animFrame starts at 0. Owner 1
// stands for a human player; tests that want a computer's walker pass 2 and set that player's
// aiControlled flag first.
UnitType Walker(u8 type, u8 seq, u8 count, u8 next, u8 owner = 1)
{
    UnitType unit = {};
    unit.type = type;
    unit.owner = owner;
    unit.animSeq = seq;
    unit.animCount = count;
    unit.animNext = next;
    return unit;
}

TEST_F(AnimTest, TheWalkerCyclesStepSwitchAndEndAsTheirTablesSay)
{
    players[2].aiControlled = 1;
    // Each row gives the state before, the value of gframecount and the state after one update.
    // The clock matters where a cycle runs slower than the game: type 49 firing stays at 51 on
    // frame 1 and moves to 52 on frame 2, while type 52 from 56 on moves only on every third
    // frame.
    struct {
        const char* what;
        UnitType unit;
        i32 frame;
        u8 seq, count, next, keyFrame;
    } cases[] = {
        {"49 walks a frame a game frame", Walker(49, WALKERANIM_WALK, 20, 0), 1, WALKERANIM_WALK, 21, 0, 0},
        {"49 fires every second frame, odd", Walker(49, WALKERANIM_FIRE, 51, WALKERANIM_FIRE, 2), 1, WALKERANIM_FIRE,
         51, WALKERANIM_FIRE, 0},
        {"49 fires every second frame, even", Walker(49, WALKERANIM_FIRE, 51, WALKERANIM_FIRE, 2), 2, WALKERANIM_FIRE,
         52, WALKERANIM_FIRE, 0},
        {"49 ends its walk at frame 51 into idle", Walker(49, WALKERANIM_WALK, 50, 0), 1, WALKERANIM_NONE, 0, 0, 0},
        {"a requested stop ends the cycle in the stop cycle, from its last frame",
         Walker(49, WALKERANIM_WALK, 50, WALKERANIM_STOP, 2), 1, WALKERANIM_STOP, 0, 0, 50},
        {"a player's walker turns to fire at once", Walker(49, WALKERANIM_WALK, 30, WALKERANIM_FIRE), 1,
         WALKERANIM_FIRE, 51, 0, 0},
        {"a computer's walker waits for the cycle's end", Walker(49, WALKERANIM_WALK, 30, WALKERANIM_FIRE, 2), 1,
         WALKERANIM_WALK, 31, WALKERANIM_FIRE, 0},
        {"an idle walker takes the request", Walker(49, WALKERANIM_NONE, 0, WALKERANIM_WALK, 2), 1, WALKERANIM_WALK, 20,
         0, 0},
        {"56 leaves idle with key frame 14", Walker(56, WALKERANIM_NONE, 1, WALKERANIM_WALK, 2), 1, WALKERANIM_WALK, 22,
         0, 14},
        {"52 lowers its guns out of firing", Walker(52, WALKERANIM_FIRE, 55, WALKERANIM_WALK, 2), 1, WALKERANIM_FIRE,
         54, WALKERANIM_WALK, 0},
        {"52 switches once its guns are down", Walker(52, WALKERANIM_FIRE, 53, WALKERANIM_WALK, 2), 1, WALKERANIM_WALK,
         22, 0, 0},
        {"52 raises its guns while firing", Walker(52, WALKERANIM_FIRE, 54, WALKERANIM_FIRE, 2), 1, WALKERANIM_FIRE, 55,
         WALKERANIM_FIRE, 0},
        {"52 past frame 56 fires every third frame", Walker(52, WALKERANIM_FIRE, 56, WALKERANIM_FIRE, 2), 1,
         WALKERANIM_FIRE, 56, WALKERANIM_FIRE, 0},
        {"52 past frame 56 on a third frame", Walker(52, WALKERANIM_FIRE, 56, WALKERANIM_FIRE, 2), 3, WALKERANIM_FIRE,
         57, WALKERANIM_FIRE, 0},
        {"a state byte out of the table counts as idle", Walker(50, 9, 50, 0, 2), 1, WALKERANIM_NONE, 50, 0, 0},
        {"other types are left alone", Walker(12, 7, 3, 4, 2), 1, 7, 3, 4, 0},
    };
    // The loop variable is not const because the update changes the unit held in the table itself.
    for (auto& c : cases) {
        gframecount = c.frame;
        UpdateWalkerAnim(&c.unit);
        EXPECT_EQ(c.unit.animSeq, c.seq) << c.what;
        EXPECT_EQ(c.unit.animCount, c.count) << c.what;
        EXPECT_EQ(c.unit.animNext, c.next) << c.what;
        EXPECT_EQ(c.unit.animFrame, c.keyFrame) << c.what;
    }
}

// Each cycle that ends into a stop leaves a key frame that the walker's
// model has (frame counts of the demo models mk1wkr, mk4wkr, mk3wkr, mk5wkr).
TEST_F(AnimTest, ACycleEndingInAStopKeepsAFrameOfTheModel)
{
    players[2].aiControlled = 1;
    // modelFrames is the number of frames in the model, so the highest valid key frame is one
    // less: 58 of 59 for type 49 firing, 70 of 71 for type 50 starting.
    struct {
        u8 type;
        i32 modelFrames;
        u8 seq, lastFrame, keyFrame;
    } cases[] = {
        {49, 59, WALKERANIM_FIRE, 58, 58}, {49, 59, WALKERANIM_WALK, 50, 50}, {49, 59, WALKERANIM_START, 19, 19},
        {50, 71, WALKERANIM_FIRE, 49, 49}, {50, 71, WALKERANIM_WALK, 29, 29}, {50, 71, WALKERANIM_START, 70, 70},
        {56, 61, WALKERANIM_FIRE, 60, 60}, {56, 61, WALKERANIM_WALK, 51, 51}, {52, 61, WALKERANIM_WALK, 51, 51},
        {52, 61, WALKERANIM_FIRE, 53, 52}, // lowering its guns first
    };
    for (const auto& c : cases) {
        UnitType unit = Walker(c.type, c.seq, c.lastFrame, WALKERANIM_STOP, 2);
        // Cycles that advance only every second or third game frame need several updates before
        // they end. Twelve frames leave room for that and also bound the loop, so a cycle that
        // does not end fails the check below instead of hanging the test.
        for (gframecount = 0; gframecount < 12 && unit.animSeq == c.seq; gframecount++)
            UpdateWalkerAnim(&unit);
        EXPECT_EQ((int)unit.animSeq, (int)WALKERANIM_STOP) << (int)c.type << " " << (int)c.seq;
        EXPECT_EQ((int)unit.animFrame, (int)c.keyFrame) << (int)c.type << " " << (int)c.seq;
        EXPECT_LT(unit.animFrame, c.modelFrames) << (int)c.type << " " << (int)c.seq;
    }
}

TEST_F(AnimTest, StopsAndStartsOfTheWalkers)
{
    // The two calls differ in when they act. RequestWalkerStop only notes the stop in animNext and
    // leaves the running cycle alone; it returns 0 for a walker already stopping and for a type
    // that is no walker. StopWalkerAnim switches at once: the old count 33 becomes the key frame,
    // the count takes the type's own start value (0, 50 or 14) and a pending request is dropped.
    // An idle walker is left as it is.
    struct {
        UnitType unit;
        i32 (*call)(UnitType*);
        i32 result;
        u8 seq, count, next, keyFrame;
    } cases[] = {
        {Walker(49, WALKERANIM_WALK, 33, 0), RequestWalkerStop, 1, WALKERANIM_WALK, 33, WALKERANIM_STOP, 0},
        {Walker(49, WALKERANIM_STOP, 3, 0), RequestWalkerStop, 0, WALKERANIM_STOP, 3, 0, 0},
        {Walker(12, WALKERANIM_WALK, 3, 0), RequestWalkerStop, 0, WALKERANIM_WALK, 3, 0, 0},
        {Walker(49, WALKERANIM_WALK, 33, 2), StopWalkerAnim, 1, WALKERANIM_STOP, 0, 0, 33},
        {Walker(50, WALKERANIM_FIRE, 40, 0), StopWalkerAnim, 1, WALKERANIM_STOP, 50, 0, 40},
        {Walker(52, WALKERANIM_WALK, 30, 0), StopWalkerAnim, 1, WALKERANIM_STOP, 14, 0, 30},
        {Walker(56, WALKERANIM_NONE, 1, 0), StopWalkerAnim, 0, WALKERANIM_NONE, 1, 0, 0},
    };
    for (auto& c : cases) {
        // The trace text is built before the call, so it names the cycle the unit started in.
        SCOPED_TRACE(testing::Message() << (int)c.unit.type << " " << (int)c.unit.animSeq);
        EXPECT_EQ(c.call(&c.unit), c.result);
        EXPECT_EQ(c.unit.animSeq, c.seq);
        EXPECT_EQ(c.unit.animCount, c.count);
        EXPECT_EQ(c.unit.animNext, c.next);
        EXPECT_EQ(c.unit.animFrame, c.keyFrame);
    }
    for (u8 type : {49, 50, 52, 56}) {
        // The unit starts with a running cycle, a pending request and a key frame, so a field that
        // the init forgets to reset shows up.
        UnitType unit = Walker(type, WALKERANIM_WALK, 9, WALKERANIM_FIRE);
        unit.animFrame = 5;
        InitWalkerAnim(&unit);
        // The first idle frame differs by type, and both the count and the key frame must take it.
        u8 first = type == 49 ? 0 : type == 50 ? 50 : type == 52 ? 13 : 1;
        EXPECT_EQ(unit.animSeq, WALKERANIM_NONE) << (int)type;
        EXPECT_EQ(unit.animCount, first) << (int)type;
        EXPECT_EQ(unit.animFrame, first) << (int)type;
        EXPECT_EQ(unit.animNext, 0) << (int)type;
    }
}

TEST_F(AnimTest, WalkerSpeedsComeFromTheTablesAndPastThemFromTheType)
{
    // 77 and 31 show that a speed came from the type and not from a table: type 50 reads 46 at
    // count 70, its last table entry, and 77 at count 71.
    unitInfo[UTYPE_MK4WKR].maxspeed = 77;
    unitInfo[UTYPE_MOLE].maxspeed = 31;
    struct {
        u8 type, count;
        i32 speed;
    } cases[] = {
        {50, 9, 63}, {50, 50, 10}, {50, 70, 46}, {50, 71, 77}, {49, 26, 63}, {49, 50, 54}, {49, 51, 0},
        {49, 80, 0}, {52, 21, 0},  {52, 22, 23}, {52, 51, 21}, {56, 14, 17}, {56, 51, 19}, {12, 3, 31},
    };
    // With the type's own speed at 0, type 49 past its table gives 0 at counts 51 and 80.
    unitInfo[UTYPE_MK1WKR].maxspeed = 0;
    for (const auto& c : cases) {
        UnitType unit = Walker(c.type, WALKERANIM_WALK, c.count, 0);
        EXPECT_EQ(GetWalkerSpeed(&unit), c.speed) << (int)c.type << " at " << (int)c.count;
    }
    // This fixture's TearDown does not touch unitInfo, so the speeds are cleared here.
    unitInfo[UTYPE_MK4WKR].maxspeed = unitInfo[UTYPE_MOLE].maxspeed = 0;
}

TEST_F(AnimTest, TheStopBlendRunsFromTheKeyFrameToTheStopPoseWithinItsFirst400Vertices)
{
    // 420 vertices put twenty past the blend's limit. Frame 1 lifts them all to y = 100, which is
    // the pose the blend starts from.
    QmtObjectType* object = LoadAnimated("walker", 420, 2);
    ASSERT_NE(object, nullptr);
    struct {
        u8 count;
        i32 y;
    } cases[] = {{0, 100}, {3, 100 - 300 / 7}, {7, 0}};
    // The blend takes seven steps from 100 down to 0. At count 3 the way covered is 300 / 7 = 42
    // in whole numbers, which leaves 58.
    for (const auto& c : cases) {
        UnitType unit = Walker(49, WALKERANIM_STOP, c.count, 0);
        unit.animFrame = 1;
        BlendWalkerFrames(object, &unit);
        EXPECT_EQ(Y(object, 0), c.y) << (int)c.count;
        EXPECT_EQ(Y(object, 399), c.y) << (int)c.count;
        EXPECT_EQ(Y(object, 400), 100) << "past the blend, the key frame stays";
        EXPECT_EQ(Y(object, 419), 100);
    }
}

TEST_F(AnimTest, TextureFrameCallbacksPickTheirFramesFromTheUnitAndTheClocks)
{
    gframecount = 9;
    framecount = 21;
    UnitType unit = {};
    unit.guid = 2;
    SelectCycledTextureFrame(&unit);
    // The unit is not landed, so the game clock counts: 9 + 2 is 11, & 3 gives 3, plus 8 is frame
    // 11. Once landed it follows framecount instead: 23 & 7 is frame 7. Adding the guid keeps
    // units from cycling in step.
    EXPECT_EQ(objectTextureFrame, ((9 + 2) & 3) + 8);
    unit.flags = UNIT_LANDED;
    SelectCycledTextureFrame(&unit);
    EXPECT_EQ(objectTextureFrame, (21 + 2) & 7);
    SelectWorkingTextureFrame(&unit);
    EXPECT_EQ(objectTextureFrame, 0);
    unit.savedAction = KRMSG_ORDER;
    SelectWorkingTextureFrame(&unit);
    // 9 >> 2 is 2, plus guid 2 is 4, & 3 is 0, so the frame is 1. The + 1 keeps frame 0 for a unit
    // without work.
    EXPECT_EQ(objectTextureFrame, (((9 >> 2) + 2) & 3) + 1);

    i32 lit = (((21 >> 1) + 2) & 3) + 1, working = (((9 >> 2) + 2) & 3) + 1;
    // A polygon is lit by its own bit of padBits: 54 lights on 0x20 alone, while 56 stays dark
    // with all lower bits set. 53 and 72 stay dark with all six bits set, so they lie outside the
    // range of lights.
    struct {
        i32 (*callback)(i32, UnitType*);
        i32 polygon;
        u8 padBits;
        i32 frame;
    } cases[] = {
        {SelectLightPolyFrame, 53, 0x3F, 0}, {SelectLightPolyFrame, 54, 0x20, lit},
        {SelectLightPolyFrame, 56, 0x1F, 0}, {SelectLightPolyFrame, 59, 4, lit},
        {SelectLightPolyFrame, 69, 1, lit},  {SelectLightPolyFrame, 71, 2, 0},
        {SelectLightPolyFrame, 72, 0x3F, 0}, {SelectLightOrWorkFrame, 0, 0, 0},
        {SelectLightOrWorkFrame, 2, 8, lit}, {SelectLightOrWorkFrame, 3, 8, working},
    };
    // The unit still carries the order set above, which the row that expects the working frame
    // depends on.
    for (const auto& c : cases) {
        unit.padBits = c.padBits;
        EXPECT_EQ(c.callback(c.polygon, &unit), c.frame) << c.polygon << " " << (int)c.padBits;
    }
}

TEST_F(AnimTest, WeaponMountsShowTheirRocketsOnlyWhileLoaded)
{
    WeaponSystemType system = {};
    system.reloadTime = 40; // A
    system.aimDelay = 20;   // B: shown from A + B - 3 (A >> 2) = 30 to A + B = 60
    unitInfo[UTYPE_MK3WKR].weaponSystems[2] = &system;
    UnitType unit = {};
    unit.type = UTYPE_MK3WKR;
    // A result of -1 hides the polygon. Both ends of the window count as loaded, so 30 and 60 show
    // while 29 and 61 do not. Polygons 71 and 84 are no rockets and show even at a reload of 99.
    struct {
        i32 polygon;
        u16 reload;
        i32 result;
    } cases[] = {
        {74, 30, 0}, {75, 60, 0}, {74, 29, -1}, {75, 61, -1}, {76, 0, 0}, // system 0 has none
        {71, 99, 0}, {84, 99, 0},
    };
    for (const auto& c : cases) {
        unit.reload[2] = c.reload;
        EXPECT_EQ(CheckWeaponMountPoly(c.polygon, &unit), c.result) << c.polygon << " " << c.reload;
    }
    // The table points at a local variable, so the pointer must go before the function returns.
    unitInfo[UTYPE_MK3WKR].weaponSystems[2] = nullptr;
}

} // namespace
