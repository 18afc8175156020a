// The mission: each player's start, the types and hacks it may use and its
// objectives, and the scripted events with their actions.
#pragma once

#include "session/players.h"
#include "world/conditions.h"

struct MemFileType;
struct UnitType;

enum : int {
    MISSION_HEADER_SIZE = 64,
    MISSION_MAX_PLAYERS = 4,
    MISSION_TYPE_COUNT = 214,
    MISSION_HACK_COUNT = 15,
    MISSION_EVENT_ARGS = 5,
};

enum MissionEventAction : u32 {
    EVENT_NONE,
    EVENT_SET_FLAG,
    EVENT_CLEAR_FLAG,
    EVENT_SEND_MAIL,
    EVENT_PLAY_MESSAGE,
    EVENT_SEND_FORCES,
    EVENT_SET_TIMER,
    EVENT_SPECIAL,
    EVENT_SET_ALLEGIANCE,
};

struct MissionEventType {
    MissionConditionType* condition;
    u32 method; // the action; 0 for none, or once it has fired
    i32 args[MISSION_EVENT_ARGS];
    MissionEventType* next;
    MissionEventType* prev;
};

struct MissionPlayerType {
    i32 startX, startY;
    i32 startYaw;
    u8 buildable[MISSION_TYPE_COUNT];
    MissionConditionType* primary;
    MissionConditionType* secondary;
    MissionConditionType* fail;
    i32 resources;
    i32 side;
    u8 hacks[MISSION_HACK_COUNT];
};

// The circular event list; its root's method is 0. Null without a level.
extern MissionEventType* missionEventRoot;
extern i32 missionEventCount;
extern MissionPlayerType missionPlayers[MAX_PLAYERS];
extern u8 missionHeader[MISSION_HEADER_SIZE];
extern i32 missionPlayerCount;

// The map's mission section; 0, logged, when it is damaged.
int LoadMissionSection(MemFileType* file, u16 version);
// Player p's objective in a network game: every other player eliminated
// and p not; null when out of memory.
MissionConditionType* MakeNetworkObjective(i32 p);
// The players' camera, resources and sides at the mission's start.
void StartMissionPlayers();
// Frees the objectives and the events.
void FreeMission();

// The event list's root; 0 when out of memory.
int InitMissionEvents();
// Frees every event with its condition, and the root.
void FreeMissionEvents();
// Appends a zeroed event; null when out of memory or without a list.
MissionEventType* AddMissionEvent();
// 1 when the event fired now: its action is set and its condition holds.
// It fires once.
int ProcessMissionEvent(MissionEventType* event);
