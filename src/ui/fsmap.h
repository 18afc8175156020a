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
// The unit information panel, opened by the sidebar's info button on the
// type of the first selected unit (~0 for none) and closed by its own.
void OpenFSInfoPanel(u32 unitType);
void CloseFSInfoPanel();
// The types listed for the chosen tabs (at most limit), and the one shown
// (-1 for an empty list).
i32 FSInfoListed(i32* types, i32 limit);
i32 FSInfoCurrent();
// The map panel, opened by the sidebar's map button and closed by its own.
void ShowFSMapPanel();
void CloseFSMapPanel();
// A circle's outline into locked pixels (pitch in bytes), kept inside the
// map panel's map area.
void DrawMapCircle(u16* pixels, i32 pitch, u16 colour, i32 centreX, i32 centreY, i32 radius);
// Mouse messages while each panel is open; 1.
int FSInfoMouseHandler(u32 message, u32 wParam, i32 lParam);
int FSMapMouseHandler(u32 message, u32 wParam, i32 lParam);
