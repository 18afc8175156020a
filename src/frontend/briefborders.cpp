/*
 * Loads the listed border pictures into briefInfo->borders and finds them by name, with
 * borderCount marking how many entries are in use.
 */
#include "frontend/briefborders.h"

#include "platform/debug.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbksurface.h"

#include <cstdio>
#include <strings.h>

static const char* const borderNames[] = {"testbord"};

void LoadBorders()
{
    briefInfo->borderCount = 0;
    for (const char* name : borderNames) {
        // The entry is written at the first free place but counted only if its surface loads, so a
        // failed one is overwritten by the next name and never seen by FindBorder or FreeBorders.
        BriefBorderType* entry = &briefInfo->borders[briefInfo->borderCount];
        char path[64];
        std::snprintf(path, sizeof(path), "data\\%s.bmp", name);
        CopyString(entry->name, name, sizeof(entry->name));
        entry->surface = LoadSurface(path, 0, 0, nullptr, 0);
        if (entry->surface)
            briefInfo->borderCount++;
        else
            DebugPrintf("LoadBorders: Could not load file '%s'\n", name);
    }
}

void FreeBorders()
{
    for (i32 i = 0; i < briefInfo->borderCount; i++) {
        releaseSurface(briefInfo->borders[i].surface);
        briefInfo->borders[i].surface = nullptr;
    }
    briefInfo->borderCount = 0;
}

BriefBorderType* FindBorder(const char* name)
{
    for (i32 i = 0; i < briefInfo->borderCount; i++)
        if (strcasecmp(briefInfo->borders[i].name, name) == 0)
            return &briefInfo->borders[i];
    DebugPrintf("FindBorder: Unknown border type '%s'\n", name);
    return nullptr;
}
