// The collision-test loop fed with key messages: the square it draws, how
// the arrow keys steer its unit and how Escape starts and ends it.
#include "spots_fixture.h"

#include "host/messages.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "support/testsurface.h"
#include "world/collidetest.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Keys go in as posted messages and results come out of test.unit and of frontBuffer, so a test
// sees what a pass shows and not what it has drawn but kept back.
struct CollisionLoopTest : SpotTest {
    TestDisplay display;
    CollisionTestType test{};

    void SetUp() override
    {
        SpotTest::SetUp();
        // The message queue has to exist before a test posts its first key, and TearDown shuts it
        // down before the base fixture goes.
        ASSERT_EQ(HostInitMessages(), 1);
        SetRow(COLLISION_TEST_TYPE, CATEGORY_GROUND, &tankModel, MOVEMENT_HEAVY_GROUND);
        display.MakePrimaryPair(6);
        // Both are globals that outlive a test. One that changed the pixel format or left the game
        // thread held would otherwise change the outcome of the next.
        rgb555 = 0;
        modalPanel = 0;
        BeginCollisionTest(&test);
    }
    void TearDown() override
    {
        rgb555 = 0;
        modalPanel = 0;
        HostShutdownMessages();
        SpotTest::TearDown();
    }
    static void Down(u32 key) { HostPostMessage(nullptr, HMSG_KEYDOWN, key, 0); }
    static void Up(u32 key) { HostPostMessage(nullptr, HMSG_KEYUP, key, 0); }
    // One pass with the key held, the key let go after it.
    int StepHolding(u32 key)
    {
        // The release is posted after the pass, so this pass finds the key down and the following
        // one finds it up.
        Down(key);
        int going = StepCollisionTest(&test);
        Up(key);
        return going;
    }
    // Reads the square's last pixel, on the corner opposite (0, 0), so a square drawn too small
    // fails as well as one in the wrong colour.
    static u16 Square() { return Pixel16(frontBuffer, COLLISION_SQUARE_SIZE - 1, COLLISION_SQUARE_SIZE - 1); }
};

TEST_F(CollisionLoopTest, TheSquareIsGreenWhileNothingIsInTheWayAndRedWhenSomethingIs)
{
    struct {
        i32 rgb555;
        bool blocked;
        // Full green is 63 << 5 = 0x07E0 with six green bits and 31 << 5 = 0x03E0 with five. Red
        // moves down a bit, from 31 << 11 = 0xF800 to 31 << 10 = 0x7C00.
        u16 colour;
    } const cases[] = {
        {0, false, 0x07E0},
        {0, true, 0xF800},
        {1, false, 0x03E0},
        {1, true, 0x7C00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "5:5:5 " << c.rgb555 << ", blocked " << c.blocked);
        // A new list drops the tank placed by the case before, or the third case would still be
        // blocked.
        FreeUnitList();
        ASSERT_EQ(InitUnitList(), 1);
        if (c.blocked)
            Place(SPOT_TANK, COLLISION_TEST_X, COLLISION_TEST_Y + 400);
        rgb555 = c.rgb555;
        // The marker value tells a cleared pixel from an untouched one: columns up to 485 must
        // turn 0 and column 486 must keep 0x1234.
        vbkFillSurface(backBuffer, 0x1234, 0, 0, 640, 480);
        EXPECT_EQ(StepCollisionTest(&test), 1);
        EXPECT_EQ(Square(), c.colour);
        EXPECT_EQ(Pixel16(frontBuffer, 0, 0), c.colour);
        EXPECT_EQ(Pixel16(frontBuffer, COLLISION_SQUARE_SIZE, 0), 0) << "the play area beside it is cleared";
        EXPECT_EQ(Pixel16(frontBuffer, 485, 479), 0);
        EXPECT_EQ(Pixel16(frontBuffer, 486, 0), 0x1234) << "the sidebar is left alone";
    }
}

TEST_F(CollisionLoopTest, TheTestUnitStartsAtItsPointFacingHeadingZero)
{
    // SetUp has already started the test once, so the fields are spoiled first to show that the
    // second start writes them itself.
    test.unit.x = test.unit.heading = 77;
    BeginCollisionTest(&test);
    EXPECT_EQ(test.unit.type, COLLISION_TEST_TYPE);
    EXPECT_EQ(test.unit.x, 14000);
    EXPECT_EQ(test.unit.y, 10000);
    EXPECT_EQ(test.unit.heading, 0);
}

TEST_F(CollisionLoopTest, TheArrowKeysTurnAndMoveTheUnitAlongItsBearing)
{
    struct {
        const char* what;
        i32 heading;
        u32 key;
        // A full turn is 1440 and a pass turns by 4, so 0 - 4 wraps to 1436 and 1438 + 4 to 2. A
        // pass moves 32 units; at heading 180, an eighth of a turn, that is 22.6 on both axes, cut
        // to 22.
        i32 heading2, dx, dy;
    } const cases[] = {
        {"left turns up", 0, VKEY_LEFT, 4, 0, 0},
        {"right turns down, round past 0", 0, VKEY_RIGHT, 1436, 0, 0},
        {"left turns round past a full turn", 1438, VKEY_LEFT, 2, 0, 0},
        {"up at heading 0 goes +y", 0, VKEY_UP, 0, 0, 32},
        {"down at heading 0 goes -y", 0, VKEY_DOWN, 0, 0, -32},
        {"up at heading 360 goes +x", 360, VKEY_UP, 360, 32, 0},
        {"up at heading 720 goes -y", 720, VKEY_UP, 720, 0, -32},
        {"up at heading 1080 goes -x", 1080, VKEY_UP, 1080, -32, 0},
        {"up at heading 180 goes along the diagonal", 180, VKEY_UP, 180, 22, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BeginCollisionTest(&test);
        test.unit.heading = c.heading;
        EXPECT_EQ(StepHolding(c.key), 1);
        EXPECT_EQ(test.unit.heading, c.heading2);
        EXPECT_EQ(test.unit.x, COLLISION_TEST_X + c.dx);
        EXPECT_EQ(test.unit.y, COLLISION_TEST_Y + c.dy);
    }
    // The last key's release is still to be taken up here, so a key that stuck would show as a
    // move.
    BeginCollisionTest(&test);
    StepCollisionTest(&test);
    EXPECT_EQ(test.unit.x, COLLISION_TEST_X) << "no key held, no move";
    EXPECT_EQ(test.unit.heading, 0);
}

TEST_F(CollisionLoopTest, DrivingUpToAUnitTurnsTheSquareRedAndBackingOffGreen)
{
    // The two boxes (y -300..300 each) are 100 apart at the start.
    Place(SPOT_TANK, COLLISION_TEST_X, COLLISION_TEST_Y + 700);
    StepCollisionTest(&test);
    EXPECT_EQ(Square(), 0x07E0);
    Down(VKEY_UP);
    // Four passes of 32 units make 128, which closes the gap of 100 and goes 28 further. One pass
    // back leaves 96, 4 short of touching. After both drives a pass without a key draws the
    // position reached.
    for (int pass = 0; pass < 4; pass++)
        StepCollisionTest(&test);
    Up(VKEY_UP);
    EXPECT_EQ(test.unit.y, COLLISION_TEST_Y + 128);
    StepCollisionTest(&test);
    EXPECT_EQ(Square(), 0xF800) << "28 units into the other box";
    Down(VKEY_DOWN);
    StepCollisionTest(&test);
    Up(VKEY_DOWN);
    StepCollisionTest(&test);
    EXPECT_EQ(Square(), 0x07E0);
}

TEST_F(CollisionLoopTest, EscapeEndsThePassAfterItsPictureWithoutAMove)
{
    // With both keys down Escape has to win: the pass returns 0 and the arrow key leaves y where
    // it was.
    Down(VKEY_ESCAPE);
    Down(VKEY_UP);
    EXPECT_EQ(StepCollisionTest(&test), 0);
    EXPECT_EQ(Square(), 0x07E0) << "the pass still drew";
    EXPECT_EQ(test.unit.y, COLLISION_TEST_Y);
}

TEST_F(CollisionLoopTest, TheLoopWaitsForEscapesReleaseHoldsTheGameThreadAndEndsAtTheNextPress)
{
    Down(VKEY_ESCAPE);
    std::atomic<bool> heldWhileEscapeDown{false};
    // RunCollisionTest blocks this thread, so the keys come from another. It waits for modalPanel
    // before the second press, so that press reaches a running loop; after 30 seconds it presses
    // anyway, so a loop that never sets modalPanel cannot hang the test.
    std::thread keys([&heldWhileEscapeDown] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        heldWhileEscapeDown = modalPanel != 0;
        Up(VKEY_ESCAPE);
        while (!modalPanel && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Down(VKEY_ESCAPE);
    });
    RunCollisionTest();
    keys.join();
    EXPECT_FALSE(heldWhileEscapeDown) << "no pass before Escape went up";
    EXPECT_EQ(modalPanel, 0) << "the game thread is let go";
    EXPECT_EQ(Square(), 0x07E0);
}

} // namespace
