// Stand-ins for the modules that the game's start-up, its shutdown, the
// window and the status overlay call before those modules are built. Each
// logs what it stands in for, does nothing else and succeeds; each goes
// when its module lands.
#pragma once

#include "host/display.h"
#include "platform/types.h"

#include <atomic>

// The display: a flip shows the back buffer of the flipping pair.
void FlipScreen();

// The engine.
struct QmtFontType;
extern QmtFontType* debugFont;
int SetupEngine();
void ShutdownEngine();

// The full-screen panels, the route tester, the cursors and the sidebar.
struct MouseType {
    i32 x, y;
    u8 cursorType;
};
extern MouseType mouse;
extern i32 sidebarRedrawFrames;
int InitFSInfo();
int InitFSMap();
int InitRouteTest();
void ShutdownFSInfo();
void ShutdownFSMap();
void ShutdownRouteTest();
int LoadCursors(MouseType* mouseRecord, const char* folder);
void FreeCursors();
void SetCursorType(MouseType* mouseRecord, i32 type);
void ReadMouse(MouseType* mouseRecord);
// Draws the cursor into the back buffer (toFront 0) or the front buffer,
// saving what it covers for that page (1 or 2) first; the restore puts
// the page's saved background back.
void AnimCursor(MouseType* mouseRecord, i32 toFront, i32 page);
void RestoreCursor(MouseType* mouseRecord, i32 toFront, i32 page);

// The developer console's status-line table.
struct StatusVariableType {
    void (*format)(char* line);
    i32 enabled;
};
enum : int { STATUS_VARIABLE_COUNT = 40 };
extern StatusVariableType statusVariables[STATUS_VARIABLE_COUNT];
extern i32 statusVariableCount;

// Weapons, hacking and the world's sounds.
int InitWeaponSystems();
void FreeWeaponSystems();
int InitHacking();
void ShutdownHacking();
void InitActionNames();
void LoadSoundLibraries();
void FreeSoundLibraries();
void InitAmbientSounds();
void FreeAmbientSounds();
void RemoveAllAmbientSounds();
void StartMissionAmbientSound();
void UpdateAmbientSounds();

// The front end's options and menu state.
extern i32 menuFrame;
extern i32 menuPage;
extern i8 menuNextMode;
void ApplyOption(i32 option);
