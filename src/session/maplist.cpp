/*
 * Finds the map files and reads their titles into three parallel sets of globals. ScanMapFiles
 * empties the old lists and titles, works out the maps folder from the path of a known mission,
 * then lists each folder and reads its titles. Listing uses the path found on disk, while titles
 * are opened by names that start at "maps".
 */
#include "session/maplist.h"

#include "platform/datafile.h"
#include "platform/debug.h"

#include <cstdio>
#include <cstring>

FileListType* humanMapFiles;
FileListType* qornMapFiles;
FileListType* networkMapFiles;
char humanMapTitles[MAP_TITLE_SLOTS][MAP_TITLE_SIZE];
char qornMapTitles[MAP_TITLE_SLOTS][MAP_TITLE_SIZE];
char networkMapTitles[MAP_TITLE_SLOTS][MAP_TITLE_SIZE];

enum : int { MAP_PATH_SIZE = 320, MAP_TITLE_OFFSET = 6, MAP_TITLE_FIELD = 32 };

// Ties a folder name to the globals it fills; files points to the list head itself, so a scan can
// replace it.
struct MapFolderType {
    const char* name;
    FileListType** files;
    char (*titles)[MAP_TITLE_SIZE];
};

static const MapFolderType mapFolders[] = {
    {"human", &humanMapFiles, humanMapTitles},
    {"qorn", &qornMapFiles, qornMapTitles},
    {"network", &networkMapFiles, networkMapTitles},
};

// Cuts the path at its last separator; 0 when it has none.
static int CutAtLastSeparator(char* path)
{
    char* last = std::strrchr(path, '\\');
    char* slash = std::strrchr(path, '/');
    // This also covers a path without a backslash; slash may then be null too, which the next test
    // catches.
    if (!last || (slash && slash > last))
        last = slash;
    if (!last)
        return 0;
    *last = 0;
    return 1;
}

// The folder that holds the three map folders, from the path of the
// first human mission; 0 when that mission is nowhere.
static int FindMapsFolder(char* folder, std::size_t size)
{
    const char* first = FileOpen("maps\\human\\hmiss01.krm.fla");
    if (!first)
        return 0;
    CopyString(folder, first, size);
    // The first cut drops the file name and the second the "human" folder, so a path ending in
    // "maps\human\hmiss01.krm.fla" then ends in "maps".
    return CutAtLastSeparator(folder) && CutAtLastSeparator(folder);
}

// The title field holds at most 32 characters, and need not end in a zero.
static int ReadMapTitle(const char* folder, const char* fileName, char* title)
{
    char name[MAP_PATH_SIZE];
    int length = std::snprintf(name, sizeof(name), "maps\\%s\\%s", folder, fileName);
    // snprintf returns the length it needed, so a result of 320 or more means the name was cut
    // short.
    if (length < 0 || length >= (int)sizeof(name))
        return 0;
    // Drops only the last extension: "hmiss01.krm.fla" is opened as "hmiss01.krm".
    if (char* dot = std::strrchr(name, '.'))
        *dot = 0;
    MemFileType* file = FileOpenX(name);
    if (!file)
        return 0;
    char field[MAP_TITLE_FIELD] = {};
    FileSeekX(file, MAP_TITLE_OFFSET, 0);
    FileReadX(field, 1, sizeof(field), file);
    FileCloseX(file);
    std::size_t titleLength = strnlen(field, sizeof(field));
    std::memcpy(title, field, titleLength);
    // A title slot has 40 bytes, so a full field of 32 characters still has room for this zero.
    title[titleLength] = 0;
    return 1;
}

static void ListMapFolder(const char* mapsFolder, const MapFolderType& folder, int logPattern)
{
    // Room for the folder, the map folder's name and the wildcard.
    char pattern[MAP_PATH_SIZE + 32];
    std::snprintf(pattern, sizeof(pattern), "%s\\%s\\*.krm.fla", mapsFolder, folder.name);
    if (logPattern)
        DebugPrintf("Found maps @ '%s', trying '%s'\n", mapsFolder, pattern);
    *folder.files = GetFileList(pattern);
    int slot = 0;
    for (FileListType* entry = *folder.files; entry; entry = entry->next) {
        if (slot == MAP_TITLE_SLOTS) {
            DebugPrintf("ScanMapFiles: More than %d maps in '%s', the rest have no title\n", MAP_TITLE_SLOTS,
                        folder.name);
            return;
        }
        // The slot moves on only when a title was read. If the second of three maps cannot be
        // opened, the third map's title lands in slot 1, so slots and list positions differ from
        // there on.
        slot += ReadMapTitle(folder.name, entry->name, folder.titles[slot]);
    }
}

void ScanMapFiles()
{
    // Emptied before the search, so a scan that finds no maps folder leaves no stale entries.
    for (const MapFolderType& folder : mapFolders) {
        FreeFileList(*folder.files);
        *folder.files = nullptr;
        std::memset(folder.titles, 0, sizeof(char[MAP_TITLE_SLOTS][MAP_TITLE_SIZE]));
    }
    char mapsFolder[MAP_PATH_SIZE];
    if (!FindMapsFolder(mapsFolder, sizeof(mapsFolder))) {
        DebugPrintf("ScanMapFiles: No maps folder found\n");
        return;
    }
    int logPattern = 1;
    for (const MapFolderType& folder : mapFolders) {
        ListMapFolder(mapsFolder, folder, logPattern);
        logPattern = 0;
    }
}
