// Colour-table backups and the flashes that brighten the view: copies of
// the object texture tables and the tile table, the live tables rebuilt
// from them at a brightness level, and the game thread's requests for a
// flash, which the window thread carries out before it draws.
#pragma once

#include "platform/types.h"

enum : i32 { CLUT_BYTES = 16384, FLASH_FULL_LEVEL = 256 };

// Window thread: the brightening of the current flash, 0 for none, 256
// full white; also the blend of the flash overlay.
extern i32 flashLevel;

// Forgets the backups without freeing them, and every request (engine
// start-up).
void InitCLUTBackups();
// Frees every backup; the live tables and flashLevel stay as they are.
void FreeCLUTBackups();
// Backs up every live table that has no backup yet; a backup already
// made is kept, as the table may be brightened by now. A table whose
// backup cannot be allocated is never brightened.
void BackupCLUTs();
// Rebuilds every table that has a backup at the level and sets
// flashLevel; the tile texture cache is flushed when the tile table
// changes.
void SetCLUTBrightness(i32 level);
// Copies every backup back over its table and sets flashLevel to 0.
void RestoreCLUTs();
// 8192 colours of the display's layout, each channel moved towards its
// full value by level / 256 (at most 256).
void BrightenCLUT(const u16* source, u16* destination, i32 level);
// 1 when any table has a backup.
int HaveCLUTBackups();

// Game thread: a flash starts, sets its level, and ends. Flashes may
// overlap; each start is matched by one release, and the brightest level
// asked for between two drawn frames is shown. These only ask: the
// window thread changes the tables when it applies them.
void RequestCLUTBackup();
void RequestCLUTBrightness(i32 level);
void RequestCLUTRelease();
// Window thread, before a frame is drawn: carries out what the game thread
// asked for since the last frame. The backups go when no flash runs.
void ApplyCLUTRequests();
// Window thread, the game thread stopped (the end of a game, a level that
// failed): the tables are restored, the backups freed and every request
// forgotten.
void EndCLUTFlashes();
