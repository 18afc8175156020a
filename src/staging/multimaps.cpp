/*
 * Builds the sorted list of multiplayer maps and looks maps up in it by title. ListMultiMaps
 * searches the data folder and then the disc, and AcceptFoundMap turns each file name into an
 * entry with its player numbers. ReadEntry then opens each map for its title, description, fog and
 * cash, and SortEntries puts the list in display order. Everything lives in multiMaps and
 * multiMapCount, and an index into them holds only until the list is built again.
 */
#include "staging/multimaps.h"

#include "host/files.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/textstr.h"
#include "staging/session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

MultiMapEntryType multiMaps[MULTIMAP_LIMIT];
i32 multiMapCount;

// A row's position also selects its title and description, which are fetched as the first text
// number plus the row. Rows and texts must therefore be kept in the same order.
const KnownMultiMapType knownMultiMaps[KNOWN_MULTIMAP_COUNT] = {
    {"n2r2m04.krm", {23, 25, 26}}, {"n3r2m01.krm", {28, 30, 30}}, {"n3r2m15.krm", {28, 30, 30}},
    {"n3r3m18.krm", {23, 24, 26}}, {"n3r3m08.krm", {29, 31, 32}}, {"n3r3m19.krm", {23, 25, 26}},
    {"n3r3m20.krm", {28, 26, 23}}, {"n4r2m02.krm", {27, 24, 17}}, {"n4r2m16.krm", {23, 24, 26}},
    {"n4r2m06.krm", {16, 19, 20}}, {"n4r2m05.krm", {28, 26, 25}}, {"n4r2m03.krm", {29, 31, 32}},
    {"n4r3m09.krm", {23, 25, 26}}, {"n4r3m07.krm", {28, 26, 23}}, {"n4r3m17.krm", {28, 30, 30}},
    {"n4r3m10.krm", {23, 24, 26}}, {"n4r4m25.krm", {26, 26, 26}}, {"n4r4m14.krm", {23, 25, 25}},
    {"n4r4m21.krm", {29, 31, 32}}, {"n4r4m13.krm", {28, 26, 24}}, {"n4r4m11.krm", {29, 31, 32}},
    {"n4r4m22.krm", {28, 30, 30}}, {"n4r4m12.krm", {27, 24, 17}}, {"n4r4m26.krm", {26, 26, 26}},
    {"n4r4m23.krm", {23, 25, 26}}, {"n4r4m24.krm", {27, 24, 17}},
};

// A section header is 8 bytes: a 2-byte id, a 4-byte length, and 2 more that are read but not
// used.
enum : i32 { SEARCH_PATTERN_SIZE = 320, MAP_OPEN_NAME_SIZE = 64, SECTION_HEADER_SIZE = 8 };
static const u8 unknownFog[3] = {25, 25, 26};

// In "n4r2m02.krm" index 1 gives 4, the most players, and index 3 gives 2, the recommended number.
// A name too short, or another character at that place, gives 0.
static i32 DigitAt(const char* name, i32 index)
{
    if ((i32)std::strlen(name) <= index)
        return 0;
    char c = name[index];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// Case is ignored, so the same map found in both places under different capitals counts once.
static int IsListed(const char* file)
{
    for (i32 i = 0; i < multiMapCount; i++)
        if (strcasecmp(multiMaps[i].file, file) == 0)
            return 1;
    return 0;
}

static void AcceptFoundMap(const char* found, void*)
{
    if (multiMapCount >= MULTIMAP_LIMIT)
        return;
    const char* base = std::strrchr(found, '\\');
    base = base ? base + 1 : found;
    const char* dot = std::strrchr(base, '.');
    // Only the last extension is cut: "n4r2m02.krm.fla" becomes "n4r2m02.krm", the form used in
    // knownMultiMaps and when the map is opened.
    std::size_t length = dot ? (std::size_t)(dot - base) : std::strlen(base);
    // A name of exactly MULTIMAP_NAME_SIZE characters is refused too, as the terminator needs a
    // place.
    if (length >= MULTIMAP_NAME_SIZE) {
        DebugPrintf("BuildMultiMapList: Skipping map '%s', its name is longer than %d characters\n", found,
                    MULTIMAP_NAME_SIZE - 1);
        return;
    }
    char file[MULTIMAP_NAME_SIZE];
    std::memcpy(file, base, length);
    file[length] = 0;
    if (IsListed(file)) {
        DebugPrintf("Ignoring duplicate map '%s'\n", file);
        return;
    }
    DebugPrintf("Accept new map '%s'\n", file);
    MultiMapEntryType* entry = &multiMaps[multiMapCount++];
    std::memcpy(entry->file, file, sizeof file);
    entry->maxPlayers = DigitAt(file, 1);
    entry->recommended = DigitAt(file, 3);
}

static void SearchPattern(const char* pattern)
{
    DebugPrintf("Searching path '%s'...\n", pattern);
    // A negative result is only logged, so a missing folder does not end the search of the other
    // one.
    if (HostFindFiles(pattern, AcceptFoundMap, nullptr) < 0)
        DebugPrintf("Error opening search on path '%s'\n", pattern);
}

static u32 ReadLittle(const u8* bytes, i32 count)
{
    u32 value = 0;
    // Goes from the last byte to the first, as the lowest is stored first: the bytes 10 27 give
    // 0x27, then 0x2710, which is 10000.
    for (i32 i = count - 1; i >= 0; i--)
        value = value << 8 | bytes[i];
    return value;
}

// Walks the file's sections until the mission section yields the cash. The result is 0 when the
// end section comes first, a length is impossible, or the file runs out.
i32 ReadMultiMapCash(MemFileType* file)
{
    u32 size = file->size;
    u32 at = MULTIMAP_SECTIONS_START;
    // The first test guards the second: were at beyond size, the unsigned subtraction would wrap
    // to a huge number and pass.
    while (at <= size && size - at >= SECTION_HEADER_SIZE) {
        u8 header[SECTION_HEADER_SIZE];
        FileSeekX(file, (i32)at, 0);
        FileReadX(header, 1, sizeof header, file);
        u32 id = ReadLittle(header, 2), length = ReadLittle(header + 2, 4);
        u32 body = at + SECTION_HEADER_SIZE;
        // A length reaching past the end of the file stops the walk, which also keeps the sum for
        // the next position from overflowing.
        if (length > size - body)
            return 0;
        // A mission section too short to contain the cash is passed over like any other section.
        if (id == MULTIMAP_SECTION_MISSION && length >= MULTIMAP_CASH_OFFSET + 4) {
            u8 cash[4];
            FileSeekX(file, (i32)(body + MULTIMAP_CASH_OFFSET), 0);
            FileReadX(cash, 1, sizeof cash, file);
            return (i32)ReadLittle(cash, 4);
        }
        if (id == MULTIMAP_SECTION_END)
            return 0;
        // The length does not count the header, so a section at 100 with length 50 has its body at
        // 108 and the next one begins at 158. Each step moves at least 8 bytes, so the loop must
        // end.
        at = body + length;
    }
    return 0;
}

static void NameEntry(i32 index, MultiMapEntryType* entry)
{
    for (i32 k = 0; k < KNOWN_MULTIMAP_COUNT; k++) {
        const KnownMultiMapType& known = knownMultiMaps[k];
        if (strcasecmp(entry->file, known.file) != 0)
            continue;
        CopyString(entry->title, GameTextOf(TEXTSTR_KNOWNMULTIMAP_1 + k), sizeof entry->title);
        entry->description = GameTextOf(TEXTSTR_KNOWNMULTIMAP_DESC_1 + k);
        std::memcpy(entry->fog, known.fog, sizeof entry->fog);
        DebugPrintf("Setting known name of map %d/%d to '%s'... (fog %d, %d, %d)\n", index, k, entry->title,
                    entry->fog[0], entry->fog[1], entry->fog[2]);
        return;
    }
    // A map outside the table is shown under its file name, with a single space as its description
    // and the default fog.
    CopyString(entry->title, entry->file, sizeof entry->title);
    entry->description = " ";
    std::memcpy(entry->fog, unknownFog, sizeof entry->fog);
}

static void ReadEntry(i32 index, MultiMapEntryType* entry)
{
    char name[MAP_OPEN_NAME_SIZE];
    // The name is given without the ".fla" that the search pattern had, since AcceptFoundMap cut
    // it off.
    std::snprintf(name, sizeof name, "maps\\network\\%s", entry->file);
    MemFileType* file = FileOpenX(name);
    if (!file) {
        DebugPrintf("BuildMultiMapList: Could not open file '%s'\n", name);
        return;
    }
    // Fills the title, which the sort and FindMultiMap depend on.
    NameEntry(index, entry);
    entry->cash = ReadMultiMapCash(file);
    FileCloseX(file);
}

// Fewer players come first, then the lower recommended number, then the title, where strcmp puts
// capitals before small letters.
int CompareMultiMaps(const MultiMapEntryType* a, const MultiMapEntryType* b)
{
    if (a->maxPlayers != b->maxPlayers)
        return a->maxPlayers < b->maxPlayers ? -1 : 1;
    if (a->recommended != b->recommended)
        return a->recommended < b->recommended ? -1 : 1;
    return std::strcmp(a->title, b->title);
}

static void SortEntries()
{
    DebugPrintf("Sorting maps...\n");
    // Maps that compare equal stay in the order in which they were found.
    std::stable_sort(multiMaps, multiMaps + multiMapCount, [](const MultiMapEntryType& a, const MultiMapEntryType& b) {
        return CompareMultiMaps(&a, &b) < 0;
    });
    for (i32 i = 0; i < multiMapCount; i++) {
        const MultiMapEntryType& entry = multiMaps[i];
        DebugPrintf("Map #%d : file '%s', title '%s', rec %d, max %d, cash %d\n", i, entry.file, entry.title,
                    entry.recommended, entry.maxPlayers, entry.cash);
    }
}

void ListMultiMaps()
{
    // Clearing leaves fog, cash and title at zero for an entry whose file cannot be opened later.
    std::memset(multiMaps, 0, sizeof multiMaps);
    multiMapCount = 0;
    char pattern[SEARCH_PATTERN_SIZE];
    // The data folder is searched before the disc, so when both have a map the disc's copy is the
    // duplicate that gets ignored.
    if (DataPath(pattern, sizeof pattern, "maps\\network", "*.krm.fla"))
        SearchPattern(pattern);
    if (discDrive) {
        std::snprintf(pattern, sizeof pattern, "%c:\\maps\\network\\*.krm.fla", discDrive);
        SearchPattern(pattern);
    }
    DebugPrintf("Found %d multi-player maps\n", multiMapCount);
    // Reading waits until both searches are done, and sorting until the titles are known.
    for (i32 i = 0; i < multiMapCount; i++)
        ReadEntry(i, &multiMaps[i]);
    if (multiMapCount)
        SortEntries();
}

void BuildMultiMapList()
{
    ShowSessionBox(GameTextOf(TEXTSTR_SEARCHINGFORMAPS));
    ListMultiMaps();
    RemoveSessionBox();
}

i32 FindMultiMap(const char* title, char* fileOut)
{
    for (i32 i = 0; i < multiMapCount; i++)
        if (strncasecmp(multiMaps[i].title, title, MULTIMAP_TITLE_LIMIT) == 0) {
            // The caller's buffer must hold MULTIMAP_NAME_SIZE bytes, as the whole field is
            // copied. Null asks for the index alone.
            if (fileOut)
                std::memcpy(fileOut, multiMaps[i].file, MULTIMAP_NAME_SIZE);
            return i;
        }
    return -1;
}
