// Mission conditions, objectives and scripted events.
#pragma once

#include "game/players.h"

struct MemFileType;

enum ConditionKind : u32 { CONDITION_LEAF, CONDITION_AND, CONDITION_OR, CONDITION_XOR, CONDITION_NOT };

struct MissionConditionType {
    u32 kind;
    u32 method;
    u32 args[4];
    MissionConditionType* children[2];
};

struct MissionEventType {
    MissionConditionType* condition;
    u32 method;
    u32 args[5];
    MissionEventType* next;
    MissionEventType* prev;
};

// The objective conditions of one player.
struct MissionPlayerType {
    MissionConditionType* success;
    MissionConditionType* secondary;
    MissionConditionType* fail;
};

enum : int { MISSION_FLAG_COUNT = 8 };

// The circular event list; its root's method is 0. Null without a level.
extern MissionEventType* missionEventRoot;
extern i32 missionEventCount;
extern MissionPlayerType missionPlayers[MAX_PLAYERS];
extern i32 missionFlags[MISSION_FLAG_COUNT];

// 0 or 1; a null tree is false.
int EvalCondition(const MissionConditionType* condition);
// 1 when the event fired: its method is set and its condition holds; it
// fires once.
int ProcessMissionEvent(MissionEventType* event);

// Frees a condition tree; null does nothing.
void FreeCondition(MissionConditionType* condition);
// The event list's root; 0 when out of memory.
int InitMissionEvents();
// Frees every event with its condition, and the root.
void FreeMissionEvents();
// Appends a zeroed event; null when out of memory or without a list.
MissionEventType* AddMissionEvent();

// The map's mission section; 1 when read.
int LoadMissionSection(MemFileType* file, u16 version);
// The players' camera, resources and sides at the mission's start.
void StartMissionPlayers();
// Frees the objectives and the events.
void FreeMission();
