/*
 * Maps option numbers to their slots in optionValues and turns the stored percentage into the
 * setting of the sound, music, view, palettes, mouse or scrolling. ApplyOption reads the value
 * itself, so it must be stored before the call.
 */
#include "frontend/optionvalues.h"

#include "session/globals.h"
#include "session/mode.h"
#include "host/messages.h"
#include "platform/cdaudio.h"
#include "platform/dx_sound.h"
#include "render/engine.h"
#include "render/texcache.h"
#include "ui/input.h"
#include "world/level.h"

enum : i32 {
    FULL_VOLUME = 65535,
    FULL_VIEW_WIDTH = 486,
    FULL_VIEW_HEIGHT = 480,
    VIEW_REDRAW_FRAMES = 2,
    SCROLL_SPEED_RANGE = 480,
    SCROLL_SPEED_LEAST = 16,
};

const i32 mouseSpeedTable[MOUSE_SPEED_ROWS][MOUSE_SPEED_FIELDS] = {
    {0, 0, 0}, {10, 0, 1}, {7, 0, 1}, {4, 0, 1}, {4, 12, 2}, {4, 9, 2}, {4, 6, 2}, {4, 4, 2},
};

i32 OptionValueSlot(i32 option)
{
    // Indexed by option number; slot 4 belongs to no button.
    static const i32 slots[OPTION_BUTTON_COUNT + 1] = {-1, 0, 1, 2, 3, -1, -1, 5, 6, -1, -1, -1, -1};
    if (option < 0 || option > OPTION_BUTTON_COUNT)
        return -1;
    return slots[option];
}

int IsBarOption(i32 option)
{
    return OptionValueSlot(option) >= 0;
}

static i32 Scaled(i32 percent, i32 full)
{
    // Whole-number division rounds down. The largest product here, 100 * 65535, still fits an i32.
    return percent * full / OPTION_PERCENT_MAX;
}

static void ApplyBrightness()
{
    // Outside a running game the value simply stays in optionValues and nothing is reshaded.
    if (gameMode != GAMEMODE_RUNNING)
        return;
    ShadeLevelPalettes();
    optionsViewFrames = VIEW_REDRAW_FRAMES;
    FlushTileTextureCache();
}

void ApplyOption(i32 option)
{
    i32 slot = OptionValueSlot(option);
    if (slot < 0)
        return;
    i32 percent = optionValues[slot];
    switch (option) {
    case OPTION_SOUND:
        SetWaveOutVolume((u32)Scaled(percent, FULL_VOLUME));
        break;
    case OPTION_MUSIC:
        SetCDVolume((u32)Scaled(percent, FULL_VOLUME));
        break;
    case OPTION_SCREEN:
        SetViewSize(Scaled(percent, FULL_VIEW_WIDTH), Scaled(percent, FULL_VIEW_HEIGHT));
        optionsViewFrames = VIEW_REDRAW_FRAMES;
        break;
    case OPTION_GAMMA:
        ApplyBrightness();
        break;
    case OPTION_MOUSE:
        // Scaling to 7 keeps the row within the 8 of the table: 50 percent gives row 3, and only
        // 100 reaches row 7.
        HostSetMouseSpeed(mouseSpeedTable[Scaled(percent, MOUSE_SPEED_ROWS - 1)]);
        break;
    case OPTION_SCROLL:
        // The added 16 keeps the speed above zero at 0 percent; the range is 16 to 496.
        scrollSpeed = Scaled(percent, SCROLL_SPEED_RANGE) + SCROLL_SPEED_LEAST;
        break;
    }
}
