/*
 * Brightens the 16-bit colour tables of objects and tiles during a flash and puts them back
 * afterwards. The Request functions only change counters and a level in `requested` under the
 * mutex; ApplyCLUTRequests takes a copy of them and then works on the tables without holding the
 * lock. Brightened tables are computed from the backups, so a backup has to be taken while its
 * table still has its plain colours and may be freed only once the table has been rebuilt or
 * restored.
 */
#include "render/flash.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/objload.h"
#include "render/raster/pelvane.h"
#include "render/texcache.h"
#include "world/level.h"

#include <algorithm>
#include <cstring>
#include <mutex>

i32 flashLevel;

static u16* textureBackups[OBJECT_PALETTES];
static u16* tileBackup;

// What the game thread asks for: every backup request counts up the serial,
// running counts the flashes started and not yet released, and level is
// the brightest asked for since the window thread last looked.
struct CLUTRequestType {
    u32 backupSerial;
    i32 running;
    i32 levelAsked;
    i32 level;
};

static std::mutex requestMutex;
static CLUTRequestType requested;
// The serial last acted on; a difference from the requested one tells ApplyCLUTRequests that a
// flash has started since.
static u32 appliedBackupSerial;

void InitCLUTBackups()
{
    std::fill(textureBackups, textureBackups + OBJECT_PALETTES, nullptr);
    tileBackup = nullptr;
    std::lock_guard<std::mutex> lock(requestMutex);
    requested = {};
    appliedBackupSerial = 0;
}

static void FreeBackup(u16** backup)
{
    FreeMem(*backup);
    *backup = nullptr;
}

void FreeCLUTBackups()
{
    for (u16*& backup : textureBackups)
        FreeBackup(&backup);
    FreeBackup(&tileBackup);
}

static void BackUp(const u16* table, u16** backup, const char* description)
{
    // Copying again during an overlapping flash would save brightened colours as if they were the
    // plain ones.
    if (!table || *backup)
        return;
    *backup = (u16*)AllocMem(CLUT_BYTES, description, __FILE__, __LINE__);
    if (!*backup) {
        DebugPrintf("BackupCLUTs: Out of memory (%d bytes)\n", (i32)CLUT_BYTES);
        return;
    }
    std::memcpy(*backup, table, CLUT_BYTES);
}

void BackupCLUTs()
{
    for (int p = 0; p < OBJECT_PALETTES; p++)
        BackUp(textureCLUTs[p], &textureBackups[p], "Backup Tex CLUT");
    BackUp(tileShadeTable, &tileBackup, "Backup Tile CLUT");
}

int HaveCLUTBackups()
{
    if (tileBackup)
        return 1;
    return std::any_of(textureBackups, textureBackups + OBJECT_PALETTES, [](const u16* b) { return b != nullptr; });
}

// One channel of `bits` width at `shift`, moved towards its full value.
static u16 BrightenChannel(u16 colour, int shift, int bits, i32 level)
{
    // A 5-bit channel of 10 at level 128 gains ((31 - 10) * 128) >> 8 = 10 and becomes 20; level
    // 256 gives 31 and level 0 changes nothing.
    i32 max = (1 << bits) - 1;
    i32 c = (colour >> shift) & max;
    return (u16)((c + (((max - c) * level) >> 8)) << shift);
}

void BrightenCLUT(const u16* source, u16* destination, i32 level)
{
    // A level below 0 would carry one channel into the next.
    level = std::clamp<i32>(level, 0, FLASH_FULL_LEVEL);
    int greenBits = rgb555 ? 5 : 6, redShift = rgb555 ? 10 : 11;
    for (int i = 0; i < SHADE_TABLE_ENTRIES; i++) {
        u16 c = source[i];
        destination[i] = BrightenChannel(c, redShift, 5, level) | BrightenChannel(c, 5, greenBits, level) |
                         BrightenChannel(c, 0, 5, level);
    }
}

void SetCLUTBrightness(i32 level)
{
    for (int p = 0; p < OBJECT_PALETTES; p++)
        if (textureBackups[p] && textureCLUTs[p])
            BrightenCLUT(textureBackups[p], textureCLUTs[p], level);
    if (tileBackup && tileShadeTable) {
        BrightenCLUT(tileBackup, tileShadeTable, level);
        FlushTileTextureCache();
    }
    flashLevel = level;
}

void RestoreCLUTs()
{
    for (int p = 0; p < OBJECT_PALETTES; p++)
        if (textureBackups[p] && textureCLUTs[p])
            std::memcpy(textureCLUTs[p], textureBackups[p], CLUT_BYTES);
    if (tileBackup && tileShadeTable)
        std::memcpy(tileShadeTable, tileBackup, CLUT_BYTES);
    flashLevel = 0;
}

void RequestCLUTBackup()
{
    std::lock_guard<std::mutex> lock(requestMutex);
    requested.backupSerial++;
    requested.running++;
}

void RequestCLUTBrightness(i32 level)
{
    std::lock_guard<std::mutex> lock(requestMutex);
    // The first level after a take replaces the old one, even if lower; later ones can only raise
    // it, so 100, 200, 150 gives 200.
    if (!requested.levelAsked || level > requested.level)
        requested.level = level;
    requested.levelAsked = 1;
}

void RequestCLUTRelease()
{
    std::lock_guard<std::mutex> lock(requestMutex);
    // A flash restored from a saved game releases what it never started.
    if (requested.running > 0)
        requested.running--;
    if (requested.running == 0) {
        // The last release overrides a level asked for earlier in the same interval, so the view
        // goes back to plain colours.
        requested.level = 0;
        requested.levelAsked = 1;
    }
}

static CLUTRequestType TakeRequests()
{
    std::lock_guard<std::mutex> lock(requestMutex);
    CLUTRequestType taken = requested;
    // Only the level is used up by a take; the serial and the running count carry on from frame to
    // frame.
    requested.levelAsked = 0;
    return taken;
}

void ApplyCLUTRequests()
{
    CLUTRequestType wanted = TakeRequests();
    if (wanted.backupSerial != appliedBackupSerial) {
        appliedBackupSerial = wanted.backupSerial;
        // A flash started and released between two frames has a new serial but nothing running,
        // and needs no backup.
        if (wanted.running > 0)
            BackupCLUTs();
    }
    if (wanted.running == 0 && HaveCLUTBackups()) {
        // Level 0 rewrites the plain colours from the backups, so this must come before they are
        // freed.
        SetCLUTBrightness(0);
        FreeCLUTBackups();
    }
    if (wanted.levelAsked && wanted.level != flashLevel)
        SetCLUTBrightness(wanted.level);
}

void EndCLUTFlashes()
{
    {
        std::lock_guard<std::mutex> lock(requestMutex);
        requested = {};
    }
    appliedBackupSerial = 0;
    RestoreCLUTs();
    FreeCLUTBackups();
}
