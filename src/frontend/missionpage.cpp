/*
 * Lists the campaign maps of the chosen side, lets the list rise into view and starts the mission
 * that is clicked. Frame 0 of DrawMissionPage loads the fonts and fills the title table, which
 * later frames draw from. Mouse moves set missionHover once the list stands still, and a click
 * starts the mission under it. Drawing and hit testing both place the lines by FirstLineY, so they
 * have to change together.
 */
#include "frontend/missionpage.h"

#include "frontend/menu.h"
#include "session/campaign.h"
#include "session/globals.h"
#include "session/mode.h"
#include "session/players.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/pfont.h"
#include "platform/textstr.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkdisplay.h"
#include "unitinfo/sides.h"

#include <algorithm>
#include <cstring>

i32 missionCount;
char missionTitles[MAP_TITLE_SLOTS][MAP_TITLE_SIZE];
i32 missionTitleWidth;
i32 missionHover = -1;

enum : i32 {
    LINE_HEIGHT = 16,
    TEXT_LEFT = 230,
    LIST_CENTRE_Y = 240,
    SHADE_LEVEL = 10,
    SHADE_LEFT = 210,
    SHADE_RIGHT_MARGIN = 250,
    // Used as pixels: the list rises 8 a frame, half a line.
    LINES_PER_FRAME_EIGHTHS = 8,
    HOVER_BLINK_BIT = 8,
    MACHINE_FIRST_INDEX = 15,
    MOUSE_MOVE = 0x200,
    MOUSE_LEFT_DOWN = 0x201,
};

// Centres the list on y 240: ten missions start at 240 - 80 = 160.
static i32 FirstLineY()
{
    return LIST_CENTRE_Y - missionCount * LINE_HEIGHT / 2;
}

// The side's maps past the title table's rows are not listed.
static void ListMissions()
{
    int human = menuSide == MENU_SIDE_HUMAN;
    const FileListType* file = human ? humanMapFiles : qornMapFiles;
    const char(*titles)[MAP_TITLE_SIZE] = human ? humanMapTitles : qornMapTitles;
    missionCount = 0;
    missionTitleWidth = 0;
    // Files and titles are walked in step, so row n of the title table must belong to the n-th
    // file of the list.
    for (; file; file = file->next) {
        if (missionCount == MAP_TITLE_SLOTS) {
            DebugPrintf("DrawMissionPage: More than %d missions, the rest are not listed\n", MAP_TITLE_SLOTS);
            break;
        }
        CopyString(missionTitles[missionCount], titles[missionCount], MAP_TITLE_SIZE);
        if (menuSmallFont)
            missionTitleWidth = std::max(missionTitleWidth, PFontStringWidth(menuSmallFont, titles[missionCount]));
        missionCount++;
    }
}

static void SetUpMissionPage()
{
    LoadMenuSmallFont();
    LoadMenuLargeFont();
    ListMissions();
    missionHover = -1;
    menuButtonFrame = 0;
}

// Ten missions are 160 pixels high, so they are all shown from frame 20 on.
static int WholeListShown()
{
    return menuFrame * LINES_PER_FRAME_EIGHTHS >= missionCount * LINE_HEIGHT;
}

void DrawMissionPage()
{
    if (menuFrame == 0)
        SetUpMissionPage();
    DrawMenuBackdrop();
    DrawPageTitle(gameText[TEXTSTR_MISSIONTITLE]);
    i32 shown = std::min(missionCount, menuFrame * LINES_PER_FRAME_EIGHTHS / LINE_HEIGHT);
    i32 y0 = FirstLineY();
    ShadeSurfaceRect(backBuffer, SHADE_LEVEL, SHADE_LEFT, y0 - 20, SHADE_RIGHT_MARGIN + missionTitleWidth,
                     y0 + missionCount * LINE_HEIGHT + 15);
    // While rising, the lines enter at the list's bottom edge. With ten missions at frame 5, two
    // lines are shown and the first is at 160 + 160 - 40 = 280.
    i32 top = shown == missionCount ? y0 : y0 + missionCount * LINE_HEIGHT - menuFrame * LINES_PER_FRAME_EIGHTHS;
    for (i32 i = 0; i < shown; i++)
        if (i != missionHover || !(menuFrame & HOVER_BLINK_BIT))
            DrawMenuText(menuSmallFont, TEXT_LEFT, top + LINE_HEIGHT * i, missionTitles[i]);
}

// Lines have no right edge; the row between two lines belongs to neither.
static void FollowPointer(i32 x, i32 y)
{
    // Lines still moving are not where the hit test would look for them.
    if (!WholeListShown())
        return;
    missionHover = -1;
    i32 y0 = FirstLineY();
    for (i32 i = 0; i < missionCount; i++)
        if (x > TEXT_LEFT && y > y0 + LINE_HEIGHT * i && y < y0 + LINE_HEIGHT * (i + 1))
            missionHover = i;
}

// Missions count from 1, rows of the fog table from 0: mission 3 is row 2 for the human side and 3
// + 15 - 1 = 17 for the machine.
static void StartMission(i32 mission)
{
    networkGame = 0;
    SetupComputerGamePlayers(gameSave.name, gameSave.fullName, (u8)gameSave.hardwareType);
    if (menuSide == MENU_SIDE_HUMAN) {
        FormatCampaignMapName(campaignMapName, sizeof(campaignMapName), SIDE_HUMAN, mission);
        missionIndex = mission - 1;
    } else {
        FormatCampaignMapName(campaignMapName, sizeof(campaignMapName), SIDE_MACHINE, mission);
        missionIndex = mission + MACHINE_FIRST_INDEX - 1;
    }
    gameSave.currLevel = (i16)mission;
    LeaveMenuPage();
    menuNextMode = GAMEMODE_BEGINGAME;
}

int ClickMissionPage(u32 message, u32 wParam, i32 lParam)
{
    (void)wParam;
    // The halves of lParam are cast to i16 so that coordinates left of or above the window stay
    // negative.
    if (message == MOUSE_MOVE)
        FollowPointer((i16)(lParam & 0xFFFF), (i16)((u32)lParam >> 16));
    else if (message == MOUSE_LEFT_DOWN && missionHover != -1)
        StartMission(missionHover + 1);
    return 1;
}

void ExitMissionPage()
{
    FreeMenuSmallFont();
    FreeMenuLargeFont();
}
