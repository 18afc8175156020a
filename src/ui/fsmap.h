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
// The map panel, opened by the sidebar's map button and closed by its own.
void ShowFSMapPanel();
void CloseFSMapPanel();
// A circle's outline into locked pixels (pitch in bytes), kept inside the
// map panel's map area.
void DrawMapCircle(u16* pixels, i32 pitch, u16 colour, i32 centreX, i32 centreY, i32 radius);
// Mouse messages while each panel is open; 1.
int FSInfoMouseHandler(u32 message, u32 wParam, i32 lParam);
int FSMapMouseHandler(u32 message, u32 wParam, i32 lParam);
