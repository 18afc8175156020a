// The player's option values and how each is put into effect.
#pragma once

#include "platform/types.h"

// The buttons of the options page; ApplyOption takes the same numbers.
enum OptionButton : i32 {
    OPTION_NONE = -1,
    OPTION_SOUND = 1,
    OPTION_MUSIC = 2,
    OPTION_SCREEN = 3,
    OPTION_GAMMA = 4,
    OPTION_SAVE = 5,
    OPTION_LOAD = 6,
    OPTION_MOUSE = 7,
    OPTION_SCROLL = 8,
    OPTION_RESTART = 9,
    OPTION_QUIT = 10,
    OPTION_SURRENDER = 11,
    OPTION_CLAIMVICTORY = 12,
    OPTION_BUTTON_COUNT = 12,
};

enum : int { MOUSE_SPEED_ROWS = 8, MOUSE_SPEED_FIELDS = 3, OPTION_PERCENT_MAX = 100 };

// The mouse parameters (two thresholds, acceleration) of each speed row.
extern const i32 mouseSpeedTable[MOUSE_SPEED_ROWS][MOUSE_SPEED_FIELDS];

// The slot of optionValues that the option sets, -1 for an option without
// a value.
i32 OptionValueSlot(i32 option);
// 1 for the options that a bar sets.
int IsBarOption(i32 option);
// Puts one option's setting into effect.
void ApplyOption(i32 option);
