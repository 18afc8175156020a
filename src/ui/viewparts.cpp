/*
 * Connects the interface to the battle view through function pointers in viewLayers, so that the
 * view can call interface code by layer. InitViewParts sets the pointers and ShutdownViewParts
 * clears them. The functions behind them keep no state of their own and read the live mouse,
 * selection, sidebar and placement globals at each call.
 */
#include "ui/viewparts.h"

#include "platform/qmt/qmtdraw.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/brackets.h"
#include "render/engine.h"
#include "render/lscape.h"
#include "render/viewlayers.h"
#include "ui/cursor.h"
#include "ui/input.h"
#include "ui/minimap.h"
#include "ui/selection.h"
#include "ui/sidebar.h"
#include "world/units.h"

static void QueuePlacedBuilding()
{
    // An x of -1 stands for no map point, so no building is queued there.
    if (mouse.cursorType == CURSOR_BUILD_PLACEMENT && mouseMapPoint.x != -1)
        DrawBuildCursor(mouseMapPoint.x, mouseMapPoint.y, buildType, builderGuid);
}

// A tooltip shown over the view is drawn over with it.
static void ForgetCoveredTooltip()
{
    // Width 0 also lets SetTooltip draw the next text.
    if (mouse.x < VIEW_MAX_WIDTH)
        mouse.tooltipWidth = 0;
}

static int IsMarked(const UnitType* unit)
{
    // Without the test for 0, no hover would match a unit whose guid is 0.
    return unit->selected || (sidebarHoverGuid && unit->guid == sidebarHoverGuid);
}

static void DrawUnitMarks(u16* bits, i32 pitch, const QmtClipType* clip)
{
    for (i32 i = 0; i < displayUnitCount; i++) {
        UnitType* unit = &displayUnits[i];
        if (IsMarked(unit))
            DrawSelectionBrackets(bits, pitch, clip, unit, hintActive);
    }
    // The same grey in both pixel formats: 18, 18, 18 in 555 and 18, 37, 18 in 565.
    if (bandActive)
        qmtDrawClippedRect(bits, pitch, bandRect[0], bandRect[1], bandRect[2], bandRect[3], rgb555 ? 0x4A52 : 0x94B2,
                           clip);
}

void InitViewParts()
{
    viewLayers.levelShown = UpdateMiniMap;
    viewLayers.queueInterface = QueuePlacedBuilding;
    viewLayers.viewDrawn = ForgetCoveredTooltip;
    viewLayers.drawMarks = DrawUnitMarks;
}

void ShutdownViewParts()
{
    viewLayers.levelShown = nullptr;
    viewLayers.queueInterface = nullptr;
    viewLayers.viewDrawn = nullptr;
    viewLayers.drawMarks = nullptr;
}
