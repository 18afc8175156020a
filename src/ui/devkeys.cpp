/*
 * Polls the keyboard for developer shortcuts and turns them into flag changes, game messages,
 * requests or a dialog. Each poll function returns at once unless debugKeys is set. Most shortcuts
 * act on the first press; the damage keys act in each poll while held, and the mission keys keep a
 * latch of their own.
 */
#include "ui/devkeys.h"

#include "session/devrequests.h"
#include "session/gamemsg.h"
#include "session/globals.h"
#include "session/mode.h"
#include "host/display.h"
#include "host/messages.h"
#include "platform/dx_draw.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/texcache.h"
#include "ui/colourdialog.h"
#include "ui/cursor.h"
#include "ui/keys.h"
#include "ui/selection.h"
#include "world/level.h"

i32 colourBalanceRemoved;

static const i32 normalBalance[3] = {25, 25, 26}, noBalance[3] = {1, 1, 1};

// Ctrl is tested first, so FirstKeyPress is not even called for a plain press of the key.
static int CtrlKey(u32 key)
{
    return KeyIsDown(VKEY_CONTROL) && FirstKeyPress(key);
}

// The new triple goes into fogColourRGB before the palettes are shaded; the tile textures are
// flushed last, and only in a running game.
static void ToggleColourBalance()
{
    colourBalanceRemoved = !colourBalanceRemoved;
    const i32* balance = colourBalanceRemoved ? noBalance : normalBalance;
    for (int i = 0; i < 3; i++)
        fogColourRGB[i] = balance[i];
    ShadeLevelPalettes();
    if (gameMode == GAMEMODE_RUNNING)
        FlushTileTextureCache();
}

void PollDeveloperSwitchKeys()
{
    if (!debugKeys)
        return;
    if (CtrlKey('D'))
        ToggleColourBalance();
    if (CtrlKey('M'))
        objectiveMessages = !objectiveMessages;
    if (CtrlKey('S'))
        modalPanel = !modalPanel;
}

void PollDeveloperDamageKeys()
{
    if (!debugKeys || !KeyIsDown('X'))
        return;
    if (KeyIsDown(VKEY_CONTROL)) {
        for (i32 i = 0; i < numSelectedUnits; i++)
            PostGameMessage(KRMSG_SELFDESTRUCT, selectedUnits[i]);
        // Without this return Ctrl+X would request the plain X damage as well.
        return;
    }
    RequestDeveloperDamage(selectedUnits, numSelectedUnits);
}

void PollColourDialogKey()
{
    if (!debugKeys || !FirstKeyPress('G'))
        return;
    if (directDraw)
        HostFlipToGDISurface(directDraw);
    HostShowCursor(1);
    RunColourSettingsDialog();
    HostShowCursor(0);
    if (oddFrame)
        FlipScreen();
}

// Once per press of the key with Ctrl down, whatever acted on the key
// earlier in the frame (C also cycles through the builders).
static int CtrlChordOnce(u32 key, u8* latched)
{
    // Only letting go of the key itself clears the latch. Holding C and pressing Ctrl twice
    // therefore acts once, while C held before Ctrl still counts.
    if (!KeyIsDown(key)) {
        *latched = 0;
        return 0;
    }
    if (*latched || !KeyIsDown(VKEY_CONTROL))
        return 0;
    *latched = 1;
    keyState[key] = KEY_HELD;
    return 1;
}

void PollDeveloperMissionKeys()
{
    static u8 completeLatched, failLatched;
    if (!debugKeys)
        return;
    if (CtrlChordOnce('C', &completeLatched))
        RequestMissionComplete();
    if (CtrlChordOnce('F', &failLatched))
        RequestMissionFailed();
}
