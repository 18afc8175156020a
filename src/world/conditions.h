// Mission conditions: Boolean trees of battlefield tests, read in
// pre-order from map and save files and evaluated on the game thread.
#pragma once

#include "platform/types.h"

struct MemFileType;

enum ConditionKind : u32 { CONDITION_LEAF, CONDITION_AND, CONDITION_OR, CONDITION_XOR, CONDITION_NOT };

enum ConditionMethod : u32 {
    CONDITION_CONTAINS,
    CONDITION_DESTROYED,
    CONDITION_ELIMINATED,
    CONDITION_EVENT,
    CONDITION_FLAG,
    CONDITION_OWNS,
    CONDITION_PRESENT,
    CONDITION_TIME,
    CONDITION_TRUE,
    CONDITION_FALSE,
    CONDITION_EXPIREDTIMER,
    CONDITION_TEAMDESTROYED,
    CONDITION_ATTACKED,
    CONDITION_METHOD_COUNT
};

// A unit selector names one unit by GUID, or with one of these bits the
// units of a type or of a player in its low 28 bits.
enum : u32 {
    SELECT_ALL_OF_TYPE = 0x80000000,
    SELECT_ANY_OF_TYPE = 0x40000000,
    SELECT_ALL_OF_PLAYER = 0x20000000,
    SELECT_ANY_OF_PLAYER = 0x10000000,
    SELECT_VALUE_MASK = 0x0FFFFFFF,
    SELECT_EVERY_TYPE = 0x100,
};

// A player argument: bit 31 all players, bit 30 any player.
enum : u32 { PLAYER_ALL = 0x80000000, PLAYER_ANY = 0x40000000 };

// How far a tree read from a file may reach: far beyond any real mission.
enum : u32 { CONDITION_DEPTH_LIMIT = 256, CONDITION_NODE_LIMIT = 4096 };

enum : int { MISSION_FLAG_COUNT = 8, MISSION_TIMER_COUNT = 8, MISSION_FLAG_BYTES = 4 * MISSION_FLAG_COUNT };

// A node of a tree; AND, OR, XOR and kinds of 5 or more have two
// children, NOT one.
struct MissionConditionType {
    u32 kind;
    u32 method;
    i32 args[4];
    MissionConditionType* children[2];
};

// Where a tree's words come from: readWord gives the next little-endian
// u32, or 0 at the end of the data.
struct ConditionReaderType {
    int (*readWord)(void* source, u32* word);
    void* source;
    const char* name; // starts the reader's failure lines
    int logTree;      // logs each node as it is read
    u32 nodes;
};

// What a condition asks of the computer's teams: filled in while their list
// is set up (ai/teams.cpp); without it every team counts as destroyed.
struct ConditionTeamHooksType {
    // 1 unless a team with the number has members.
    int (*isTeamDestroyed)(i32 number);
};

extern ConditionTeamHooksType conditionTeamHooks;
extern i32 missionFlags[MISSION_FLAG_COUNT];
// Game frames after which the timers have run out.
extern i32 missionTimers[MISSION_TIMER_COUNT];

// Sets byte k (0..31) of the flags, in the save's little-endian order.
void SetMissionFlagByte(i32 k, u8 value);
void ClearMissionFlagsAndTimers();

// One tree within the depth and node limits; null, logged, when the data
// ends inside it, passes a limit or a node cannot be allocated.
MissionConditionType* ReadConditionTree(ConditionReaderType* reader);
// A tree from a map section, logged node by node.
MissionConditionType* LoadCondition(MemFileType* file);
// A leaf with the method and no arguments; null when out of memory.
MissionConditionType* NewCondition(u32 method);
// 0 or 1; a null tree and a node of kind 5 or more are false.
int EvalCondition(const MissionConditionType* condition);
int EvalConditionLeaf(u32 method, i32 a1, i32 a2, i32 a3, i32 a4);
// Frees a tree; null does nothing.
void FreeCondition(MissionConditionType* condition);
