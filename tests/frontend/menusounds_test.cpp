// The front end's sounds on the demo root: the welcome as the main menu
// opens, and a click for every main button, with the side page's greeting
// after the campaign's.
#include "frontend/menu_fixture.h"

#include "platform/cached_plays.h"

namespace {

enum : i32 { CLICK = 134, WELCOME = 149, SIDE_GREETING = 151 };

TEST_F(MenuTest, TheMenuWelcomesAndEveryMainButtonClicks)
{
    EXPECT_EQ(CachedPlays(WELCOME), 1) << "the welcome as the menu opens";
    const struct {
        const char* button;
        i32 y;
        int greetings;
    } cases[] = {{"campaign", 50, 1}, {"load", 140, 0}, {"options", 326, 0}};
    for (const auto& c : cases) {
        Frames(2);
        int clicks = CachedPlays(CLICK), greetings = CachedPlays(SIDE_GREETING);
        MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(80, c.y));
        MenuClick(HMSG_LBUTTONUP, 0, MenuPoint(80, c.y));
        EXPECT_EQ(CachedPlays(CLICK), clicks + 1) << c.button;
        EXPECT_EQ(CachedPlays(SIDE_GREETING), greetings + c.greetings) << c.button;
    }
}

} // namespace
