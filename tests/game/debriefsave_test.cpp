/*
 * Saves the debriefing figures of all players and loads them back, checking the section's bytes,
 * the restored records and the log line. Of the ten figures in a record the first eight are
 * stored; the last two come back as zero.
 */
#include "savegame_fixture.h"

namespace {

using DebriefSaveTest = SaveGameTest;

// Player 4 gives (40 + 0 + 1) * 7 = 287 for figure 0 and (40 + 6 + 1) * -3 = -141 for figure 6,
// the values expected in the log line.
i32 Figure(i32 player, i32 k)
{
    return (player * 10 + k + 1) * (k == 6 ? -3 : 7);
}

// Distinct figures in every field of every record, money spent negative.
void FillStats()
{
    // The memcpy below needs a record of exactly ten i32 without padding.
    static_assert(sizeof(DebriefStatsType) == 10 * sizeof(i32));
    for (i32 p = 0; p < MAX_PLAYERS; p++) {
        i32 figures[10];
        for (i32 k = 0; k < 10; k++)
            figures[k] = Figure(p, k);
        std::memcpy(&debriefStats[p], figures, sizeof(figures));
    }
}

TEST_F(DebriefSaveTest, TheFirstEightFiguresOfEveryPlayerSurviveASave)
{
    BuildGame();
    FillStats();
    std::vector<u8> image = Image();
    BytesType body;
    for (i32 p = 0; p < MAX_PLAYERS; p++)
        for (i32 k = 0; k < 8; k++)
            body.U32((u32)DebriefStatField(&debriefStats[p], k));
    EXPECT_EQ(SectionBody(image, SECTION_DEBRIEFSTATS), body.bytes);
    WriteSlot(2, image);
    ASSERT_EQ(LoadSlot(2), 1);
    for (i32 p = 0; p < MAX_PLAYERS; p++) {
        for (i32 k = 0; k < 8; k++)
            EXPECT_EQ(DebriefStatField(&debriefStats[p], k), Figure(p, k)) << p << "," << k;
        // FillStats had given these two non-zero values, so the zeros come from the load.
        EXPECT_EQ(debriefStats[p].cashStolen, 0);
        EXPECT_EQ(debriefStats[p].unitsDestroyed, 0);
    }
    EXPECT_TRUE(Logged("Load_DebriefStats #4 : unitslost 287, unitsordered 294, buildingslost 308, "
                       "buildingsconstructed 315, cashspent -141\n"));
}

} // namespace
