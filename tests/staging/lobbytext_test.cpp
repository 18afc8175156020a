// The lobby's map panel formats the map's funds with a text of the data
// folder: a text whose conversions do not match draws as it stands.
#include "fixture.h"
#include "platform/gametext.h"
#include "platform/textstr.h"
#include "platform/vbk/vbksurface.h"
#include "staging/lobby.h"
#include "staging/multimaps.h"

#include <cstring>

namespace {

struct LobbyTextTest : StagingTest {
    void TearDown() override
    {
        std::memset(multiMaps, 0, sizeof multiMaps);
        multiMapCount = 0;
        StagingTest::TearDown();
    }
};

TEST_F(LobbyTextTest, TheMapsFundsDrawWhateverConversionsTheTextHolds)
{
    EnterRoster();
    multiMapCount = 1;
    std::strcpy(multiMaps[0].title, "Twin Rivers");
    multiMaps[0].cash = 5000;
    stagingArea->mapListChoice = 0;
    for (const char* text : {"Credits %d", "%s%s%s credits", "Credits %d of %s, %d%%", "%n%x%c"}) {
        SCOPED_TRACE(text);
        gameText[TEXTSTR_CASH] = text;
        vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
        std::vector<u16> blank = Pixels(backBuffer);
        LobbyPanel_MapInfo(100);
        EXPECT_NE(Pixels(backBuffer), blank) << "the funds line is drawn";
    }
}

} // namespace
