/*
 * Holds the main window's shared state and pumps one message per call, offering it to the
 * accelerators before normal dispatch.
 */
#include "platform/appwindow.h"

HostWindowType* mainWindow;
u8 appActive;
const HostAcceleratorType* accelerators;
int acceleratorCount;

int TranslateAccelerator(const HostMessageType* message)
{
    return mainWindow && HostTranslateAccelerator(mainWindow, accelerators, acceleratorCount, message);
}

int PumpMessage()
{
    // While inactive, waits for a message so that the caller's loop does not spin.
    if (!appActive)
        HostWaitMessage();
    HostMessageType message;
    if (!HostPeekMessage(&message))
        return 0;
    if (TranslateAccelerator(&message))
        return 0;
    if (message.message == HMSG_QUIT)
        return 1;
    HostTranslateMessage(&message);
    HostDispatchMessage(&message);
    return 0;
}
