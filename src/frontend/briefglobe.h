// The globe page of the briefing: the outline globe spins in, unrolls into
// the flat map, the title is typed, a highlight runs over the countries to
// the mission's home country, and the map zooms onto it.
#pragma once

#include "platform/types.h"

struct PFontType;

enum : i32 {
    GLOBE_STATE_SPIN = 0,
    GLOBE_STATE_UNROLL = 1,
    GLOBE_STATE_COUNTRIES = 9,
    GLOBE_STATE_TITLE = 10,
    GLOBE_STATE_ZOOM = 11,
    MASK_MAP_WIDTH = 608,
    MASK_MAP_HEIGHT = 430,
    GLOBE_MISSIONS = 15,
};

struct GlobalInfo {
    i32 active;
    i32 state;
    i32 frame;
    float spinScale;
    u8* maskMap; // row 0 at the top
    i32 country;
    PFontType* titleFont;
    PFontType* nameFont;
    const char* title;
    i32 homeCountry;
};

extern GlobalInfo* globalInfo;
// The mask-map centre of the last country zoomed to.
extern i16 globePointX, globePointY;
extern i32 cycleCountry, cyclePulse, cycleStep;
// By side (0 TARVO, 1 QORN) and mission 1 to 15.
extern const u8 globeHomeCountry[2][GLOBE_MISSIONS];

int BriefAlloc_Global();
void BriefFree_Global();
void BriefActivate_Global();
void BriefDeactivate_Global();
// 0 from the drawing pass once the page has ended.
int BriefUpdate_Global(i32 queryPass);

// The home country of the mission being briefed, within the database.
i32 GlobeHomeCountry();
int TypeGlobeText(const char* text);
int CycleCountries();
int ZoomToCountry(i32 queryPass);
// The zoom's scale at a frame: 1.03 to the frame's power, held from frame 50.
float GlobeZoomScale(i32 frame);
void SkipGlobePage();
void FillCountry(i32 country, u16 colour);
void FloodFillCountry(i32 x, i32 y);
// Prints the first part/whole share of the text's characters.
void PrintTextPortion(PFontType* font, const char* text, i32 part, i32 whole, i32 x, i32 y);
