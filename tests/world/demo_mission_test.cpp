// The demo campaign missions on the demo root, judged by the game tick
// alone: won by destroying the enemy's headquarters, lost when the time
// runs out.
#include "world/map_fixture.h"

#include "orders/speech.h"
#include "session/globals.h"
#include "game/gamethread.h"
#include "game/gametick.h"
#include "session/speech.h"
#include "mkdata/demomaps.h"
#include "session/mailbox.h"
#include "world/hosting.h"
#include "world/mission.h"
#include "host/sound.h"
#include "platform/vbk/vbksound.h"
#include "ui/camera.h"

#include <cmath>
#include <cstdlib>

namespace {

// The subject is that of the mail which the mission's opening events must deliver.
struct DemoMissionType {
    const char* map;
    u8 side;
    const char* subject;
};

const DemoMissionType demoMissions[] = {
    {"Maps\\Human\\hMiss01.krm", SIDE_HUMAN, "Landfall at Vesk"},
    {"Maps\\QORN\\qMiss01.krm", SIDE_MACHINE, "First Awakening"},
};

struct DemoMissionTest : MapTest {
    void SetUp() override
    {
        MapTest::SetUp();
        // The text and maps are written to the test's root before LoadGameText and LoadKRM look
        // for them, and the language is chosen before the text is loaded.
        ASSERT_EQ(WriteDemoGameText(root.path), 1);
        ASSERT_EQ(WriteDemoMaps(root.path), 1);
        std::strcpy(languageName, "english");
        ASSERT_EQ(LoadGameText(), 1);
        ASSERT_EQ(InitEMail(), 1);
    }
    void TearDown() override
    {
        FreeEMail();
        ResetSpeechLines();
        languageName[0] = 0;
        MapTest::TearDown();
    }
    // Can be called again within a test: it first frees the level before it and empties the mail
    // list, so emailCount starts from 0 for the new mission. The players are set up before the map
    // is loaded.
    void Begin(const DemoMissionType& mission)
    {
        FreeLevel(&level);
        FreeEMail();
        ASSERT_EQ(InitEMail(), 1);
        SetupComputerGamePlayers("Ann", "Ann", mission.side);
        StartLevel();
        ASSERT_EQ(LoadKRM(mission.map), 1) << mission.map;
        BeginGameThread();
    }
    // The game thread's frames, as many as asked, from the current one.
    static void Play(i32 frames)
    {
        // The tick runs before the counter moves on, so Play(32) from frame 0 ticks frames 0 to 31
        // and leaves gframecount at 32.
        for (i32 i = 0; i < frames; i++) {
            GameTick();
            gframecount++;
        }
    }
    static UnitType* PlayerOnesUnit()
    {
        // The list is a ring through unitListRoot, which ends the walk and is not itself examined.
        // Units aboard a carrier are passed over, because a passenger counts as being where its
        // carrier is and moving its own record would not reach the square.
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            if (unit->owner == 1 && !unit->inCarrier)
                return unit;
        return nullptr;
    }
};

TEST_F(DemoMissionTest, DestroyingTheEnemyHeadquartersWinsTheMission)
{
    for (const DemoMissionType& mission : demoMissions) {
        Begin(mission);
        gframecount = 0;
        // These frames let the opening events run: they set the timer and send the mail and the
        // spoken line, while neither goal is met yet.
        Play(32);
        EXPECT_EQ(missionTimers[0], DEMO_TIME_LIMIT) << mission.map;
        ASSERT_EQ(emailCount, 1) << mission.map;
        EXPECT_STREQ(emailList->next->subject, mission.subject);
        EXPECT_EQ(speechPending[2], mission.side == SIDE_HUMAN ? 136 : 137);
        EXPECT_EQ(players[1].complete, 0);
        EXPECT_EQ(EvalCondition(missionPlayers[1].secondary), 0);
        // The marked square: reached, it sets the flag.
        UnitType* scout = PlayerOnesUnit();
        ASSERT_NE(scout, nullptr);
        // The secondary goal is a single leaf whose second and third arguments are the centre of
        // the square, so the scout is put straight there instead of being driven.
        const MissionConditionType* mark = missionPlayers[1].secondary;
        scout->x = mark->args[1], scout->y = mark->args[2];
        Play(32);
        EXPECT_EQ(missionFlags[0], 1) << mission.map;
        EXPECT_EQ(EvalCondition(missionPlayers[1].secondary), 1);
        UnitType* headquarters = FindUnitByGuid(FindNamedUnitGuid("EnemyHQ"));
        ASSERT_NE(headquarters, nullptr);
        EXPECT_EQ(headquarters->owner, 2);
        // The win is not expected at once: the following ticks have to notice that the unit is
        // gone.
        DestroyUnit(headquarters);
        Play(32);
        EXPECT_EQ(players[1].complete, 1) << mission.map;
        EXPECT_EQ(players[1].failed, 0);
        EXPECT_TRUE(Logged("Success triggered : 1:1\n"));
    }
}

// The view opens over player 1's strike group, the force that can win,
// within reach of the enemy's headquarters rather than by the base far
// behind it.
TEST_F(DemoMissionTest, TheFirstViewIsOverTheStrikeGroupBeforeTheEnemyBase)
{
    for (const DemoMissionType& mission : demoMissions) {
        Begin(mission);
        UnitType* leader = FindUnitByGuid(DEMO_STRIKE_GUID);
        UnitType* headquarters = FindUnitByGuid(FindNamedUnitGuid("EnemyHQ"));
        ASSERT_NE(leader, nullptr) << mission.map;
        ASSERT_NE(headquarters, nullptr);
        EXPECT_EQ(leader->owner, 1);
        EXPECT_LE(std::abs(cameraX - leader->x), 1024) << mission.map;
        EXPECT_LE(std::abs(cameraY - leader->y), 1024) << mission.map;
        // A tile is 1024 units, so the checks above allow the camera one tile of offset from the
        // leader on either axis.
        double tiles = std::hypot(cameraX - headquarters->x, cameraY - headquarters->y) / 1024.0;
        EXPECT_LE(tiles, (double)(DEMO_STRIKE_DISTANCE + (i32)DEMO_BASE_HALF_SIZE)) << mission.map;
    }
}

TEST_F(DemoMissionTest, RunningOutOfTimeLosesTheMission)
{
    for (const DemoMissionType& mission : demoMissions) {
        Begin(mission);
        gframecount = 0;
        // Stops 16 frames short of the limit, where the mission must still be open. The next 64
        // frames end 48 past it, leaving the tick some frames to notice.
        Play(DEMO_TIME_LIMIT - 16);
        EXPECT_EQ(players[1].failed, 0) << mission.map;
        Play(64);
        EXPECT_EQ(players[1].failed, 1) << mission.map;
        EXPECT_EQ(players[1].complete, 0);
        EXPECT_TRUE(Logged("Failure triggered : 1, 1:"));
    }
}

TEST_F(DemoMissionTest, BeforeItsFirstEventTheTimerHasAlreadyRunOut)
{
    Begin(demoMissions[0]);
    // Until the opening event sets it, the timer is 0 and frame 1 is already past it, so the fail
    // condition holds. Ticking frame 0 sets the real limit, after which the same frame 1 is no
    // failure. The event therefore has to run before the fail condition is judged.
    gframecount = 1;
    EXPECT_EQ(EvalCondition(missionPlayers[1].fail), 1);
    gframecount = 0;
    Play(1);
    gframecount = 1;
    EXPECT_EQ(EvalCondition(missionPlayers[1].fail), 0);
}

TEST_F(DemoMissionTest, TheDemoNetworkMapsKeepTheLastPlayerStanding)
{
    for (const char* map : {"Maps\\Network\\n2r2m04.krm", "Maps\\Network\\n4r3m07.krm"}) {
        FreeLevel(&level);
        SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
        StartLevel();
        ASSERT_EQ(LoadKRM(map), 1) << map;
        EXPECT_EQ(missionEventCount, 0);
        EXPECT_EQ(EvalCondition(missionPlayers[1].primary), 0) << map;
        // Hiding player 2's units is enough, since hidden units do not keep a player in the game.
        // Player 1's goal then holds while player 2's does not.
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            if (unit->owner == 2)
                unit->flags |= UNIT_HIDDEN;
        EXPECT_EQ(EvalCondition(missionPlayers[1].primary), 1) << map;
        EXPECT_EQ(EvalCondition(missionPlayers[2].primary), 0) << map;
    }
}

} // namespace

TEST_F(DemoMissionTest, TheOpeningEventsPlayTheMissionsVoiceMail)
{
    ASSERT_EQ(WriteDemoFolders(root.path), 1);
    // The sound files and the sound system are ready before Begin, which has to leave the level
    // with its voice-mail samples loaded.
    ASSERT_EQ(WriteDemoSound(root.path), 1);
    HostSoundSetManualMix(1);
    ASSERT_EQ(vbkInitSound(nullptr), 1);
    const char* samples[] = {"Vm_h01_01.wav", "Vm_q01_01.wav"};
    for (int m = 0; m < 2; m++) {
        Begin(demoMissions[m]);
        ASSERT_NE(level.voiceMailSamples, nullptr) << demoMissions[m].map;
        // On the second round this also shows that beginning a mission ends the voice mail of the
        // one before.
        EXPECT_EQ(IsVoiceMailPlaying(), 0);
        gframecount = 0;
        Play(32);
        EXPECT_EQ(IsVoiceMailPlaying(), 1) << demoMissions[m].map;
        ASSERT_NE(level.voiceMail[0].entry, nullptr);
        EXPECT_STREQ(level.voiceMail[0].entry->name, samples[m]);
        PollVoiceMail();
    }
    // The level gives up its samples while the sound system is still running, and StartLevel
    // leaves a fresh level for TearDown.
    FreeLevel(&level);
    StartLevel();
    vbkShutdownSound();
}
