// A save slot's file as the load page meets it: its description among the
// slot names, the pre-load of its players and campaign record, the choice
// of the saved mission's map, and the campaign record read whole.
#include "frontend/menu.h"
#include "fuzz_input_file.h"
#include "fuzz_setup.h"
#include "game/gamesave.h"
#include "session/players.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    return DefaultMaxLen(argc, argv, REAL_SIZE_MAX_LEN);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("saves/slot00.sav", data, size);
    ReadSaveSlotNames();
    if (strnlen(saveSlotNames[0], SAVE_SLOT_NAME_SIZE) == SAVE_SLOT_NAME_SIZE)
        __builtin_trap();
    if (LoadMidGamePosition(0, 1)) {
        CopyMidGameSave();
        if (strnlen(campaignMapName, CAMPAIGN_MAP_NAME_SIZE) == CAMPAIGN_MAP_NAME_SIZE)
            __builtin_trap();
        for (const PlayerType& player : players)
            if (strnlen(player.name, PLAYER_NAME_SIZE) == PLAYER_NAME_SIZE)
                __builtin_trap();
    }
    LoadGameSave((FuzzRoot() + "/saves/slot00.sav").c_str());
    if (strnlen(gameSave.fullName, GAME_SAVE_FULL_NAME_SIZE) == GAME_SAVE_FULL_NAME_SIZE)
        __builtin_trap();
    loadSlotPending = 0;
    return 0;
}
