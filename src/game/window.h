// The application window and its procedure.
#pragma once

#include "host/messages.h"

extern HostWindowType* mainWindow;
extern u8 appActive;
extern const HostAcceleratorType* accelerators;
extern int acceleratorCount;

int InitWindows(void* instance);
void ShutdownWindows();
