// The network maps the lobby offers: the packed maps in "maps\network"
// of the root folder and of the game disc, their player counts from the
// file name, their starting cash from the map's mission, and the titles,
// descriptions and fog colours of the known maps.
#pragma once

#include "platform/types.h"

struct MemFileType;

enum : i32 {
    MULTIMAP_LIMIT = 128,
    MULTIMAP_NAME_SIZE = 32,
    // Titles travel between machines cut to this many characters.
    MULTIMAP_TITLE_LIMIT = 23,
    KNOWN_MULTIMAP_COUNT = 26,
    // The first byte after the map header, and where the cash stands in the mission.
    MULTIMAP_SECTIONS_START = 128,
    MULTIMAP_CASH_OFFSET = 173,
    MULTIMAP_SECTION_MISSION = 7,
    MULTIMAP_SECTION_END = 8,
};

struct MultiMapEntryType {
    char file[MULTIMAP_NAME_SIZE]; // without ".fla"
    char title[MULTIMAP_NAME_SIZE];
    const char* description;
    i32 recommended;
    i32 maxPlayers;
    i32 cash;
    u8 fog[3];
};

struct KnownMultiMapType {
    const char* file;
    u8 fog[3];
};

extern MultiMapEntryType multiMaps[MULTIMAP_LIMIT];
extern i32 multiMapCount;
extern const KnownMultiMapType knownMultiMaps[KNOWN_MULTIMAP_COUNT];

// Rebuilds the list behind a "searching" box on both display buffers.
void BuildMultiMapList();
// The list alone, without the box.
void ListMultiMaps();
// The starting cash of a map file: the walk over its sections stops at the
// end section, at the file's end, or at a section that would run past it;
// 0 without a whole mission section.
i32 ReadMultiMapCash(MemFileType* file);
// The first entry of that title, without regard to case and as cut for
// the wire, or -1; its file
// name into fileOut (MULTIMAP_NAME_SIZE bytes) when given.
i32 FindMultiMap(const char* title, char* fileOut);
int CompareMultiMaps(const MultiMapEntryType* a, const MultiMapEntryType* b);
