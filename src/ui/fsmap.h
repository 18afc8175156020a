// The full-screen unit information and map panels.
#pragma once

#include "platform/types.h"

int InitFSInfo();
void ShutdownFSInfo();
int InitFSMap();
void ShutdownFSMap();
// One frame of each panel.
void RunFSInfoPanel();
void RunFSMapPanel();
// Mouse messages while each panel is open; 1.
int FSInfoMouseHandler(u32 message, u32 wParam, i32 lParam);
int FSMapMouseHandler(u32 message, u32 wParam, i32 lParam);
