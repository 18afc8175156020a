#include "render/unitdraw.h"

// Stand-in until the units are drawn: none is queued.
void DrawAllUnits()
{
}
