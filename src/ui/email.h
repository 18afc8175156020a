// The e-mail panel of a single-player game, over the messages' ring
// (session/mailbox.h).
#pragma once

#include "session/mailbox.h"

// The e-mail panel: opened by the sidebar's button, one frame per display
// frame while open, closed by its close button.
void OpenEMailPanel();
void RunEMailPanel();
void CloseEMailPanel();
// Mouse messages while the e-mail panel is open; 1.
int EMailMouseHandler(u32 message, u32 wParam, i32 lParam);
