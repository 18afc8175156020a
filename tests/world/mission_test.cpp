/*
 * Follows a mission from the bytes of its map section to its effects in the game. Sections built
 * in memory are read into missionPlayers and the ring of events behind missionEventRoot; game
 * ticks then fire the events, or a test calls ExecuteEvent to run one action directly. Results
 * land in globals and in the debugger's log, and the tests check both. Since those globals outlive
 * a test, the fixture clears the mission's own before and after each one. The load treats network
 * and campaign games differently, so tests that depend on this set up the players before they read
 * a section.
 */
#include "world_fixture.h"

#include "orders/speech.h"
#include "session/campaign.h"
#include "game/gamethread.h"
#include "game/gametick.h"
#include "session/speech.h"
#include "mkdata/mapfiles.h"
#include "platform/datafile.h"
#include "orders/globaleffects.h"
#include "platform/random.h"
#include "platform/ringlist.h"
#include "ui/camera.h"
#include "session/mailbox.h"
#include "world/events.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/mission.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct MissionTest : WorldTest {
    void SetUp() override
    {
        WorldTest::SetUp();
        ClearMissionFlagsAndTimers();
        gframecount = 0;
        // Mail, voice mail and scripted actions are chosen by the campaign's mission number, so it
        // starts from a known value.
        gameSave.currLevel = 1;
        ASSERT_EQ(InitEMail(), 1);
    }
    void TearDown() override
    {
        FreeMission();
        FreeEMail();
        ClearMissionFlagsAndTimers();
        ResetSpeechLines();
        WorldTest::TearDown();
    }
    // The flag has to be reset as well as the players, because some tests set up a network game.
    // Player 1 takes the given side and the computer's player the other one.
    static void CampaignGame(u8 side = SIDE_HUMAN)
    {
        networkGame = 0;
        SetupComputerGamePlayers("Ann", "Ann", side);
    }
    // The body is taken by value so that the bytes under the memory file stay alive until the load
    // is done.
    static int ReadSection(std::vector<u8> body, u16 version = 3)
    {
        MemFileType view = MemFileOver(body.data(), (u32)body.size());
        return LoadMissionSection(&view, version);
    }
    // The events form a ring closed by a root that holds no event, so the walk ends on coming back
    // to it. The pointers are good until FreeMission.
    static std::vector<const MissionEventType*> Events()
    {
        std::vector<const MissionEventType*> events;
        for (MissionEventType* event = missionEventRoot->next; event != missionEventRoot; event = event->next)
            events.push_back(event);
        return events;
    }
};

KrmMissionPlayerType Player(i32 side, i32 resources)
{
    KrmMissionPlayerType player = {};
    // The side is added to the start so that two records can be told apart: side 1 starts at 3001.
    player.startX = 3000 + side, player.startY = 4000, player.startYaw = 720;
    std::memset(player.buildable, 1, sizeof(player.buildable));
    player.resources = resources;
    player.side = side;
    // Hack 4 is set because it brings others with it; hack 0 stands alone.
    player.hacks[0] = player.hacks[4] = 1;
    player.primary = KrmLeaf(CONDITION_TRUE);
    // NOT TRUE is a fail condition that does not hold, so a player made here has not lost at the
    // start. The secondary objective stays empty and evaluates to 0.
    player.fail = KrmNode(CONDITION_NOT, KrmLeaf(CONDITION_TRUE));
    return player;
}

KrmMissionEventType Event(KrmConditionType condition, u32 method, i32 a1 = 0, i32 a2 = 0)
{
    return {condition, method, {a1, a2, 0, 0, 0}};
}

TEST_F(MissionTest, EverySectionVersionReadsItsPlayersAndEvents)
{
    for (u16 version = 0; version <= 3; version++) {
        CampaignGame();
        // Version 0 stores no side, so the load leaves the 7 in place. From version 1 on it is
        // overwritten by the 1 of the second record, which becomes player 2.
        missionPlayers[2].side = 7; // what a version-0 section leaves
        std::vector<u8> body = KrmMission({Player(0, 11), Player(1, 22)},
                                          {Event(KrmLeaf(CONDITION_TRUE), EVENT_SET_FLAG, 3)}, version);
        ASSERT_EQ(ReadSection(body, version), 1) << version;
        EXPECT_TRUE(Logged("Map mission section version " + std::to_string(version) + "\n"));
        const MissionPlayerType& two = missionPlayers[2];
        EXPECT_EQ(missionPlayerCount, 2);
        EXPECT_EQ(two.startX, 3001);
        EXPECT_EQ(two.startYaw, 720);
        EXPECT_EQ(two.resources, 22);
        EXPECT_EQ(two.side, version >= 1 ? 1 : 7) << version;
        EXPECT_EQ(two.buildable[40], 1);
        // The record allows every type, yet the load takes these four away.
        for (int mine : {41, 42, 86, 87})
            EXPECT_EQ(two.buildable[mine], 0) << mine;
        // From version 2 on the hacks are read; hack 4 brings 9 to 14, and 6
        // is only for network games.
        const u8 readHacks[MISSION_HACK_COUNT] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1};
        // Before version 2 the section's hacks are not used and each of them is on.
        const u8 allHacks[MISSION_HACK_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        EXPECT_EQ(std::memcmp(two.hacks, version >= 2 ? readHacks : allHacks, MISSION_HACK_COUNT), 0) << version;
        EXPECT_EQ(EvalCondition(two.primary), 1);
        EXPECT_EQ(EvalCondition(two.secondary), 0);
        EXPECT_EQ(EvalCondition(two.fail), 0);
        std::vector<const MissionEventType*> events = Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(missionEventCount, 1);
        // Before version 3 an event has no action, so it never fires.
        EXPECT_EQ(events[0]->method, version >= 3 ? (u32)EVENT_SET_FLAG : (u32)EVENT_NONE) << version;
        EXPECT_EQ(events[0]->args[0], version >= 3 ? 3 : 0);
        FreeMission();
    }
}

TEST_F(MissionTest, DamagedSectionsFail)
{
    CampaignGame();
    std::vector<u8> good = KrmMission({Player(0, 1)}, {Event(KrmLeaf(CONDITION_TRUE), EVENT_SET_FLAG)});
    // Shortens a copy, so good stays whole for the cases that follow.
    auto cut = [&](std::size_t size) {
        std::vector<u8> body = good;
        body.resize(size);
        return body;
    };
    std::vector<u8> bigEvent = KrmMission(
        {Player(0, 1)},
        {Event(KrmNode(CONDITION_AND, KrmLeaf(CONDITION_TRUE), KrmLeaf(CONDITION_TRUE)), EVENT_SET_FLAG)});
    // The event's tree has three nodes instead of one leaf, so even without its last 10 bytes it
    // is longer than the 304 of the smallest event. It passes the check of count against bytes and
    // fails while event 0 is read.
    bigEvent.resize(bigEvent.size() - 10);
    std::vector<u8> fivePlayers = good;
    // The player count follows 64 other bytes of the header.
    fivePlayers[64] = 5;
    std::vector<u8> manyEvents = good;
    // The event takes the last 24 + 280 bytes and its count the 4 before them. Setting the count's
    // second byte, worth 256, turns 1 into 1 + 256 = 257.
    manyEvents[good.size() - 24 - 280 - 4 + 1] = 1; // 257 events
    // The sizes counted from the front walk through the layout: 66 ends inside the player count,
    // 100 ends 32 bytes into the first record, and the sum of 224 ends 30 bytes into the record's
    // condition trees. Some expected lines stop early because Logged also finds part of a line.
    const struct {
        const char* what;
        std::vector<u8> body;
        const char* line;
    } cases[] = {
        {"five players", fivePlayers, "LoadMissionSection: 5 players, more than the 4 a mission has\n"},
        {"no player count", cut(66), "LoadMissionSection: The section ends inside the header\n"},
        {"a cut player record", cut(100), "LoadMissionSection: The section ends inside the record of player 1\n"},
        {"a cut objective", cut(64 + 4 + 12 + 93 + 8 + 13 + 30), "LoadCondition: The data ends inside a condition"},
        {"no event count", cut(good.size() - 24 - 280 - 2),
         "LoadMissionSection: The section ends inside the event count\n"},
        {"more events than bytes", manyEvents, "LoadMissionSection: 257 events cannot fit in the "},
        {"a cut event", cut(good.size() - 10), "LoadMissionSection: 1 events cannot fit in the 294 bytes left\n"},
        {"a cut event of a larger tree", bigEvent, "LoadMissionSection: The section ends inside event 0\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadSection(c.body), 0) << c.what;
        EXPECT_TRUE(Logged(c.line)) << c.what;
        // A load that failed halfway may have filled part of the mission, so it is freed just as
        // after a good load.
        FreeMission();
    }
}

TEST_F(MissionTest, ReadingAMissionClearsTheFlagsAndTimers)
{
    // These stand for values left by an earlier mission, which must not set off events in the
    // next.
    missionFlags[1] = 4, missionTimers[7] = 900;
    ASSERT_EQ(ReadSection(KrmMission({Player(0, 1)})), 1);
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(missionFlags[i], 0);
        EXPECT_EQ(missionTimers[i], 0);
    }
}

// Players 1 to 4 of a network game, those named with a unit each.
void NetworkGameWithUnits(int fighters, std::vector<u8> alive)
{
    SetupNetworkPlayers(fighters, 1);
    // The unit list is rebuilt so that units of the previous case do not count as survivors.
    FreeUnitList();
    InitUnitList();
    for (u8 p : alive)
        WorldTest::Add(0x100u + p, TANK, p);
}

TEST_F(MissionTest, TheNetworkObjectiveIsTheLastPlayerStanding)
{
    // The objective asks for two things: the player has a unit and no opponent does. With units of
    // 3 and 4 neither of them has won; with 3 alone, player 3 has. With no units at all player 1
    // has not won either, since the winner must still be standing.
    const struct {
        int fighters;
        std::vector<u8> alive;
        i32 player;
        int holds;
    } cases[] = {
        {2, {1, 2}, 1, 0}, {2, {1}, 1, 1},    {2, {1}, 2, 0},    {2, {}, 1, 0},
        {4, {3}, 3, 1},    {4, {3, 4}, 3, 0}, {4, {3, 4}, 4, 0}, {4, {2}, 2, 1},
    };
    for (const auto& c : cases) {
        NetworkGameWithUnits(c.fighters, c.alive);
        // This objective belongs to no mission, so the test frees it itself.
        MissionConditionType* objective = MakeNetworkObjective(c.player);
        EXPECT_EQ(EvalCondition(objective), c.holds) << c.fighters << " players, objective of " << c.player;
        FreeCondition(objective);
    }
}

TEST_F(MissionTest, ANetworkGameReplacesTheObjectivesAndFitsTheTypesToTheSide)
{
    SetupNetworkPlayers(2, 1);
    KrmMissionPlayerType noStart = Player(1, 0);
    // Type 50 alone stays allowed, to tell a record that names no starting type from one that is
    // simply empty.
    std::memset(noStart.buildable, 0, sizeof(noStart.buildable));
    noStart.buildable[50] = 1;
    KrmMissionPlayerType human = Player(1, 0); // the map's side is not the player's
    ASSERT_EQ(ReadSection(KrmMission({human, noStart})), 1);
    const MissionPlayerType& one = missionPlayers[1];
    const MissionPlayerType& two = missionPlayers[2];
    // Both records say side 1, but in a network game the side comes from the player, so player 1
    // is on side 0.
    EXPECT_EQ(one.side, 0);
    EXPECT_EQ(two.side, 1);
    // Player 2 named none of the starting types, so it gets its whole side.
    for (int type : {0, 5, 45, 47, 50, 91, 92}) {
        EXPECT_EQ(one.buildable[type], unitInfo[type].side == SIDE_HUMAN) << type;
        EXPECT_EQ(two.buildable[type], unitInfo[type].side == SIDE_MACHINE && type != 86 && type != 87) << type;
    }
    // Being given the whole side does not bring this type back.
    EXPECT_EQ(two.buildable[86], 0);
    // The record sets just hacks 0 and 4; hack 6 is on because this is a network game.
    EXPECT_EQ(one.hacks[6], 1);
    // With this tank player 1 is the only one who has a unit, so the replaced primary objective
    // holds for player 1 and not for player 2.
    Add(0x101, TANK, 1);
    EXPECT_EQ(EvalCondition(one.primary), 1);
    EXPECT_EQ(EvalCondition(two.primary), 0);
    EXPECT_EQ(EvalCondition(one.secondary), 1);
    EXPECT_EQ(EvalCondition(one.fail), 0);
}

TEST_F(MissionTest, StartingPlacesTheCameraAndGivesTheResources)
{
    for (int network : {0, 1}) {
        if (network) {
            SetupNetworkPlayers(2, 2);
            // Resources agreed on before the game win over the map's: player 1 ends with 10000 and
            // not 111. Player 2 is set to 0 here and so gets the map's 222.
            players[2].resources = 0;
        } else {
            CampaignGame(SIDE_MACHINE);
            // The computer player's resources are drawn at random from 5000 to 14999 and not taken
            // from the map. Resetting the generator makes the draw repeatable.
            ResetGameRandom();
        }
        ASSERT_EQ(ReadSection(KrmMission({Player(1, 111), Player(0, 222)})), 1);
        // The values differ from those expected after the start, so each check below shows a real
        // change.
        cameraZoom = zoomTarget = 150, cameraMode = 0, cameraMovedFrame = 0;
        StartMissionPlayers();
        // The camera goes to the local player's start, which in the network round is the second
        // record with x 3000.
        const MissionPlayerType& local = missionPlayers[localPlayer];
        EXPECT_EQ(cameraX, local.startX) << network;
        EXPECT_EQ(cameraY, 4000);
        EXPECT_EQ(cameraZ, 8000); // no ground here
        EXPECT_EQ(cameraYaw, 720);
        EXPECT_EQ(cameraZoom, 250);
        EXPECT_EQ(zoomTarget, 250);
        EXPECT_EQ(cameraMode, 1);
        EXPECT_NE(cameraMovedFrame, 0);
        if (network) {
            EXPECT_EQ(players[1].resources, 10000);
            EXPECT_EQ(players[2].resources, 222);
            EXPECT_EQ(players[1].hardwareType, SIDE_HUMAN);
        } else {
            EXPECT_EQ(players[1].resources, 111);
            EXPECT_GE(players[2].resources, 5000);
            EXPECT_LT(players[2].resources, 15000);
            EXPECT_EQ(players[1].hardwareType, SIDE_MACHINE);
            EXPECT_EQ(players[2].hardwareType, SIDE_HUMAN);
        }
        FreeMission();
    }
}

TEST_F(MissionTest, GameFramesFireEachEventInOrderAndOnlyOnce)
{
    CampaignGame();
    std::vector<KrmMissionEventType> events = {
        Event(KrmLeaf(CONDITION_FLAG, 1), EVENT_SET_FLAG, 2), // waits for the next event
        Event(KrmLeaf(CONDITION_TRUE), EVENT_SET_FLAG, 1),
        Event(KrmLeaf(CONDITION_TIME, 16, 100), EVENT_SET_TIMER, 3, 500),
        Event(KrmLeaf(CONDITION_FALSE), EVENT_SET_FLAG, 4),
        Event(KrmLeaf(CONDITION_TRUE), EVENT_CLEAR_FLAG, 6),
    };
    ASSERT_EQ(ReadSection(KrmMission({Player(0, 1)}, events)), 1);
    // The flag must be set beforehand for the last event's clearing of it to show.
    missionFlags[6] = 1;
    BeginGameThread();
    std::vector<std::string> fired;
    // Four visits in each 16 frames make 24 in 96 frames, which is four rounds of the five events
    // and the root. An event that had not been disarmed on firing would fire again in a later
    // round.
    for (i32 frame = 0; frame < 96; frame++) {
        // Only reports added by this tick are searched, which ties each firing to its frame. The
        // expected texts begin after the first 8 characters of a report.
        std::size_t before = debugger.reports.size();
        gframecount = frame;
        GameTick();
        for (std::size_t i = before; i < debugger.reports.size(); i++)
            if (debugger.reports[i].find("##EVENT") != std::string::npos)
                fired.push_back(std::to_string(frame) + " " + debugger.reports[i].substr(8));
    }
    // Frames 0..3 visit events 1 to 4; 16..19 event 5, the root, 1 and 2;
    // 32..35 events 3, 4, 5 and the root.
    EXPECT_EQ(fired,
              (std::vector<std::string>{"1 ##EVENT: eventSetFlag(1,1)\n", "16 ##EVENT: eventSetFlag(6,0)\n",
                                        "18 ##EVENT: eventSetFlag(2,1)\n", "32 ##EVENT: eventSetTimer(3,500)\n"}));
    EXPECT_EQ(CountLogged("EVENT TRIGGERED\n"), 4);
    EXPECT_EQ(missionFlags[1], 1);
    EXPECT_EQ(missionFlags[2], 1);
    EXPECT_EQ(missionFlags[4], 0);
    EXPECT_EQ(missionFlags[6], 0);
    // The third event is first visited at frame 2, before its time window opens at 16, and again
    // at 32. The timer counts from there: 32 + 500 = 532.
    EXPECT_EQ(missionTimers[3], 532);
}

TEST_F(MissionTest, ActionsOutsideTheTablesAreLoggedAndIgnored)
{
    CampaignGame();
    Add(0x70, TANK, 1);
    // Flags and timers have indexes 0 to 7, so 8 and -1 are the nearest values outside. Clearing a
    // flag is setting it to 0, which is why its refusal is logged under eventSetFlag. Method 9 has
    // no action.
    const struct {
        u32 method;
        i32 a1, a2;
        const char* line;
    } cases[] = {
        {EVENT_SET_FLAG, 8, 0, "eventSetFlag: Index 8 is outside the eight the mission keeps\n"},
        {EVENT_CLEAR_FLAG, -1, 0, "eventSetFlag: Index -1 is outside the eight the mission keeps\n"},
        {EVENT_SET_TIMER, 8, 50, "eventSetTimer: Index 8 is outside the eight the mission keeps\n"},
        {EVENT_SET_ALLEGIANCE, 0x70, 5, "eventSetAllegiance: Owner 5 is not a player\n"},
        {EVENT_SET_ALLEGIANCE, 0x70, -1, "eventSetAllegiance: Owner -1 is not a player\n"},
        {9, 0, 0, "UNKNOWN EVENT\n"},
    };
    for (const auto& c : cases) {
        ExecuteEvent(c.method, c.a1, c.a2, 0, 0, 0);
        EXPECT_TRUE(Logged(c.line)) << c.line;
    }
    EXPECT_EQ(FindUnitByGuid(0x70)->owner, 1);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(missionFlags[i] | missionTimers[i], 0) << i;
    gframecount = 100;
    // 100 + 0x7FFFFFF0 passes the largest 32-bit value by 85 - 1 = 84, so the timer is held at
    // 0x7FFFFFFF. A sum that wrapped to a negative number would count as run out at once.
    ExecuteEvent(EVENT_SET_TIMER, 4, 0x7FFFFFF0, 0, 0, 0);
    EXPECT_EQ(missionTimers[4], 0x7FFFFFFF);
    EXPECT_EQ(EvalConditionLeaf(CONDITION_EXPIREDTIMER, 4, 0, 0, 0), 0);
    // A negative delay gives 100 - 50 = 50, a frame already past, so the timer has run out as soon
    // as it is set.
    ExecuteEvent(EVENT_SET_TIMER, 4, -50, 0, 0, 0);
    EXPECT_EQ(EvalConditionLeaf(CONDITION_EXPIREDTIMER, 4, 0, 0, 0), 1);
    ExecuteEvent(EVENT_SET_ALLEGIANCE, 0x70, 2, 0, 0, 0);
    EXPECT_EQ(FindUnitByGuid(0x70)->owner, 2);
    ExecuteEvent(EVENT_SET_ALLEGIANCE, 0x71, 2, 0, 0, 0); // a removed unit
    EXPECT_TRUE(Logged("##EVENT: eventSetAllegiance(113,2)\n"));
}

struct MailCaseType {
    const char* what;
    u8 side;
    i16 mission;
    i32 player, mail;
    const char* text; // of the mail's game text, or null to leave it
    const char* from;
    const char* to;
    const char* subject;
    const char* composed;
};

TEST_F(MissionTest, MailIsSplitComposedAndAnnounced)
{
    // The first line is split at its colons into sender, receiver and subject, and a missing part
    // becomes empty. A colon at the very start belongs to the sender's name, as in ":Core". Colons
    // after the line end do not split, so "Body: text" stays whole. Line breaks before the body
    // are dropped, and the composed mail puts one empty line there.
    const MailCaseType cases[] = {
        {"a whole mail", SIDE_HUMAN, 1, 1, 1, "HQ:You:Orders\n\nGo north.", "HQ", "You", "Orders",
         "From : HQ\nTo : You\nSubject : Orders\n\nGo north."},
        {"a colon first", SIDE_MACHINE, 3, 1, 0, ":Core:Unit:Task\nErase.", ":Core", "Unit", "Task",
         "From : :Core\nTo : Unit\nSubject : Task\n\nErase."},
        {"no colons", SIDE_HUMAN, 15, 1, 2, "Just a line", "Just a line", "", "",
         "From : Just a line\nTo : \nSubject : \n\n"},
        {"one colon", SIDE_HUMAN, 15, 1, 2, "HQ:All of you\nBody", "HQ", "All of you", "",
         "From : HQ\nTo : All of you\nSubject : \n\nBody"},
        {"no colon before the body", SIDE_HUMAN, 15, 1, 2, "Notice\r\nBody: text", "Notice", "", "",
         "From : Notice\nTo : \nSubject : \n\nBody: text"},
    };
    for (const MailCaseType& c : cases) {
        CampaignGame(c.side);
        gameSave.currLevel = c.mission;
        // A new list for each case makes the mail behind the root the one just sent.
        FreeEMail();
        ASSERT_EQ(InitEMail(), 1);
        ResetSpeechLines();
        // The announcement has no place on the map, so it should reset the last alert to -1; the 5
        // makes that visible.
        lastAlertX = lastAlertY = 5;
        // Each mission has its own base in the game text and the mail number is added to it: mail
        // 1 of the human mission 1 is text 421 + 1 = 422.
        i32 number = (c.side == SIDE_HUMAN ? (c.mission == 1 ? 421 : 534) : 547) + c.mail;
        const char* kept = gameText[number];
        const char* labels[3] = {gameText[TEXTSTR_EMSUB1], gameText[TEXTSTR_EMSUB2], gameText[TEXTSTR_EMSUB3]};
        gameText[number] = c.text;
        gameText[TEXTSTR_EMSUB1] = "From", gameText[TEXTSTR_EMSUB2] = "To", gameText[TEXTSTR_EMSUB3] = "Subject";
        ExecuteEvent(EVENT_SEND_MAIL, c.player, c.mail, 0, 0, 0);
        // The game text is shared by the whole program, so it is put back before any check can
        // leave the test early.
        gameText[number] = kept;
        gameText[TEXTSTR_EMSUB1] = labels[0], gameText[TEXTSTR_EMSUB2] = labels[1],
        gameText[TEXTSTR_EMSUB3] = labels[2];
        ASSERT_EQ(emailCount, 1) << c.what;
        EMailType* mail = emailList->next;
        EXPECT_STREQ(mail->from, c.from) << c.what;
        EXPECT_STREQ(mail->to, c.to) << c.what;
        EXPECT_STREQ(mail->subject, c.subject) << c.what;
        EXPECT_STREQ(mail->text, c.composed) << c.what;
        EXPECT_EQ(speechPending[2], c.side == SIDE_HUMAN ? 136 : 137) << c.what;
        EXPECT_EQ(lastAlertX, -1);
        EXPECT_EQ(lastAlertY, -1);
    }
}

TEST_F(MissionTest, MailThatIsNotTheLocalPlayersOrHasNoTableIsNotSent)
{
    // A null line marks mail that is skipped without a complaint. The two extreme numbers test the
    // range check: 421 + 0x7FFFFFF0 does not fit in 32 signed bits, and 421 - 500 = -79 lies
    // before the first text.
    const struct {
        const char* what;
        u8 side;
        i16 mission;
        i32 player, mail;
        const char* line;
    } cases[] = {
        {"another player's", SIDE_HUMAN, 1, 2, 1, nullptr},
        {"the machine side's mission 2, mail 5", SIDE_MACHINE, 2, 1, 5, nullptr},
        {"mission 16", SIDE_HUMAN, 16, 1, 1, "eventSendMail: Mission 16 of the campaign has no mail\n"},
        {"mission 0", SIDE_MACHINE, 0, 1, 1, "eventSendMail: Mission 0 of the campaign has no mail\n"},
        {"a mail past the game text", SIDE_HUMAN, 1, 1, 0x7FFFFFF0,
         "eventSendMail: Mail 2147483632 of mission 1 is not in the game text\n"},
        {"a mail before the game text", SIDE_HUMAN, 1, 1, -500,
         "eventSendMail: Mail -500 of mission 1 is not in the game text\n"},
    };
    for (const auto& c : cases) {
        CampaignGame(c.side);
        gameSave.currLevel = c.mission;
        ExecuteEvent(EVENT_SEND_MAIL, c.player, c.mail, 0, 0, 0);
        EXPECT_EQ(emailCount, 0) << c.what;
        // Here -1 means that no speech is waiting, so mail that is not sent is not announced
        // either.
        EXPECT_EQ(speechPending[2], -1) << c.what;
        if (c.line) {
            EXPECT_TRUE(Logged(c.line)) << c.what;
        }
    }
    // The machine side's mission 2 sends its other mails.
    CampaignGame(SIDE_MACHINE);
    gameSave.currLevel = 2;
    ExecuteEvent(EVENT_SEND_MAIL, 1, 4, 0, 0, 0);
    EXPECT_EQ(emailCount, 1);
}

TEST_F(MissionTest, VoiceMailIsNamedByCampaignSideMissionAndNumber)
{
    CampaignGame(SIDE_MACHINE);
    gameSave.currLevel = 7;
    ExecuteEvent(EVENT_PLAY_MESSAGE, 1, 2, 0, 0, 0);
    // The name is built from a letter for the side, two digits for the mission and the message
    // number plus one: message 2 of mission 7 gives q, 07 and 03.
    EXPECT_TRUE(Logged("##EVENT: eventPlayMsg(2) 'Vm_q07_03.wav'\n"));
    // The message is for player 2, who is not the local player, so the count stays at one.
    ExecuteEvent(EVENT_PLAY_MESSAGE, 2, 2, 0, 0, 0);
    EXPECT_EQ(CountLogged("##EVENT: eventPlayMsg"), 1);
}

TEST_F(MissionTest, ScriptedEffectsNeedTheirNamedUnits)
{
    // The word expected first in the effect's data is the guid of the named unit, or 0 for an
    // effect that needs none. The same action with the unit missing starts nothing, and an action
    // that needs two doors starts nothing with just one.
    const struct {
        u8 side;
        i16 mission;
        i32 n;
        const char* name; // the unit the map names, or null
        i32 kind;         // -1: no effect is started
        i32 firstWord;
    } cases[] = {
        {SIDE_HUMAN, 4, 0, "GetAway", 9, 0x1234},    {SIDE_HUMAN, 4, 0, nullptr, -1, 0},
        {SIDE_HUMAN, 4, 1, nullptr, 10, 0},          {SIDE_HUMAN, 15, 0, "Door01", -1, 0}, // Door02 is missing
        {SIDE_MACHINE, 6, 4, "Bunker6", 24, 0x1234}, {SIDE_MACHINE, 5, 2, nullptr, 18, 0},
        {SIDE_MACHINE, 9, 0, nullptr, -1, 0},
    };
    globalEffectList = NewRingRoot<GlobalEffectType>("Global effect dummy head");
    // The hook fills in an effect's data when it is added, so it must be in place before the first
    // event runs.
    globalEffectHooks.fill = FillGlobalEffect;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mission << ":" << c.n);
        CampaignGame(c.side);
        FreeUnitList();
        ASSERT_EQ(InitUnitList(), 1);
        if (c.name) {
            Add(0x1234, TANK, 2);
            AddNamedUnit(c.name, 0x1234);
        }
        gameSave.currLevel = c.mission;
        DeleteAllGlobalEffects();
        ExecuteEvent(EVENT_SPECIAL, c.n, 0, 0, 0, 0);
        ASSERT_EQ(globalEffectCount, c.kind < 0 ? 0 : 1);
        if (c.kind >= 0) {
            EXPECT_EQ(globalEffectList->next->kind, (u32)c.kind);
            EXPECT_EQ(globalEffectList->next->data[0], c.firstWord);
        }
    }
    // The list and the hook were set up by this test alone, so it also takes them down for the
    // tests after it.
    FreeRing(globalEffectList);
    globalEffectHooks.fill = nullptr;
}

TEST_F(MissionTest, TheLastBridgeOfTheMachineCampaignBecomesDestructible)
{
    CampaignGame(SIDE_MACHINE);
    gameSave.currLevel = 14;
    // The flag is set first so that its removal can be seen; the action changes the unit and adds
    // no global effect.
    Add(0x77, TANK, 0)->flags |= UNIT_INVULNERABLE;
    AddNamedUnit("Bridge1", 0x77);
    ExecuteEvent(EVENT_SPECIAL, 0, 0, 0, 0, 0);
    EXPECT_EQ(FindUnitByGuid(0x77)->flags & UNIT_INVULNERABLE, 0u);
    EXPECT_EQ(CountLogged("AddGlobalEffect"), 0);
}

TEST_F(MissionTest, ADeliveryWithoutAFreeSpotLandsBesideTheUnitOnTheGround)
{
    CampaignGame();
    // Heights are kept at the corners of the tiles, so 32 tiles need 33 points each way. The level
    // merely borrows the vector's memory.
    std::vector<u16> heights(33 * 33, 700);
    level.width = level.height = 32;
    // The shift matches the width: 1 << 5 = 32.
    level.widthShift = 5;
    level.heights = heights.data();
    gameSave.currLevel = 4;
    // Open ground for the delivered troops only inside a far corner.
    BoundaryListType* corner = NewBoundaryList();
    level.boundaries[unitInfo[TROOPER].movementClass] = corner;
    BoundaryListType* open = AddBoundaryPolygon(corner, 4);
    // The square lies far from the receiving unit at 9000, so the search near that unit finds no
    // open spot and falls back to the default.
    const float square[4][2] = {{100, 100}, {100, 200}, {200, 200}, {200, 100}};
    for (int i = 0; i < 4; i++)
        open->vertices[i].x = square[i][0], open->vertices[i].y = square[i][1];
    // The edges are worked out from the vertices, so all four must be set first.
    CalculateBoundaryEdges(open);
    UnitType* unit = Add(0x80, TANK, 1, 9000, 9000);
    for (u32 guid : {0x81u, 0x82u, 0x83u}) {
        UnitType* hidden = Add(guid, TROOPER, 0, 100, 100);
        hidden->flags |= UNIT_INVULNERABLE | UNIT_AUTOCONTROL | UNIT_HIDDEN | UNIT_BEENATTACKED;
        hidden->speed = 30;
    }
    AddNamedUnit("Brannoc", 0x81);
    AddNamedUnit("Hacker01", 0x82);
    AddNamedUnit("Hacker02", 0x83);
    // Delivery 1 does nothing in this mission, so the first unit stays at x 100; delivery 0 then
    // moves all three.
    SpecialDelivery(1, unit);
    EXPECT_EQ(FindUnitByGuid(0x81)->x, 100);
    SpecialDelivery(0, unit);
    EXPECT_EQ(CountLogged("** COULD NOT FIND SPOT FOR SPECIAL DELIVERY - USING DEFAULT **\n"), 3);
    for (u32 guid : {0x81u, 0x82u, 0x83u}) {
        const UnitType* delivered = FindUnitByGuid(guid);
        // The default spot is 1000 to the side of the unit in x, 9000 - 1000, at the same y.
        EXPECT_EQ(delivered->x, 8000);
        EXPECT_EQ(delivered->y, 9000);
        EXPECT_EQ(delivered->z, GetTerrainHeight(&level, 8000, 9000));
        EXPECT_EQ(delivered->speed, 0);
        EXPECT_EQ(delivered->owner, 1);
        EXPECT_EQ(delivered->heading, -360); // facing away from the unit, unwrapped
        // The flags that kept the units hidden, invulnerable and under automatic control are
        // cleared, while UNIT_BEENATTACKED survives. Only the two hackers arrive in disguise.
        EXPECT_EQ(delivered->flags, guid == 0x81 ? UNIT_BEENATTACKED : UNIT_BEENATTACKED | UNIT_INDISGUISE);
    }
    EXPECT_EQ(DeliverNamedUnit("Nobody", unit), nullptr);
    // The heights vector ends with this test, so the level must not keep a pointer into it. The
    // polygons are freed before the list that holds them, and the level's entry is cleared after
    // both.
    level.heights = nullptr;
    FreeBoundaryPolygons(corner);
    FreeMem(corner);
    level.boundaries[unitInfo[TROOPER].movementClass] = nullptr;
    level.width = level.height = level.widthShift = 0;
}

} // namespace
