#include "ui/input.h"

#include "frontend/debrief.h"
#include "frontend/menu.h"
#include "game/gamemsg.h"
#include "game/globals.h"
#include "game/handover.h"
#include "game/mode.h"
#include "game/players.h"
#include "platform/dx_sound.h"
#include "ui/camera.h"
#include "ui/chat.h"
#include "ui/mouse.h"
#include "ui/scroll.h"
#include "ui/selection.h"
#include "ui/selectkeys.h"
#include "ui/sidebar.h"

#include <cstring>

enum : i32 {
    PLAIN_COLOUR_SETTING = 16,
    SCROLL_SPEED_OPTION = 6,
    FIRST_STALE_FRAME = 3,
};

i32 buildType;
u32 builderGuid;
i32 followSelection;
i32 scrollSpeed;
i32 colourSettings[COLOUR_SETTINGS];

static void ResetColourSettings()
{
    for (i32& setting : colourSettings)
        setting = PLAIN_COLOUR_SETTING;
    colourSettings[12] = colourSettings[13] = 25;
    colourSettings[14] = 26;
}

int InitInput()
{
    ClearKeyStates();
    ClearKeyBuffer();
    ClearSelection();
    followSelection = 0;
    ResetMouseState();
    FreeUnitGroups();
    ResetColourSettings();
    std::memset(cameraBookmarkSet, 0, sizeof(cameraBookmarkSet));
    scrollSpeed = optionValues[SCROLL_SPEED_OPTION] * 480 / 100 + 16;
    return 1;
}

// Outside a network game the mission ends when the local player has
// failed, or has completed it and holds Space.
static void EndFinishedMission()
{
    if (networkGame || !localPlayerRecord)
        return;
    int completed = localPlayerRecord->complete && keyState[VKEY_SPACE] != KEY_UP;
    if (!localPlayerRecord->failed && !completed)
        return;
    gameMode = GAMEMODE_DEBRIEF;
    PostGameMessage(KRMSG_PAUSE, 0u);
    StartDebrief();
}

static void InputPoll()
{
    if (hintActive || (localPlayerRecord && localPlayerRecord->leaveFrame != -1))
        return;
    EndFinishedMission();
    if (gameMode != GAMEMODE_RUNNING || menuPage == MENU_OPTIONS || displayPaused || recordMode == RECORD_PLAYBACK ||
        chatOpen)
        return;
    PollSelectionKeys();
}

void ProcessInput()
{
    if (framecount >= FIRST_STALE_FRAME && cameraMovedFrame != framecount && recordMode != RECORD_PLAYBACK)
        cameraMovedFrame = 0;
    if (!displayPaused)
        ScrollView();
    InputPoll();
}

void FollowSelectedUnit()
{
    if (!followSelection || !numSelectedUnits)
        return;
    const UnitType* unit = FindDisplayUnit(selectedUnits[0]);
    if (!unit)
        return;
    cameraX = unit->x;
    cameraY = unit->y;
    cameraMovedFrame = framecount;
}

void HearFromCamera()
{
    SetSoundListener(cameraX, cameraY, cameraYaw);
}
