// The map reader: a ".krm" file, section by section, into the level.
#include "world/level.h"

#include "platform/utils.h"
#include "session/globals.h"
#include "session/loadscreen.h"
#include "session/players.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/encfile.h"
#include "platform/mem.h"
#include "platform/sfxindex.h"
#include "render/raster/pelvane.h"
#include "session/camera.h"
#include "unitinfo/model_type.h"
#include "unitinfo/unitinfo.h"
#include "world/boundfile.h"
#include "world/bridges.h"
#include "world/boxtests.h"
#include "world/freespots.h"
#include "world/heights.h"
#include "world/levelsteps.h"
#include "world/mapteams.h"
#include "world/mapunits.h"
#include "world/mission.h"
#include "world/scenery.h"
#include "world/sites.h"
#include "world/units.h"
#include "world/vertexlight.h"

#include <cstdio>
#include <cstring>

const i8 fogColourTable[FOG_COLOUR_ROWS][3] = {
    {25, 25, 26}, {25, 25, 26}, {27, 27, 29}, {26, 23, 14}, {20, 23, 19}, {28, 28, 29}, {26, 23, 14}, {24, 25, 25},
    {23, 26, 28}, {24, 26, 24}, {20, 23, 19}, {26, 23, 15}, {27, 27, 29}, {26, 24, 20}, {26, 23, 15}, {25, 25, 26},
    {24, 25, 23}, {20, 23, 19}, {20, 23, 24}, {24, 25, 28}, {20, 23, 24}, {21, 20, 13}, {25, 27, 22}, {27, 24, 16},
    {28, 28, 29}, {25, 23, 22}, {26, 28, 25}, {26, 26, 22}, {25, 28, 25}, {26, 28, 24}, {28, 30, 30},
};

// Ids outside this list are accepted and skipped. SECTION_END has no reader either; ReadSections
// stops on it.
enum : u16 {
    SECTION_TILE_TEXTURES = 0,
    SECTION_TILES = 1,
    SECTION_HEIGHTS = 2,
    SECTION_SCENERY = 3,
    SECTION_UNITS = 4,
    SECTION_MISSION = 7,
    SECTION_END = 8,
    SECTION_LIGHTING = 9,
    SECTION_GEN_POINTS = 11,
    SECTION_AI_TEAMS = 12,
};

// Tag, header and skip add up to 6 + 44 + 78 = 128 bytes before the first section. A texture
// record of 16 bytes is 13 for the name, 2 for the id and 1 extra.
enum : u32 {
    KRM_TAG_BYTES = 6,
    KRM_HEADER_BYTES = 44,
    KRM_HEADER_SKIP = 78,
    KRM_TITLE_BYTES = 32,
    SECTION_HEADER_BYTES = 8,
    TEXTAB_FILE_RECORD = 16,
    TEXTAB_NAME_BYTES = 13,
    TILE_RECORD = 4,
};

enum : i32 {
    MAP_FILE_PERCENT = 50,
    MACHINE_BASE_MISSION = 15,
    MACHINE_BASE_RAISE = 5000,
    HUMAN_BASE_AT = 113000,
    HUMAN_BASE_BELOW_WATER = 2757,
    FULL_FOG_LEVEL = 31,
    GAMMA_OPTION = 3,
    LIGHTING_MAX_SHADE = 17,
    BUILDING_CATEGORY = 5,
    BUILDING_SHADOW = 7,
};

// Starting value for the search for the lowest height; it stays in minHeight when no non-zero
// height lies below it.
enum : u16 { NO_MIN_HEIGHT = 60000 };

// One entry of the map's tile texture list; its name is kept apart.
struct TileTextureEntryType {
    // The number tile records refer to, which need not equal the entry's position in the list.
    u16 id;
    u8 extra;
    // 0 or 1, so that summing the list counts the textures in use.
    u8 used;
};

// What one load has read so far.
struct MapLoadType {
    // Null once closed, so that LoadKRM closes just what a failed read left open.
    MemFileType* file;
    // The path that opened; the names of the rules and boundary files are made from it.
    char path[FOUND_PATH_SIZE];
    // Null until the list is read and again after TakeHeightRange frees it.
    TileTextureEntryType* textab;
    TileTextureNameType* textabNames; // behind the entries, in the same block
    u32 textabCount;
    i32 libraryCount;
    int sawTiles;
    int sawMission;
};

// Low byte first: the bytes 0x34 0x12 give 0x1234.
static u16 Word(const u8* bytes)
{
    return (u16)(bytes[0] | bytes[1] << 8);
}

static u32 Long(const u8* bytes)
{
    // The top byte is widened to u32 before the shift, since as an int it could run into the sign
    // bit.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (u32)bytes[3] << 24;
}

// The path with its extension (after the last '.' of the file name)
// replaced by the one given, or with it appended.
static void ReplaceExtension(char* out, std::size_t size, const char* path, const char* extension)
{
    CopyString(out, path, size);
    char* dot = std::strrchr(out, '.');
    char* slash = std::strrchr(out, '\\');
    // A dot before the last backslash belongs to a folder: "maps.old\field" gets the extension
    // appended instead of losing "old\field".
    if (dot && (!slash || dot > slash))
        *dot = 0;
    std::size_t length = std::strlen(out);
    CopyString(out + length, extension, size - length);
}

// The file name: what follows the last backslash, or the whole path.
static const char* FileNamePart(const char* path)
{
    const char* slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

// Tries the name as given, then inside the maps folder: "a.krm" becomes "maps\a.krm". Whichever
// opens is left in load->path.
static MemFileType* OpenMapFile(const char* mapName, MapLoadType* load)
{
    CopyString(load->path, mapName, sizeof(load->path));
    if (MemFileType* file = FileOpenX(load->path))
        return file;
    std::snprintf(load->path, sizeof(load->path), "maps\\%s", mapName);
    MemFileType* file = FileOpenX(load->path);
    if (!file)
        DebugPrintf("LoadKRM: Could not open file '%s'\n", load->path);
    return file;
}

// The shift for which 1 << shift equals the width, such as 7 for 128. Other widths give 0, which
// the header reader refuses.
static i32 WidthShift(i32 width)
{
    switch (width) {
    case 32:
        return 5;
    case 64:
        return 6;
    case 128:
        return 7;
    default:
        return 0;
    }
}

// Fills in the size and terrain type and bounds them, so the grid allocation and the section
// readers can rely on them. The file is left at the first section.
static int ReadMapHeader(MemFileType* file)
{
    u8 tag[KRM_TAG_BYTES];
    if (FileReadX(tag, 1, sizeof(tag), file) != sizeof(tag) || std::memcmp(tag, "KRM", 3) != 0) {
        DebugPrintf("LoadKRM: File is not a valid KRM format\n");
        return 0;
    }
    u8 header[KRM_HEADER_BYTES];
    if (FileReadX(header, 1, sizeof(header), file) != sizeof(header)) {
        DebugPrintf("LoadKRM: File is not a valid KRM format\n");
        return 0;
    }
    // Counted from the present position, past the rest of the fixed header.
    FileSeekX(file, KRM_HEADER_SKIP, 1);
    // The stored title may fill all 32 bytes without a terminator; the extra zero byte ends it for
    // printing.
    char title[KRM_TITLE_BYTES + 1] = {};
    std::memcpy(title, header, KRM_TITLE_BYTES);
    level.width = Word(header + 32);
    level.height = Word(header + 34);
    level.terrainType = Word(header + 38);
    DebugPrintf("Found map '%s' (%dx%d)\n", title, level.width, level.height);
    level.widthShift = WidthShift(level.width);
    if (!level.widthShift) {
        DebugPrintf("LoadKRM: Illegal level width\n");
        return 0;
    }
    if (level.height < 1 || level.height > MAX_LEVEL_SIDE) {
        DebugPrintf("LoadKRM: Illegal level height %d\n", level.height);
        return 0;
    }
    // An upper bound is enough, as the value comes from an unsigned word.
    if (level.terrainType >= TERRAIN_TYPE_COUNT) {
        DebugPrintf("LoadKRM: Illegal terrain type %d\n", level.terrainType);
        return 0;
    }
    return 1;
}

static int ReadTileTextures(MemFileType* section, MapLoadType* load)
{
    if (load->textab) {
        DebugPrintf("LoadKRM: Second tile texture list in map file\n");
        return 0;
    }
    u8 countBytes[4];
    u32 count = FileReadX(countBytes, 4, 1, section) == 1 ? Long(countBytes) : 0;
    // The count is limited before it is multiplied, so the product stays at or below 1024 x 16 =
    // 16384. A count that cannot be read becomes 0 and is refused here too.
    if (count == 0 || count > TILE_TEXTURE_SLOTS || section->remaining < (i32)(count * TEXTAB_FILE_RECORD)) {
        DebugPrintf("LoadKRM: Bad tile texture list (%u entries)\n", count);
        return 0;
    }
    // One block holds both arrays, so one FreeMem releases them. With 100 entries of 4 bytes and
    // 100 names of 13 it takes 1700 bytes, and the names begin at byte 400.
    load->textab = (TileTextureEntryType*)AllocMem(count * (sizeof(TileTextureEntryType) + sizeof(TileTextureNameType)),
                                                   "Texture textab loading buffer", __FILE__, __LINE__);
    if (!load->textab) {
        DebugPrintf("LoadKRM: Out of memory for textab (%d entries)\n", count);
        return 0;
    }
    load->textabNames = (TileTextureNameType*)(load->textab + count);
    load->textabCount = count;
    for (u32 i = 0; i < count; i++) {
        u8 record[TEXTAB_FILE_RECORD];
        FileReadX(record, 1, sizeof(record), section);
        char name[TEXTAB_NAME_BYTES + 1];
        // The 13 name bytes may have no terminator, so one is added before the bounded copy.
        std::memcpy(name, record, TEXTAB_NAME_BYTES);
        name[TEXTAB_NAME_BYTES] = 0;
        CopyString(load->textabNames[i].name, name, sizeof(load->textabNames[i].name));
        TileTextureEntryType& entry = load->textab[i];
        entry.id = Word(record + TEXTAB_NAME_BYTES);
        entry.extra = record[TEXTAB_NAME_BYTES + 2];
        entry.used = 0;
    }
    DebugPrintf("Loading tile library\n");
    load->libraryCount = levelLoadSteps.loadTileTextures(level.terrainType, load->textabNames, count);
    if (!load->libraryCount)
        return 0;
    // A first value from the start of row 31; ShadeLevelPalettes replaces it with the last entry
    // of that row once the fog colour is known.
    fogColour = tileShadeTable[FULL_FOG_LEVEL * 256];
    return 1;
}

// The first texture list entry with the id, marked used; 0 when none has it.
static u16 TileTextureIndex(MapLoadType* load, u16 id)
{
    for (u32 i = 0; i < load->textabCount; i++) {
        if (load->textab[i].id == id) {
            load->textab[i].used = 1;
            return (u16)i;
        }
    }
    return 0;
}

static int ReadTiles(MemFileType* section, MapLoadType* load)
{
    // Tile records name textures by id, so the list must already be in memory to turn ids into
    // indexes.
    if (!load->textab) {
        DebugPrintf("LoadKRM: Tile section before the tile texture list\n");
        return 0;
    }
    u32 tiles = (u32)level.width * (u32)level.height;
    // Checked once for the whole body, so the reads in the loop need no test. A 64 x 64 level
    // needs 4096 x 4 = 16384 bytes.
    if (section->remaining < (i32)(tiles * TILE_RECORD)) {
        DebugPrintf("LoadKRM: Tile section too short (%d bytes)\n", section->remaining);
        return 0;
    }
    for (u32 i = 0; i < tiles; i++) {
        u8 record[TILE_RECORD];
        FileReadX(record, 1, sizeof(record), section);
        LevelTileType& tile = level.tiles[i];
        tile.texture = TileTextureIndex(load, Word(record));
        tile.terrainClass = record[2];
        tile.flags = record[3];
        tile.lastDrawnFrame = -1;
    }
    load->sawTiles = 1;
    i32 used = 0;
    for (u32 i = 0; i < load->textabCount; i++)
        used += load->textab[i].used;
    // The division is possible because ReadTileTextures fails when the library count is 0. For 30
    // used of 120 it prints 25%.
    DebugPrintf("Level uses %d of %d tile textures (%d%%)\n", used, load->libraryCount,
                used * 100 / load->libraryCount);
    return 1;
}

static int ReadHeights(MemFileType* section)
{
    u32 vertices = LevelVertexCount();
    // Two bytes per vertex, row by row, the same order as the height grid.
    if (section->remaining < (i32)(vertices * 2)) {
        DebugPrintf("LoadKRM: Height section too short (%d bytes)\n", section->remaining);
        return 0;
    }
    for (u32 i = 0; i < vertices; i++) {
        u8 bytes[2];
        FileReadX(bytes, 1, 2, section);
        level.heights[i] = Word(bytes);
    }
    return 1;
}

static u8 LightingShade(u8 value)
{
    // Works out as (2 + value / 2) x 60 / 100 in whole numbers: 0 gives 1, 20 gives 7, and from 56
    // upwards the result is held at 17. That stays below 0x40, so the water bits start clear for
    // FillWaveBits.
    i32 shade = ((17 - (15 - (value >> 1))) * 60) / 100;
    return (u8)(shade < 0 ? 0 : shade > LIGHTING_MAX_SHADE ? LIGHTING_MAX_SHADE : shade);
}

static int ReadLighting(MemFileType* section)
{
    DebugPrintf("Loading lighting values...\n");
    u32 vertices = LevelVertexCount();
    if (section->remaining < (i32)vertices) {
        DebugPrintf("LoadKRM: Lighting section too short (%d bytes)\n", section->remaining);
        return 0;
    }
    // The raw bytes are read straight into the grid and then converted in place.
    FileReadX(level.lighting, 1, vertices, section);
    for (u32 i = 0; i < vertices; i++)
        level.lighting[i] = LightingShade(level.lighting[i]);
    return 1;
}

static int ReadSection(u16 id, u16 version, MemFileType* section, MapLoadType* load)
{
    switch (id) {
    case SECTION_TILE_TEXTURES:
        return ReadTileTextures(section, load);
    case SECTION_TILES:
        return ReadTiles(section, load);
    case SECTION_HEIGHTS:
        return ReadHeights(section);
    case SECTION_SCENERY:
        DebugPrintf("Loading scenery...\n");
        return LoadScenery(section);
    case SECTION_UNITS:
        return LoadUnitSection(section, version);
    case SECTION_MISSION:
        load->sawMission = 1;
        if (!LoadMissionSection(section, version))
            return 0;
        // Needs the mission data, so it waits until that section has been read successfully.
        StartMissionPlayers();
        return 1;
    case SECTION_LIGHTING:
        return ReadLighting(section);
    case SECTION_GEN_POINTS:
        return LoadGenPoints(section, version);
    case SECTION_AI_TEAMS:
        return LoadAITeams(section, version);
    // Unknown sections count as read; the caller steps over them by their length.
    default:
        return 1;
    }
}

// A reader sees its own body only.
static MemFileType SectionView(const MemFileType* file, u32 length)
{
    MemFileType view = {};
    // The view points into the file's own memory and owns nothing, so it is not closed. Its
    // remaining count is the section's length, which the readers test.
    view.base = view.pos = file->pos;
    view.size = length;
    view.remaining = (i32)length;
    CopyString(view.name, file->name, sizeof(view.name));
    return view;
}

static int ReadSections(MapLoadType* load)
{
    MemFileType* file = load->file;
    for (;;) {
        // Reading the file covers the first 50 percent of the loading bar: 1000000 of 4000000
        // bytes shows 12. The product is taken in 64 bits so that a large file cannot overflow it.
        ShowLoadingScreen((i32)((u64)FileTellX(file) * MAP_FILE_PERCENT / file->size));
        u8 header[SECTION_HEADER_BYTES];
        if (FileReadX(header, 1, sizeof(header), file) != sizeof(header)) {
            DebugPrintf("LoadKRM: Map file ends without an end marker\n");
            // A file that stops without an end marker is accepted; ReadMap then checks that the
            // needed sections were seen.
            return 1;
        }
        // The eight header bytes are the id at 0, the length at 2 and the version at 6.
        u16 id = Word(header), version = Word(header + 6);
        u32 length = Long(header + 2);
        // Must come before the view is made, as the view takes the length on trust.
        if (length > (u32)file->remaining) {
            DebugPrintf("LoadKRM: Section %d (%u bytes) runs past the end of the file\n", id, length);
            return 0;
        }
        MemFileType section = SectionView(file, length);
        if (!ReadSection(id, version, &section, load)) {
            DebugPrintf("LoadKRM: Could not read section %d\n", id);
            return 0;
        }
        // The readers moved the view and not the file, so the full length is skipped however much
        // of the body they used.
        FileSeekX(file, (i32)length, 1);
        if (id == SECTION_END)
            return 1;
    }
}

static int IsMachineBaseMission()
{
    return IsMachineCampaignMission(MACHINE_BASE_MISSION);
}

// Walks the ring without a null test, so the unit list must exist by now. Units without a model
// object have no radius to darken, and mines are left out as well.
static void DarkenUnderBuildings()
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        const UnitInfoType* model = GetModelInfo(unit);
        if (unit->info->category != BUILDING_CATEGORY || !model || !model->object || unit->type == UTYPE_SEAMINE ||
            unit->type == UTYPE_LANDMINE)
            continue;
        // One and a half times the plan radius: 1000 gives 1500.
        DarkenLandscapeArea(unit->x, unit->y, (3 * model->object->planRadius) >> 1, BUILDING_SHADOW);
    }
}

// Zero heights are raised as well, so a corner at 0 becomes 5000 and then counts towards the
// lowest height.
static void RaiseHeights(u16 amount)
{
    u32 vertices = LevelVertexCount();
    for (u32 i = 0; i < vertices; i++)
        level.heights[i] = (u16)(level.heights[i] + amount);
}

// Run after the last change to the heights, because it also takes the backup copy. Zero heights
// count for the highest value but not the lowest: 0, 3000 and 4500 give 3000 and 4500.
static void TakeHeightRange(MapLoadType* load)
{
    u32 vertices = LevelVertexCount();
    level.minHeight = NO_MIN_HEIGHT;
    level.maxHeight = level.heights[0];
    for (u32 i = 0; i < vertices; i++) {
        u16 height = level.heights[i];
        if (height && height < level.minHeight)
            level.minHeight = height;
        if (height > level.maxHeight)
            level.maxHeight = height;
    }
    std::memcpy(level.baseHeights, level.heights, vertices * 2);
    DebugPrintf("LoadKRM: level height domain: %d -> %d\n", level.minHeight, level.maxHeight);
    // The tiles hold indexes by now, so the list is no longer needed; nulling it keeps LoadKRM
    // from freeing it again.
    FreeMem(load->textab);
    load->textab = nullptr;
}

// The part after the second-to-last backslash, extension ".xxx".
static void SetMapPath(const char* path)
{
    char replaced[FOUND_PATH_SIZE];
    ReplaceExtension(replaced, sizeof(replaced), path, ".xxx");
    // "c:\game\maps\a.krm" gives "maps\a.xxx". With a single backslash, as in "maps\a.krm", the
    // search finds no second one and the whole path is kept.
    const char* below = replaced;
    const char* last = std::strrchr(replaced, '\\');
    if (last) {
        for (const char* c = last - 1; c >= replaced; c--)
            if (*c == '\\') {
                below = c + 1;
                break;
            }
    }
    CopyString(level.mapPath, below, sizeof(level.mapPath));
    DebugPrintf("mappath = '%s'\n", level.mapPath);
}

// The base's height is worked out from level.minHeight, so the height range must be taken first. A
// failure is logged and the load goes on without the base.
static void AddHumanBase()
{
    UnitType* base = AddNewUnit(UTYPE_SEABASEB, 0, HUMAN_BASE_AT, HUMAN_BASE_AT,
                                level.minHeight - HUMAN_BASE_BELOW_WATER, 0, 0, 0);
    if (!base) {
        DebugPrintf("LoadKRM: Could not add the human base\n");
        return;
    }
    base->inCarrier = 0;
    base->hitPoints = (i16)base->info->maxhealth;
    base->flags |= UNIT_HIDDEN | UNIT_AUTOCONTROL | UNIT_INVULNERABLE;
    base->formerOwner = 0;
    std::memset(base->cargo, 0, sizeof(base->cargo));
    AddNamedUnit("HumanBase", base->guid);
}

// Takes the map's name from level.mapPath, so SetMapPath must have run; its ".xxx" is replaced
// here. Map "a" is cached from "data\<language>\a.sfx", and the index is then read from
// "cache\a.sfx".
static void LoadVoiceMail()
{
    char name[FOUND_PATH_SIZE], path[FOUND_PATH_SIZE];
    std::snprintf(name, sizeof(name), "data\\%s\\%s", languageName, FileNamePart(level.mapPath));
    ReplaceExtension(path, sizeof(path), name, ".sfx");
    CacheFile(path);
    std::snprintf(name, sizeof(name), "cache\\%s", FileNamePart(level.mapPath));
    ReplaceExtension(path, sizeof(path), name, ".sfx");
    IndexSamples(path, &level.voiceMailSamples, 0);
}

static void SetLevelName(const char* path)
{
    CopyString(level.name, FileNamePart(path), sizeof(level.name));
    // The extension goes after the copy, which may already have shortened it: "mission1.krm" is
    // cut to "mission1.kr" and ends as "mission1".
    if (char* dot = std::strrchr(level.name, '.'))
        *dot = 0;
}

// The colour must be in fogColourRGB before the palettes are shaded, since the shading reads it
// from there.
static void SetFogColour()
{
    i32 colour[3];
    levelLoadSteps.pickFogColour(colour);
    std::memcpy(fogColourRGB, colour, sizeof(fogColourRGB));
    ShadeLevelPalettes();
}

void ShadeLevelPalettes()
{
    // Without a tile library there is no table to write into, which makes a call outside a level
    // harmless.
    if (!tileShadeTable)
        return;
    // Turns the percentage into 32nds, rounded down: 100 gives 32 and 50 gives 16.
    i32 valueScale = optionValues[GAMMA_OPTION] * 32 / 100;
    // Scales the small colour values to bytes: 1 gives 0, 25 gives 192 and 31 gives 240.
    u8 red = (u8)(fogColourRGB[0] * 8 - 8), green = (u8)(fogColourRGB[1] * 8 - 8), blue = (u8)(fogColourRGB[2] * 8 - 8);
    AdjustPaletteHSV(levelPalette, 16, 16, valueScale, tileShadeTable, red, green, blue);
    // Read after the table is rebuilt, from the last entry of row 31, at index 31 x 256 + 255 =
    // 8191.
    fogColour = tileShadeTable[FULL_FOG_LEVEL * 256 + 255];
    levelLoadSteps.shadeObjects(valueScale, red, green, blue);
}

// Everything the level needs once the sections are read.
static int FinishLevel(MapLoadType* load)
{
    DarkenUnderScenery();
    DarkenUnderBuildings();
    // Raised before the range is taken, so minHeight, maxHeight and the backup include the extra
    // 5000.
    if (IsMachineBaseMission())
        RaiseHeights(MACHINE_BASE_RAISE);
    TakeHeightRange(load);
    char aiFile[FOUND_PATH_SIZE];
    ReplaceExtension(aiFile, sizeof(aiFile), load->path, ".ai");
    if (!levelLoadSteps.loadRules(aiFile))
        return 0;
    SetMapPath(load->path);
    if (IsMachineBaseMission())
        AddHumanBase();
    LoadVoiceMail();
    char boundaryFile[FOUND_PATH_SIZE];
    ReplaceExtension(boundaryFile, sizeof(boundaryFile), load->path, ".bnd");
    // The water bits are derived from the boundaries, so these must be loaded before FillWaveBits.
    LoadBoundaries(boundaryFile);
    FillWaveBits();
    bridgeBoundaryLetter = 0;
    RemoveTrappedUnits();
    SnapHarbours();
    SetLevelName(load->path);
    if (!SetupLevel(&level)) {
        DebugPrintf("CreateTestLevel: SetupGenericLevel failed\n");
        return 0;
    }
    // Counted after the steps above that change the unit list, among them the added human base.
    RecountPlayerUnits();
    levelLoadSteps.startWeather(level.terrainType);
    SetFogColour();
    return 1;
}

// The header comes first because the grids take their size from it, and the sections are read into
// those grids. A failed step returns at once and leaves the cleanup of the file and texture list
// to LoadKRM.
static int ReadMap(MapLoadType* load)
{
    if (!ReadMapHeader(load->file) || !AllocLevelGrids(&level))
        return 0;
    levelLoadSteps.setTextureFolders();
    // Reset before the sections, so that teams of an earlier map are not counted.
    mapTeamCount = 0;
    if (!ReadSections(load))
        return 0;
    FileCloseX(load->file);
    // Tells LoadKRM that the file is already closed.
    load->file = nullptr;
    cameraPitch = cameraPitchTarget = 25.0f;
    levelLoadSteps.findFactories();
    // Only the mission, texture list and tiles are required. Without a height or lighting section
    // those grids keep the zeros they were allocated with.
    if (!load->sawMission) {
        DebugPrintf("LoadKRM: Missing mission section in map file\n");
        return 0;
    }
    if (!load->textab || !load->sawTiles) {
        DebugPrintf("LoadKRM: Missing tile section in map file\n");
        return 0;
    }
    return FinishLevel(load);
}

int LoadKRM(const char* mapName)
{
    levelLoadSteps.clearTransports();
    // Zeroed so that the cleanup below can tell what was opened or allocated, wherever the load
    // stopped.
    MapLoadType load = {};
    load.file = OpenMapFile(mapName, &load);
    if (!load.file)
        return 0;
    // On failure just the file and the texture list are released here; grids already allocated
    // stay in the level record for FreeLevel.
    int loaded = ReadMap(&load);
    if (load.file)
        FileCloseX(load.file);
    if (load.textab)
        FreeMem(load.textab);
    return loaded;
}
