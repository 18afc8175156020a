// The application's window: the window module stores it here when it makes
// the window, and the display, sound and CD modules address it from here.
#pragma once

#include "host/messages.h"

extern HostWindowType* mainWindow;
