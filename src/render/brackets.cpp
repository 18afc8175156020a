#include "render/brackets.h"

// Stand-ins until the brackets and the placement cursor are drawn: nothing is drawn.
void DrawSelectionBrackets(u16* bits, i32 pitch, const QmtClipType* clip, UnitType* unit)
{
    (void)bits, (void)pitch, (void)clip, (void)unit;
}

void DrawBuildCursor(i32 x, i32 y, i32 buildingType)
{
    (void)x, (void)y, (void)buildingType;
}
