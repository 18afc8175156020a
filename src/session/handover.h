// The display-state hand-over's records: the event bits the game thread
// collects and the display copies the window thread reads. The copies of
// units, effects, missiles, statistics and DEFCON flags are declared beside
// their record types.
#pragma once

#include "session/chatqueue.h"
#include "session/gamemsg.h"
#include "session/players.h"
#include "platform/speech.h"

struct UnitType;

enum : int {
    MAX_DISPLAY_UNITS = 900,
    MAX_RADAR_UNITS = 32,
    MAX_RADAR_STATIONS = 16,
    MAX_MARKED_UNITS = 32,
    CHAT_SAMPLE = 134,
    CHAT_SAMPLE_FREQUENCY = 7000,
    // A chat line stays up this many game frames before the next one replaces it.
    CHAT_LINE_HOLD_FRAMES = 20,
};

// Event bits: the set of units changed (a unit was destroyed).
enum : u32 { VIEWEVENT_UNITSCHANGED = 0x1 };
// ... and a unit's cargo changed (a carried unit was healed, came or went).
enum : u32 { SIDEBAREVENT_UNITSCHANGED = 0x1, SIDEBAREVENT_CARGOCHANGED = 0x2 };

// Game thread: event bits collected since the last snapshot.
extern u32 viewEvents;
extern u32 sidebarEvents;
// Speech lines on their way from the display side to the game thread.
extern i32 speechHandOver[SPEECH_CHANNELS];

// The display copies (window thread only).
extern u32 displayViewEvents;
extern u32 displaySidebarEvents;
extern u32 displayPaused;
// The chat line shown on this drawn frame; sender 0 = none.
extern u8 displayChat[CHAT_LINE_SIZE];
// Lines taken over and not shown yet, and the game frame the last one was shown on.
extern ChatQueueType displayChatQueue;
extern i32 chatShownFrame;
// The players' records as the last game frame left them.
extern PlayerType displayPlayers[MAX_PLAYERS];

// Pointers into displayUnits, for the minimap.
extern UnitType* radarUnits[MAX_RADAR_UNITS];
extern i32 radarUnitCount;
extern UnitType* radarStations[MAX_RADAR_STATIONS];
extern i32 radarStationCount;
extern UnitType* markedUnits[MAX_MARKED_UNITS];
extern i32 markedUnitCount;

// The local player's display copy; null while there is no local player.
const PlayerType* DisplayLocalPlayer();

// The hand-over's two steps, which gather from every folder: the game sets
// them in InitDisplayState and clears them in ShutdownDisplayState.
struct DisplayHandOverType {
    void (*snapshot)();
    void (*publish)();
};
extern DisplayHandOverType displayHandOver;

// Both steps at once, for a frame drawn while the game thread waits;
// nothing while they are not set.
void HandOverDisplayStateNow();
