/*
 * Maps slot numbers to files under saves and keeps the slots' descriptions in memory.
 * ReadSaveSlotNames rebuilds that table from disk after removing leftover temporary files, while
 * DeleteSaveSlot removes the file and leaves the table as it is. Saving and pre-loading are passed
 * on to saveSlotHooks.
 */
#include "session/saveslots.h"

#include "host/files.h"
#include "platform/datafile.h"
#include "platform/debug.h"

#include <cstdio>
#include <cstring>

char saveSlotNames[SAVE_SLOT_COUNT][SAVE_SLOT_NAME_SIZE];
// Static storage starts both hooks at null, so early calls take the logging path.
SaveSlotHooksType saveSlotHooks;

void SaveSlotFileName(i32 slot, char* out, u32 size)
{
    DataPath(out, size, "saves", "slot%02d.sav", slot);
}

void SaveSlotTempName(i32 slot, char* out, u32 size)
{
    DataPath(out, size, "saves", "slot%02d.tmp", slot);
}

void RemoveLeftoverSaveFiles()
{
    for (i32 slot = 0; slot < SAVE_SLOT_COUNT; slot++) {
        char temp[SAVE_PATH_SIZE];
        SaveSlotTempName(slot, temp, sizeof(temp));
        if (HostFileRemove(temp))
            DebugPrintf("Removed '%s', left by a save that did not end\n", temp);
    }
}

void ReadSaveSlotNames()
{
    RemoveLeftoverSaveFiles();
    // Slots whose file cannot be opened are skipped below and keep this empty name.
    std::memset(saveSlotNames, 0, sizeof(saveSlotNames));
    DebugPrintf("Reading save game slots...\n");
    for (i32 slot = 0; slot < SAVE_SLOT_COUNT; slot++) {
        char path[SAVE_PATH_SIZE];
        SaveSlotFileName(slot, path, sizeof(path));
        DebugPrintf("Looking for slot '%s'...\n", path);
        std::FILE* file = HostFileOpen(path, "rb");
        if (!file)
            continue;
        // A short read is accepted, since the cleared table ends the text.
        if (std::fread(saveSlotNames[slot], 1, SAVE_SLOT_NAME_SIZE, file) == 0)
            saveSlotNames[slot][0] = 0;
        // A description that fills the whole field loses its last byte to the terminator.
        saveSlotNames[slot][SAVE_SLOT_NAME_SIZE - 1] = 0;
        std::fclose(file);
        char shown[SAVE_SLOT_NAME_SIZE];
        DebugPrintf("Found save game '%s' in slot #%d\n", PrintableText(saveSlotNames[slot], shown, sizeof(shown)),
                    slot);
    }
}

int DeleteSaveSlot(i32 slot)
{
    char path[SAVE_PATH_SIZE];
    SaveSlotFileName(slot, path, sizeof(path));
    return HostFileRemove(path) ? 0 : -1;
}

int SaveGameToSlot(i32 slot, const char* description)
{
    if (saveSlotHooks.save)
        return saveSlotHooks.save(slot, description);
    DebugPrintf("SaveGameToSlot: No game to save\n");
    return 0;
}

int PreloadSaveSlot(i32 slot, i32 quiet)
{
    if (saveSlotHooks.preload)
        return saveSlotHooks.preload(slot, quiet);
    DebugPrintf("PreloadSaveSlot: No game to load into\n");
    return 0;
}
