/*
 * Exercises the host's message queue and window procedures, the mouse pointer, and the dialog and
 * code page helpers. The fixture creates a window whose procedure records each message and hands
 * it on to the default handling; tests post messages or push SDL events, then either peek at them
 * one by one or let Drain translate and dispatch them. Creating the window already delivers one
 * activation message, so recorded lists start with it. TearDown shuts the message layer down, so
 * that each test begins with its own window.
 */
#include "host/codepage.h"
#include "host/dialogs.h"
#include "host/debugout.h"
#include "host/display.h"
#include "host/messages.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Seen {
    u32 message, wParam;
};
// The window procedure is a plain function with no context argument, so its record has to be
// global. SetUp empties it before creating the window, which keeps the activation message in the
// list.
std::vector<Seen> seen;

i32 RecordingProc(HostWindowType* window, u32 message, u32 wParam, i32 lParam)
{
    // Recorded before the default handling runs, because that may bring further messages to this
    // procedure. The list then shows a cause ahead of its effects.
    seen.push_back({message, wParam});
    return HostDefWindowProc(window, message, wParam, lParam);
}

struct MessagesTest : ::testing::Test {
    HostWindowType* window = nullptr;
    void SetUp() override
    {
        seen.clear();
        window = HostCreateWindow("test", 64, 48, RecordingProc);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { HostShutdownMessages(); }
    void Drain()
    {
        HostMessageType message;
        // Runs until the queue is empty, so messages posted during translation or dispatch are
        // handled in the same call.
        while (HostPeekMessage(&message)) {
            HostTranslateMessage(&message);
            HostDispatchMessage(&message);
        }
    }
};

std::vector<u32> numbersSeen;

i32 NumberRecordingProc(HostWindowType* window, u32 message, u32 wParam, i32 lParam)
{
    // The number is read again after the nested dispatch below, which shows that the outer
    // message's number is put back once the inner one is done.
    numbersSeen.push_back(HostDispatchedMessageNumber());
    if (message == HMSG_CDNOTIFY) {
        // A message dispatched from within a dispatch, as a modal loop does.
        HostMessageType inner;
        if (HostPeekMessage(&inner))
            HostDispatchMessage(&inner);
        numbersSeen.push_back(HostDispatchedMessageNumber());
    }
    return HostDefWindowProc(window, message, wParam, lParam);
}

// Posted messages are numbered in order; the number is known while the
// message is dispatched, and 0 for one sent directly or made by hand.
TEST_F(MessagesTest, PostedMessagesAreNumberedAndTheDispatchedOneIsKnown)
{
    HostWindowType* numbered = HostCreateWindow("numbered", 64, 48, NumberRecordingProc);
    ASSERT_NE(numbered, nullptr);
    // Creating the window may already have called the procedure, so those entries are dropped. The
    // expected numbers are counted from the value before the posts, not from zero.
    numbersSeen.clear();
    u32 before = HostPostedMessageCount();
    HostPostMessage(numbered, HMSG_CDNOTIFY, 0, 0);
    HostPostMessage(numbered, HMSG_KEYDOWN, 'A', 0);
    HostPostMessage(numbered, HMSG_KEYUP, 'A', 0);
    EXPECT_EQ(HostPostedMessageCount(), before + 3);
    Drain();
    // The outer one, the inner one, the outer one again after it, the last.
    EXPECT_EQ(numbersSeen, (std::vector<u32>{before + 1, before + 2, before + 1, before + 3}));
    EXPECT_EQ(HostDispatchedMessageNumber(), 0u);
    numbersSeen.clear();
    HostSendMessage(numbered, HMSG_KEYDOWN, 'B', 0);
    HostMessageType byHand = {numbered, HMSG_KEYDOWN, 'C', 0, 0, 0};
    HostDispatchMessage(&byHand);
    EXPECT_EQ(numbersSeen, (std::vector<u32>{0, 0}));
}

TEST_F(MessagesTest, ANewWindowIsActivatedAndMessagesArriveInOrder)
{
    // Activation reached the procedure during creation, before any message was peeked or
    // dispatched.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, (u32)HMSG_ACTIVATEAPP);
    EXPECT_EQ(seen[0].wParam, 1u);
    HostPostMessage(window, HMSG_KEYDOWN, 'A', 0);
    HostPostMessage(window, HMSG_CDNOTIFY, 1, 0);
    HostPostQuitMessage(3);
    HostMessageType message;
    ASSERT_TRUE(HostPeekMessage(&message));
    EXPECT_EQ(message.message, (u32)HMSG_KEYDOWN);
    ASSERT_TRUE(HostPeekMessage(&message));
    EXPECT_EQ(message.message, (u32)HMSG_CDNOTIFY);
    ASSERT_TRUE(HostPeekMessage(&message));
    EXPECT_EQ(message.message, (u32)HMSG_QUIT);
    // The quit message waits its turn behind those posted earlier and carries the exit code in
    // wParam.
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(HostPeekMessage(&message));
}

TEST_F(MessagesTest, AltF4BecomesACloseThatDestroysTheWindow)
{
    // One key starts the whole chain: the default handling turns Alt+F4 into a system command,
    // that into a close, and the close into the window's destruction. Each step passes through the
    // window's own procedure, where a program could stop it.
    HostPostMessage(window, HMSG_SYSKEYDOWN, VKEY_F4, 0);
    Drain();
    std::vector<u32> messages;
    for (const Seen& s : seen)
        messages.push_back(s.message);
    EXPECT_EQ(messages,
              (std::vector<u32>{HMSG_ACTIVATEAPP, HMSG_SYSKEYDOWN, HMSG_SYSCOMMAND, HMSG_CLOSE, HMSG_DESTROY}));
    // Messages for the destroyed window go nowhere.
    seen.clear();
    HostPostMessage(window, HMSG_PAINT, 0, 0);
    Drain();
    EXPECT_TRUE(seen.empty());
}

TEST_F(MessagesTest, KeysThatTypeACharacterAlsoPostIt)
{
    HostPostMessage(window, HMSG_KEYDOWN, VKEY_RETURN, 1);
    HostPostMessage(window, HMSG_KEYDOWN, 'Q', 1);
    Drain();
    // The four are the activation, both key presses and one character. The character is posted
    // when Return is translated, so it queues up behind Q, which was already waiting; Q itself
    // yields none.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].message, (u32)HMSG_KEYDOWN);
    EXPECT_EQ(seen[3].message, (u32)HMSG_CHAR);
    EXPECT_EQ(seen[3].wParam, (u32)'\r');
}

TEST_F(MessagesTest, AcceleratorsSendTheirCommand)
{
    const HostAcceleratorType table[] = {{0, VKEY_F1 + 1, 40001}, {0, 'W', 40006}};
    HostMessageType key = {window, HMSG_KEYDOWN, 'W', 0, 0, 0};
    // The command is sent straight to the window procedure, so it is in the list without a Drain.
    // A result of 1 means the key was used up, and 0 that it matched no entry.
    EXPECT_EQ(HostTranslateAccelerator(window, table, 2, &key), 1);
    ASSERT_EQ(seen.back().message, (u32)HMSG_COMMAND);
    EXPECT_EQ(seen.back().wParam, 40006u);
    key.wParam = 'X';
    EXPECT_EQ(HostTranslateAccelerator(window, table, 2, &key), 0);
}

TEST_F(MessagesTest, WaitingReturnsWhenAnotherThreadPosts)
{
    // The post may come before the wait starts or during it, and the wait has to end in both
    // cases. A post that comes first must not be missed.
    std::thread poster([this] { HostPostMessage(window, HMSG_TIMER, 7, 0); });
    HostWaitMessage();
    // Joined ahead of the first ASSERT, which returns from the test on failure: destroying a
    // thread that is still joinable ends the whole program.
    poster.join();
    HostMessageType message;
    ASSERT_TRUE(HostPeekMessage(&message));
    EXPECT_EQ(message.message, (u32)HMSG_TIMER);
}

TEST_F(MessagesTest, WaitingForATimeEndsWithAMessageOrWhenTheTimeIsUp)
{
    auto start = std::chrono::steady_clock::now();
    // The result 0 means the time ran out. This also needs an empty queue, so creating the window
    // must leave nothing waiting.
    EXPECT_EQ(HostWaitMessageFor(30), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    std::thread poster([this] { HostPostMessage(window, HMSG_TIMER, 8, 0); });
    // Ten minutes is far longer than the post can take, so the result 1 comes from the message; a
    // missed wake-up would show as a test that hangs.
    EXPECT_EQ(HostWaitMessageFor(600000), 1);
    poster.join();
    // Waiting does not take the message out, so even a wait of zero reports it until it is peeked.
    EXPECT_EQ(HostWaitMessageFor(0), 1) << "the message still waits";
    HostMessageType message;
    ASSERT_TRUE(HostPeekMessage(&message));
    EXPECT_EQ(message.wParam, 8u);
}

TEST(Dialogs, WithoutAWindowSystemTheDefaultButtonIsTakenAndTheTextLogged)
{
    // Static, so that the lambda can use it without a capture and still convert to the plain
    // function pointer the sink takes.
    static std::string logged;
    HostSetLogSink([](const char* text) { logged += text; });
    EXPECT_FALSE(HostHasWindowSystem());
    EXPECT_EQ(HostMessageBox(nullptr, "Disk full", "Kestrune", HMB_OK | HMB_ICONSTOP), HID_OK);
    // With nobody to ask, a yes/no box answers yes, so callers must be ready for that answer when
    // no window system is there.
    EXPECT_EQ(HostMessageBox(nullptr, "Quit?", "Kestrune", HMB_YESNO), HID_YES);
    EXPECT_EQ(logged, "[Kestrune] Disk full\n[Kestrune] Quit?\n");
    HostSetLogSink(nullptr);
}

TEST(CodePage, TextRoundTripsThroughUtf8)
{
    // The bytes 0x80 and 0x9C lie in the range where this code page differs from Latin-1, so they
    // need a lookup: 0x80 is U+20AC and takes three bytes in UTF-8. 0xE9 keeps its value as U+00E9
    // and takes two.
    const char cp1252[] = "Caf\xe9 \x80 \x9c\xdf";
    char utf8[64], back[64];
    HostCp1252ToUtf8(cp1252, utf8, sizeof(utf8));
    EXPECT_STREQ(utf8, "Caf\xc3\xa9 \xe2\x82\xac \xc5\x93\xc3\x9f");
    HostUtf8ToCp1252(utf8, back, sizeof(back));
    EXPECT_STREQ(back, cp1252);
    // What the code page cannot hold is dropped; short buffers stay terminated.
    HostUtf8ToCp1252("a\xe4\xb8\xad"
                     "b",
                     back, sizeof(back));
    // The three bytes of the character between a and b go as a whole. The literal is split because
    // b is a hex digit and would otherwise be read as part of the escape before it.
    EXPECT_STREQ(back, "ab");
    HostCp1252ToUtf8("\xe9\xe9\xe9", utf8, 4);
    // Each character needs two bytes. Two of them would fill all four and leave no room for the
    // terminator, so only one is written and none is cut in half.
    EXPECT_STREQ(utf8, "\xc3\xa9");
}

} // namespace

namespace {

// Puts the event into SDL's own queue, so a test that peeks afterwards also covers the translation
// from SDL events to messages. A clicks value of 2 is how SDL marks the second press of a double
// click.
void PushButton(u32 type, u8 button, u8 clicks, int x, int y)
{
    SDL_Event event = {};
    event.type = type;
    event.button.button = button;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

} // namespace

TEST_F(MessagesTest, AQuickSecondPressIsAPlainButtonDownAtItsPoint)
{
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 10, 20);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 10, 20);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 11, 21);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, 30, 40);
    const u32 expected[] = {HMSG_LBUTTONDOWN, HMSG_LBUTTONUP, HMSG_LBUTTONDOWN, HMSG_RBUTTONDOWN};
    for (u32 message : expected) {
        HostMessageType got;
        ASSERT_TRUE(HostPeekMessage(&got));
        EXPECT_EQ(got.message, message);
    }
    // The position is that of the last press, since each button event moves the pointer to its own
    // point.
    i32 x = 0, y = 0;
    HostGetCursorPos(&x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
}

// A press beside the picture (in a border of the window, or held while
// the pointer is out of it) lands on the nearest edge of the screen.
TEST_F(MessagesTest, APointBesideThePictureIsTakenToItsNearestEdge)
{
    // A point is packed with y in the high 16 bits and x in the low ones. The screen is 640 by
    // 480, whatever the window's size, so x = 700 becomes 639, y = 500 becomes 479 and x = -3
    // becomes 0.
    struct {
        int x, y;
        u32 lParam;
    } const cases[] = {{30, 40, 40u << 16 | 30u}, {700, 20, 20u << 16 | 639u}, {-3, 500, 479u << 16 | 0u}};
    for (const auto& c : cases) {
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, c.x, c.y);
        HostMessageType got;
        ASSERT_TRUE(HostPeekMessage(&got));
        EXPECT_EQ(got.message, (u32)HMSG_LBUTTONDOWN);
        EXPECT_EQ((u32)got.lParam, c.lParam) << c.x << "," << c.y;
    }
}

TEST_F(MessagesTest, ThePointerFollowsPostedMouseMessagesAndCanBeSet)
{
    i32 x = -1, y = -1;
    // The pointer moves as soon as the message is posted; nothing here peeks at it or dispatches
    // it.
    HostPostMessage(window, HMSG_MOUSEMOVE, 0, (i32)(123u << 16 | 456u));
    HostGetCursorPos(&x, &y);
    EXPECT_EQ(x, 456);
    EXPECT_EQ(y, 123);
    HostPostMessage(window, HMSG_KEYDOWN, 'A', (i32)(7u << 16 | 8u));
    HostGetCursorPos(&x, &y);
    EXPECT_EQ(x, 456) << "a key message carries no point";
    HostSetCursorPos(40, 30);
    HostGetCursorPos(&x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
}

// The rows of the game's mouse speed table, each one report's motion along
// one axis.
TEST(MouseSpeed, MotionBeyondEachThresholdIsDoubled)
{
    // The speed holds two thresholds and a level. Level 0 leaves motion alone, level 1 doubles it
    // beyond the first threshold, and level 2 doubles it once more beyond the second. With {4, 12,
    // 2}, 12 gives 24 and 13 gives 52. The size must exceed a threshold, not just reach it, and
    // the sign is kept. At level 1 the second threshold has no say: {6, 10, 1} turns 11 into 22.
    struct {
        i32 speed[3];
        i32 motion, moved;
    } const cases[] = {
        {{0, 0, 0}, 50, 50},  {{0, 0, 0}, -50, -50},  {{0, 0, 0}, 1, 1},      {{10, 0, 1}, 10, 10},
        {{10, 0, 1}, 11, 22}, {{10, 0, 1}, -11, -22}, {{10, 0, 1}, 100, 200}, {{4, 0, 1}, 4, 4},
        {{4, 0, 1}, 5, 10},   {{4, 12, 2}, 4, 4},     {{4, 12, 2}, 5, 10},    {{4, 12, 2}, 12, 24},
        {{4, 12, 2}, 13, 52}, {{4, 12, 2}, -13, -52}, {{4, 4, 2}, 4, 4},      {{4, 4, 2}, 5, 20},
        {{4, 4, 2}, 0, 0},    {{6, 10, 1}, 7, 14},    {{6, 10, 1}, 11, 22},   {{4, 4, 2}, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostAccelerateMotion(c.motion, c.speed), c.moved)
            << c.speed[0] << "," << c.speed[1] << "," << c.speed[2] << ": " << c.motion;
}

TEST_F(MessagesTest, TheMousesOwnMotionMovesThePointerByTheSpeedPerAxis)
{
    const i32 fast[3] = {4, 12, 2};
    HostSetMouseSpeed(fast);
    HostPostMessage(window, HMSG_MOUSEMOVE, 0, (i32)(100u << 16 | 100u));
    // Each step starts where the one before ended, the first from 100,100. There 13 is beyond 12
    // and counts as 52, giving 152, while 3 stays 3, giving 103. Next -5 counts as -10 and -20 as
    // -80, giving 142 and 23.
    struct {
        i32 dx, dy;
        i32 x, y;
    } const steps[] = {
        {13, 3, 152, 103},  // each axis is tested by itself
        {-5, -20, 142, 23}, // the mouse's motion, not the distance, is scaled
        {-200, 0, 0, 23},   // the pointer stops at the screen's edges
        {700, 900, 639, 479},
    };
    for (const auto& step : steps) {
        HostMovePointerBy(step.dx, step.dy);
        i32 x = -1, y = -1;
        HostGetCursorPos(&x, &y);
        EXPECT_EQ(x, step.x) << step.dx << "," << step.dy;
        EXPECT_EQ(y, step.y) << step.dx << "," << step.dy;
        HostMessageType last = {}, got;
        // More than one move can be waiting; at the first step the one posted above still is. The
        // queue is emptied and only the newest message has to match the pointer.
        while (HostPeekMessage(&got))
            last = got;
        EXPECT_EQ(last.message, (u32)HMSG_MOUSEMOVE);
        EXPECT_EQ(last.lParam, (i32)((u32)step.y << 16 | (u32)step.x));
    }
    // Confined, it stays in the rectangle.
    const HostRectType bar = {600, 100, 610, 300};
    HostClipCursor(&bar);
    // The motion counts as -120 and -1200, far past the left and top sides, so the pointer ends in
    // that corner of the rectangle.
    HostMovePointerBy(-30, -300);
    i32 x = -1, y = -1;
    HostGetCursorPos(&x, &y);
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 100);
    // Null lifts the confinement, which is held by the host layer and not by this test.
    HostClipCursor(nullptr);
}
