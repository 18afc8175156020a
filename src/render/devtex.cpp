// Device textures and the video-memory texture cache.
#include "render/devtex.h"

#include "session/globals.h"
#include "session/mode.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbksurface.h"
#include "render/objload.h"
#include "render/raster/pelvane.h"
#include "render/renddevs.h"
#include "render/texlib.h"
#include "render/textures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// The cache is a ring in order of use: the head is the most recently used record and head->prev
// the least. It is null when the cache is empty.
RendDevTextureType* vramCacheHead;
i32 vramCacheCount;
// The sum of CachedBytes over the ring; LinkAtHead and Unlink leave both totals to their callers.
i32 vramCacheBytes;

enum : i32 { PADDED_HEIGHT_FROM = 24, PADDED_HEIGHT = 32 };

static int MakeTextureSurface(i32 width, i32 height, HostSurfaceType** surface, const char* name, u32 caps,
                              int inVideoMemory, RestoreCallbackType restore, u32 context,
                              const HostPixelFormatType& format)
{
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    desc.flags = HDDSD_CAPS | HDDSD_HEIGHT | HDDSD_WIDTH | HDDSD_PIXELFORMAT;
    desc.width = (u32)width;
    desc.height = (u32)height;
    desc.pixelFormat = format;
    desc.caps = caps;
    // A surface not meant as a texture is asked for as a plain offscreen one.
    if (!(caps & HDDSCAPS_TEXTURE))
        desc.caps |= HDDSCAPS_OFFSCREENPLAIN;
    desc.caps |= inVideoMemory ? HDDSCAPS_VIDEOMEMORY : HDDSCAPS_SYSTEMMEMORY;
    // The result stays in vbkResult, so a caller can still report the reason after getting 0.
    vbkResult = initSurface(&desc, surface, name, restore, context);
    return vbkResult == HDD_OK;
}

int Create1555TextureSurface(i32 width, i32 height, HostSurfaceType** surface, const char* name, u32 caps,
                             int inVideoMemory, RestoreCallbackType restore, u32 context)
{
    // Five bits for each colour, with the top bit as alpha.
    HostPixelFormatType format = {
        PIXEL_FORMAT_SIZE, HDDPF_RGB | HDDPF_ALPHAPIXELS, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000};
    return MakeTextureSurface(width, height, surface, name, caps, inVideoMemory, restore, context, format);
}

int Create565TextureSurface(i32 width, i32 height, HostSurfaceType** surface, const char* name, u32 caps,
                            int inVideoMemory, RestoreCallbackType restore, u32 context)
{
    HostPixelFormatType format = {PIXEL_FORMAT_SIZE, HDDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    return MakeTextureSurface(width, height, surface, name, caps, inVideoMemory, restore, context, format);
}

void MakeVRAMTextureSurface(i32 width, i32 height, HostSurfaceType** surface)
{
    MakeVanillaSurface(width, height, surface, "VRAM texture", HDDSCAPS_TEXTURE, 1, nullptr, 0);
}

static bool KeyedProfile()
{
    return deviceProfile == DEVICE_PROFILE_KEYED;
}

static int MakeDeviceSurface(i32 width, i32 height, HostSurfaceType** surface, const char* name, int inVideoMemory)
{
    // The keyed profile marks clear texels by a key colour and can spend all 16 bits on colour;
    // otherwise the alpha bit marks them.
    if (KeyedProfile())
        return Create565TextureSurface(width, height, surface, name, HDDSCAPS_TEXTURE, inVideoMemory, nullptr, 0);
    return Create1555TextureSurface(width, height, surface, name, HDDSCAPS_TEXTURE, inVideoMemory, nullptr, 0);
}

// A 5:5:5 colour in the 5:6:5 layout.
static u16 To565(u16 c)
{
    // Green grows from five bits to six with its lowest bit 0: white 0x7FFF becomes 0xFFDF.
    return (u16)((((c >> 10) & 31) << 11) | (((c >> 4) & 0x3E) << 5) | (c & 31));
}

static u16 Convert16BitTexel(u16 p)
{
    if (!KeyedProfile())
        return p;
    // A set top bit means a visible texel; a texel without it becomes the key colour.
    return (p & 0x8000) ? To565(p) : DEVICE_TEXTURE_KEY;
}

// An 8-bit texel through level 16 of the shade table, whose colours are
// in the display's layout.
static u16 Convert8BitTexel(u8 index, const u16* colours)
{
    u16 c = colours[index];
    // Index 0 is the clear texel. A colour that went through To565 can never equal 0xFFFF, because
    // its lowest green bit is 0.
    if (KeyedProfile())
        return index == 0 ? 0xFFFF : rgb555 ? To565(c) : c;
    // The top bit is clear, so the texel has no alpha and is left out.
    if (index == 0)
        return 0x7C1F;
    // Visible texels need the top bit set. From 5:6:5 the lowest green bit is lost: pure green
    // 0x07E0 becomes 0x83E0.
    return rgb555 ? (u16)(c | 0x8000) : (u16)(((c >> 11) << 10) | 0x8000 | (((c >> 6) & 31) << 5) | (c & 31));
}

static void ConvertTexels(const TextureType* texture, i32 width, i32 height, u8* destination, i32 pitch)
{
    // Without a shade table the texels are 16-bit colours rather than 8-bit indices.
    const u16* colours = texture->shadeTable ? texture->shadeTable + SHADE_UNSHADED * 256 : nullptr;
    for (i32 y = 0; y < height; y++) {
        u16* row = (u16*)(destination + (size_t)y * (size_t)pitch);
        for (i32 x = 0; x < width; x++) {
            // The source rows are packed without gaps, while the destination rows lie a pitch
            // apart.
            size_t at = (size_t)y * (size_t)width + (size_t)x;
            if (colours) {
                row[x] = Convert8BitTexel(texture->texels[at], colours);
            } else {
                u16 p;
                // Copied by bytes, since the texel pointer need not be aligned for 16-bit reads.
                std::memcpy(&p, texture->texels + at * 2, 2);
                row[x] = Convert16BitTexel(p);
            }
        }
    }
}

// A record given by the caller stays the caller's; only one allocated during the conversion is
// freed.
static void FreeOwnRecord(RendDevTextureType* record, RendDevTextureType* given)
{
    if (!given)
        FreeMem(record);
}

// Builds the system-memory surface and replaces the texture's texels pointer with the record. The
// old texel block is not freed here, because several textures may share it. A texture must not be
// converted twice: the second time its record would be read as texels. On failure the texture is
// unchanged.
int ConvertTextureToD3D(TextureType* texture, RendDevTextureType* given)
{
    // An indexed texture stores the exponent of its width, a 16-bit one that exponent plus one:
    // for 64 texels they hold 6 and 7.
    i32 width = texture->shadeTable ? 1 << texture->sizeCode : DeviceTextureWidth(texture);
    i32 height = texture->height;
    RendDevTextureType* record = given;
    if (!record) {
        record = (RendDevTextureType*)AllocMem(sizeof(RendDevTextureType), "RendDev texture", __FILE__, __LINE__);
        if (!record) {
            DebugPrintf("ConvertTextureToD3D: Out of memory\n");
            return 0;
        }
    }
    *record = RendDevTextureType{};
    record->texture = texture;
    std::snprintf(record->name, sizeof(record->name), "Tex %dx%d", width, height);
    if (!MakeDeviceSurface(width, height, &record->systemSurface, "RendDev texture", 0)) {
        DebugPrintf(KeyedProfile() ? "ConvertTexturesToD3D: Could not create 565 texture surface (%dx%d)\n"
                                   : "ConvertTexturesToD3D: Could not create 1555 texture surface (%dx%d)\n",
                    width, height);
        FreeOwnRecord(record, given);
        return 0;
    }
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    vbkResult = HostLockSurface(record->systemSurface, nullptr, &desc, HDDLOCK_WAIT);
    if (vbkResult != HDD_OK) {
        DebugPrintf("ConvertTextureToD3D: Lock failure '%s'\n", vbkErrorString(vbkResult));
        releaseSurface(record->systemSurface);
        FreeOwnRecord(record, given);
        return 0;
    }
    ConvertTexels(texture, width, height, (u8*)desc.surface, desc.pitch);
    // Raises an indexed texture's code to the 16-bit form, so that DeviceTextureWidth is right for
    // every converted texture: 6 becomes 7, still 64 wide. It waits until the texels are copied,
    // when no failure can follow.
    if (texture->shadeTable)
        texture->sizeCode++;
    HostUnlockSurface(record->systemSurface);
    texture->texels = (u8*)record;
    // No frame has used the texture yet.
    record->lastFrame = -1;
    return 1;
}

// Converts a run of records; the frames of one animation share the texel
// block of their first, freed once the last of them is converted.
static int ConvertLoadedTextures()
{
    for (i32 i = 0; i < loadedTextureCount;) {
        // A frame count of 0 stands for a single texture.
        i32 frames = loadedTextures[i].frames ? loadedTextures[i].frames : 1;
        // Kept before the loop, since converting the first frame overwrites its texels pointer.
        u8* block = loadedTextures[i].texels;
        for (i32 k = 0; k < frames && i < loadedTextureCount; k++, i++)
            if (!ConvertTextureToD3D(&loadedTextures[i], nullptr))
                return 0;
        FreeMem(block);
    }
    return 1;
}

// The troop frames and team textures are records of the object library or
// copies sharing its records' texels; a library read for the device
// converts them with itself.
static bool ObjectLibraryConvertsThem()
{
    return textureLib && textureLib->deviceSlots;
}

static int ConvertTroopTextures()
{
    if (ObjectLibraryConvertsThem())
        return 1;
    for (auto& kind : teamtroops)
        for (auto& team : kind)
            for (TextureType& frame : team)
                if (frame.texels && !ConvertTextureToD3D(&frame, nullptr))
                    return 0;
    return 1;
}

// Rows that repeat others hold the same records, each converted once.
static int ConvertTeamTextures()
{
    if (ObjectLibraryConvertsThem())
        return 1;
    // Remembers the records already done; converting a repeated one again would take its device
    // record for texels.
    std::vector<const TextureType*> converted;
    for (auto& row : teamTextures)
        for (TextureType* texture : row) {
            if (!texture || !texture->texels ||
                std::find(converted.begin(), converted.end(), texture) != converted.end())
                continue;
            converted.push_back(texture);
            if (!ConvertTextureToD3D(texture, nullptr))
                return 0;
        }
    return 1;
}

// Runs once over everything loaded, stopping with 0 at the first failure in the first three
// groups. Afterwards the texels pointers of converted textures lead to device records.
int ConvertTexturesToD3D()
{
    DebugPrintf("Converting textures to Direct3D format...\n");
    DebugPrintf("Converting QMT's...\n");
    if (!ConvertLoadedTextures())
        return 0;
    DebugPrintf("Converting troop textures...\n");
    if (!ConvertTroopTextures())
        return 0;
    DebugPrintf("Converting team textures...\n");
    if (!ConvertTeamTextures())
        return 0;
    DebugPrintf("Converting texture libraries...\n");
    TextureLibType* head = qmtGetTextureLibList();
    // The libraries form a ring whose head is skipped; an empty list gives no steps.
    for (TextureLibType* library = head ? head->next : nullptr; library && library != head; library = library->next)
        ConvertTextureLib(library);
    ResetVRAMTextureCache();
    DebugPrintf("Conversion complete\n");
    return 1;
}

i32 DeviceTextureWidth(const TextureType* texture)
{
    // The code is one above the exponent of the width: 7 gives 64. A code of 0 is taken as width
    // 1, which avoids a negative shift.
    return 1 << (texture->sizeCode ? texture->sizeCode - 1 : 0);
}

static i32 WidthOf(const RendDevTextureType* record)
{
    return DeviceTextureWidth(record->texture);
}

static i32 CachedBytes(const RendDevTextureType* record)
{
    // Two bytes a texel at the texture's own height, not the padded one. CacheVRAMTexture adds the
    // same amount, so the total returns to 0 when the cache empties.
    return WidthOf(record) * record->texture->height * 2;
}

static void LinkAtHead(RendDevTextureType* record)
{
    if (!vramCacheHead) {
        // A lone record points to itself both ways, which lets Unlink work without null checks.
        record->next = record->prev = record;
    } else {
        record->next = vramCacheHead;
        // The new record goes between the tail and the old head, and the old head's prev must be
        // read before it is changed.
        record->prev = vramCacheHead->prev;
        vramCacheHead->prev->next = record;
        vramCacheHead->prev = record;
    }
    vramCacheHead = record;
}

static void Unlink(RendDevTextureType* record)
{
    record->prev->next = record->next;
    record->next->prev = record->prev;
    if (vramCacheHead == record)
        vramCacheHead = record->next;
    // If the head is still this record, it was the only one, its next being itself; the cache is
    // now empty.
    if (vramCacheHead == record)
        vramCacheHead = nullptr;
    record->next = record->prev = nullptr;
}

// The video-memory copy and its texture interface go; the handle and the
// last frame stay.
static void ReleaseVideoCopy(RendDevTextureType* record)
{
    // The texture interface goes before the surface it was obtained from.
    HostReleaseTexture(record->d3dTexture);
    record->d3dTexture = nullptr;
    releaseSurface(record->vramSurface);
    record->vramSurface = nullptr;
}

// Expects a record that is in the cache. The system-memory surface remains, so the texture can be
// cached again later.
static void Evict(RendDevTextureType* record)
{
    ReleaseVideoCopy(record);
    Unlink(record);
    vramCacheCount--;
    vramCacheBytes -= CachedBytes(record);
}

static void SetDeviceKey(HostSurfaceType* surface)
{
    if (!KeyedProfile())
        return;
    HostColourKeyType key = {DEVICE_TEXTURE_KEY, DEVICE_TEXTURE_KEY};
    HostSetColourKey(surface, HDDCKEY_SRCBLT, &key);
}

// The row copy for when the blit fails.
static int CopyByHand(RendDevTextureType* record, i32 width, i32 height)
{
    HostSurfaceDescType dest = {}, source = {};
    dest.size = source.size = SURFACE_DESC_SIZE;
    vbkResult = HostLockSurface(record->vramSurface, nullptr, &dest, HDDLOCK_WAIT);
    if (vbkResult != HDD_OK) {
        DebugPrintf("CacheVRAMTexture: Dest Lock failure '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    vbkResult = HostLockSurface(record->systemSurface, nullptr, &source, HDDLOCK_WAIT);
    if (vbkResult != HDD_OK) {
        // The first lock must be undone here, or the video surface would stay locked.
        HostUnlockSurface(record->vramSurface);
        DebugPrintf("CacheVRAMTexture: Source Lock failure '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    // The two surfaces may have different pitches, so each row is copied alone, at 2 bytes a
    // texel.
    for (i32 y = 0; y < height; y++)
        std::memcpy((u8*)dest.surface + (size_t)y * (size_t)dest.pitch,
                    (const u8*)source.surface + (size_t)y * (size_t)source.pitch, (size_t)width * 2);
    HostUnlockSurface(record->systemSurface);
    HostUnlockSurface(record->vramSurface);
    return 1;
}

// The copy, its key and its texture handle; 0 (logged) leaves nothing made.
static int FillVideoCopy(RendDevTextureType* record, i32 width, i32 height)
{
    // The rectangle has the texture's own height; the extra rows of a padded surface are not
    // written.
    HostRectType rect = {0, 0, width, height};
    // A failed blit is not yet an error: the copy by hand gets its turn first.
    if (HostBlt(record->vramSurface, &rect, record->systemSurface, &rect, HDDBLT_WAIT, nullptr) != HDD_OK &&
        !CopyByHand(record, width, height))
        return 0;
    SetDeviceKey(record->vramSurface);
    vbkResult = HostQueryTexture(record->vramSurface, &record->d3dTexture);
    if (vbkResult != HD3D_OK) {
        DebugPrintf("CacheVRAMTexture: QueryInterface failure '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    vbkResult = HostGetTextureHandle(record->d3dTexture, d3dDevice, &record->handle);
    if (vbkResult != HD3D_OK) {
        DebugPrintf("CacheVRAMTexture: GetHandle failure '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    SetDeviceKey(record->vramSurface);
    return 1;
}

i32 DeviceTextureHeight(i32 height)
{
    // Only a height of 24 is padded, to 32; other heights pass through.
    return height == PADDED_HEIGHT_FROM ? PADDED_HEIGHT : height;
}

// Expects a record not in the cache, as linking it twice would break the ring. Makes room by
// evicting from the least recently used end, and links and counts the record only once its copy is
// complete.
int CacheVRAMTexture(RendDevTextureType* record)
{
    i32 width = WidthOf(record), height = record->texture->height;
    i32 surfaceHeight = DeviceTextureHeight(height);
    // Each failure evicts one record and tries again, until the surface fits or nothing more may
    // go.
    while (!MakeDeviceSurface(width, surfaceHeight, &record->vramSurface, "VRAM texture", 1)) {
        // The old handle belonged to a released copy, so it is cleared before any return.
        record->handle = 0;
        record->vramSurface = nullptr;
        if (!vramCacheHead) {
            DebugPrintf("CacheVRAMTexture: ERROR - critical space shortage\n");
            return 0;
        }
        // A record last used in the current frame is not given up; the call fails instead.
        if (vramCacheHead->prev->lastFrame == framecount) {
            DebugPrintf("CacheVRAMTexture: ERROR - cache overflow\n");
            return 0;
        }
        Evict(vramCacheHead->prev);
    }
    if (!FillVideoCopy(record, width, height)) {
        // The record is not linked or counted yet, so Evict would be wrong here: it would unlink
        // it and subtract bytes that were never added.
        ReleaseVideoCopy(record);
        record->handle = 0;
        return 0;
    }
    record->lastFrame = framecount;
    LinkAtHead(record);
    vramCacheBytes += width * height * 2;
    vramCacheCount++;
    return 1;
}

// The record must already be in the cache, since Unlink follows its links. Only its place in the
// ring changes; lastFrame is left to the caller.
void TouchVRAMTexture(RendDevTextureType* record)
{
    if (record == vramCacheHead)
        return;
    Unlink(record);
    LinkAtHead(record);
}

void ResetVRAMTextureCache()
{
    // Evicts from the oldest end until Unlink sets the head to null.
    while (vramCacheHead)
        Evict(vramCacheHead->prev);
    vramCacheHead = nullptr;
    vramCacheCount = 0;
    vramCacheBytes = 0;
}

void FlushVRAMTextureCache()
{
    ResetVRAMTextureCache();
}

void ReleaseDeviceTexture(RendDevTextureType* record)
{
    // A video surface means that the record is in the cache, so it has to leave the ring and the
    // totals first. The record itself is not freed.
    if (record->vramSurface)
        Evict(record);
    releaseSurface(record->systemSurface);
    record->systemSurface = nullptr;
}
