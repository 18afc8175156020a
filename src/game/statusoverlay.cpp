#include "game/statusoverlay.h"

#include "session/globals.h"
#include "session/mode.h"
#include "session/players.h"
#include "platform/qmt/qmtfont.h"
#include "render/engine.h"
#include "ui/console.h"

// The resources of every player record in use, below the status lines.
static void DrawResourceLines(i32 y)
{
    qmtPrintf(defaultFont, 1, 0, y + 4, "Resources");
    qmtPrintf(defaultFont, 1, 0, y + 12, "---------");
    for (i32 i = 0; i < playerCount && i < MAX_PLAYERS; i++)
        qmtPrintf(defaultFont, 1, 0, y + 20 + STATUS_LINE_SPACING * i, "Player %d (%s): %d", i, players[i].name,
                  players[i].resources);
}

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
        qmtPrintf(defaultFont, 1, 0, y, "%s", line);
        y += STATUS_LINE_SPACING;
    }
    if (showResources)
        DrawResourceLines(y);
}
