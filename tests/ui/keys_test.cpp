#include "host/messages.h"
#include "ui/keys.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

enum : i32 { REPEAT = 1 << 30 };

struct KeysTest : ::testing::Test {
    void SetUp() override
    {
        ClearKeyStates();
        ClearKeyBuffer();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(KeysTest, KeyStatesFollowTheMessagesAndThePolls)
{
    struct Step {
        u32 message;
        i32 lParam;
        bool consume; // a poll that acts once per press runs after the message
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        u8 state;
    } cases[] = {
        {"a press waits for its poll", {{HMSG_KEYDOWN, 0, false}}, KEY_PRESSED},
        {"the poll consumes it", {{HMSG_KEYDOWN, 0, true}}, KEY_HELD},
        {"auto-repeat stays held", {{HMSG_KEYDOWN, 0, true}, {HMSG_KEYDOWN, REPEAT, false}}, KEY_HELD},
        {"auto-repeat before the poll is no new press",
         {{HMSG_KEYDOWN, 0, false}, {HMSG_KEYDOWN, REPEAT, false}},
         KEY_HELD},
        {"two presses before a poll count once", {{HMSG_KEYDOWN, 0, false}, {HMSG_KEYDOWN, 0, false}}, KEY_HELD},
        {"a release", {{HMSG_KEYDOWN, 0, true}, {HMSG_KEYUP, REPEAT, false}}, KEY_UP},
        {"a press after a release",
         {{HMSG_KEYDOWN, 0, true}, {HMSG_KEYUP, REPEAT, false}, {HMSG_KEYDOWN, 0, false}},
         KEY_PRESSED},
    };
    for (const Case& c : cases) {
        ClearKeyStates();
        for (const Step& step : c.steps) {
            EXPECT_EQ(UpdateKeyState(step.message, 'G', step.lParam), 1) << c.what;
            if (step.consume && keyState['G'] == KEY_PRESSED)
                keyState['G'] = KEY_HELD;
        }
        EXPECT_EQ(keyState['G'], c.state) << c.what;
    }
}

TEST_F(KeysTest, OtherMessagesAndAltKeysAreNotKeyMessages)
{
    for (u32 message : {(u32)HMSG_SYSKEYDOWN, (u32)HMSG_SYSKEYUP, (u32)HMSG_CHAR, (u32)HMSG_MOUSEMOVE})
        EXPECT_EQ(UpdateKeyState(message, 'G', 0), 0) << message;
    EXPECT_EQ(keyState['G'], KEY_UP);
}

TEST_F(KeysTest, TheRingKeepsTheFirst32CharactersInOrder)
{
    std::string typed;
    for (int i = 0; i < 33; i++)
        PushKey((u32)('A' + i % 26));
    EXPECT_EQ(keyRing.count, KEY_RING_SIZE);
    for (char c; (c = PopKey()) != 0;)
        typed += c;
    EXPECT_EQ(typed, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF");
    EXPECT_EQ(keyRing.readIndex, 0) << "the read index went round once";
    EXPECT_EQ(keyRing.count, 0);
}

TEST_F(KeysTest, AnEmptyRingGivesZeroAndKeepsItsIndices)
{
    PushKey('x');
    EXPECT_EQ(PopKey(), 'x');
    EXPECT_EQ(PopKey(), 0);
    EXPECT_EQ(keyRing.readIndex, 1);
    EXPECT_EQ(keyRing.writeIndex, 1);
    PushKey('y');
    ClearKeyBuffer();
    EXPECT_EQ(PopKey(), 0);
    EXPECT_EQ(keyRing.writeIndex, 0);
}

} // namespace
