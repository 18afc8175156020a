// Multiplayer staging: the shell that runs the staging screens inside the
// front-end menu, and the one record they share.
#pragma once

#include "platform/types.h"

// Closes the network session, if one is open; safe at any time, from the
// window thread or, as a network game ends, the game thread.
void CloseSession();

// The screens, in the order the player goes through them; "back" is the
// number below.
enum : i32 {
    STAGING_NONE = 0,
    STAGING_ROSTER = 1,
    STAGING_CONNECTION = 2,
    STAGING_SESSIONS = 3,
    STAGING_LOBBY = 4,
    STAGING_SCREEN_COUNT = 5
};
enum : i32 { PHASE_FADEIN = 0, PHASE_RUN = 1, PHASE_FADEOUT = 2 };
// A dialog's phases.
enum : i32 { DIALOG_OPENING = 0, DIALOG_OPEN = 1, DIALOG_CLOSING = 2 };

enum : i32 {
    STAGING_SCREEN_WIDTH = 640,
    STAGING_SCREEN_HEIGHT = 480,
    STAGING_PANEL_LIMIT = 10,
    STAGING_SHADES = 16,
    STAGING_PANEL_COLOURS = 10,
    BUILD_BUFFER_WIDTH = 500,
    BUILD_BUFFER_HEIGHT = 360,
    STAGING_FONT_COUNT = 8,
    STAGING_EDIT_SIZE = 64,
    STAGING_EDIT2_SIZE = 192,
    STAGING_FRAME_MS = 32,
    STAGING_CLICK_SAMPLE = 134,
};

// Draws a panel's contents; age is the frames since its build completed.
typedef void (*StagingPanelCallbackType)(i32 age);

struct StagingPanelType {
    i32 x, y;
    i32 width, height;
    // Sides and corners as on a numeric keypad: 8 top, 2 bottom, 4 left,
    // 6 right; corners 1, 3, 7, 9; -1 none.
    i32 openSide;
    i32 corner;
    i32 colour; // 0 green, 1 red
    i32 delay;
    i32 shade;
    StagingPanelCallbackType callback;
    i32 cached;
    i32 builtFrame;
    i32 hover;
    // The scroll bar the panel owns: 0 idle, 1 up arrow, 2 down arrow, 3 thumb.
    u8 scrollMode;
    u8 upHeld, downHeld, thumbHeld;
};

struct PFontType;
struct DPlayServiceType;

enum : i32 { STAGING_PROVIDER_LIMIT = 4, STAGING_MODEM_LIMIT = 4, STAGING_MODEM_NAME_SIZE = 256 };

// The serial settings as the serial provider's address element carries
// them (five little-endian words).
struct ComPortAddressType {
    u32 comPort; // 1 to 4
    u32 baudRate;
    u32 stopBits;    // 0 one, 1 one and a half, 2 two
    u32 parity;      // 0 none, 1 odd, 2 even, 3 mark
    u32 flowControl; // 0 none, 1 XON/XOFF, 2 RTS, 3 DTR, 4 RTS and DTR
};

enum : i32 { LOBBY_SLOT_COUNT = 4, LOBBY_NAME_SIZE = 32, LOBBY_TITLE_SIZE = 24, LOBBY_CHAT_SIZE = 1024 };
enum : i32 { LOBBY_NO_COUNTDOWN = 255, LOBBY_COUNTDOWN_FRAMES = 150 };

// One player of the lobby.
struct LobbySlotType {
    char name[LOBBY_NAME_SIZE];
    i32 colour;                   // 1..4, -1 until one is picked
    i32 cash;                     // 0 the map's own, else 5000..50000
    u32 side;                     // 0 TARVO, 1 QORN
    u32 allies[LOBBY_SLOT_COUNT]; // network ids, 0 empty
    u32 ready;
    u32 playerId;
};

struct StagingAreaType {
    i32 screen;
    u8* backPixels;
    u16 backPalette16[256];
    u8 backPaletteRGB[256][3];
    u16 shadeTable[STAGING_SHADES][STAGING_PANEL_COLOURS][256];
    u8* panelBits;
    u8* buildBuffer;
    PFontType* font13Lo;
    PFontType* font13Hi;
    PFontType* font17Red;
    PFontType* font9Grn;
    PFontType* font9Hi;
    PFontType* font9Red;
    PFontType* font9Yel;
    PFontType* font9Cyan;
    i32 screenFrames;
    i32 phase;
    i32 nextScreen;
    i32 phaseFrames;
    u32 postedBeforeRun; // messages posted before the screen came up: not for it
    StagingPanelType panels[STAGING_PANEL_LIMIT];
    i32 panelCount;
    u16* backCopy;
    i32 refreshBack;
    i32 stagingFrames;
    u32 scrollRepeatTick;
    i32 scrollDragY;
    i32 scrollDragFirst;
    i32 dialog;
    i32 dialogPhase;
    i32 dialogFrames;
    char editText[STAGING_EDIT_SIZE];
    char editText2[STAGING_EDIT2_SIZE];
    i32 editFocus;
    // The roster screen.
    i32 rosterTop;
    i32 rosterSelected;
    i32 addButton[4];
    i32 rosterDeleteBox[3];
    // The connection screen.
    DPlayServiceType* providers[STAGING_PROVIDER_LIMIT];
    i32 providerCount;
    i32 selectedProvider;
    i32 deleteBox[3];
    i32 errorBox[3];
    // Its settings panels.
    i32 tcpipScroll;
    i32 selectedTcpip;
    ComPortAddressType comPortAddress;
    char modemNames[STAGING_MODEM_LIMIT][STAGING_MODEM_NAME_SIZE];
    i32 modemCount;
    char modemName[STAGING_MODEM_NAME_SIZE];
    char phoneNumber[STAGING_MODEM_NAME_SIZE];
    i32 selectedModem;
    // The session screen.
    i32 sessionScroll;
    i32 selectedSession;
    i32 sessionListPending;
    i32 sessionEnumAsync;
    // The lobby's.
    u32 closeSessionOnExit;
    i32 changeAlliancesBoxX, alliesVisibleBoxX;
    i32 sellPrice; // 1, 2 or 3: 40, 60 or 80 percent
    u32 alliesVisible;
    u32 changeAlliances;
    i32 mapListTop;
    // The row of this machine's map list that the information panel shows:
    // the row clicked, then the row of mapTitle whenever that changes (-1 none).
    i32 mapListChoice;
    LobbySlotType lobbySlots[LOBBY_SLOT_COUNT];
    i32 lobbyPlayerCount;
    // The local player's slot (-1 until listed; 0 is the lobby host) and network id.
    i32 localSlot;
    u32 localPlayerId;
    char mapTitle[LOBBY_TITLE_SIZE];
    i32 stateResends;
    char chatText[LOBBY_CHAT_SIZE];
    i32 chatLineCount;
    i32 chatTop;
    u32 chatFollow;
    i32 countdown; // LOBBY_NO_COUNTDOWN when none
    u32 sessionLocked;
};

// Non-null exactly while the staging area runs.
extern StagingAreaType* stagingArea;

// One staging screen's operations, called only by the shell.
struct StagingScreenType {
    void (*enter)();
    void (*exit)();
    i32 (*fadeIn)();
    i32 (*fadeOut)();
    void (*run)();
    i32 (*message)(u32 message, u32 wParam, u32 lParam);
};
// Indexed by screen; row 0 (no screen) is empty.
extern const StagingScreenType stagingScreens[STAGING_SCREEN_COUNT];

// The staging area, run by the front-end menu: entered on its first
// screen, one frame per display frame, every mouse message of the front
// end, and its end (1 back to the main menu, 0 on into a network game).
void InitStagingArea();
void StagingFrame();
i32 StagingMessage(u32 message, u32 wParam, u32 lParam);
void SetStagingScreen(i32 screen);
void LeaveStagingArea(i32 toMenu);

// Starts the current screen's fade-out towards the screen given.
void FadeOutTowards(i32 screen);
// Opens a dialog of the current screen, and starts closing the one shown.
void OpenStagingDialog(i32 dialog);
void CloseStagingDialog();
// The staging buttons' click.
void PlayStagingClick();
