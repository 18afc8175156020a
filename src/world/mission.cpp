#include "world/mission.h"

MissionEventType* missionEventRoot;
i32 missionEventCount;
MissionPlayerType missionPlayers[MAX_PLAYERS];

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
