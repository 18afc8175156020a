// The on-screen message: one text at the top left of the play area for
// four seconds of game time, set from either thread under the console mutex.
#pragma once

#include "platform/types.h"

enum : int {
    MESSAGE_BUFFER_SIZE = 512,
    // A longer text is cut to this many characters.
    MESSAGE_TEXT_LIMIT = 127,
    MESSAGE_FORMAT_SIZE = 1024,
    MESSAGE_FRAMES = 80,
    MESSAGE_X = 8,
    MESSAGE_Y = 20,
};

extern char messageText[MESSAGE_BUFFER_SIZE];
// The last game frame on which the message is drawn.
extern i32 messageExpiry;
// 1 while the message is shown.
extern i32 messageVisible;

// Shows the formatted text in place of any message shown, for 80 game frames.
void ShowMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Once per drawn frame: ends an expired message, draws a shown one.
void DrawMessage();
// Empties and hides the message.
void ClearMessage();
// 1 while a message is shown, read under the console mutex.
int MessageShown();
