/*
 * Loads the satellite picture of the current map into an off-screen surface and reveals it over
 * the viewport as a mosaic of shrinking blocks. LoadSBSurface opens the file and ReadSBSurface
 * checks the header, makes the surface and fills it row by row. The page steps share briefInfo's
 * pageStep and mosaicBlock as counters, so whoever starts a page has to set both first. When the
 * picture cannot be loaded the reveal still counts down, without drawing.
 */
#include "frontend/briefsat.h"

#include "frontend/briefdraw.h"
#include "frontend/briefing.h"
#include "frontend/briefinfo.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/pfont.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbksurface.h"
#include "render/raster/pelvane.h"
#include "world/level.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

enum : i32 {
    TITLE_X = 10,
    TITLE_Y = 12,
    TITLE_LIMIT = 127,
    PATH_SIZE = 256,
};

static const char LOADER[] = "LoadSBSurface";

static int FitsSurface(const SbHeaderType* header, const ByteStreamType* stream, const char* name)
{
    // The sizes are unsigned, so a value that would be negative as i32 also fails here. Past this
    // test both fit an i32.
    if (header->width > SAT_PICTURE_LIMIT || header->height > SAT_PICTURE_LIMIT) {
        DebugPrintf("LoadSBSurface: '%s' is %u x %u, larger than %u x %u\n", name, header->width, header->height,
                    SAT_PICTURE_LIMIT, SAT_PICTURE_LIMIT);
        return 0;
    }
    // The depth in the file is not relied on: the check runs on a copy of the header with 16 bits,
    // to match the two bytes per pixel that FillSurface reads.
    SbHeaderType pixels16 = *header;
    pixels16.bpp = 16;
    return CheckSbFits(&pixels16, stream, LOADER, name, DebugPrintf);
}

static int FillSurface(ByteStreamType* stream, HostSurfaceType* surface, const SbHeaderType* header)
{
    LockedSurfaceType locked;
    if (qmtLockSurface(surface, 1, &locked) != HDD_OK) {
        DebugPrintf("LoadSBSurface: Lock failure '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    // The 2 is the number of bytes per pixel. The surface is unlocked whether or not the rows
    // could be read.
    int read = ReadRawRows(stream, &locked, header->width, header->height, 2);
    qmtUnlockSurface(&locked);
    return read;
}

int ReadSBSurface(ByteStreamType* stream, const char* name, HostSurfaceType** surface, i32 videoMemory)
{
    *surface = nullptr;
    SbHeaderType header;
    if (!ReadSbHeader(stream, &header)) {
        ReportShortPicture(DebugPrintf, LOADER, name);
        return 0;
    }
    if (!FitsSurface(&header, stream, name))
        return 0;
    // The new surface is handed to the caller only after it has been filled; a failed fill
    // releases it here and leaves the caller's pointer null.
    HostSurfaceType* made = nullptr;
    if (!MakeVanillaSurface((i32)header.width, (i32)header.height, &made, "SatData", 0, videoMemory, nullptr, 0)) {
        DebugPrintf("LoadSBSurface: Could not create surface for '%s'\n", name);
        return 0;
    }
    DebugPrintf("Loaded SB into surface of (%dx%d)\n", (int)header.width, (int)header.height);
    if (!FillSurface(stream, made, &header)) {
        releaseSurface(made);
        return 0;
    }
    *surface = made;
    return 1;
}

int LoadSBSurface(const char* name, HostSurfaceType** surface, i32 videoMemory)
{
    *surface = nullptr;
    MemFileType* file = FileOpenX(name, "rb");
    if (!file) {
        DebugPrintf("LoadSBSurface: Could not open file '%s'\n", name);
        return 0;
    }
    ByteStreamType stream = MemFileByteStream(file);
    int result = ReadSBSurface(&stream, name, surface, videoMemory);
    FileCloseX(file);
    return result;
}

void FormatMapFileName(char* out, u32 size, const char* format)
{
    char map[LEVEL_MAP_PATH_SIZE];
    CopyString(map, level.mapPath, sizeof(map));
    // A path "ab.map" with the format "maps\%s.bri" gives "maps\ab.bri". The format must hold
    // exactly one "%s" and nothing else to fill in.
    if (char* dot = std::strrchr(map, '.'))
        *dot = 0;
    std::snprintf(out, size, format, map);
}

void LoadSatelliteMap()
{
    char name[PATH_SIZE];
    FormatMapFileName(name, sizeof(name), "maps\\%s_sat.sbh");
    LoadSBSurface(name, &briefInfo->satelliteMap, 0);
    // The clip limits are inclusive, hence the width and height less 1.
    resetFaceQueue(0, 0, BRIEF_VIEW_WIDTH - 1, BRIEF_VIEW_HEIGHT - 1);
}

static void MosaicOntoViewport(HostSurfaceType* picture, i32 block)
{
    LockedSurfaceType back, from;
    if (qmtLockSurface(backBuffer, 1, &back) != HDD_OK)
        return;
    if (qmtLockSurface(picture, 1, &from) == HDD_OK) {
        // The smallest of the viewport, the picture and what the back buffer has left beyond the
        // viewport's corner, so that the copy stays inside both surfaces.
        i32 width = std::min<i32>({BRIEF_VIEW_WIDTH, from.width, back.width - BRIEF_VIEW_LEFT});
        i32 height = std::min<i32>({BRIEF_VIEW_HEIGHT, from.height, back.height - BRIEF_VIEW_TOP});
        // The pitch counts bytes, so the row offset is added before the cast and the column after
        // it, in pixels. For the same reason both pitches are halved for MosaicCopy.
        u16* dest = (u16*)(back.pixels + BRIEF_VIEW_TOP * back.pitch) + BRIEF_VIEW_LEFT;
        if (width > 0 && height > 0)
            MosaicCopy(dest, back.pitch / 2, (const u16*)from.pixels, from.pitch / 2, width, height,
                       std::max(block, 1));
        qmtUnlockSurface(&from);
    }
    qmtUnlockSurface(&back);
}

void DownloadPage()
{
    if (briefInfo->satelliteMap)
        MosaicOntoViewport(briefInfo->satelliteMap, briefInfo->mosaicBlock);
    // An odd block size goes down by 2 to 1 and from there to 0: a start of 31 takes 16 calls.
    if (briefInfo->mosaicBlock == 1) {
        DebugPrintf("DownloadPage: ** WARNING: Could not create VRAM surface for satellite map **\n");
        briefInfo->mosaicBlock = 0;
    } else {
        briefInfo->mosaicBlock -= 2;
    }
}

static void DrawTitle(i32 characters)
{
    const char* title = briefInfo->titleText ? briefInfo->titleText : "";
    char shown[TITLE_LIMIT + 1];
    // The size passed includes the closing 0: 5 characters give a size of 6. The clamp keeps it
    // between an empty text and the whole buffer.
    CopyString(shown, title, (u32)std::clamp(characters + 1, 1, TITLE_LIMIT + 1));
    if (briefInfo->titleFont)
        PFontPrintfSurface(briefInfo->titleFont, backBuffer, TITLE_X, TITLE_Y, shown, 0);
}

int TypeBriefTitle()
{
    // pageStep is the number of characters shown, so it has to be 0 when the typing begins.
    briefInfo->pageStep++;
    DrawTitle(briefInfo->pageStep);
    const char* title = briefInfo->titleText ? briefInfo->titleText : "";
    return briefInfo->pageStep == (i32)std::strlen(title);
}

int UpdateSatellitePage(i32 phase)
{
    // The step count doubles as a loaded flag, so the picture is read on the first call alone.
    if (briefInfo->pageStep == 0) {
        LoadSatelliteMap();
        briefInfo->pageStep++;
    }
    if (phase == 0) {
        DrawTitle(TITLE_LIMIT);
        return briefInfo->mosaicBlock < 1;
    }
    DownloadPage();
    return briefInfo->mosaicBlock == 0;
}
