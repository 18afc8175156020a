// The sections of a slot file: one writer and one reader per part of the
// game state. Every writer opens and closes its own section; every reader
// reads one section's body, fails (0) on a body that does not hold what it
// needs, and is given the section's version.
#pragma once

#include "session/savefile.h"

enum SaveSectionId : u32 {
    SECTION_PLAYERS = 1,
    SECTION_VIEWPARAMETERS = 2,
    SECTION_UNITLIST = 3,
    SECTION_ANIMFXS = 4,
    SECTION_ANIMFXGENERATORS = 5,
    SECTION_MISSILES = 6,
    SECTION_UNITINFO = 7,
    SECTION_MISC = 8,
    SECTION_UNIT = 9,
    SECTION_GAMESAVE = 10,
    SECTION_NAMEDUNITS = 11,
    SECTION_SIDEBAR = 12,
    SECTION_MISSIONINFO = 13,
    SECTION_TEAMS = 14,
    SECTION_GENPOINTS = 15,
    SECTION_FOGOFWAR = 16,
    SECTION_SPECIALEVENTS = 17,
    SECTION_HEIGHTS = 18,
    SECTION_EVENTS = 19,
    SECTION_EMAILS = 20,
    SECTION_DEBRIEFSTATS = 21,
    SECTION_GROUPS = 22,
    SECTION_DESTROYEDLIST = 23,
};

typedef int (*SaveSectionReader)(SaveReaderType* file, u32 version);

// Campaign record, players, unit types and the frame.
void Save_OldGameSaveBlock(SaveWriterType* file);
int Load_OldGameSaveBlock(SaveReaderType* file, u32 version);
void Save_Players(SaveWriterType* file);
int Load_Players(SaveReaderType* file, u32 version);
void Save_UnitInfo(SaveWriterType* file);
int Load_UnitInfo(SaveReaderType* file, u32 version);
void Save_Misc(SaveWriterType* file);
int Load_Misc(SaveReaderType* file, u32 version);

// Units, named units and destroyed units.
void Save_UnitList(SaveWriterType* file);
int Load_UnitList(SaveReaderType* file, u32 version);
void Save_Unit(SaveWriterType* file, const struct UnitType* unit);
int load_unit(SaveReaderType* file);
void RelinkLoadedUnits();
// Forgets the links of units being loaded, when the world is reset.
void ClearPendingLinks();
void Save_NamedUnits(SaveWriterType* file);
int Load_NamedUnits(SaveReaderType* file, u32 version);
void Save_DestroyedList(SaveWriterType* file);
int Load_DestroyedList(SaveReaderType* file, u32 version);

// The mission and the level's grids.
void Save_MissionInfo(SaveWriterType* file);
int Load_MissionInfo(SaveReaderType* file, u32 version);
void Save_FogOfWar(SaveWriterType* file);
int Load_FogOfWar(SaveReaderType* file, u32 version);
void Save_Heights(SaveWriterType* file);
int Load_Heights(SaveReaderType* file, u32 version);
void Save_Events(SaveWriterType* file);
int Load_Events(SaveReaderType* file, u32 version);
void Save_Condition(SaveWriterType* file, const struct MissionConditionType* condition);
// Null, with the file failed, for a damaged tree.
struct MissionConditionType* Load_Condition(SaveReaderType* file);

// Effects, missiles and global effects.
void Save_AnimFXs(SaveWriterType* file);
int Load_AnimFXs(SaveReaderType* file, u32 version);
void Save_AnimFXGenerators(SaveWriterType* file);
int Load_AnimFXGenerators(SaveReaderType* file, u32 version);
void Save_Missiles(SaveWriterType* file);
int Load_Missiles(SaveReaderType* file, u32 version);
void Save_SpecialEvents(SaveWriterType* file);
int Load_SpecialEvents(SaveReaderType* file, u32 version);

// The computer player.
void Save_Teams(SaveWriterType* file);
int Load_Teams(SaveReaderType* file, u32 version);
void Save_GenPoints(SaveWriterType* file);
int Load_GenPoints(SaveReaderType* file, u32 version);

// The interface and the debriefing.
void Save_ViewParameters(SaveWriterType* file);
int Load_ViewParameters(SaveReaderType* file, u32 version);
void Save_Sidebar(SaveWriterType* file);
int Load_Sidebar(SaveReaderType* file, u32 version);
void Save_Emails(SaveWriterType* file);
int Load_Emails(SaveReaderType* file, u32 version);
void Save_DebriefStats(SaveWriterType* file);
int Load_DebriefStats(SaveReaderType* file, u32 version);
void Save_Groups(SaveWriterType* file);
int Load_Groups(SaveReaderType* file, u32 version);

// A byte written several times in a row; the reader keeps the last.
void WriteSaveU8Repeated(SaveWriterType* file, u32 value, int times);
u8 ReadSaveU8Repeated(SaveReaderType* file, int times);
