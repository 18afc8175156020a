/*
 * Runs the page where a new campaign gets its name, one pass of DrawNewGamePage per frame. A click
 * on the start button only marks Return as pressed; the next pass then checks the name and either
 * asks for the start or raises the overwrite question. While the question is up, typed keys answer
 * it instead of editing the name. Once the start has been asked for, the pass ends by setting up
 * the players, writing the save and switching the game mode.
 */
#include "frontend/newgame.h"

#include "frontend/allegiance.h"
#include "frontend/menu.h"
#include "session/campaign.h"
#include "session/globals.h"
#include "session/mode.h"
#include "session/players.h"
#include "host/messages.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/textstr.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkdisplay.h"
#include "ui/keys.h"
#include "unitinfo/sides.h"

#include <cstdio>
#include <cstring>

char campaignName[CAMPAIGN_NAME_MAX_CHARS + 1];
i32 confirmOverwrite;

enum : i32 {
    PANEL_SHADE = 10,
    FIELD_SHADE = 25,
    PROMPT_X = 231,
    PROMPT_Y = 210,
    NAME_Y = 240,
    START_CENTRE_X = 540,
    START_Y = 285,
    QUESTION_CENTRE_X = 385,
    QUESTION_Y = 320,
    BLINK_BIT = 8,
    START_LEFT = 500,
    START_TOP = 280,
    START_RIGHT = 590,
    START_BOTTOM = 300,
    LOWER_CASE_BIT = 0x20,
    FIRST_NAME_CHARACTER = 32,
    LAST_NAME_CHARACTER = 122,
    MACHINE_FIRST_INDEX = 15,
    MOUSE_LEFT_DOWN = 0x201,
    // The human icon is drawn while larger than this.
    ICON_SHOWN_SCALE = 10,
};

int IsRefusedNameCharacter(char c)
{
    // The name becomes part of a file name. The range check goes first because strchr would also
    // find the NUL that ends its list.
    if ((u8)c < FIRST_NAME_CHARACTER || (u8)c > LAST_NAME_CHARACTER)
        return 1;
    return std::strchr("\\/:*?\"<>|", c) != nullptr;
}

static void SetUpNewGamePage()
{
    LoadMenuSmallFont();
    LoadMenuLargeFont();
    LoadMenuBitmapFont();
    menuButtonFrame = 0;
    CopyString(campaignName, "My game", sizeof(campaignName));
    confirmOverwrite = 0;
    // Keys left from the page before would otherwise edit the name or count as Return in this same
    // frame.
    ClearKeyBuffer();
    ClearKeyStates();
}

// Return with a name: a campaign of that name is only overwritten once
// the player says so.
static void FollowReturn()
{
    if (keyState[VKEY_RETURN] == KEY_UP || !campaignName[0])
        return;
    // Resetting the state makes one press count once; left set, the check would run again on the
    // next frame.
    keyState[VKEY_RETURN] = KEY_UP;
    char name[MEMFILE_NAME_SIZE];
    std::snprintf(name, sizeof(name), "Saves\\%s.krs", campaignName);
    // Opening the file for reading is the test for an existing campaign; nothing is read from it.
    std::FILE* file = FileFOpen(name, "rb");
    if (!file) {
        AskMenuCampaignStart();
        return;
    }
    std::fclose(file);
    confirmOverwrite = 1;
}

static int Answers(char key, i32 textNumber)
{
    const char* text = gameText[textNumber];
    // The answer key is the first letter of the text in the current language. The bit turns a
    // capital into its small letter: 'Y' (0x59) becomes 'y' (0x79).
    return text && text[0] && (char)(key | LOWER_CASE_BIT) == text[0];
}

void TypeNewGameKey(char key)
{
    if (!key)
        return;
    if (confirmOverwrite) {
        // "No" is tested first, so if both texts began with the same letter the campaign would be
        // kept. Other keys leave the question standing.
        if (Answers(key, TEXTSTR_NO))
            confirmOverwrite = 0;
        else if (Answers(key, TEXTSTR_YES))
            AskMenuCampaignStart();
        return;
    }
    size_t length = std::strlen(campaignName);
    if (key == '\b') {
        if (length)
            campaignName[length - 1] = 0;
    } else if (!IsRefusedNameCharacter(key) && length < CAMPAIGN_NAME_MAX_CHARS) {
        campaignName[length] = key;
        // The length is at most 29 before the key is added, so this NUL lands at index 30 at most,
        // the last place in the array.
        campaignName[length + 1] = 0;
    }
}

static void DrawNameLayout()
{
    ShadeSurfaceRect(backBuffer, PANEL_SHADE, 211, 190, 600, 310);
    ShadeSurfaceRect(backBuffer, FIELD_SHADE, 221, 230, 590, 260);
    DrawMenuText(menuSmallFont, PROMPT_X, PROMPT_Y, gameText[TEXTSTR_ENTERNAME]);
    char shown[CAMPAIGN_NAME_MAX_CHARS + 2];
    // The bit is clear for eight frames and set for the next eight, so the star blinks. It stays
    // hidden while the question is asked, when the name cannot be edited.
    int cursor = !confirmOverwrite && (menuFrame & BLINK_BIT);
    std::snprintf(shown, sizeof(shown), cursor ? "%s*" : "%s", campaignName);
    DrawMenuText(menuSmallFont, PROMPT_X, NAME_Y, shown);
    ShadeSurfaceRect(backBuffer, FIELD_SHADE, 490, 280, 590, 300);
    DrawMenuTextCentred(menuSmallFont, START_CENTRE_X, START_Y, gameText[TEXTSTR_BUTTON_START]);
    if (confirmOverwrite && (menuFrame & BLINK_BIT))
        DrawMenuTextCentred(menuSmallFont, QUESTION_CENTRE_X, QUESTION_Y, gameText[TEXTSTR_CONFIRM]);
}

// The players, map and campaign record of the side's first mission.
static void StartCampaign()
{
    networkGame = 0;
    u8 side = menuSide == MENU_SIDE_MACHINE ? SIDE_MACHINE : SIDE_HUMAN;
    SetupComputerGamePlayers("Player 1", "Player 1", side);
    FormatCampaignMapName(campaignMapName, sizeof(campaignMapName), side, 1);
    missionIndex = side == SIDE_HUMAN ? 0 : MACHINE_FIRST_INDEX;
    char path[ROOT_DIRECTORY_SIZE + MEMFILE_NAME_SIZE];
    // The side must be in the save record before WriteGameSave runs below.
    gameSave.hardwareType = side == SIDE_MACHINE ? 1 : 0;
    DebugPrintf("#1 gameSave.hardwareType = %d\n", gameSave.hardwareType);
    if (DataPath(path, sizeof(path), "Saves", "%s.krs", campaignName))
        WriteGameSave(path);
    LeaveMenuPage();
    menuNextMode = GAMEMODE_BEGINGAME;
}

void DrawNewGamePage()
{
    // Set-up depends on the frame counter being 0 when the page is entered: it loads the fonts
    // that ExitNewGamePage frees.
    if (menuFrame == 0)
        SetUpNewGamePage();
    AnimateMenuIcons();
    DrawMenuBackdrop();
    RenderMenuIcons(menuIcons.scale[MENU_ICON_HUMAN] > ICON_SHOWN_SCALE ? 1u << MENU_ICON_HUMAN : 0);
    DrawPageTitle(gameText[TEXTSTR_NEWTITLE]);
    FollowReturn();
    DrawNameLayout();
    TypeNewGameKey(PopKey());
    // Tested last, because both Return and a "yes" typed in this pass can ask for the start.
    if (MenuCampaignStartAsked())
        StartCampaign();
}

int ClickNewGamePage(u32 message, u32 wParam, i32 lParam)
{
    (void)wParam;
    // The low half of lParam is x and the high half is y, both signed: 0x01220212 gives x 530 and
    // y 290, inside the start button.
    i32 x = (i16)(lParam & 0xFFFF), y = (i16)((u32)lParam >> 16);
    if (message == MOUSE_LEFT_DOWN && x > START_LEFT && x < START_RIGHT && y > START_TOP && y < START_BOTTOM)
        keyState[VKEY_RETURN] = KEY_PRESSED;
    return 1;
}

void ExitNewGamePage()
{
    FreeMenuBitmapFont();
    FreeMenuSmallFont();
    FreeMenuLargeFont();
}
