#include "platform/appwindow.h"

HostWindowType* mainWindow;
