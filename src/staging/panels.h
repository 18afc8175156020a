// The staging panels: translucent cut-corner panels built one after the
// other over the staging background, the shade table that blends their
// colours with it, the background copies and the whole-screen fade.
//
// "data\netbits.bmp" (8-bit, 128 pixels a row) holds the panel pieces as
// colour offsets 0 to 4: rows 0-31 the four 32 x 32 cut corners (1, 3, 7,
// 9 from the left; 0xFE outside the panel, 0xFF untouched), rows 32-39 the
// 8 x 8 corners and edge profiles of the border.
#pragma once

#include "staging/staging.h"

enum : i32 {
    PANEL_BITS_WIDTH = 128,
    PANEL_BITS_HEIGHT = 40,
    PANEL_CUT_SIZE = 32,
    PANEL_BORDER = 8,
    PANEL_REST_SHADE = 8,
    PANEL_GONE_SHADE = -4,
};

// The colour index c (0..9) of shadeTable: panel colour 0 uses 0 to 4, colour 1 uses 5 to 9.
extern const u8 panelColours[STAGING_PANEL_COLOURS][3];

// The shade table entry for shade s, colour index c over a background of (red, green, blue).
u16 PanelShadePixel(i32 shade, i32 colourIndex, const u8* background);
void BuildShadeTable();

// Rectangles here include their right and bottom.
void ResetBackCopy();
void BlitBackCopy();
void BlitBackCopyRect(i32 left, i32 top, i32 right, i32 bottom);
void DrawBackgroundRect(i32 left, i32 top, i32 right, i32 bottom);
// Eight flips of the background growing brighter (1) or darker (0).
void FadeStagingBackground(i32 fadeIn);

void DrawStagingPanel(i32 x, i32 y, i32 width, i32 height, i32 openSide, i32 corner, i32 shade, i32 colour,
                      i32 toBackCopy);
void AddStagingPanel(i32 index, i32 delay, i32 x, i32 y, i32 width, i32 height, i32 openSide, i32 corner, i32 colour,
                     StagingPanelCallbackType callback, i32 cached);
void UpdateStagingPanel(i32 index);
void UpdateStagingPanels();
i32 HitStagingPanel(i32 index, i32 x, i32 y);
void HoverStagingPanels(i32 x, i32 y);
// 1 when every panel of first..last stands at the shade.
int PanelsAtShade(i32 first, i32 last, i32 shade);
