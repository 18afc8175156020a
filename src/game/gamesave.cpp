#include "game/gamesave.h"

#include "platform/debug.h"

#include <cstring>

GameSaveType gameSave;

// Stand-in until save games are built: no slot names are read.
void ReadSaveSlotNames()
{
}

int InitGameSave()
{
    std::memset(&gameSave, 0, sizeof(gameSave));
    std::memcpy(&gameSave.version, "KRS1", 4);
    CopyString(gameSave.name, "Player1", sizeof(gameSave.name));
    CopyString(gameSave.fullName, "Player One", sizeof(gameSave.fullName));
    gameSave.hardwareType = 0;
    gameSave.currLevel = 1;
    return 1;
}

// Stand-ins until save games are built: no slot can be pre-loaded, so
// neither is ever called with one pending.
void CopyMidGameSave()
{
    DebugPrintf("CopyMidGameSave: not built yet, nothing done\n");
}

int LoadMidGamePositionPost(i32 slot)
{
    DebugPrintf("LoadMidGamePositionPost: not built yet, slot %d not loaded\n", slot);
    return 0;
}
