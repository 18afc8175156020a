/*
 * Runs the side page as a frame-driven animation: input only changes menuSide or the icons'
 * targets, and each drawn frame moves the current values part of the way there. DrawAllegiancePage
 * sets everything up on frame 0, reloads the targets when the side has changed, draws, and then
 * reads the keys. A start is signalled through the scale targets, by the Return key or by a click,
 * and the draw function reacts to a target too small for normal display. All of this state lives
 * in menuIcons and menuSide.
 */
#include "frontend/allegiance.h"

#include "frontend/menu.h"
#include "session/campaign.h"
#include "session/globals.h"
#include "platform/vbk/vbkdisplay.h"
#include "session/mode.h"
#include "session/players.h"
#include "host/messages.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "platform/gametext.h"
#include "platform/textstr.h"
#include "platform/trig.h"
#include "render/qmt3d.h"
#include "render/raster/pelvane.h"
#include "render/renddevs.h"
#include "ui/keys.h"
#include "render/panelobj.h"

#include <cstring>

MenuIconStateType menuIcons;

enum : i32 {
    ICON_Y = -4000,
    ICON_START_SCALE = 50,
    ICON_START_X = 500,
    CHOSEN_SPIN = 10,
    OTHER_SPIN = 5,
    GLIDE_DIVISOR = 8,
    TOGGLE_GAP = 20,
    START_SCALE_LIMIT = 50,
    CHOSEN_SCALE = 1250,
    LEAVING_SCALE = 1,
    CHOSEN_Z = -350,
    PUSHED_BACK_Z = 100,
    CLICK_LEFT = 343,
    CLICK_RIGHT = 492,
    CLICK_TOP = 136,
    CLICK_BOTTOM = 337,
    VIEW_LEFT = 141,
    VIEW_TOP = 8,
    VIEW_RIGHT = 630,
    VIEW_BOTTOM = 471,
    SIDE_NAME_LEFT = 356,
    SIDE_NAME_TOP = 420,
    CAMPAIGN_START_SAMPLE = 150,
    MACHINE_FIRST_MISSION_INDEX = 15,
};

// The targets of each side: human then machine scale, x and z, and tilt.
static const struct {
    i32 scale[MENU_ICONS], x[MENU_ICONS], z[MENU_ICONS], tilt;
} iconTargets[2] = {
    {{400, 900}, {1000, 500}, {-750, -350}, 0},
    {{900, 400}, {500, 100}, {-350, 350}, 1439},
};

static void SetStartValues()
{
    static const char* const names[MENU_ICONS] = {"humanico", "qornp"};
    for (i32 i = 0; i < MENU_ICONS; i++) {
        // The pointers stay null when menuObjects is not loaded.
        menuIcons.object[i] = menuObjects ? qmtFindObject(names[i]) : nullptr;
        menuIcons.spin[i] = 0;
        menuIcons.scale[i] = ICON_START_SCALE;
        menuIcons.x[i] = ICON_START_X;
        menuIcons.z[i] = 0;
    }
    menuIcons.tilt = menuIcons.tiltTarget = 0;
    menuSide = MENU_SIDE_HUMAN;
    menuIcons.lastToggleFrame = 0;
}

static void SetTargets()
{
    // The comparison is used as the index, so row 1 belongs to the human side, with the human icon
    // at 900 and the other at 400.
    const auto& targets = iconTargets[menuSide == MENU_SIDE_HUMAN];
    menuIcons.lastSide = menuSide;
    for (i32 i = 0; i < MENU_ICONS; i++) {
        menuIcons.scaleTarget[i] = targets.scale[i];
        menuIcons.xTarget[i] = targets.x[i];
        menuIcons.zTarget[i] = targets.z[i];
    }
    menuIcons.tiltTarget = targets.tilt;
}

static i32 ChosenIcon()
{
    return menuSide == MENU_SIDE_HUMAN ? MENU_ICON_HUMAN : MENU_ICON_MACHINE;
}

// Covers an eighth of the gap per frame: from 50 toward 900 the first step is 850 / 8 = 106.
// Integer division makes the step 0 once the gap is below 8, so a value can rest up to 7 short of
// its target.
static void Glide(i32* value, i32 target)
{
    *value += (target - *value) / GLIDE_DIVISOR;
}

void AnimateMenuIcons()
{
    for (i32 i = 0; i < MENU_ICONS; i++) {
        menuIcons.spin[i] += i == ChosenIcon() ? CHOSEN_SPIN : OTHER_SPIN;
        if (menuIcons.spin[i] > FULL_TURN)
            menuIcons.spin[i] -= FULL_TURN;
        Glide(&menuIcons.scale[i], menuIcons.scaleTarget[i]);
        Glide(&menuIcons.x[i], menuIcons.xTarget[i]);
        Glide(&menuIcons.z[i], menuIcons.zTarget[i]);
    }
    Glide(&menuIcons.tilt, menuIcons.tiltTarget);
}

void RenderMenuIcons(u32 iconMask)
{
    resetFaceQueue(VIEW_LEFT, VIEW_TOP, VIEW_RIGHT, VIEW_BOTTOM);
    for (i32 i = 0; i < MENU_ICONS; i++) {
        if (!(iconMask >> i & 1))
            continue;
        i32 sortKey = i == MENU_ICON_HUMAN ? menuSide : menuSide == MENU_SIDE_MACHINE;
        i32 scale = menuIcons.scale[i];
        PlotObject(menuIcons.object[i], menuIcons.x[i], ICON_Y, menuIcons.z[i], menuIcons.tilt, 0, menuIcons.spin[i],
                   sortKey, 0, 0, scale, scale, scale, nullptr, 0);
    }
    // Other devices than the software one get a viewport reaching the icons' right and bottom
    // edges for this render only. It is put back only if the change succeeded.
    int wide = renderDevice != RENDER_DEVICE_SOFTWARE && SetDeviceViewport(VIEW_RIGHT + 1, VIEW_BOTTOM + 1);
    RenderToDevice();
    if (wide)
        SetDeviceViewport(playAreaWidth, screenHeight);
}

static int AnyKey(const u32* keys, i32 count)
{
    for (i32 i = 0; i < count; i++)
        if (keyState[keys[i]])
            return 1;
    return 0;
}

static void SwitchByKeyboard()
{
    static const u32 switchKeys[] = {VKEY_LEFT, VKEY_RIGHT, VKEY_UP, VKEY_DOWN, VKEY_SPACE};
    // After a switch on frame 100 the next is accepted on frame 121, so a held key does not flip
    // the side every frame. As lastToggleFrame starts at 0, the first 20 frames of the page ignore
    // these keys too.
    if (!AnyKey(switchKeys, sizeof(switchKeys) / sizeof(switchKeys[0])) ||
        menuFrame - menuIcons.lastToggleFrame <= TOGGLE_GAP)
        return;
    menuIcons.lastToggleFrame = menuFrame;
    ClearKeyStates();
    // The two side values must be 0 and 1 for this to flip them. The next draw sees that lastSide
    // differs and loads the new targets.
    menuSide = 1 - menuSide;
}

void AskMenuCampaignStart()
{
    menuIcons.scaleTarget[MENU_ICON_HUMAN] = menuIcons.scaleTarget[MENU_ICON_MACHINE] = LEAVING_SCALE;
}

int MenuCampaignStartAsked()
{
    // Both must be leaving: a click on the side page shrinks only the icon not chosen and does not
    // count here.
    return menuIcons.scaleTarget[MENU_ICON_HUMAN] == LEAVING_SCALE &&
           menuIcons.scaleTarget[MENU_ICON_MACHINE] == LEAVING_SCALE;
}

void StartMenuCampaign()
{
    LeaveMenuPage();
    menuFrame = -1;
    ClearKeyStates();
    if (languageIndex == LANGUAGE_ENGLISH)
        PlaySoundEffect(CAMPAIGN_START_SAMPLE, 0, 100, SOUND_UNPLACED, SOUND_UNPLACED, 0);
    networkGame = 0;
    i32 human = menuSide == MENU_SIDE_HUMAN;
    u8 side = human ? SIDE_HUMAN : SIDE_MACHINE;
    SetupComputerGamePlayers("Player 1", "Player 1", side);
    FormatCampaignMapName(campaignMapName, sizeof(campaignMapName), side, 1);
    // The human campaign starts at mission index 0 and the other at 15; hardwareType becomes 0 or
    // 1 to match.
    missionIndex = human ? 0 : MACHINE_FIRST_MISSION_INDEX;
    gameSave.hardwareType = (i16)!human;
    DebugPrintf("#1b gameSave.hardwareType = %d\n", gameSave.hardwareType);
    menuNextMode = GAMEMODE_BEGINGAME;
}

void DrawAllegiancePage()
{
    if (menuFrame == 0) {
        LoadMenuLargeFont();
        SetStartValues();
        menuButtonFrame = 0;
    }
    // Frame 0 is tested as well because lastSide may still match menuSide from an earlier visit,
    // which would leave the old targets in place.
    if (menuSide != menuIcons.lastSide || menuFrame == 0)
        SetTargets();
    AnimateMenuIcons();
    DrawMenuBackdrop();
    RenderMenuIcons(1u << MENU_ICON_HUMAN | 1u << MENU_ICON_MACHINE);
    DrawPageTitle(gameText[TEXTSTR_ALLEGIANCETITLE]);
    DrawMenuText(menuLargeFont, SIDE_NAME_LEFT, SIDE_NAME_TOP,
                 gameText[menuSide == MENU_SIDE_HUMAN ? TEXTSTR_NET_HUMAN : TEXTSTR_NET_QORN]);
    SwitchByKeyboard();
    if (keyState[VKEY_RETURN])
        AskMenuCampaignStart();
    // Looks at the targets, not the current scales, so the start does not wait for the icons to
    // shrink. The table's scales are 400 or more, so only LEAVING_SCALE falls below the limit.
    if (menuIcons.scaleTarget[MENU_ICON_HUMAN] < START_SCALE_LIMIT ||
        menuIcons.scaleTarget[MENU_ICON_MACHINE] < START_SCALE_LIMIT)
        StartMenuCampaign();
}

int ClickAllegiancePage(u32 message, u32 wParam, i32 lParam)
{
    (void)wParam;
    i32 x = (i16)(lParam & 0xFFFF), y = (i16)((u32)lParam >> 16);
    // The bounds are exclusive: x from 344 to 491 and y from 137 to 336 count as a hit.
    if (message != HMSG_LBUTTONDOWN || !(CLICK_LEFT < x && x < CLICK_RIGHT && CLICK_TOP < y && y < CLICK_BOTTOM))
        return 1;
    i32 chosen = ChosenIcon(), other = 1 - chosen;
    menuIcons.scaleTarget[chosen] = CHOSEN_SCALE;
    // This target is below START_SCALE_LIMIT, so the next DrawAllegiancePage starts the campaign.
    menuIcons.scaleTarget[other] = LEAVING_SCALE;
    menuIcons.xTarget[other] = ICON_START_X;
    menuIcons.zTarget[other] = CHOSEN_Z;
    menuIcons.zTarget[chosen] -= PUSHED_BACK_Z;
    return 1;
}

void ExitAllegiancePage()
{
    FreeMenuLargeFont();
}
