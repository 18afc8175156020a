// The chat entry bar, the alliance panel and the network status box, drawn
// into the back buffer in both pixel layouts.
#include "fixture.h"

#include "game/gamethread.h"
#include "platform/pfont.h"
#include "platform/vbk/vbksurface.h"
#include "support/demoroot.h"
#include "support/testsurface.h"

namespace {

enum : u16 { GREY = 0x1234 };

struct ChatBoxTest : InterfaceTest {
    TestDisplay display;
    void SetUp() override
    {
        InterfaceTest::SetUp();
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoFonts), 1);
        sidebarSmallFont = LoadPFont("qdata\\8x12.pfo");
        ASSERT_NE(sidebarSmallFont, nullptr);
        playerCount = 3;
        for (i32 p = 1; p < 3; p++) {
            displayPlayers[p].inGame = 1;
            CopyString(players[p].fullName, p == 1 ? "Ann Arbor" : "Bob Bishop", PLAYER_FULL_NAME_SIZE);
        }
        players[1].colour = 0xF800, players[2].colour = 0x07E0;
    }
    void TearDown() override
    {
        FreePFont(sidebarSmallFont);
        sidebarSmallFont = nullptr;
        CloseChatEntry();
        chatTarget = 0;
        gframecount = 0;
        rgb555 = 0;
        HostSetPixelFormat555(0);
        InterfaceTest::TearDown();
    }
    void MakeDisplay(int layout555)
    {
        HostSetPixelFormat555(layout555);
        rgb555 = layout555;
        display.MakePrimaryPair(6);
        vbkFillSurface(backBuffer, GREY, -1, 0, 0, 0);
    }
    static u16 At(i32 x, i32 y) { return Pixel16(backBuffer, x, y); }
    // The last row of the bar: the first row below it that is untouched, less one.
    static i32 BarBottom()
    {
        i32 y = 4;
        while (At(10, y + 1) != GREY)
            y++;
        return y;
    }
};

TEST_F(ChatBoxTest, TheBarIsSeventeenRowsToAllAndThirtyToOnePlayerShadedAlikeInBothLayouts)
{
    struct Case {
        i32 target, bottom, step;
    } cases[] = {{0, 20, 10}, {2, 33, 5}};
    for (int layout555 = 0; layout555 <= 1; layout555++) {
        MakeDisplay(layout555);
        for (const Case& c : cases) {
            vbkFillSurface(backBuffer, GREY, -1, 0, 0, 0);
            chatOpen = 1, chatTarget = c.target;
            ShowChatBox();
            EXPECT_EQ(BarBottom(), c.bottom) << c.target << " layout " << layout555;
            EXPECT_EQ(At(10, 4), 0);
            EXPECT_EQ(At(476, 4), 0);
            EXPECT_EQ(At(11, 5), 0xFFFF);
            EXPECT_EQ(At(11, 6), 0xFFFF);
            EXPECT_EQ(At(470, 6), 180 >> 3) << "first shaded row";
            EXPECT_EQ(At(470, 7), ((180 - c.step) & 0xF8) >> 3) << "second shaded row";
            EXPECT_EQ(At(477, 6), GREY) << "nothing right of the bar";
        }
    }
}

TEST_F(ChatBoxTest, TheTextShowsWithTheNameOfTheOnePlayerAndACaretThatBlinksByGameFrames)
{
    MakeDisplay(0);
    auto inked = [](i32 top, i32 bottom, i32 left, i32 right) {
        int n = 0;
        for (i32 y = top; y < bottom; y++)
            for (i32 x = left; x < right; x++)
                n += At(x, y) != At(470, y);
        return n;
    };
    CopyString(chatText, "hello", sizeof(chatText));
    chatOpen = 1, chatTarget = 0;
    gframecount = 3;
    ShowChatBox();
    i32 textWidth = PFontStringWidth(sidebarSmallFont, "hello");
    int plain = inked(5, 18, 14 + textWidth, 14 + textWidth + 8);
    gframecount = 13;
    ShowChatBox();
    EXPECT_GT(inked(5, 18, 14 + textWidth, 14 + textWidth + 8), plain) << "the typing bar shows after the text";
    vbkFillSurface(backBuffer, GREY, -1, 0, 0, 0);
    chatTarget = 2;
    ShowChatBox();
    EXPECT_GT(inked(6, 17, 14, 200), 0) << "the addressee's line";
    EXPECT_GT(inked(19, 30, 14, 14 + textWidth), 0) << "the text below it";
}

TEST_F(ChatBoxTest, TheAllianceBoxesShowAlliesAbsentPlayersAndOnesSelf)
{
    for (int layout555 = 0; layout555 <= 1; layout555++) {
        MakeDisplay(layout555);
        displayPlayers[1].allies[2] = 1;
        ShowAlliancePanel();
        u16 panel = layout555 ? 0x0202 : 0x0402;
        EXPECT_EQ(At(83, 200), 0);
        EXPECT_EQ(At(85, 201), panel) << "the checkerboard starts one column later on odd rows";
        EXPECT_EQ(At(84, 201), GREY);
        EXPECT_EQ(At(85, 202), GREY);
        EXPECT_EQ(At(84, 202), panel);
        EXPECT_EQ(At(95, 225), 0xF800) << "player 1's swatch";
        EXPECT_EQ(At(95, 225 + 17), 0x07E0) << "player 2's swatch on the next row";
        // Row of player 1: its own box empty, player 2's full and crossed,
        // 3 and 4 absent.
        EXPECT_EQ(At(349, 227), 0x07E0) << "ally filled with its colour";
        EXPECT_EQ(At(350, 222), 0) << "and crossed";
        u16 half = (u16)((0xF800 >> 1) & (layout555 ? 0x3DEF : 0x7BEF));
        EXPECT_EQ(At(333 + 2, 222 + 17), half) << "no ally: half-bright";
        EXPECT_EQ(At(337, 224), GREY) << "own box is not filled";
        EXPECT_EQ(At(367, 224), GREY) << "absent player's box has no fill";
        displayPlayers[1].allies[2] = 0;
    }
}

TEST_F(ChatBoxTest, APlayerWhoLeftDisappearsAndTheRowsMoveUp)
{
    MakeDisplay(0);
    displayPlayers[1].inGame = 0;
    ShowAlliancePanel();
    EXPECT_EQ(At(95, 225), 0x07E0) << "player 2 in the first row";
    EXPECT_NE(At(95, 225 + 17), 0x07E0);
}

TEST_F(ChatBoxTest, TheStatusBoxIsGreyAndALockFailureIsLoggedPerBox)
{
    MakeDisplay(1);
    ShowNetStatusBox(1262);
    EXPECT_EQ(At(85, 201), 0x1CE7);
    HostSurfaceType* kept = backBuffer;
    backBuffer = nullptr;
    ShowChatBox();
    ShowAlliancePanel();
    ShowNetStatusBox(1263);
    backBuffer = kept;
    EXPECT_NE(Log().find("ShowChatBox: Lock failure '"), std::string::npos);
    EXPECT_NE(Log().find("ShowAlliancePanel: Lock failure '"), std::string::npos);
    EXPECT_NE(Log().find("ShowNetStatusBox: Lock failure '"), std::string::npos);
}

} // namespace
