// The map files of the two campaigns and of network play, with their titles.
#pragma once

#include "platform/utils.h"

enum : int { MAP_TITLE_SLOTS = 30, MAP_TITLE_SIZE = 40 };

// Sorted by name without regard to case; null when a folder has none.
extern FileListType* humanMapFiles;
extern FileListType* qornMapFiles;
extern FileListType* networkMapFiles;
// Slot i holds the title of the i-th map of the list that could be opened.
extern char humanMapTitles[MAP_TITLE_SLOTS][MAP_TITLE_SIZE];
extern char qornMapTitles[MAP_TITLE_SLOTS][MAP_TITLE_SIZE];
extern char networkMapTitles[MAP_TITLE_SLOTS][MAP_TITLE_SIZE];

// Finds the maps folder by the first human mission, lists the three map
// folders and reads every map's title.
void ScanMapFiles();
