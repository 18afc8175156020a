// The view area of the back buffer as drawn, and a dump of it for review
// by eye: with KESTRUNE_VIEW_DUMP set to a folder, the frame goes there as
// a PPM picture.
#pragma once

#include "host/display.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/engine.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

inline std::vector<u16> ViewPixels()
{
    std::vector<u16> view;
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    if (HostLockSurface(backBuffer, nullptr, &desc, HDDLOCK_WAIT) != HDD_OK)
        return view;
    for (i32 y = 0; y < VIEW_MAX_HEIGHT; y++) {
        const u16* row = (const u16*)((const u8*)desc.surface + y * desc.pitch);
        view.insert(view.end(), row, row + VIEW_MAX_WIDTH);
    }
    HostUnlockSurface(backBuffer);
    return view;
}

inline void DumpView(const std::vector<u16>& view, const char* name)
{
    const char* folder = std::getenv("KESTRUNE_VIEW_DUMP");
    if (!folder)
        return;
    std::string path = std::string(folder) + "/" + name + ".ppm";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6 %d %d 255\n", (int)VIEW_MAX_WIDTH, (int)VIEW_MAX_HEIGHT);
    for (u16 p : view) {
        u8 rgb[3] = {(u8)((p >> 11) << 3), (u8)(((p >> 5) & 63) << 2), (u8)((p & 31) << 3)};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
}
