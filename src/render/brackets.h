// The corner brackets round selected units, with their health bar and
// their fuel or charge bar, drawn into the locked view after rendering.
#pragma once

#include "platform/types.h"

struct QmtClipType;
struct UnitType;

enum : u8 { UNITTYPE_MISSILESILO = 91 };

// Nothing for a unit not drawn this frame, without hit points or outside
// the clip; an unselected (hovered) unit gets grey brackets.
void DrawSelectionBrackets(void* bits, i32 pitchBytes, const QmtClipType* clip, const UnitType* unit);
