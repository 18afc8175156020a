/*
 * Answers the in-game keys for the map and view, the selected units and screenshots. Each Poll
 * function tests its own keys and acts in the same frame, and PollViewKeys runs the static ones
 * for view size, alliances, bookmarks, help and Home. View keys change the camera or view state
 * directly, while orders go out through PostGameMessage with the unit's guid, after the unit is
 * looked up among the display copies. A selected unit without such a copy is passed over.
 */
#include "host/messages.h"
#include "ui/commandkeys.h"

#include "session/gamemsg.h"
#include "session/globals.h"
#include "world/units.h"
#include "session/mode.h"
#include "session/players.h"
#include "host/files.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/dx_draw.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/engine.h"
#include "ui/camera.h"
#include "ui/chat.h"
#include "ui/cursor.h"
#include "ui/helpscreen.h"
#include "ui/hints.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/message.h"
#include "ui/mouse.h"
#include "ui/selection.h"
#include "ui/sidebar.h"
#include "unitinfo/unitinfo.h"
#include "world/freespots.h"

#include <cstdio>

enum : i32 {
    MINIMAP_SCALE_STEP = 3,
    MINIMAP_SCALE_LOW = 64,
    MINIMAP_SCALE_HIGH = 256,
    VIEW_SIZE_STEP = 8,
    VIEW_WIDTH_LOW = 200,
    VIEW_WIDTH_HIGH = 486,
    LAST_SIDE_TYPE = UTYPE_CRMISI,
    DISPERSE_RADIUS = 2000,
    DISPERSE_STEP = 256,
};

static const float DISPERSE_DISTANCE = 5000.0f;

void PollMiniMapScaleKeys()
{
    // The bound is tested before the step of 3, so the scale can pass it slightly: 65 goes to 62,
    // and 255 to 258 below.
    if (KeyIsDown(VKEY_DELETE) && minimapScale > MINIMAP_SCALE_LOW)
        minimapScale -= MINIMAP_SCALE_STEP;
    if (KeyIsDown(VKEY_INSERT) && minimapScale < MINIMAP_SCALE_HIGH)
        minimapScale += MINIMAP_SCALE_STEP;
}

static void PollViewSizeKeys()
{
    i32 width, height;
    GetViewSize(&width, &height);
    // Only the width is checked; the height moves by the same 8.
    if (KeyIsDown(VKEY_OEM_MINUS) && width > VIEW_WIDTH_LOW)
        SetViewSize(width - VIEW_SIZE_STEP, height - VIEW_SIZE_STEP);
    else if (KeyIsDown(VKEY_OEM_PLUS) && width < VIEW_WIDTH_HIGH)
        SetViewSize(width + VIEW_SIZE_STEP, height + VIEW_SIZE_STEP);
}

static void PollAllianceKey()
{
    // The key is asked last, so it counts only when no button is down and the game is against
    // people or debug keys are on.
    if (leftPressed || rightPressed || (IsComputerGame() && !debugKeys) || !FirstKeyPress('I'))
        return;
    alliancePanelOpen = !alliancePanelOpen;
    if (!alliancePanelOpen)
        return;
    SetCursorType(&mouse, CURSOR_POINTER);
    ShowHint(0);
}

static void PollBookmarkKeys()
{
    for (i32 k = 0; k < CAMERA_BOOKMARKS; k++) {
        // Bookmark 0 is on F5, as PollChatOpening uses F1 to F4.
        if (!KeyIsDown(VKEY_F1 + 4 + (u32)k))
            continue;
        followSelection = 0;
        if (KeyIsDown(VKEY_CONTROL)) {
            StoreCameraBookmark(&cameraBookmarks[k]);
            cameraBookmarkSet[k] = 1;
        } else if (cameraBookmarkSet[k]) {
            RecallCameraBookmark(&cameraBookmarks[k]);
            // Replaces the frame number that came with the bookmark, so that the camera counts as
            // moved now.
            cameraMovedFrame = framecount;
        }
    }
}

static void PollHelpKey()
{
    if (gameMode != GAMEMODE_RUNNING || languageIndex != LANGUAGE_ENGLISH)
        return;
    if (!KeyIsDown(VKEY_CONTROL) || keyState['H'] != KEY_PRESSED)
        return;
    // Both keys are set up before the screen loads, so that this press starts nothing else.
    keyState['H'] = keyState[VKEY_CONTROL] = KEY_UP;
    LoadHelpScreen();
}

// The mean position of the selected units found in the display copies; 0 for none.
static int SelectionCentre(i64* x, i64* y)
{
    // Summed in 64 bits, since the coordinates of many units could overflow 32.
    i64 sx = 0, sy = 0;
    i32 found = 0;
    for (i32 i = 0; i < numSelectedUnits; i++)
        if (const UnitType* unit = FindDisplayUnit(selectedUnits[i])) {
            sx += unit->x, sy += unit->y;
            found++;
        }
    // Avoids a division by zero and leaves x and y unset, so callers must test the result first.
    if (!found)
        return 0;
    *x = sx / found, *y = sy / found;
    return 1;
}

static void PollHomeKey()
{
    if (!KeyIsDown(VKEY_HOME))
        return;
    // Following ends even when nothing is selected.
    followSelection = 0;
    i64 x, y;
    if (!SelectionCentre(&x, &y))
        return;
    cameraX = (i32)x, cameraY = (i32)y;
    cameraMovedFrame = framecount;
}

void PollViewKeys()
{
    PollViewSizeKeys();
    PollAllianceKey();
    PollBookmarkKeys();
    PollHelpKey();
    PollHomeKey();
}

// Tells StopSelection which units to leave out, by a fixed list of type numbers.
static int StopsOnKey(u8 type)
{
    static const u8 excluded[] = {22, 23, 24, 67, 68, 69};
    for (u8 t : excluded)
        if (type == t)
            return 0;
    return 1;
}

static void StopSelection()
{
    for (i32 i = 0; i < numSelectedUnits; i++)
        if (const UnitType* unit = FindDisplayUnit(selectedUnits[i]))
            if (StopsOnKey(unit->type))
                PostGameMessage(KRMSG_STOP, unit->guid);
}

static void Disperse()
{
    i64 cx, cy;
    if (!SelectionCentre(&cx, &cy))
        return;
    for (i32 i = 0; i < numSelectedUnits; i++) {
        const UnitType* unit = FindDisplayUnit(selectedUnits[i]);
        // Units that cannot move get no order, though they still count towards the centre.
        if (!unit || !unitInfo[unit->type].maxspeed)
            continue;
        // Doubles the unit's offset from the centre: at 1100 with the centre at 1000 it aims for
        // 1200. A unit right on the centre aims for its own place. The sum is in 64 bits because
        // doubling could overflow.
        i32 tx = (i32)(2 * (i64)unit->x - cx), ty = (i32)(2 * (i64)unit->y - cy);
        i32 x, y;
        // Where no spot is found the unit gets no order and stays as it is.
        if (FindSpotTowards(unit, tx, ty, unit->type, &x, &y, DISPERSE_DISTANCE, DISPERSE_RADIUS, DISPERSE_STEP))
            PostGameMessage(KRMSG_MOVE, unit->guid, (u32)x, (u32)y, 0xFFFFFFFFu);
    }
}

void PollStopAndDisperseKeys()
{
    if (FirstKeyPress('S'))
        StopSelection();
    if (FirstKeyPress('D'))
        Disperse();
}

static int CanReturn(u8 type)
{
    // One target type that allows the action is enough.
    for (i32 target = 0; target <= LAST_SIDE_TYPE; target++)
        if (unitInfo[type].allowedActions[target] & ActionBit(ActionCode::ACTION_RETURN))
            return 1;
    return 0;
}

void PollReturnKey()
{
    if (!FirstKeyPress('B'))
        return;
    for (i32 i = 0; i < numSelectedUnits; i++)
        if (const UnitType* unit = FindDisplayUnit(selectedUnits[i]))
            if (CanReturn(unit->type))
                PostGameMessage(KRMSG_RETURN, unit->guid);
}

void ChooseScreenshotName(char* name, i32 size)
{
    // Stops at the first name that cannot be opened for reading, starting with screen00.bmp. If
    // every slot is taken, name is left at the last one and the new picture goes there.
    for (i32 n = 0; n < SCREENSHOT_SLOTS; n++) {
        if (!DataPath(name, (size_t)size, nullptr, "screen%02d.bmp", n))
            return;
        std::FILE* file = HostFileOpen(name, "rb");
        if (!file)
            return;
        std::fclose(file);
    }
}

void PollScreenshotKey()
{
    if (!KeyIsDown(VKEY_F12))
        return;
    // KeyIsDown would otherwise pass again for the same press.
    keyState[VKEY_F12] = KEY_UP;
    char name[ROOT_DIRECTORY_SIZE + 32];
    ChooseScreenshotName(name, (i32)sizeof(name));
    // A missing back buffer is reported like a failed save.
    if (!backBuffer || !vbkSaveSurfaceAsBMP(backBuffer, name)) {
        DebugPrintf("ERROR SAVING SCREENSHOT '%s'\n", name);
        return;
    }
    ShowMessage("Saved screenshot '%s'\n", name);
    DebugPrintf("Saved screenshot '%s'\n", name);
}
