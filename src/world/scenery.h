// The scenery of a level: trees, rocks and props from the map's scenery
// section.
#pragma once

#include "platform/types.h"

struct MemFileType;

// The scenery type table and the empty scenery list.
void InitSceneryTypes();
// Reads the map's scenery section; 1 when read.
int LoadScenery(MemFileType* file);
void FreeScenery();
// Queues the faces of the scenery in view.
void DrawAllScenery();
