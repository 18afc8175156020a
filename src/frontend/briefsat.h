// The satellite picture of the briefing's map, "maps\<map>_sat.sbh": an SB
// picture of 16-bit 5:6:5 pixels (u32 width, height and a depth that is
// not looked at, then the rows, top row first) on an off-screen surface,
// with the page steps that reveal it and type the page title.
#pragma once

#include "host/display.h"
#include "platform/bytestream.h"

enum : u32 { SAT_PICTURE_LIMIT = 1024 };

// Makes the surface "SatData" of the picture's size and fills it from the
// file (or its packed form); 1, or 0 after a log line, with no surface
// made, for a file that is missing, cut short or larger than 1024 x 1024.
int LoadSBSurface(const char* name, HostSurfaceType** surface, i32 videoMemory);
int ReadSBSurface(ByteStreamType* stream, const char* name, HostSurfaceType** surface, i32 videoMemory);
// The level's map path cut at its last point, put into the format's "%s".
void FormatMapFileName(char* out, u32 size, const char* format);
// The current map's picture into briefInfo's satelliteMap; the
// rasteriser's clip set to the picture and its queue emptied.
void LoadSatelliteMap();
// One step of the mosaic reveal of the picture onto the viewport.
void DownloadPage();
// One more character of the title; 1 once it is all shown.
int TypeBriefTitle();
// A map step that the page does not use: the title (phase 0) or the
// reveal; 1 when done.
int UpdateSatellitePage(i32 phase);
