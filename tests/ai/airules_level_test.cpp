// The rules files a level reads: the common one, then the map's own.
#include "world/map_fixture.h"

#include "ai/ai.h"
#include "ai/airules.h"

#include <filesystem>

namespace {

// Each test gets the same 32 by 32 map, so only the rules files written before LoadKRM differ.
struct LevelRulesTest : MapTest {
    void SetUp() override
    {
        MapTest::SetUp();
        WriteMap("maps/test/plain.krm", MakeKrm("Plain", 32, 32, TERRAIN_LOWLANDS, PlainSections(32, 32)));
    }
    void WriteRules(const std::string& relative, const std::string& text) const
    {
        ASSERT_EQ(WriteDemoEncFile(root.path, relative, text), 1);
    }
};

TEST_F(LevelRulesTest, TheMapsOwnFileIsReadAfterTheCommonOne)
{
    WriteRules("rules.ai", "defcon_frequency 5 max_firepower 1\norder_score JEEP 20\n");
    WriteRules("maps/test/plain.ai", "max_firepower 2\norder_score MK1WKR 30\n");
    ASSERT_EQ(LoadKRM("test\\plain.krm"), 1) << debugger.Joined();
    // The common file's 5 times 20 stays, because the map's file does not name it. Scores are not
    // merged: the second file clears them all, so JEEP is back at 0.
    EXPECT_EQ(defconFrequency, 100);
    EXPECT_EQ(aiRules.maxFirepower, 2);
    EXPECT_EQ(orderScore[1], 0);
    EXPECT_EQ(orderScore[49], 30);
    EXPECT_TRUE(Logged("LoadAIRulesFile: Read file 'rules.ai' OK\n"));
    EXPECT_TRUE(Logged("LoadAIRulesFile: Read file 'maps\\test\\plain.ai' OK\n"));
    EXPECT_FALSE(Logged("CheckDefconFrequency"));
}

TEST_F(LevelRulesTest, AMapWithoutItsOwnFileOrWithABrokenOneStillLoads)
{
    WriteRules("rules.ai", "defcon_frequency 5\norder_score JEEP 20\n");
    ASSERT_EQ(LoadKRM("test\\plain.krm"), 1) << debugger.Joined();
    EXPECT_EQ(orderScore[1], 20);
    // A missing map file leaves this line, and the level still loads.
    EXPECT_TRUE(Logged("LoadAIRulesFile: Out of memory (0 bytes)\n"));

    FreeLevel(&level);
    StartLevel();
    WriteRules("maps/test/plain.ai", "max_firepower 6\n\n\n\nmax_firepowr 7\n");
    ASSERT_EQ(LoadKRM("test\\plain.krm"), 1) << debugger.Joined();
    EXPECT_EQ(aiRules.maxFirepower, 6);
    // The count runs to the end of the token: 15 for the first line, 4 line breaks and 12 for the
    // word make 31.
    EXPECT_TRUE(Logged("LoadAIRulesFile: Unrecognised token 'max_firepowr' at line 5 (31 bytes)\n"));
}

TEST_F(LevelRulesTest, WithoutTheCommonFileTheLevelFailsAndTheMapsOwnIsNotRead)
{
    std::filesystem::remove(root.path + "/rules.ai.enc");
    WriteRules("maps/test/plain.ai", "max_firepower 2\n");
    EXPECT_EQ(LoadKRM("test\\plain.krm"), 0);
    EXPECT_EQ(aiRules.maxFirepower, 0);
    // Neither success nor failure may be logged for the map's file, which shows that it was not
    // tried.
    EXPECT_FALSE(Logged("plain.ai"));
}

TEST_F(LevelRulesTest, ALevelLeftWithoutADefconPeriodSaysSo)
{
    WriteRules("rules.ai", "defcon_frequency 5\n");
    WriteRules("maps/test/plain.ai", "defcon_frequency 0\n");
    ASSERT_EQ(LoadKRM("test\\plain.krm"), 1) << debugger.Joined();
    // The map's 0 overrides the common 100 and is only reported; the load still gives 1.
    EXPECT_EQ(defconFrequency, 0);
    EXPECT_TRUE(Logged("CheckDefconFrequency: defcon_frequency is 0 frames, so the DEFCON level is never updated\n"));
}

} // namespace
