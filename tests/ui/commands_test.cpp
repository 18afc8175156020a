// The console's command interpreter on a loaded level: the words of the
// demo game text, which commands act against the computer and in a network
// game, units made at the cursor, and the queue the game thread empties.
#include "orders/orders_fixture.h"

#include "ai/modules.h"
#include "game/gametick.h"
#include "platform/random.h"
#include "render/lscape.h"
#include "ui/commands.h"
#include "ui/console.h"
#include "world/sites.h"
#include "world/heights.h"
#include "world/mission.h"

#include <cstring>
#include <string>

namespace {

struct CommandsTest : OrdersTest {
    void SetUp() override
    {
        OrdersTest::SetUp();
        gameText[CONSOLE_COMMAND_TEXT] = demoConsoleCommands;
        mouseMapPoint = {10000, 12000, 1000};
        gameSpeed = 4;
        wideZoom = cheatKeys = 0;
        fogOfWar = 1;
        InitAIOrdering(); // the countdown an earlier game's computer player left
    }
    void TearDown() override
    {
        ClearConsoleCommands();
        gameText[CONSOLE_COMMAND_TEXT] = nullptr;
        mouseMapPoint = {-1, -1, 0};
        OrdersTest::TearDown();
    }
    static void Type(const char* line)
    {
        ExecuteConsoleCommand(line);
        ApplyConsoleCommands();
    }
    static void MakeNetworkGame() { players[2].aiControlled = 0; }
    static int CountUnits(u8 type, u8 owner)
    {
        int count = 0;
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            count += unit->type == type && unit->owner == owner;
        return count;
    }
};

TEST(CommandSplitTest, TheWordAndTheArgumentAreCutToTheirBuffers)
{
    const std::string longWord(100, 'W'), longArgument(100, 'a');
    const struct {
        std::string line, word, argument;
    } cases[] = {
        {"MAKE jeep", "MAKE", "jeep"},
        {"MAKE    two words", "MAKE", "two words"},
        {"FUNDS", "FUNDS", ""},
        {"", "", ""},
        {" leading", "", "leading"},
        {longWord + " " + longArgument, longWord.substr(0, 79), longArgument.substr(0, 63)},
    };
    for (const auto& c : cases) {
        char word[CONSOLE_WORD_SIZE], argument[CONSOLE_ARGUMENT_SIZE];
        SplitConsoleLine(c.line.c_str(), word, argument);
        EXPECT_EQ(word, c.word) << c.line;
        EXPECT_EQ(argument, c.argument) << c.line;
    }
}

void Record(int position, void* context)
{
    static_cast<std::string*>(context)->append(std::to_string(position) + ",");
}

TEST(CommandSplitTest, EveryMatchingWordRunsAndCaseDoesNotCount)
{
    const struct {
        const char* list;
        const char* word;
        std::string positions;
    } cases[] = {
        {"ONE.TWO.THREE", "two", "1,"}, {"ONE.TWO.one", "One", "0,2,"}, {"ONE.TWO", "ON", ""},
        {"ONE..TWO", "", "1,"},         {"ONE.TWO.", "", "2,"},         {"", "X", ""},
    };
    for (const auto& c : cases) {
        std::string ran;
        ForEachMatchingCommand(c.list, c.word, Record, &ran);
        EXPECT_EQ(ran, c.positions) << c.list << " / " << c.word;
    }
    std::string ran;
    EXPECT_EQ(ForEachMatchingCommand(nullptr, "X", Record, &ran), 0);
}

TEST_F(CommandsTest, WhichWordsActAgainstTheComputerAndInANetworkGame)
{
    const struct {
        const char* line;
        bool network; // acts in a network game too
        bool (*acted)();
    } cases[] = {
        {"widezoom", true, [] { return wideZoom == 1; }},
        {"CHEATS", true, [] { return cheatKeys == 1; }},
        {"NoFog", true, [] { return fogOfWar == 0; }},
        {"FASTBUILD", false, [] { return gameSpeed == 1; }},
        {"ALLUNITS", false, [] { return missionPlayers[1].buildable[209] == 1 && missionPlayers[1].buildable[0]; }},
        {"INVULNERABLE", false, [] { return players[1].invulnerable == 1; }},
        {"FUNDS", false, [] { return localPlayerRecord->resources == 30000 + 10000; }},
        {"ARMOURUP", false, [] { return players[1].armourLevel == 1; }},
        {"ARMOURDOWN", false, [] { return players[2].armourLevel == -1; }},
        {"SPEEDUP", false, [] { return players[1].speedLevel == 1; }},
        {"SPEEDDOWN", false, [] { return players[2].speedLevel == -1; }},
        {"FIREUP", false, [] { return players[1].firepowerLevel == 1; }},
        {"FIREDOWN", false, [] { return players[2].firepowerLevel == -1; }},
        {"NOSUCHWORD", false, [] { return false; }},
    };
    for (bool network : {false, true}) {
        for (const auto& c : cases) {
            SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
            if (network)
                MakeNetworkGame();
            std::memset(missionPlayers[1].buildable, 0, sizeof(missionPlayers[1].buildable));
            wideZoom = cheatKeys = 0, fogOfWar = 1, gameSpeed = 4;
            Type(c.line);
            bool expected = network ? c.network : c.acted != nullptr && std::string(c.line) != "NOSUCHWORD";
            EXPECT_EQ(c.acted(), expected) << c.line << (network ? " in a network game" : " against the computer");
        }
    }
}

TEST_F(CommandsTest, UpgradeLevelsStopAtThree)
{
    players[1].armourLevel = 3;
    players[2].speedLevel = -3;
    Type("ARMOURUP");
    Type("SPEEDDOWN");
    EXPECT_EQ(players[1].armourLevel, 3);
    EXPECT_EQ(players[2].speedLevel, -3);
    Type("INVULNERABLE");
    Type("INVULNERABLE");
    EXPECT_EQ(players[1].invulnerable, 0);
}

TEST_F(CommandsTest, UnitsAreMadeAtTheCursorOnlyOverTheTerrain)
{
    const struct {
        const char* line;
        u8 type, owner;
    } cases[] = {
        {"MAKE jeep", 1, 1},
        {"make LANDMINE", UTYPE_LANDMINE, 0},
        {"MAKE SeaMine", UTYPE_SEAMINE, 0},
        {"MAKE MK1WALKER", 49, 1},
    };
    for (const auto& c : cases) {
        Cast();
        mouseMapPoint = {10000, 12000, 1000};
        int before = CountUnits(c.type, c.owner);
        Type(c.line);
        ASSERT_EQ(CountUnits(c.type, c.owner), before + 1) << c.line;
        UnitType* made = unitListRoot->prev;
        EXPECT_EQ(made->x, 10000) << c.line;
        EXPECT_EQ(made->y, 12000) << c.line;
        if (c.owner == 0) {
            EXPECT_EQ(made->fuel, 1) << c.line << ": laid for player 1";
        }
        mouseMapPoint = {-1, -1, 0};
        Type(c.line);
        EXPECT_EQ(CountUnits(c.type, c.owner), before + 1) << c.line << " off the terrain";
    }
    Cast();
    mouseMapPoint = {10000, 12000, 1000};
    int units = unitCount;
    Type("MAKE NOTAUNIT");
    Type("MAKE ??x");
    EXPECT_EQ(unitCount, units);
}

TEST_F(CommandsTest, AnAircraftFliesAtItsAltitudeAndABuildingStandsOnLevelledGround)
{
    Cast();
    Type("MAKE EAGLE");
    UnitType* eagle = unitListRoot->prev;
    ASSERT_EQ(eagle->type, UTYPE_ANSUBH);
    EXPECT_EQ(eagle->z, 1000 + unitInfo[UTYPE_ANSUBH].altitude);
    EXPECT_EQ(eagle->padSlot, 0);

    // A slope under the site, then a guard tower on it.
    for (i32 i = 0; i < (level.width + 1) * (level.height + 1); i++)
        level.heights[i] = (u16)(1000 + (i % (level.width + 1)) * 200);
    mouseMapPoint = {16000, 16000, GetGroundHeight(&level, 16000, 16000)};
    i32 ground = mouseMapPoint.height;
    Type("MAKE GUARDTOWER");
    ASSERT_EQ(unitListRoot->prev->type, UTYPE_GUATWR);
    i32 x0, y0, x1, y1;
    GetBuildingVertexRect(16000, 16000, 38, &x0, &y0, &x1, &y1);
    for (i32 vy = y0; vy <= y1; vy++)
        for (i32 vx = x0; vx <= x1; vx++)
            EXPECT_EQ(level.heights[vy * (level.width + 1) + vx], ground) << vx << "," << vy;
}

TEST_F(CommandsTest, StateChangingCommandsWaitForTheNextGameFrame)
{
    i32 funds = localPlayerRecord->resources;
    ExecuteConsoleCommand("FUNDS");
    ExecuteConsoleCommand("MAKE JEEP");
    EXPECT_EQ(QueuedConsoleCommands(), 2);
    EXPECT_EQ(localPlayerRecord->resources, funds);
    int units = unitCount;
    RunHarnessFrame({});
    EXPECT_EQ(QueuedConsoleCommands(), 0);
    EXPECT_EQ(localPlayerRecord->resources, funds + 10000);
    EXPECT_EQ(unitCount, units + 1);
    // The cursor point of the moment the line was typed.
    EXPECT_EQ(unitListRoot->prev->x, 10000);
}

TEST_F(CommandsTest, ACommandTypedBetweenTwoFramesGivesTheSameHashesInTwoRuns)
{
    std::vector<u64> runs[2];
    for (auto& hashes : runs) {
        Cast();
        SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
        ResetGameRandom();
        SetUnitGuidCounter(0x40000000);
        gframecount = 0;
        for (i32 frame = 0; frame < 12; frame++) {
            if (frame == 5) {
                ExecuteConsoleCommand("MAKE JEEP");
                ExecuteConsoleCommand("FUNDS");
            }
            RunHarnessFrame({});
            hashes.push_back(HashSimulation());
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_NE(runs[0][4], runs[0][5]);
}

TEST_F(CommandsTest, TheMissileOverrideTakesTheJeepsModel)
{
    ASSERT_NE(unitInfo[UTYPE_JEEP].modelName, nullptr);
    Type("MISSILEVIEW");
    EXPECT_EQ(missileOverrideObject, qmtFindObject(unitInfo[UTYPE_JEEP].modelName));
    ClearConsoleCommands();
    EXPECT_EQ(missileOverrideObject, nullptr);
}

} // namespace
