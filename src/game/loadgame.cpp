/*
 * Lays a saved game over a level that is already loaded. LoadMidGamePositionPost restores the
 * pre-loaded records, empties the unit and AI lists and reads the slot file, whose sections
 * LoadSection sends to their readers through a table keyed by id. Links, AI lists and unit counts
 * are settled only after all sections are in. A failure among the sections empties the world again
 * through DiscardLoadedGame.
 */
#include "game/loadgame.h"

#include "ai/ai.h"
#include "ai/teams.h"
#include "game/gamesave.h"
#include "game/savesections.h"
#include "orders/globaleffects.h"
#include "orders/units.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "session/mailbox.h"
#include "ui/selection.h"
#include "weapons/animfx.h"
#include "weapons/missiles.h"
#include "world/buildbound.h"
#include "world/mission.h"
#include "world/units.h"

// Ties a section id to its reader; the label serves only the log.
struct SectionReaderEntryType {
    u32 id;
    const char* label;
    SaveSectionReader reader;
};

static const SectionReaderEntryType sectionReaders[] = {
    {SECTION_VIEWPARAMETERS, "_VIEWPARAMETERS", Load_ViewParameters},
    {SECTION_UNITLIST, "_UNITLIST", Load_UnitList},
    {SECTION_ANIMFXS, "_ANIMFXS", Load_AnimFXs},
    {SECTION_ANIMFXGENERATORS, "_ANIMFXGENERATORS", Load_AnimFXGenerators},
    {SECTION_MISSILES, "_MISSILES", Load_Missiles},
    {SECTION_UNITINFO, "_UNITINFO", Load_UnitInfo},
    {SECTION_MISC, "_MISC", Load_Misc},
    {SECTION_NAMEDUNITS, "_NAMEDUNITS", Load_NamedUnits},
    {SECTION_SIDEBAR, "_SIDEBAR", Load_Sidebar},
    {SECTION_MISSIONINFO, "_MISSIONINFO", Load_MissionInfo},
    {SECTION_TEAMS, "_TEAMS", Load_Teams},
    {SECTION_GENPOINTS, "_GENPOINTS", Load_GenPoints},
    {SECTION_FOGOFWAR, "_FOGOFWAR", Load_FogOfWar},
    {SECTION_SPECIALEVENTS, "_SPECIALEVENTS", Load_SpecialEvents},
    {SECTION_HEIGHTS, "_HEIGHTS", Load_Heights},
    {SECTION_EVENTS, "_EVENTS", Load_Events},
    {SECTION_EMAILS, "_EMAILS", Load_Emails},
    {SECTION_DEBRIEFSTATS, "_DEBRIEFSTATS", Load_DebriefStats},
    {SECTION_GROUPS, "_GROUPS", Load_Groups},
    {SECTION_DESTROYEDLIST, "_DESTROYEDLIST", Load_DestroyedList},
};

// Sections of other ids are passed over.
static int LoadSection(SaveSectionType* section, void* context)
{
    (void)context;
    for (const SectionReaderEntryType& entry : sectionReaders) {
        if (entry.id != section->id)
            continue;
        DebugPrintf("Loading %s\n", entry.label);
        return entry.reader(&section->body, section->version);
    }
    // Success, so that a section without a reader does not make the whole file count as damaged.
    return 1;
}

int LoadSavedSections(const u8* data, u32 size)
{
    return WalkSaveSections(data, size, LoadSection, nullptr);
}

// 0 when the unit list or the AI lists cannot be made again.
static int ResetWorld()
{
    // Done before the units are freed, so that no link noted for an old unit waits for the next
    // load.
    ClearPendingLinks();
    ShutdownAI(1);
    FreeUnitList();
    // The AI lists are not attempted without a unit list, but the building boundaries are removed
    // either way.
    int made = InitUnitList() && InitAI(1);
    RemoveAllBuildingBoundaries();
    return made;
}

// The effects end in null while the generators form a ring, hence the two loop conditions. Both
// heads stay; each call must unlink its record or the loop would not end.
static void RemoveAllAnimFX()
{
    while (animFXListHead && animFXListHead->next)
        RemoveAnimFX(animFXListHead->next);
    while (animFXGeneratorHead && animFXGeneratorHead->next != animFXGeneratorHead)
        RemoveAnimFXGenerator(animFXGeneratorHead->next);
}

void DiscardLoadedGame()
{
    ResetWorld();
    ClearMissilePool();
    RemoveAllAnimFX();
    DeleteAllGlobalEffects();
    FreeMissionEvents();
    FreeEMail();
    // Freed and then set up again, so the mailbox is empty but usable.
    InitEMail();
    FreeUnitGroups();
}

static void CopyPreloadedRecords()
{
    gameSave = preloadGameSave;
    std::memcpy(players, preloadPlayers, sizeof(preloadPlayers));
}

int LoadMidGamePositionPost(i32 slot)
{
    DebugPrintf("Trying to post-load slot %d...\n", slot);
    CopyPreloadedRecords();
    if (!ResetWorld()) {
        DebugPrintf("LoadMidGamePositionPost: No unit list to load into\n");
        return 0;
    }
    char path[SAVE_PATH_SIZE];
    SaveSlotFileName(slot, path, sizeof(path));
    std::vector<u8> bytes;
    // Nothing has been read into the world yet, so this failure needs no discard, unlike the one
    // below.
    if (!ReadSaveFile(path, &bytes)) {
        DebugPrintf("LoadMidGamePosition: Could not read file '%s'\n", path);
        return 0;
    }
    if (!LoadSavedSections(bytes.data(), (u32)bytes.size())) {
        DebugPrintf("LoadMidGamePositionPost: Damaged file '%s'\n", path);
        DiscardLoadedGame();
        return 0;
    }
    // Waits until every section is read, since a unit may refer to one that comes later in the
    // file.
    RelinkLoadedUnits();
    // Copied a second time so that the saved player records replace whatever the section readers
    // changed in them.
    std::memcpy(players, preloadPlayers, sizeof(preloadPlayers));
    AddAllUnitsToAIFreeList(0);
    RecountPlayerUnits();
    // The saved teams stand for the map's records: no team is made again.
    FreeMapTeams();
    return 1;
}
