// The on-screen message, set from both threads.
#pragma once

#include "platform/types.h"

enum : int { ON_SCREEN_MESSAGE_SIZE = 128, ON_SCREEN_MESSAGE_FRAMES = 80 };

extern char onScreenMessage[ON_SCREEN_MESSAGE_SIZE];
// The game frame until which the message is shown.
extern i32 onScreenMessageEnd;

void ShowMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Draws the message while it is shown.
void DrawMessage();
