/*
 * Loads a whole FLIC animation into one pool block. One working picture is kept for all frames,
 * because a frame may change just part of the one before; after each decoding step its state is
 * copied to the block, widened to 16 bits where the display needs it. The working picture and the
 * file are released on success and failure alike.
 */
#include "platform/qmt/qmtflic.h"

#include "platform/flic.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdebug.h"
#include "platform/vbk/vbkdisplay.h"

#include <cstdio>
#include <cstring>

// The 16-bit colours of a FLIC palette in the display's layout.
static void BuildPalette16(const u8* palette, u16* colours)
{
    for (int i = 0; i < 256; i++) {
        colours[i] = DisplayPixel(palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]);
    }
}

static void StoreFrame(const FlicType* flic, const u8* frame, u8* dest, bool wide)
{
    if (!wide) {
        std::memcpy(dest, frame, (size_t)flic->frameSize);
        return;
    }
    // Built again for each frame, since the palette may change along the animation.
    u16 colours[256];
    BuildPalette16(flic->palette, colours);
    u16* pixels = (u16*)dest;
    for (i32 i = 0; i < flic->frameSize; i++)
        pixels[i] = colours[frame[i]];
}

static const char* BaseName(const char* path)
{
    // Just the backslash counts as a separator; a path without one is returned whole.
    const char* slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

// Decodes every frame into the block; false when one is damaged.
static bool DecodeAllFrames(FlicType* flic, u8* frame, u8* block, bool wide)
{
    size_t frameBytes = (size_t)flic->frameSize * (wide ? 2 : 1);
    for (i32 k = 0; k < flic->frames; k++) {
        // Works on top of the previous picture, so frames must be decoded in order and none
        // skipped.
        if (DecodeFlicFrame(flic, frame) < 0)
            return false;
        StoreFrame(flic, frame, block + (size_t)k * frameBytes, wide);
    }
    return true;
}

// The caller owns the returned block and gives it back with FreeMem. Width, height and frames are
// set once the file is open, so they may be filled even when null is returned.
u8* qmtLoadFlicBuffer(const char* path, i32* width, i32* height, i32* frames, i32 log)
{
    FlicType flic;
    InitFlic(&flic);
    if (!OpenFlic(&flic, path)) {
        if (log)
            vbkPrintf("LoadFlicBuffer: Could not open '%s'\n", path);
        return nullptr;
    }
    *width = flic.width;
    *height = flic.height;
    *frames = flic.frames;
    u8* frame = (u8*)AllocMem((u32)flic.frameSize, "qmtLoadFlicBuffer", "qmtflic", __LINE__);
    if (!frame) {
        CloseFlic(&flic);
        vbkPrintf("qmtLoadFlicBuffer: Out of memory\n");
        return nullptr;
    }
    // A first frame that changes only part of the picture starts from black.
    std::memset(frame, 0, (std::size_t)flic.frameSize);
    bool wide = screenBpp == 16;
    // Computed in 64 bits and checked against the limit before the cut to 32: 100 frames of 64000
    // pixels need 12800000 bytes on a 16-bit display.
    u64 bytes = (u64)flic.frameSize * (u64)flic.frames * (wide ? 2 : 1);
    char description[300];
    std::snprintf(description, sizeof(description), "qmtLoadFlicBuffer '%s'\n", BaseName(path));
    u8* block = bytes <= 0x7FFFFFFF ? (u8*)AllocMem((u32)bytes, description, "qmtflic", __LINE__) : nullptr;
    if (!block) {
        FreeMem(frame);
        CloseFlic(&flic);
        vbkPrintf("qmtLoadFlicBuffer: Out of memory (%lld bytes)\n", (long long)bytes);
        return nullptr;
    }
    bool decoded = DecodeAllFrames(&flic, frame, block, wide);
    FreeMem(frame);
    CloseFlic(&flic);
    if (!decoded) {
        FreeMem(block);
        if (log)
            vbkPrintf("qmtLoadFlicBuffer: Damaged animation '%s'\n", path);
        return nullptr;
    }
    return block;
}
