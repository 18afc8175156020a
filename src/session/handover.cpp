/*
 * Holds what passes from the game thread to the window thread, and runs the snapshot step before
 * the publish step when a frame needs both at once.
 */
#include "session/handover.h"

u32 viewEvents;
u32 sidebarEvents;
i32 speechHandOver[SPEECH_CHANNELS] = {-1, -1, -1};

u32 displayViewEvents;
u32 displaySidebarEvents;
u32 displayPaused;
u8 displayChat[CHAT_LINE_SIZE];
ChatQueueType displayChatQueue;
// The negative start makes the hold already over at game frame 0, since 0 - (-20) = 20.
i32 chatShownFrame = -CHAT_LINE_HOLD_FRAMES;
PlayerType displayPlayers[MAX_PLAYERS];

UnitType* radarUnits[MAX_RADAR_UNITS];
i32 radarUnitCount;
UnitType* radarStations[MAX_RADAR_STATIONS];
i32 radarStationCount;
UnitType* markedUnits[MAX_MARKED_UNITS];
i32 markedUnitCount;
DisplayHandOverType displayHandOver;

const PlayerType* DisplayLocalPlayer()
{
    if (!localPlayerRecord || localPlayer < 0 || localPlayer >= MAX_PLAYERS)
        return nullptr;
    return &displayPlayers[localPlayer];
}

void HandOverDisplayStateNow()
{
    if (displayHandOver.snapshot)
        displayHandOver.snapshot();
    if (displayHandOver.publish)
        displayHandOver.publish();
}
