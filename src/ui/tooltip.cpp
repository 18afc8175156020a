// The tooltip: one boxed line of text below the pointer.
#include "platform/debug.h"
#include "platform/qmt/qmtfont.h"
#include "platform/vbk/vbksurface.h"
#include "render/engine.h"
#include "ui/cursor.h"

#include <cstring>

// The font is taken as six pixels a character, plus six for the margins, so "Tank" gives 4 * 6 + 6
// = 30.
enum : i32 { TOOLTIP_CHARACTER_WIDTH = 6, TOOLTIP_TEXT_X = 3, TOOLTIP_TEXT_Y = 3 };

void SetTooltip(MouseType* m, const char* text, u16 fill, u16 border)
{
    // A nonzero width means a tooltip is already up, and it stays until something sets the width
    // back to 0.
    if (m->tooltipWidth != 0)
        return;
    DebugPrintf("SetTooltip '%s'\n", text);
    i32 width = TOOLTIP_CHARACTER_WIDTH * (i32)std::strlen(text) + TOOLTIP_CHARACTER_WIDTH;
    if (width > TOOLTIP_WIDTH_LIMIT) {
        DebugPrintf("ERROR: Tooltip '%s' too long (%d pixels, limit is %d)\n", text, width, TOOLTIP_WIDTH_LIMIT);
        return;
    }
    if (!m->tooltipSurface)
        return;
    // Each fill starts one pixel further in, leaving an outer edge, a border ring and the inside.
    vbkFillSurface(m->tooltipSurface, 0, 0, 0, width, TOOLTIP_HEIGHT);
    vbkFillSurface(m->tooltipSurface, border, 1, 1, width - 1, TOOLTIP_HEIGHT - 1);
    vbkFillSurface(m->tooltipSurface, fill, 2, 2, width - 2, TOOLTIP_HEIGHT - 2);
    if (smallFont)
        qmtPrintfSurface(m->tooltipSurface, smallFont, 0, TOOLTIP_TEXT_X, TOOLTIP_TEXT_Y, "%s", text);
    // Set last, so a call that returned early leaves the width at 0 and the next one tries again.
    m->tooltipWidth = width;
}
