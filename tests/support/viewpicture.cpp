/*
 * Copies the 3D view out of the locked back buffer into a packed vector, which can then be reduced
 * to a checksum or written out as a picture.
 */
#include "support/viewpicture.h"

#include "host/display.h"
#include "platform/utils.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/engine.h"

#include <gtest/gtest.h>

#include <cstdio>

// The view area of the back buffer.
std::vector<u16> ViewPixels()
{
    std::vector<u16> view;
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    if (HostLockSurface(backBuffer, nullptr, &desc, HDDLOCK_WAIT) != HDD_OK)
        return view;
    for (i32 y = 0; y < VIEW_MAX_HEIGHT; y++) {
        // Rows are found by the pitch in bytes, as they may be longer than the view; the copy
        // leaves the excess out.
        const u16* row = (const u16*)((const u8*)desc.surface + y * desc.pitch);
        view.insert(view.end(), row, row + VIEW_MAX_WIDTH);
    }
    HostUnlockSurface(backBuffer);
    return view;
}

u32 CrcOf(const std::vector<u16>& view)
{
    InitCrcTable();
    return UpdateCrc(0, (const u8*)view.data(), (i32)(view.size() * 2));
}

void WritePicture(const std::vector<u16>& view, const std::string& name, bool is555)
{
    std::string path = ::testing::TempDir() + name + ".ppm";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6 %d %d 255\n", (int)VIEW_MAX_WIDTH, (int)VIEW_MAX_HEIGHT);
    for (u16 p : view) {
        // Moves each channel to the top of its byte, leaving the low bits zero: 0xFFFF becomes
        // 248, 252, 248 as 565 and 248, 248, 248 as 555.
        u8 rgb[3] = {(u8)(is555 ? (p >> 7 & 0xF8) : (p >> 8 & 0xF8)), (u8)(is555 ? (p >> 2 & 0xF8) : (p >> 3 & 0xFC)),
                     (u8)(p << 3)};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
    std::printf("frame written to %s\n", path.c_str());
}
