// Developer overlays of the level view: labels over the units, the mission
// flags and the generation points.
#pragma once

#include "platform/types.h"

enum : i32 { GENPOINT_LINES = 0, GENPOINT_TEXTS = 1 };

void DrawActionOverlay();
void DrawFlagOverlay();
void DrawAIStateOverlay();
void DrawMissionFlagOverlay();
void DrawHitPointOverlay();
void DrawUnitTypeOverlay();
void DrawRadiusOverlay();
void DrawAIListOverlay();
void DrawGuidOverlay();
// The generation points' lines (queued) or their texts.
void DrawGenPointOverlay(i32 mode);
void DrawUnitByteOverlay();
