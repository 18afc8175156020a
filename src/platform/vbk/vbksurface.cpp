/*
 * Keeps the program's surfaces in a circular, doubly linked list with a dummy head, so that they
 * can be found by handle, restored after a loss and released together. initSurfaceList has to run
 * first, because initSurface refuses a surface it cannot list. The MakeVanilla routines build a
 * description and pass it to initSurface, which appends the new surface to the list. The fill,
 * copy and pixel routines work straight on the surfaces they are given and do not touch the list.
 */
#include "platform/vbk/vbksurface.h"

#include "platform/vbk/vbkdebug.h"
#include "platform/vbk/vbkerror.h"

#include <cstring>
#include <new>

// Points at the dummy head, not at a surface, and is null while no list exists.
SurfaceListEntryType* surfaceList;

void initSurfaceList()
{
    // A second call releases every listed surface before starting afresh.
    if (surfaceList)
        freeSurfaceList();
    surfaceList = new (std::nothrow) SurfaceListEntryType{};
    if (!surfaceList) {
        vbkPrintf("initSurfaceList(): Unable to allocate list dummy\n");
        return;
    }
    // An empty list is a head linked to itself, so adding and unlinking entries need no null
    // checks.
    surfaceList->prev = surfaceList->next = surfaceList;
    CopyString(surfaceList->name, "<DUMMY>", sizeof(surfaceList->name));
}

void freeSurfaceList()
{
    if (!surfaceList)
        return;
    for (SurfaceListEntryType* entry = surfaceList->next; entry != surfaceList;) {
        // releaseSurface deletes the entry, so its successor has to be read beforehand.
        SurfaceListEntryType* next = entry->next;
        // The entry is the first in the list by now, so the search inside releaseSurface ends at
        // its first step.
        releaseSurface(entry->surface);
        entry = next;
    }
    delete surfaceList;
    surfaceList = nullptr;
}

// Creates the surface, then appends its entry. The result is returned but not stored in vbkResult,
// which is left to the callers.
i32 initSurface(const HostSurfaceDescType* desc, HostSurfaceType** surface, const char* name,
                RestoreCallbackType restore, u32 context)
{
    i32 result = HostCreateSurface(directDraw, desc, surface);
    if (result != HDD_OK) {
        vbkPrintf("initSurface(): Unable to create surface '%s'\n", vbkErrorString(result));
        return result;
    }
    // Without a list head no entry is allocated, and the call fails in the same way as when memory
    // runs out.
    SurfaceListEntryType* entry = surfaceList ? new (std::nothrow) SurfaceListEntryType{} : nullptr;
    if (!entry) {
        vbkPrintf("initSurface(): Unable to alloc surface entry '%s'\n", name);
        // freeSurfaceList could not reach an unlisted surface, so it is released here and the
        // caller's pointer is cleared.
        HostReleaseSurface(*surface);
        *surface = nullptr;
        return HDDERR_OUTOFMEMORY;
    }
    entry->surface = *surface;
    CopyString(entry->name, name, sizeof(entry->name));
    entry->restore = restore;
    entry->restoreContext = context;
    // Inserting before the head appends at the end. With head H and last entry A, a new B gets
    // prev A and next H, then A's next and H's prev become B. The old last entry must be linked
    // before the head's prev is overwritten.
    entry->prev = surfaceList->prev;
    entry->next = surfaceList;
    surfaceList->prev->next = entry;
    surfaceList->prev = entry;
    return HDD_OK;
}

// The walk starts after the head and null is refused beforehand, so the dummy, whose surface is
// null, is never returned.
static SurfaceListEntryType* FindEntry(HostSurfaceType* surface)
{
    if (!surfaceList || !surface)
        return nullptr;
    for (SurfaceListEntryType* entry = surfaceList->next; entry != surfaceList; entry = entry->next)
        if (entry->surface == surface)
            return entry;
    return nullptr;
}

void releaseSurface(HostSurfaceType* surface)
{
    SurfaceListEntryType* entry = FindEntry(surface);
    if (!entry)
        return;
    HostReleaseSurface(surface);
    entry->prev->next = entry->next;
    entry->next->prev = entry->prev;
    delete entry;
}

// Walks the list in order of creation, so an earlier surface is restored and refilled before a
// later one.
void restoreSurfaces()
{
    if (!surfaceList)
        return;
    for (SurfaceListEntryType* entry = surfaceList->next; entry != surfaceList; entry = entry->next) {
        // Surfaces that were not lost still have their contents, so their callbacks are not run.
        if (HostIsLost(entry->surface) != HDDERR_SURFACELOST)
            continue;
        vbkResult = HostRestoreSurface(entry->surface);
        if (vbkResult != HDD_OK) {
            vbkPrintf("restoreSurfaces(): Restore of surface '%s' failed '%s'\n", entry->name,
                      vbkErrorString(vbkResult));
            // One failed restore does not stop the others. vbkResult therefore ends with the
            // result of the last surface tried.
            continue;
        }
        // Restoring brings back the memory but not the picture, so the callback has to draw the
        // contents again. It may be null.
        if (entry->restore)
            entry->restore(entry->surface, entry->restoreContext);
    }
}

// The name belongs to the list entry, so the pointer is good only until the surface is released.
const char* getSurfaceName(HostSurfaceType* surface)
{
    SurfaceListEntryType* entry = FindEntry(surface);
    return entry ? entry->name : nullptr;
}

void showSurfaceList(VbkPrintType print)
{
    print("- surfaceList: ---\n");
    long total = 0;
    // With no list the loop is skipped, and only the heading and a zero total are printed.
    for (SurfaceListEntryType* entry = surfaceList ? surfaceList->next : nullptr; entry && entry != surfaceList;
         entry = entry->next) {
        HostSurfaceDescType desc = {};
        desc.size = SURFACE_DESC_SIZE;
        HostGetSurfaceDesc(entry->surface, &desc);
        // Pass 0 is the surface itself. Each further pass counts one back buffer, taken to have
        // the same size and depth.
        for (u32 i = 0; i <= desc.backBufferCount; i++) {
            // Shifting by 13 divides by 8 bits and by 1024: 640x480x16 is 4915200 bits, or 600 Kb.
            // The 64-bit product avoids overflow, and each entry is rounded down before it is
            // added.
            long kilobytes = (long)(((u64)desc.width * desc.height * desc.pixelFormat.rgbBitCount) >> 13);
            total += kilobytes;
            print(" %-35s\n", i == 0 ? entry->name : "BACK");
            print(" %dx%dx%d (%ldKb) [%s]\n", (int)desc.width, (int)desc.height, (int)desc.pixelFormat.rgbBitCount,
                  kilobytes, (desc.caps & HDDSCAPS_VIDEOMEMORY) ? "VRAM" : "SYS");
        }
    }
    print("- End surfaceList --- TOTAL %ldKb\n", total);
}

static HostSurfaceDescType SizedDescription(i32 width, i32 height)
{
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    // The flags name the fields that are filled in. A caller adding another field, such as the
    // pixel format, must add its flag too.
    desc.flags = HDDSD_CAPS | HDDSD_WIDTH | HDDSD_HEIGHT;
    desc.width = (u32)width;
    desc.height = (u32)height;
    return desc;
}

static u32 MemoryCaps(int videoMemory)
{
    return videoMemory ? HDDSCAPS_VIDEOMEMORY : HDDSCAPS_SYSTEMMEMORY;
}

// No pixel format is given, so the surface takes that of the display.
bool MakeVanillaSurface(i32 width, i32 height, HostSurfaceType** surface, const char* name, u32 caps, int videoMemory,
                        RestoreCallbackType restore, u32 context)
{
    HostSurfaceDescType desc = SizedDescription(width, height);
    // A texture is not marked as a plain offscreen surface as well.
    desc.caps = caps | ((caps & HDDSCAPS_TEXTURE) ? 0 : HDDSCAPS_OFFSCREENPLAIN) | MemoryCaps(videoMemory);
    vbkResult = initSurface(&desc, surface, name, restore, context);
    if (vbkResult != HDD_OK) {
        vbkPrintf("MakeVanillaSurface: CreateDDSurface failed '%s'\n", vbkErrorString(vbkResult));
        return false;
    }
    return true;
}

int MakeVanillaSurfaceBPP(i32 width, i32 height, i32 bpp, HostSurfaceType** surface, const char* name, u32 caps,
                          int videoMemory, RestoreCallbackType restore, u32 context)
{
    if (bpp == 16 && screenBpp == 8) {
        vbkPrintf("MakeVanillaSurfaceBPP: cannot create 16bpp surfaces in 8bpp mode\n");
        return 0;
    }
    // On an 8-bit screen only 8 bpp matches the display, and on any other screen only 16 does. A
    // match needs no pixel format of its own.
    bool displayKind = screenBpp == 8 ? bpp == 8 : bpp == 16;
    if (displayKind)
        return MakeVanillaSurface(width, height, surface, name, 0, videoMemory, restore, context);
    HostSurfaceDescType desc = SizedDescription(width, height);
    desc.flags |= HDDSD_PIXELFORMAT;
    // Without the system memory flag the placement is left to the driver, whereas
    // MakeVanillaSurface asks for video memory outright.
    desc.caps = caps | HDDSCAPS_OFFSCREENPLAIN | (videoMemory ? 0 : HDDSCAPS_SYSTEMMEMORY);
    // Only 4 bpp uses the 4-bit template. Every other depth that gets here, such as 8 bpp on a
    // 16-bit screen, uses the 8-bit one.
    desc.pixelFormat = (bpp == 4 ? textureTemplate4 : textureTemplate8).pixelFormat;
    vbkResult = initSurface(&desc, surface, name, restore, context);
    if (vbkResult != HDD_OK) {
        vbkPrintf("MakeVanillaSurfaceBPP: CreateDDSurface failed '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    return 1;
}

static void FillWith(HostSurfaceType* surface, u32 colour, i32 left, i32 top, i32 right, i32 bottom, u32 flags)
{
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    if (HostGetSurfaceDesc(surface, &desc) != HDD_OK)
        return;
    // Only left is tested for -1, and the other three edges are then ignored.
    HostRectType rect = left == -1 ? HostRectType{0, 0, (i32)desc.width, (i32)desc.height}
                                   : HostRectType{left, top, right, bottom};
    HostBltFxType fx = {100, colour, {}};
    HostBlt(surface, &rect, nullptr, nullptr, HDDBLT_COLORFILL | flags, &fx);
}

void vbkFillSurface(HostSurfaceType* surface, u32 colour, i32 left, i32 top, i32 right, i32 bottom)
{
    FillWith(surface, colour, left, top, right, bottom, HDDBLT_WAIT);
}

void vbkFillSurfaceAsync(HostSurfaceType* surface, u32 colour, i32 left, i32 top, i32 right, i32 bottom)
{
    // The call may return before the pixels are written.
    FillWith(surface, colour, left, top, right, bottom, HDDBLT_WAIT | HDDBLT_ASYNC);
}

void vbkBltSurface(HostSurfaceType* dest, HostSurfaceType* source, i32 x, i32 y)
{
    HostSurfaceDescType destDesc = {}, sourceDesc = {};
    destDesc.size = sourceDesc.size = SURFACE_DESC_SIZE;
    if (HostGetSurfaceDesc(dest, &destDesc) != HDD_OK || HostGetSurfaceDesc(source, &sourceDesc) != HDD_OK)
        return;
    HostRectType from = {0, 0, (i32)sourceDesc.width, (i32)sourceDesc.height};
    HostRectType to = {x, y, x + (i32)destDesc.width, y + (i32)destDesc.height};
    HostBlt(dest, &to, source, &from, HDDBLT_WAIT, nullptr);
}

// Reads one pixel; a point outside the surface reads as 0.
u32 GetPixel(HostSurfaceType* surface, i32 x, i32 y)
{
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    vbkResult = HostLockSurface(surface, nullptr, &desc, HDDLOCK_WAIT);
    if (vbkResult != HDD_OK) {
        vbkPrintf("GetPixel: Lock returned '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    const u8* pixels = (const u8*)desc.surface;
    u32 value = 0;
    // The size is known only once the surface is locked, so the point is tested here and the
    // unlock below runs either way.
    bool inside = x >= 0 && y >= 0 && (u32)x < desc.width && (u32)y < desc.height;
    std::size_t row = (std::size_t)y * (std::size_t)desc.pitch;
    // A 16-bit pixel is put together low byte first: 0x34 then 0x12 gives 0x1234. Other depths
    // read a single byte.
    if (inside && desc.pixelFormat.rgbBitCount == 16)
        value = (u32)pixels[row + 2 * (std::size_t)x] | ((u32)pixels[row + 2 * (std::size_t)x + 1] << 8);
    else if (inside)
        value = pixels[row + (std::size_t)x];
    HostUnlockSurface(surface);
    return value;
}

// Shows the depth values by copying them unconverted into the back buffer as if they were pixels.
void ShowZBuffer()
{
    HostSurfaceDescType zDesc = {}, backDesc = {};
    zDesc.size = backDesc.size = SURFACE_DESC_SIZE;
    vbkResult = HostLockSurface(zBuffer, nullptr, &zDesc, HDDLOCK_WAIT);
    if (vbkResult != HDD_OK) {
        vbkPrintf("ShowZBuffer: Z Lock failed '%s'\n", vbkErrorString(vbkResult));
        return;
    }
    vbkResult = HostLockSurface(backBuffer, nullptr, &backDesc, HDDLOCK_WAIT);
    if (vbkResult != HDD_OK) {
        // The depth buffer is already locked, so it must be unlocked before giving up.
        HostUnlockSurface(zBuffer);
        vbkPrintf("ShowZBuffer: Lock failed '%s'\n", vbkErrorString(vbkResult));
        return;
    }
    // Rows are copied at the screen's width whatever the pitches, so the
    // copy is bounded by the smaller of the two surfaces.
    std::size_t rowBytes = (std::size_t)screenWidth * 2;
    std::size_t zBytes = (std::size_t)zDesc.pitch * zDesc.height,
                backBytes = (std::size_t)backDesc.pitch * backDesc.height;
    const u8* from = (const u8*)zDesc.surface;
    u8* to = (u8*)backDesc.surface;
    for (std::size_t offset = 0, y = 0; y < (std::size_t)screenHeight; y++, offset += rowBytes) {
        // Offsets only grow, so once a row does not fit no later one will. With rows of 1280 bytes
        // and 614400 bytes in both surfaces, row 479 ends exactly at the limit and is still
        // copied.
        if (offset + rowBytes > zBytes || offset + rowBytes > backBytes)
            break;
        std::memcpy(to + offset, from + offset, rowBytes);
    }
    HostUnlockSurface(backBuffer);
    HostUnlockSurface(zBuffer);
}
