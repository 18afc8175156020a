// The numbered game-text table.
#pragma once

#include "platform/types.h"

enum : int { GAMETEXT_COUNT = 1266 };

enum TextStrId : i32 {
    TEXTSTR_ERROR14 = 906,
};

extern const char* gameText[GAMETEXT_COUNT];

int LoadGameText();
void FreeGameText();
