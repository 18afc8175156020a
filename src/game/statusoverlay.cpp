#include "game/statusoverlay.h"

#include "game/gamestart_standins.h"
#include "game/mode.h"
#include "platform/qmt/qmtfont.h"

void DrawDebugInfo()
{
    UpdateFrameRate();
    i32 y = 0;
    for (i32 i = 0; i < statusVariableCount && i < STATUS_VARIABLE_COUNT; i++) {
        const StatusVariableType& entry = statusVariables[i];
        if (!entry.enabled || !entry.format)
            continue;
        char line[STATUS_LINE_SIZE] = {};
        entry.format(line);
        line[STATUS_LINE_SIZE - 1] = 0;
        // Printed as it stands: a line is text, never a format.
        qmtPrintf(debugFont, 1, 0, y, "%s", line);
        y += STATUS_LINE_SPACING;
    }
}
