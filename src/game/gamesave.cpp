/*
 * Saves a running game into a numbered slot file and reads one back in two stages. Saving builds
 * the whole image in memory, then hands it to a temporary file that takes the slot's place.
 * Loading first fills preloadGameSave and preloadPlayers and sets loadSlotPending, leaving the
 * current records alone; CopyMidGameSave later makes those two current, so it must follow a
 * successful pre-load. saveSlotHooks offers the save and the pre-load to other code once
 * InitSaveSlotHooks has filled it.
 */
#include "game/gamesave.h"

#include "session/globals.h"
#include "game/savesections.h"
#include "frontend/menu.h"
#include "session/campaign.h"
#include "session/mode.h"
#include "host/clock.h"
#include "host/files.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/dx_draw.h"
#include "platform/gametext.h"
#include "platform/pfont.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "ui/message.h"

#include <cstdio>

GameSaveType preloadGameSave;
PlayerType preloadPlayers[SAVED_PLAYERS];

enum : u32 {
    SAVE_NOTICE_MS = 3000,
    PRELOAD_SLEEP_MS = 250,
    SAVE_FILE_LIMIT = 64u << 20,
    NOTICE_RED_565 = 0x4000,
    NOTICE_RED_555 = 0x2000,
    END_SECTION_VERSION = 1,
};

// The fog table's rows of the machine side's missions follow the human side's.
enum : i32 { MACHINE_MISSION_OFFSET = 14 };

enum : i32 {
    NOTICE_LEFT = 89,
    NOTICE_TOP = 86,
    NOTICE_RIGHT = 397,
    NOTICE_BOTTOM = 374,
    NOTICE_TEXT_LEFT = 83,
    NOTICE_TEXT_WIDTH = 320,
    NOTICE_TEXT_TOP = 233,
};

// Centred in the box with the menu's small font, which the options page
// holds while it is open.
static void DrawNoticeText(const char* text)
{
    if (!menuSmallFont || !backBuffer || !text)
        return;
    // Half the space left over goes before the text: a width of 100 gives 83 + (320 - 100) / 2 =
    // 193. The centre, 83 + 160 = 243, is also that of the box, (89 + 397) / 2.
    i32 x = NOTICE_TEXT_LEFT + (NOTICE_TEXT_WIDTH - PFontStringWidth(menuSmallFont, text)) / 2;
    PFontPrintfSurface(menuSmallFont, backBuffer, x, NOTICE_TEXT_TOP, text, -1);
}

// The notice box with its text on both buffers.
static void ShowGameSaveNotice(i32 textNumber)
{
    // Two passes, because a flip brings the other buffer to the back; with one, the next flip
    // would show a page without the notice.
    for (int buffer = 0; buffer < 2; buffer++) {
        if (backBuffer)
            vbkFillSurface(backBuffer, rgb555 ? NOTICE_RED_555 : NOTICE_RED_565, NOTICE_LEFT, NOTICE_TOP, NOTICE_RIGHT,
                           NOTICE_BOTTOM);
        DrawNoticeText(gameText[textNumber]);
        FlipScreen();
    }
}

void InitSaveSlotHooks()
{
    saveSlotHooks = {SaveMidGamePosition, LoadMidGamePosition};
}

void ShutdownSaveSlotHooks()
{
    saveSlotHooks = {};
}

void BuildSaveImage(const char* description, SaveWriterType* file)
{
    char header[SAVE_DESCRIPTION_SIZE] = {};
    CopyString(header, description, sizeof(header));
    WriteSaveBytes(file, header, SAVE_DESCRIPTION_SIZE);
    void (*const writers[])(SaveWriterType*) = {
        Save_OldGameSaveBlock,
        Save_Players,
        Save_ViewParameters,
        Save_UnitList,
        Save_NamedUnits,
        Save_AnimFXs,
        Save_AnimFXGenerators,
        Save_Missiles,
        Save_UnitInfo,
        Save_Sidebar,
        Save_Misc,
        Save_MissionInfo,
        Save_Teams,
        Save_GenPoints,
        Save_FogOfWar,
        Save_SpecialEvents,
        Save_Heights,
        Save_Events,
        Save_Emails,
    };
    for (auto writer : writers)
        writer(file);
    DebugPrintf("Save_DebriefStats(fp)\n");
    Save_DebriefStats(file);
    DebugPrintf("Save_DebriefStats(fp) END\n");
    Save_Groups(file);
    Save_DestroyedList(file);
    EndSaveSection(BeginSaveSection(SAVE_SECTION_END, END_SECTION_VERSION, file), file);
}

// The image goes to a temporary file that replaces the slot only once it
// is whole, so a failed save leaves the old slot as it was.
static int WriteSaveImage(i32 slot, const SaveWriterType* image)
{
    RemoveLeftoverSaveFiles();
    char path[SAVE_PATH_SIZE], temp[SAVE_PATH_SIZE];
    SaveSlotFileName(slot, path, sizeof(path));
    SaveSlotTempName(slot, temp, sizeof(temp));
    if (WriteFileReplacing(path, temp, image->bytes.data(), (u32)image->bytes.size()))
        return 1;
    DebugPrintf("SaveMidGamePosition: Could not write file '%s'\n", path);
    return 0;
}

int SaveMidGamePosition(i32 slot, const char* description)
{
    ShowGameSaveNotice(TEXTSTR_SAVINGGAME);
    u32 start = HostGetTicks();
    char path[SAVE_PATH_SIZE];
    SaveSlotFileName(slot, path, sizeof(path));
    char shown[SAVE_SLOT_NAME_SIZE];
    DebugPrintf("Saving mid-game position to slot %d, file '%s', name '%s'...\n", slot, path,
                PrintableText(description, shown, sizeof(shown)));
    SaveWriterType image;
    BuildSaveImage(description, &image);
    // The range test comes before the write, so a slot outside 0 to SAVE_SLOT_COUNT - 1 is not
    // written and is reported like a failed write.
    int saved = slot >= 0 && slot < SAVE_SLOT_COUNT && WriteSaveImage(slot, &image);
    if (!saved)
        ShowMessage("The game could not be saved");
    // Keeps the notice up for three seconds counted from before the save, so a save that takes 1 s
    // waits 2 s more. The unsigned difference stays right when the tick counter wraps: from
    // 0xFFFFFF00 to 0x100 is 0x200, or 512 ms.
    while (HostGetTicks() - start < SAVE_NOTICE_MS)
        HostSleep(1);
    return saved;
}

int ReadSaveFile(const char* path, std::vector<u8>* bytes)
{
    std::FILE* file = HostFileOpen(path, "rb");
    if (!file)
        return 0;
    bytes->clear();
    u8 block[4096];
    std::size_t got;
    // The limit is tested before a block is added, so the buffer can pass 64 MiB by at most one
    // block. A file of exactly 64 MiB is accepted; one byte more takes the size over the limit and
    // is refused below.
    while ((got = std::fread(block, 1, sizeof(block), file)) > 0 && bytes->size() <= SAVE_FILE_LIMIT)
        bytes->insert(bytes->end(), block, block + got);
    // fread returns 0 both at the end of the file and on an error, so ferror has to tell them
    // apart, and must be asked before the file is closed.
    int whole = !std::ferror(file) && bytes->size() <= SAVE_FILE_LIMIT;
    std::fclose(file);
    return whole;
}

struct PreloadType {
    int players;
    int gameSave;
};

// The flags record that a section was there, while the return value carries whether its loader
// accepted it. Sections of other kinds are passed over with 1, since the pre-load needs just these
// two.
static int PreloadSection(SaveSectionType* section, void* context)
{
    PreloadType* found = (PreloadType*)context;
    if (section->id == SECTION_PLAYERS) {
        found->players = 1;
        return Load_Players(&section->body, section->version);
    }
    if (section->id == SECTION_GAMESAVE) {
        found->gameSave = 1;
        return Load_OldGameSaveBlock(&section->body, section->version);
    }
    return 1;
}

int PreloadSaveImage(const u8* data, u32 size)
{
    // Cleared first so that nothing of an earlier pre-load shows through. After a failure the two
    // records may be empty or half filled, and must not be taken over.
    std::memset(&preloadGameSave, 0, sizeof(preloadGameSave));
    std::memset(preloadPlayers, 0, sizeof(preloadPlayers));
    PreloadType found = {0, 0};
    if (!WalkSaveSections(data, size, PreloadSection, &found))
        return 0;
    if (found.players && found.gameSave)
        return 1;
    DebugPrintf("PreloadSaveImage: The players or the campaign record are missing\n");
    return 0;
}

int LoadMidGamePosition(i32 slot, i32 quiet)
{
    DebugPrintf("Trying to pre-load slot %d...\n", slot);
    if (!quiet)
        ShowGameSaveNotice(TEXTSTR_LOADINGGAME);
    char path[SAVE_PATH_SIZE];
    SaveSlotFileName(slot, path, sizeof(path));
    std::vector<u8> bytes;
    if (slot < 0 || slot >= SAVE_SLOT_COUNT || !ReadSaveFile(path, &bytes)) {
        DebugPrintf("LoadMidGamePosition: Could not read file '%s'\n", path);
        return 0;
    }
    if (!PreloadSaveImage(bytes.data(), (u32)bytes.size())) {
        DebugPrintf("LoadMidGamePosition: Damaged file '%s'\n", path);
        return 0;
    }
    if (!quiet) {
        restartRequest = 1;
        modalPanel = 0;
        HostSleep(PRELOAD_SLEEP_MS);
    }
    // Stored one higher, so slot 0 becomes 1 and stays distinct from zero. It is set last, when
    // the pre-loaded records are complete.
    loadSlotPending = (u8)(slot + 1);
    return 1;
}

void CopyMidGameSave()
{
    DebugPrintf("** CopyMidGameSave...\n");
    gameSave = preloadGameSave;
    std::memcpy(players, preloadPlayers, sizeof(preloadPlayers));
    networkGame = 0;
    networkAwarePlayers = 0;
    playerCount = SAVED_PLAYERS;
    SetLocalPlayer(1);
    FormatCampaignMapName(campaignMapName, sizeof(campaignMapName), gameSave.hardwareType, gameSave.currLevel);
    mapName = campaignMapName;
    // Human level 3 gives row 2; level 3 on the other side gives 3 + 14 = 17. Reads gameSave, so
    // it must come after the copy above.
    missionIndex = gameSave.currLevel + (gameSave.hardwareType == SIDE_HUMAN ? -1 : MACHINE_MISSION_OFFSET);
}
