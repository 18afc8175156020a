/*
 * Saves a mission in mid-course, loads it back and checks what survives of its events, flags and
 * timers. PlayHalfAMission builds two events by hand and lets a game tick fire the first; each
 * test then takes a save image, in two of them with something altered, writes it to a slot and
 * loads that slot. The mission lives in globals, so the same names show the state before the save
 * and after the load.
 */
#include "game/savegame_fixture.h"

#include "game/gametick.h"
#include "world/events.h"

namespace {

struct MissionSaveTest : SaveGameTest {
    // A mission half way: its timer set and its first event fired, the
    // second waiting for the timer to run out.
    void PlayHalfAMission()
    {
        BuildGame();
        FreeMissionEvents();
        ASSERT_EQ(InitMissionEvents(), 1);
        MissionEventType* timer = AddMissionEvent();
        timer->condition = Leaf(CONDITION_TRUE, 0);
        timer->method = EVENT_SET_TIMER, timer->args[0] = 2, timer->args[1] = 400;
        MissionEventType* late = AddMissionEvent();
        late->condition = Leaf(CONDITION_EXPIREDTIMER, 2);
        late->method = EVENT_SET_FLAG, late->args[0] = 5;
        BeginGameThread();
        // Events are looked at in the first four frames of each 16, and 1200 is a multiple of 16,
        // so this tick visits the first event. Its timer becomes 1200 + 400 = 1600.
        gframecount = 1200;
        GameTick();
        ASSERT_EQ(timer->method, (u32)EVENT_NONE);
        ASSERT_EQ(missionTimers[2], 1600);
        missionFlags[1] = 3;
        gframecount = 1234;
    }
    static std::vector<u32> EventMethods()
    {
        std::vector<u32> methods;
        for (MissionEventType* event = missionEventRoot->next; event != missionEventRoot; event = event->next)
            methods.push_back(event->method);
        return methods;
    }
};

TEST_F(MissionSaveTest, ALoadedMissionKeepsItsFiredEventsFlagsAndTimers)
{
    PlayHalfAMission();
    WriteSlot(3, Image());
    ASSERT_EQ(LoadSlot(3), 1);
    EXPECT_EQ(EventMethods(), (std::vector<u32>{EVENT_NONE, EVENT_SET_FLAG}));
    EXPECT_EQ(missionFlags[1], 3);
    EXPECT_EQ(missionTimers[2], 1600);
    // The timer has not run out, so the waiting event waits on.
    BeginGameThread();
    // Four visits from 1248 = 78 * 16 go once round the ring of two events and the root, so the
    // waiting event is surely tested before its timer ends.
    for (i32 frame : {1248, 1249, 1250, 1251}) {
        gframecount = frame;
        GameTick();
    }
    EXPECT_EQ(missionFlags[5], 0);
    EXPECT_EQ(EventMethods(), (std::vector<u32>{EVENT_NONE, EVENT_SET_FLAG}));
    gframecount = 1601;
    GameTick();
    gframecount = 1602;
    GameTick();
    EXPECT_EQ(missionFlags[5], 1);
}

TEST_F(MissionSaveTest, AnOlderMissionSectionLoadsItsFlagsWithTheTimersCleared)
{
    PlayHalfAMission();
    std::vector<u8> image = Image();
    long body = FindSection(image, 13);
    ASSERT_GT(body, 0);
    // The section's version is stored 8 bytes before its body.
    PutLittle32(image, (size_t)body - 8, 1);
    WriteSlot(5, image);
    ASSERT_EQ(LoadSlot(5), 1);
    EXPECT_EQ(missionFlags[1], 3);
    for (i32 timer : missionTimers)
        EXPECT_EQ(timer, 0);
}

TEST_F(MissionSaveTest, ASavedEventWithAHostileTreeFailsTheLoad)
{
    PlayHalfAMission();
    MissionConditionType* deep = Leaf(CONDITION_TRUE, 0);
    // One leaf under 256 NOT nodes is 257 deep, one more than a load accepts.
    for (u32 i = 0; i < CONDITION_DEPTH_LIMIT; i++)
        deep = Node(CONDITION_NOT, deep);
    missionEventRoot->next->condition = Node(CONDITION_AND, missionEventRoot->next->condition, deep);
    WriteSlot(6, Image());
    EXPECT_EQ(LoadSlot(6), 0);
    EXPECT_TRUE(Logged("Load_Condition: A condition tree is deeper than 256 nodes\n"));
}

} // namespace
