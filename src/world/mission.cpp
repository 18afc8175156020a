#include "world/mission.h"

#include "platform/mem.h"
#include "platform/ringlist.h"

MissionEventType* missionEventRoot;
i32 missionEventCount;
MissionPlayerType missionPlayers[MAX_PLAYERS];
i32 missionFlags[MISSION_FLAG_COUNT];

// Stand-in until the world model is built: no leaf condition holds yet.
static int EvalLeaf(const MissionConditionType* condition)
{
    (void)condition;
    return 0;
}

int EvalCondition(const MissionConditionType* condition)
{
    if (!condition)
        return 0;
    switch (condition->kind) {
    case CONDITION_LEAF:
        return EvalLeaf(condition);
    case CONDITION_AND:
        return EvalCondition(condition->children[0]) && EvalCondition(condition->children[1]);
    case CONDITION_OR:
        return EvalCondition(condition->children[0]) || EvalCondition(condition->children[1]);
    case CONDITION_XOR:
        return EvalCondition(condition->children[0]) != EvalCondition(condition->children[1]);
    case CONDITION_NOT:
        return !EvalCondition(condition->children[0]);
    }
    return 0;
}

// Stand-in until the world model is built: the event's action is not run.
int ProcessMissionEvent(MissionEventType* event)
{
    if (!event->method || !EvalCondition(event->condition))
        return 0;
    event->method = 0;
    return 1;
}

void FreeCondition(MissionConditionType* condition)
{
    if (!condition)
        return;
    if (condition->kind != CONDITION_LEAF) {
        FreeCondition(condition->children[0]);
        FreeCondition(condition->children[1]);
    }
    FreeMem(condition);
}

int InitMissionEvents()
{
    missionEventRoot = NewRingRoot<MissionEventType>("MissionEvent root");
    missionEventCount = 0;
    return missionEventRoot != nullptr;
}

void FreeMissionEvents()
{
    if (!missionEventRoot)
        return;
    while (missionEventRoot->next != missionEventRoot) {
        MissionEventType* event = missionEventRoot->next;
        missionEventRoot->next = event->next;
        FreeCondition(event->condition);
        FreeMem(event);
    }
    FreeMem(missionEventRoot);
    missionEventRoot = nullptr;
    missionEventCount = 0;
}

MissionEventType* AddMissionEvent()
{
    if (!missionEventRoot)
        return nullptr;
    MissionEventType* event = (MissionEventType*)AllocMem(sizeof(MissionEventType), "MissionEvent", __FILE__, __LINE__);
    if (!event)
        return nullptr;
    std::memset(event, 0, sizeof(MissionEventType));
    LinkAtTail(missionEventRoot, event);
    missionEventCount++;
    return event;
}

// Stand-in until the mission section is read: the mission has no
// objectives and no events.
int LoadMissionSection(MemFileType* file, u16 version)
{
    (void)file, (void)version;
    return 1;
}

// Stand-in until the mission section is read: the players start as the
// game flow set them up.
void StartMissionPlayers()
{
}

// Stand-in until the objectives are read: only the events exist.
void FreeMission()
{
    FreeMissionEvents();
}
