// Hacking: a hacker sent through the hack menu drains a centre's money;
// each hack's steps on the hacker, its building and the players.
#include "orders_fixture.h"

#include "game/handover.h"
#include "world/units.h"
#include "orders/hack.h"
#include "world/unitaction.h"
#include "world/unitparams.h"
#include "orders/globaleffects.h"
#include "orders/units.h"
#include "session/mailbox.h"
#include "ui/menus.h"
#include "ui/selection.h"
#include "world/mission.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs hacks by two routes: one test goes from the hack menu through the message outbox to a
// hacker walking in, while most others place the hacker inside with HackerIn and step it with
// Poll. Results are read from the players' records, the building's and hacker's special words, the
// mail and the effect list. These are globals, so a test that needs fresh units calls Cast again,
// and tests put back what tear-down does not.
enum : u8 { NEUTRAL_CENTRE = 92 };
enum : u32 { G_HACKER = 0x70, G_HACKER2 = 0x71, G_MONEY_CENTRE = 0x72 };

struct HackTest : OrdersTest {
    void SetUp() override
    {
        OrdersTest::SetUp();
        Cast();
        localPlayer = 1;
        playerCount = 3;
        // At rate 1 the rounds have their full length; a higher rate divides it.
        hackSpeed = 1;
    }
    void TearDown() override
    {
        // The menu test fills these globals, and left as they are they would reach the tests that
        // follow.
        missionPlayers[1] = MissionPlayerType{};
        numSelectedUnits = 0;
        ResetSidebarMenus();
        OrdersTest::TearDown();
    }
    // A hacker already inside the building, its hack started.
    static UnitType* HackerIn(u32 guid, UnitType* building, i32 type)
    {
        UnitType* hacker = Add(guid, O_HACKER, 1, building->x, building->y);
        hacker->inCarrier = 1;
        hacker->targetGuid = building->guid;
        hacker->target = building;
        // Parameter 0 holds the hack type, just as a KRMSG_HACK order leaves it, so the unit
        // agrees with the type passed to InitHackAction.
        SetUnitParam(hacker, 0, type);
        InitHackAction(hacker, type);
        return hacker;
    }
    // special[0] is the money left and falls as it is drained, while special[1] counts the hackers
    // at work. formerOwner names the victim of a steal or a jam; 255 becomes -1 in the signed
    // field.
    static UnitType* Centre(i32 money, u8 formerOwner = 0)
    {
        UnitType* centre = Add(G_MONEY_CENTRE, NEUTRAL_CENTRE, 0, 20000, 6000);
        centre->special[0] = centre->special[2] = money;
        centre->formerOwner = (i8)formerOwner;
        return centre;
    }
    static void Poll(UnitType* hacker, i32 frames)
    {
        // Action 22 is a running hack. A hack that stops sets it to 0 and ends the loop early, so
        // frames is an upper limit.
        for (i32 i = 0; i < frames && hacker->action == 22; i++)
            PollHackAction(hacker);
    }
};

TEST_F(HackTest, AHackerSentThroughTheHackMenuDrainsTheCentresMoney)
{
    UnitType* centre = Centre(1000);
    Add(G_HACKER, O_HACKER, 1, centre->x + 1800, centre->y);
    std::memset(missionPlayers[1].hacks, 1, sizeof(missionPlayers[1].hacks));
    // The click is resolved against the published display copy, so the units must be published
    // before the copy's screen box can be set.
    SnapshotDisplayState();
    PublishDisplayState();
    UnitType* copy = FindDisplayUnit(G_MONEY_CENTRE);
    // The box spans 100 to 160 on both axes, so the click at 130, 130 hits the centre.
    copy->screenBox[0] = copy->screenBox[1] = 100, copy->screenBox[2] = copy->screenBox[3] = 160;
    numSelectedUnits = 1;
    selectedUnits[0] = G_HACKER;
    // This opens the menu without sending an order; the click on entry 0 below puts the message in
    // the outbox.
    ExecuteAction(G_HACKER, (i32)ActionCode::ACTION_HACK, 0, 0, 130, 130);
    ASSERT_EQ(hackMenuOpen, 1);
    ASSERT_EQ(hackMenu[0], (i32)HACK_MONEY);
    OrderMenuClick(0);
    ASSERT_EQ(gameMessageOutboxCount, 1);
    i32 resources = players[1].resources;
    UnitType* hacker = U(G_HACKER);
    for (i32 frame = 0; frame < 600 && !hacker->inCarrier; frame++)
        RunHarnessFrame({});
    ASSERT_EQ(hacker->inCarrier, 1) << "the hacker walked in";
    EXPECT_EQ(hacker->action, 22);
    // Two steps of 50, one per 32 frames, move 100 credits, which is 10 percent of the 1000.
    for (i32 frame = 0; frame < 64; frame++)
        RunHarnessFrame({});
    EXPECT_EQ(centre->special[0], 1000 - 100);
    EXPECT_EQ(players[1].resources, resources + 100);
    EXPECT_EQ(hacker->special[3], 10) << "the percent drained";
    EXPECT_EQ(centre->special[1], 1) << "one hacker at work";
}

TEST_F(HackTest, TwoHackersDrainingACentreBothStopWhenItIsEmpty)
{
    UnitType* centre = Centre(150);
    UnitType* first = HackerIn(G_HACKER, centre, HACK_MONEY);
    UnitType* second = HackerIn(G_HACKER2, centre, HACK_MONEY);
    EXPECT_EQ(centre->special[1], 2);
    players[1].resources = 0;
    // At frame 32 both hackers take 50 and leave 50; at frame 64 that goes too and neither has
    // more to do, 150 in all.
    for (i32 frame = 0; frame < 64; frame++) {
        PollHackAction(first);
        PollHackAction(second);
    }
    EXPECT_EQ(centre->special[0], 0) << "the last 50 left goes, and what is below 50 with it";
    EXPECT_EQ(players[1].resources, 150);
    EXPECT_EQ(first->action, 0);
    EXPECT_EQ(second->action, 0);
    EXPECT_EQ(first->inCarrier, 1) << "they stay inside, idle";
    // A hacker that stops takes itself off the count.
    EXPECT_EQ(centre->special[1], 0);
}

// The mail's text comes from the data folder: a conversion its argument
// does not fill is shown as it stands, never read from nothing.
TEST_F(HackTest, AMoneyHacksMailFillsOnlyTheConversionsItsArgumentMatches)
{
    // The one argument is the number 1000. It fills a leading %d, but a %s does not match it and a
    // second %d has nothing left, so both stay as text, while %% still becomes a single percent
    // sign.
    const struct {
        const char* text;
        const char* mail;
    } cases[] = {
        {"The centre holds %d credits.", "The centre holds 1000 credits."},
        {"%d credits for %s, %d%%", "1000 credits for %s, %d%"},
        {"%s holds credits", "%s holds credits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The text has to be in place before HackerIn, because starting the hack is what writes
        // the mail.
        gameText[TEXTSTR_HACKMSG_MONEY] = c.text;
        ASSERT_EQ(InitEMail(), 1);
        Cast();
        HackerIn(G_HACKER, Centre(1000), HACK_MONEY);
        ASSERT_EQ(emailCount, 1);
        EXPECT_STREQ(emailList->next->text, c.mail);
        // Freed on each pass, so the next row's count of 1 means its own mail.
        FreeEMail();
    }
    gameText[TEXTSTR_HACKMSG_MONEY] = nullptr;
}

TEST_F(HackTest, AStealGainsOnlyFromAVictimAboveFifty)
{
    UnitType* centre = Centre(0, 2);
    UnitType* hacker = HackerIn(G_HACKER, centre, HACK_STEAL);
    // The victim must hold more than 50: at 50 nothing moves, at 51 the thief takes 50 and leaves
    // 1.
    const struct {
        i32 victim, gained;
    } cases[] = {{50, 0}, {51, 50}, {400, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.victim);
        // The money is reset for each row but the hacker is not, so its total adds up over the
        // rows: 0 + 50 + 50 = 100.
        players[2].resources = c.victim;
        players[1].resources = 0;
        Poll(hacker, 32);
        EXPECT_EQ(players[1].resources, c.gained);
        EXPECT_EQ(players[2].resources, c.victim - c.gained);
    }
    EXPECT_EQ(hacker->special[2], 100) << "the stolen total";
}

TEST_F(HackTest, TheTimedHacksActAtTheEndOfEachRound)
{
    UnitType* centre = Centre(0, 2);
    UnitType* jammer = HackerIn(G_HACKER, centre, HACK_EMJAM);
    // A jam round lasts 1200 frames. After 1199 the percentage is 99, rounded down, and nothing
    // has happened yet; the next poll jams the victim and starts again from 0.
    Poll(jammer, 1199);
    EXPECT_EQ(players[2].emJam, 0);
    EXPECT_EQ(jammer->special[3], 99);
    Poll(jammer, 1);
    EXPECT_EQ(players[2].emJam, 600);
    EXPECT_EQ(jammer->action, 22) << "the next round starts";
    EXPECT_EQ(jammer->special[1], 0);
    hackSpeed = 2;
    // special[2] is the length of the round: 3600 frames at rate 1, so 1800 at rate 2.
    InitHackAction(jammer, HACK_BERSERKER);
    EXPECT_EQ(jammer->special[2], 1800) << "the rate shortens the round";
    hackSpeed = 0;
    InitHackAction(jammer, HACK_INTELLIGENCE);
    EXPECT_EQ(jammer->special[2], 3600) << "a rate of 0 counts as 1";
}

TEST_F(HackTest, TechnologyRisesByStepsAndAtItsTopTheHackStops)
{
    UnitType* centre = Centre(0, 1);
    UnitType* hacker = HackerIn(G_HACKER, centre, HACK_TECHNOLOGY);
    players[1].techLevel = 2;
    // Going from level 2 to 3 needs 3 * 375 = 1125 points. They are already there, so the step at
    // frame 32 raises the level and clears the progress.
    players[1].techProgress = 3 * 375;
    Poll(hacker, 32);
    EXPECT_EQ(players[1].techLevel, 3);
    EXPECT_EQ(players[1].techProgress, 0);
    EXPECT_EQ(hacker->action, 22);
    // Enough points for a fourth level, yet the level stays at 3 and the hack ends.
    players[1].techProgress = 4 * 375;
    Poll(hacker, 32);
    EXPECT_EQ(players[1].techLevel, 3);
    EXPECT_EQ(hacker->action, 0);
}

TEST_F(HackTest, UpgradesRaiseTheOwnLevelAndDegradesLowerOnlyTheUnallied)
{
    UnitType* centre = Centre(0, 1);
    UnitType* upgrader = HackerIn(G_HACKER, centre, HACK_UPGRADESPEED);
    players[1].speedLevel = -2;
    players[1].upgradeProgress[1] = 187; // the threshold of a negative level is that of 0
    Poll(upgrader, 32);
    EXPECT_EQ(players[1].speedLevel, -1);
    EXPECT_EQ(players[1].upgradeProgress[1], 0);
    UnitType* degrader = HackerIn(G_HACKER2, centre, HACK_DEGRADEARMOUR);
    // The progress is spent even when the only possible victim is an ally, so it returns to 0 with
    // no level changed.
    players[1].degradeProgress[0] = 375;
    players[1].allies[2] = 1;
    Poll(degrader, 32);
    EXPECT_EQ(players[2].armourLevel, 0) << "an ally keeps its level";
    EXPECT_EQ(players[1].degradeProgress[0], 0);
    players[1].allies[2] = 0;
    players[1].degradeProgress[0] = 375;
    players[2].armourLevel = -3;
    Poll(degrader, 32);
    EXPECT_EQ(players[2].armourLevel, -3) << "never below -3";
    players[1].degradeProgress[0] = 375;
    players[2].armourLevel = 1;
    Poll(degrader, 32);
    EXPECT_EQ(players[2].armourLevel, 0);
    EXPECT_EQ(players[1].armourLevel, 0) << "never the owner";
}

TEST_F(HackTest, TheFrameRandomFollowsItsShiftedFrameCounter)
{
    // The value is the frame counter XORed with its own double, then the remainder by n + 1. For
    // frame 5 and n 100: 5 ^ 10 = 15, plus 1 is 16, and 16 % 101 stays 16.
    const struct {
        i32 frame, n, value;
    } cases[] = {
        {0, 9, 1},                             // 0 becomes 1
        {5, 100, (5 ^ 10) + 1},                // a clear top bit adds 1
        {0x40000000, 9, (i32)0xC0000000 % 10}, // a negative value stays negative
    };
    for (const auto& c : cases) {
        gframecount = c.frame;
        EXPECT_EQ(HackRandom(c.n), c.value) << c.frame;
    }
    // A plain remainder by 10 would give -8 here, so the expected 0 shows that this value is
    // handled on its own.
    gframecount = (i32)0x80000000; // f ^ (f << 1) is exactly the top bit
    EXPECT_EQ(HackRandom(9), 0);
}

TEST_F(HackTest, StealJamAndVirusActOnlyAgainstAFormerOwnerInTheGame)
{
    // With three players the valid numbers end at 2: 255 is stored as -1 and 3 lies past the end,
    // so neither names a victim.
    const struct {
        u8 formerOwner;
        int acts;
    } cases[] = {{255, 0}, {3, 0}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE((int)c.formerOwner);
        Cast();
        // The log is emptied for each row, so an earlier row's victim line cannot count for this
        // one.
        debugger.reports.clear();
        UnitType* centre = Centre(0, c.formerOwner);
        UnitType* thief = HackerIn(G_HACKER, centre, HACK_STEAL);
        UnitType* jammer = HackerIn(G_HACKER2, centre, HACK_EMJAM);
        players[1].resources = 0, players[2].resources = 1000;
        players[2].emJam = 0;
        Poll(thief, 32);
        Poll(jammer, 1200);
        EXPECT_EQ(players[1].resources, c.acts ? 50 : 0);
        EXPECT_EQ(players[2].resources, c.acts ? 950 : 1000);
        EXPECT_EQ(players[2].emJam, c.acts ? 600 : 0);
        EXPECT_EQ(Logged("Victim: The hacked building has no former owner in the game"), !c.acts);
    }
}

TEST_F(HackTest, TheIntelligenceHackStartsTheSameRevealOnEveryMachine)
{
    level.width = level.height = 32;
    // This fixture's set-up does not create the effect list, so the test does it here.
    ASSERT_EQ(InitHacking(), 1);
    std::vector<std::vector<i32>> effects;
    // The same hack of player 1 runs once with each player as the local one; the resulting effects
    // must not depend on who is local.
    for (i32 machine : {1, 2}) {
        Cast();
        DeleteAllGlobalEffects();
        localPlayer = machine;
        localPlayerRecord = &players[machine];
        UnitType* hacker = HackerIn(G_HACKER, Centre(0, 2), HACK_INTELLIGENCE);
        // The starting vertex is drawn from the frame counter, which Poll does not advance, so
        // both passes draw the same one.
        gframecount = 777;
        Poll(hacker, 3600);
        ASSERT_EQ(globalEffectCount, 1);
        const GlobalEffectType* effect = globalEffectList->next;
        EXPECT_EQ(effect->kind, (u32)GLOBAL_EFFECT_REVEAL);
        // The words are copied because the next pass deletes the effect.
        effects.emplace_back(effect->data, effect->data + GLOBAL_EFFECT_WORDS);
    }
    EXPECT_EQ(effects[0], effects[1]);
    // A level 32 tiles wide has 33 vertices in a row. Frame 777 gives 1308, and 1308 % 1088 + 1 =
    // 221, which is column 23 of row 6.
    i32 start = HackRandom(33 * 33 - 2) + 1;
    EXPECT_EQ(effects[0][0], start % 33);
    EXPECT_EQ(effects[0][1], start / 33);
    EXPECT_EQ(effects[0][2], 0); // its age
    EXPECT_EQ(effects[0][3], 1); // the hacker's owner, whose view it reveals
    ShutdownHacking();
    localPlayer = 1;
    localPlayerRecord = &players[1];
}

TEST_F(HackTest, TheHackingSetUpMakesTheEffectListHeadAndTheNames)
{
    ShutdownHacking();
    EXPECT_EQ(globalEffectList, nullptr);
    // The names are taken from the text table during InitHacking, so the text must be set first.
    gameText[TEXTSTR_HACK_VIRUS] = "Virus";
    // A leftover count that InitHacking must clear.
    playerEffectCounts[1][2] = 3;
    ASSERT_EQ(InitHacking(), 1);
    ASSERT_NE(globalEffectList, nullptr);
    // An empty list is a head that points to itself.
    EXPECT_EQ(globalEffectList->next, globalEffectList);
    EXPECT_EQ(globalEffectCount, 0);
    EXPECT_EQ(playerEffectCounts[1][2], 0);
    EXPECT_STREQ(hackTypeNames[HACK_BERSERKER], "Virus");
    ShutdownHacking();
    EXPECT_EQ(globalEffectList, nullptr);
}

} // namespace
