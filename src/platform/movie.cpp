/*
 * Plays one movie at a time through globals the functions share. SmackerStart opens the movie and
 * makes its surface, the two frame functions decode into that surface and carry it to the back
 * buffer, and SmackerStop releases both. A caller repeats frame, flip and wait, as PlaySmackFile
 * does. The frame functions return 1 to end such a loop, and also when no movie is open, so a
 * failed start cannot leave the loop running.
 */
#include "platform/movie.h"

#include "session/globals.h"
#include "host/clock.h"
#include "host/messages.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/vbk/vbksurface.h"

#include <algorithm>
#include <cstring>

// Serves twice: as the height given to the decoder and as the cap on the lines CopyDoubled writes.
enum : i32 { SMACK_LINES_LIMIT = 480 };

HostSmackType* smack;
HostSurfaceType* smackSurface;
i32 smackWidth, smackHeight2;
i32 smackX, smackY;

void SmackerStart(const char* name, i32 x, i32 y)
{
    HostSmackSoundUseDirectSound(nullptr);
    const char* path = FileOpen(name);
    if (!path) {
        DebugPrintf("SmackerStart: Couldn't find smack file '%s'\n", name);
        return;
    }
    smack = HostSmackOpen(path, HSMACK_TRACKS | HSMACK_YINTERLACE | HSMACK_YDOUBLE, HSMACK_AUTOEXTRA);
    if (!smack) {
        DebugPrintf("SmackerStart: Couldn't open smack file '%s'\n", path);
        return;
    }
    smackWidth = (i32)smack->width;
    // Two surface lines for each movie line: a 320x200 movie gets a 320x400 surface.
    smackHeight2 = (i32)smack->height * 2;
    smackX = x;
    smackY = y;
    if (!MakeVanillaSurface(smackWidth, smackHeight2, &smackSurface, "smacksurf", 0, 0, nullptr, 0)) {
        DebugPrintf("SmackerStart: Couldn't create smack surface %dx%d\n", smackWidth, smackHeight2);
        // The movie stays open without a surface. The frame functions then decode unseen, and
        // SmackerStop is still needed to close it.
        smackSurface = nullptr;
        return;
    }
    vbkFillSurface(smackSurface, 0, -1, 0, 0, 0);
}

static u32 PixelLayoutFlag()
{
    return rgb555 ? HSMACKBUFFER_555 : HSMACKBUFFER_565;
}

// Moves on; whether the frame just shown was the last.
static int AdvanceFrame()
{
    HostSmackNextFrame(smack);
    // Tested after the step: with 10 frames the answer turns to 1 once frameNum reaches 9.
    return smack->frameNum + 1 >= smack->frames;
}

// Decodes the frame into the locked surface, its lines lineStep surface
// lines apart. Without a surface to lock the frame is decoded unseen.
static bool DecodeIntoSurface(HostSurfaceDescType* desc, i32 lineStep)
{
    *desc = {};
    desc->size = SURFACE_DESC_SIZE;
    bool locked = smackSurface && HostLockSurface(smackSurface, nullptr, desc, HDDLOCK_WAIT) == HDD_OK;
    if (locked)
        HostSmackToBuffer(smack, 0, 0, (u32)(desc->pitch * lineStep), SMACK_LINES_LIMIT, desc->surface,
                          PixelLayoutFlag());
    else
        HostSmackToBuffer(smack, 0, 0, 0, 0, nullptr, PixelLayoutFlag());
    // Comes after HostSmackToBuffer, which sets where this call puts the pixels.
    HostSmackDoFrame(smack);
    return locked;
}

int SmackerDoFrame()
{
    if (!smack)
        return 1;
    HostSurfaceDescType desc;
    if (DecodeIntoSurface(&desc, 2)) {
        // Unlocked before the blit reads from it; the null rectangles then take the whole of both
        // surfaces.
        HostUnlockSurface(smackSurface);
        HostBlt(backBuffer, nullptr, smackSurface, nullptr, HDDBLT_WAIT, nullptr);
    }
    return AdvanceFrame();
}

// Copies the surface's first lines to the back buffer at (smackX, smackY),
// a black line after each, within the back buffer.
static void CopyDoubled(const HostSurfaceDescType& source, const HostSurfaceDescType& dest)
{
    // With smackX -10 and a 320 pixel movie, left is 0 and right 310, and the copy starts at
    // source column 10.
    i32 left = std::max(smackX, 0), right = std::min(smackX + smackWidth, (i32)dest.width);
    if (right <= left)
        return;
    size_t bytes = (size_t)(right - left) * 2;
    i32 lines = std::min(smackHeight2, (i32)SMACK_LINES_LIMIT);
    for (i32 line = 0; line < lines; line++) {
        i32 y = smackY + line;
        if (y < 0 || y >= (i32)dest.height)
            continue;
        u8* to = (u8*)dest.surface + (size_t)y * dest.pitch + (size_t)left * 2;
        if (line & 1)
            std::memset(to, 0, bytes);
        else
            std::memcpy(to, (const u8*)source.surface + (size_t)(line / 2) * source.pitch + (size_t)(left - smackX) * 2,
                        bytes);
    }
}

int SmackerDoFrameDoubled()
{
    if (!smack)
        return 1;
    HostSurfaceDescType source, dest = {};
    dest.size = SURFACE_DESC_SIZE;
    if (DecodeIntoSurface(&source, 1)) {
        if (backBuffer && HostLockSurface(backBuffer, nullptr, &dest, HDDLOCK_WAIT) == HDD_OK) {
            CopyDoubled(source, dest);
            HostUnlockSurface(backBuffer);
        }
        // The source stays locked until the copy has read it, and is released even when the back
        // buffer could not be locked.
        HostUnlockSurface(smackSurface);
    }
    return AdvanceFrame();
}

void SmackerWait()
{
    if (!smack)
        return;
    while (HostSmackWait(smack))
        HostSleep(1);
}

void SmackerStop()
{
    if (!smack)
        return;
    HostSmackClose(smack);
    smack = nullptr;
    releaseSurface(smackSurface);
    smackSurface = nullptr;
}

static bool SkipHeld()
{
    // A negative state has the top bit set, which means the key is down at this moment.
    return HostGetAsyncKeyState(VKEY_LBUTTON) < 0 || HostGetAsyncKeyState(VKEY_ESCAPE) < 0;
}

void PlaySmackFile(const char* name)
{
    if (!playMovies)
        return;
    SmackerStart(name, 0, 0);
    if (!smack)
        return;
    if (!smackSurface) {
        // SmackerStart left the movie open here, so it has to be closed before leaving.
        SmackerStop();
        return;
    }
    DebugPrintf("Playing smack file '%s' %dx%d\n", name, smackWidth, smackHeight2);
    for (;;) {
        int last = SmackerDoFrame();
        HostFlip(frontBuffer, HDDFLIP_WAIT);
        if (last || SkipHeld())
            break;
        SmackerWait();
    }
    SmackerStop();
    // Holds the caller back until the Escape press that ended the movie is over; the mouse button
    // is not waited for.
    while (HostGetAsyncKeyState(VKEY_ESCAPE) < 0)
        HostSleep(KEY_RELEASE_POLL_MS);
}
