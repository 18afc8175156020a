/*
 * Runs a modal box with a scroll bar for each colour setting and shows every change in the game
 * view at once. A scroll message moves its bar, copies the positions of all bars into
 * colourSettings, rebuilds the palettes, redraws the level and copies the picture to the screen
 * around the box. Because the settings are written while scrolling, Cancel closes the box just as
 * OK does and brings no old values back.
 */
#include "ui/colourdialog.h"

#include "host/dialogs.h"
#include "platform/appwindow.h"
#include "platform/utils.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/engine.h"
#include "render/objload.h"
#include "render/texcache.h"
#include "session/globals.h"
#include "ui/input.h"
#include "world/level.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// Bar i has the id 1200 + i and its label 1220 + i, so the two ranges stay apart for up to 20
// settings.
enum : u16 { IDD_COLOUR_SETTINGS = 122, IDC_FIRST_COLOUR_BAR = 1200, IDC_FIRST_COLOUR_LABEL = 1220 };
enum : i32 { COLOUR_SETTING_LEAST = 1, COLOUR_SETTING_MOST = 32, TEAM_PALETTES = 2 };

static u16 ColourBar(int i)
{
    return (u16)(IDC_FIRST_COLOUR_BAR + i);
}

static void ShowColourLabel(HostDialogType* dialog, int i)
{
    char label[8];
    std::snprintf(label, sizeof(label), "%02d", HostGetScrollPosition(dialog, ColourBar(i)));
    HostSetDialogItemText(dialog, (u16)(IDC_FIRST_COLOUR_LABEL + i), label);
}

// The terrain palette from settings 3 to 5 and the two sides' object
// palettes from 6 to 8 and 9 to 11, all toward the base colour of 12 to 14.
static void ApplyColourSettings()
{
    const i32* s = colourSettings;
    // Settings 1 to 32 become 0 to 248 in steps of 8, which fits a byte; 32 gives 32 * 8 - 8 =
    // 248.
    u8 red = (u8)(s[12] * 8 - 8), green = (u8)(s[13] * 8 - 8), blue = (u8)(s[14] * 8 - 8);
    if (tileShadeTable) {
        AdjustPaletteHSV(levelPalette, s[3], s[4], s[5], tileShadeTable, red, green, blue);
        // Read after the table is adjusted, so that the fog follows the new base colour.
        fogColour = tileShadeTable[TILE_FULL_FOG * 256 + 255];
    }
    for (int p = 0; p < TEAM_PALETTES; p++)
        if (paletteUsed[p] && textureCLUTs[p])
            AdjustPaletteHSV(savedPalettes[p], s[6 + 3 * p], s[7 + 3 * p], s[8 + 3 * p], textureCLUTs[p], red, green,
                             blue);
    // Comes after the palette changes, as tiles cached before them would keep the old colours.
    FlushTileTextureCache();
}

// The screen outside the box, from the freshly drawn back buffer.
static void CopyStripsAround(HostDialogType* dialog)
{
    if (!frontBuffer || !backBuffer)
        return;
    i32 x, y, width, height;
    HostGetDialogPosition(dialog, &x, &y);
    HostGetDialogSize(dialog, &width, &height);
    // The far edges are worked out before x and y are clamped; the other way round, a box partly
    // off the left or top would seem to reach too far.
    i32 right = std::min(screenWidth, x + width), bottom = std::min(screenHeight, y + height);
    x = std::max(0, x), y = std::max(0, y);
    // The strips above and below take the full width, those at the sides only the box's height, so
    // none overlaps another.
    const HostRectType strips[] = {
        {0, 0, screenWidth, y},
        {0, bottom, screenWidth, screenHeight},
        {0, y, x, bottom},
        {right, y, screenWidth, bottom},
    };
    // A box touching a screen edge leaves an empty strip there, which is skipped.
    for (const HostRectType& strip : strips)
        if (strip.right > strip.left && strip.bottom > strip.top)
            CopySurfaceRect(backBuffer, frontBuffer, &strip, &strip, 0);
}

static i32 ScrolledPosition(i32 position, u32 step, i32 thumb)
{
    // Arrow and page clicks both move by one; a thumb position is taken as it comes, and other
    // codes change nothing.
    switch (step) {
    case HSB_LINELEFT:
    case HSB_PAGELEFT:
        return position - 1;
    case HSB_LINERIGHT:
    case HSB_PAGERIGHT:
        return position + 1;
    case HSB_THUMBPOSITION:
        return thumb;
    default:
        return position;
    }
}

static void ColourScrolled(HostDialogType* dialog, u16 bar, u32 step, i32 thumb)
{
    // The id gives the setting's index, and a scroll from any other control is ignored.
    int index = bar - IDC_FIRST_COLOUR_BAR;
    if (index < 0 || index >= COLOUR_SETTINGS)
        return;
    HostSetScrollPosition(dialog, bar, ScrolledPosition(HostGetScrollPosition(dialog, bar), step, thumb));
    ShowColourLabel(dialog, index);
    // Reads back what the bars really hold, so the settings match what is shown.
    for (int i = 0; i < COLOUR_SETTINGS; i++)
        colourSettings[i] = HostGetScrollPosition(dialog, ColourBar(i));
    // The order matters: the redraw needs the new palettes, and the copy needs the redrawn back
    // buffer.
    ApplyColourSettings();
    PlotLevelView();
    CopyStripsAround(dialog);
}

static void CentreInView(HostDialogType* dialog)
{
    i32 width, height;
    HostGetDialogSize(dialog, &width, &height);
    // Centred across the play area, but down the whole height of the screen.
    HostMoveDialog(dialog, (playAreaWidth - width) / 2, (screenHeight - height) / 2);
}

i32 ColourSettingsDlgProc(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam)
{
    if (message == HMSG_INITDIALOG) {
        CentreInView(dialog);
        for (int i = 0; i < COLOUR_SETTINGS; i++) {
            HostSetScrollRange(dialog, ColourBar(i), COLOUR_SETTING_LEAST, COLOUR_SETTING_MOST);
            HostSetScrollPosition(dialog, ColourBar(i), colourSettings[i]);
            ShowColourLabel(dialog, i);
        }
        return 1;
    }
    // For a scroll, lParam holds the bar's id, the low half of wParam the kind of step and the
    // high half the thumb's position.
    if (message == HMSG_HSCROLL)
        ColourScrolled(dialog, (u16)lParam, wParam & 0xFFFF, (i32)(wParam >> 16));
    else if (message == HMSG_COMMAND && ((wParam & 0xFFFF) == HID_OK || (wParam & 0xFFFF) == HID_CANCEL))
        HostEndDialog(dialog, (i32)(wParam & 0xFFFF));
    return 0;
}

// Has to keep the order of the indices that ApplyColourSettings uses; it does not read the first
// three.
static const char* const colourBarNames[COLOUR_SETTINGS] = {
    "Setting 0",         "Setting 1",    "Setting 2",         "Terrain hue",  "Terrain saturation",
    "Terrain value",     "Team 1 hue",   "Team 1 saturation", "Team 1 value", "Team 2 hue",
    "Team 2 saturation", "Team 2 value", "Fog red",           "Fog green",    "Fog blue",
};

// Each setting's scroll bar with its value's label beside it.
static std::vector<HostControlTemplateType> ColourControls()
{
    std::vector<HostControlTemplateType> controls;
    for (int i = 0; i < COLOUR_SETTINGS; i++) {
        // Rows are 12 units apart from 6 on, so the fifteenth starts at 174, the button at 190,
        // and the box is 210 high.
        i16 top = (i16)(6 + 12 * i);
        controls.push_back({ColourBar(i), HCTRL_SCROLLBAR, 8, top, 120, 10, colourBarNames[i]});
        // ShowColourLabel replaces this text when the dialog starts.
        controls.push_back({(u16)(IDC_FIRST_COLOUR_LABEL + i), HCTRL_STATIC, 132, top, 16, 10, "01"});
    }
    controls.push_back({HID_OK, HCTRL_DEFPUSHBUTTON, 50, (i16)(10 + 12 * COLOUR_SETTINGS), 50, 14, "OK"});
    return controls;
}

void RunColourSettingsDialog()
{
    // Built on the first opening and kept, since the template holds just a pointer into the
    // vector.
    static const std::vector<HostControlTemplateType> controls = ColourControls();
    const HostDialogTemplateType dialog = {"Colour settings", 156, (i16)(30 + 12 * COLOUR_SETTINGS), controls.data(),
                                           (int)controls.size()};
    HostDialogBox(mainWindow, &dialog, ColourSettingsDlgProc);
}
