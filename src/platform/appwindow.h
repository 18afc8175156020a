// The application's window: the window module stores it here when it makes
// the window, and the display, sound and CD modules address it from here.
#pragma once

#include "host/messages.h"

extern HostWindowType* mainWindow;
// The window's accelerator table (none: the program has no menu).
extern const HostAcceleratorType* accelerators;
extern int acceleratorCount;
// 1 while the window is the active one.
extern u8 appActive;

// 1 when the message was one of the table's accelerators and was handled.
int TranslateAccelerator(const HostMessageType* message);
// One step of a modal loop's message pump; 1 for the quit message.
int PumpMessage();
