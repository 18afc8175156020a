/*
 * Plays a sample too long to load at once by keeping three seconds of it in a sound buffer that
 * loops. StartStreamingSample prepares the buffer, file and event and starts playback; after that
 * the owner must call PollStreamingSample regularly, which waits for a position event and
 * overwrites the half not being played. FillLooping and FillOnce supply the bytes, depending on
 * the loop field. The atomic buffer pointer tells other threads whether the stream is live, and
 * StopStreamingSample frees the rest even after the sound has ended.
 */
#include "platform/streamsample.h"

#include "host/event.h"
#include "platform/debug.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbksound.h"

#include <algorithm>
#include <cstring>

// Position notification is needed for the two refill events; without it the buffer would offer no
// notify interface.
enum : u32 { STREAM_BUFFER_FLAGS = HSBCAPS_GETCURRENTPOSITION2 | HSBCAPS_CTRLPOSITIONNOTIFY | HSBCAPS_CTRLVOLUME };
enum : u32 { STREAM_SECONDS = 3 };

// Records the result in vbkResult and passes it on, so a call can be stored and tested within one
// if.
static u32 Keep(u32 result)
{
    vbkResult = result;
    return result;
}

// Both fill paths work on memory that was silenced first, so a short read leaves silence behind
// it.
static void ReadData(StreamingSampleType* stream, u8* out, u32 bytes)
{
    if (bytes)
        std::fread(out, 1, bytes, stream->file);
}

// Fills bytes from the stream's position, going back to the sample's start
// each time it runs out, so a looped sample repeats without a gap.
static void FillLooping(StreamingSampleType* stream, u8* out, u32 bytes)
{
    while (bytes > 0) {
        // The size must not be 0, or this loop would never end; StartStreamingSample turns looping
        // off for an empty sample.
        if (stream->remaining <= 0) {
            std::fseek(stream->file, (long)stream->entry->offset, SEEK_SET);
            stream->remaining = (i32)stream->entry->size;
        }
        // With 100 bytes wanted and 30 left, this takes 30, rewinds on the next pass and takes 70.
        u32 take = std::min(bytes, (u32)stream->remaining);
        ReadData(stream, out, take);
        out += take;
        bytes -= take;
        stream->remaining -= (i32)take;
    }
}

// Fills bytes with what is left of the sample, then silence, counting the
// halves filled since the data ran out.
static void FillOnce(StreamingSampleType* stream, u8* out, u32 bytes)
{
    // Data that fits the half exactly goes the other way and already counts as ended: 1000 left
    // for 1000 bytes reads them all and sets endCount to 1.
    if (stream->remaining > (i32)bytes) {
        ReadData(stream, out, bytes);
        stream->remaining -= (i32)bytes;
        return;
    }
    if (stream->remaining > 0)
        ReadData(stream, out, (u32)stream->remaining);
    stream->remaining = 0;
    stream->endCount++;
}

// 8-bit PCM is unsigned with its middle at 0x80, so zeros there would be a full negative level;
// 16-bit PCM is signed and rests at 0.
static void Silence(StreamingSampleType* stream, void* out, u32 bytes)
{
    std::memset(out, stream->entry->format.bitsPerSample == 8 ? 0x80 : 0, bytes);
}

// The buffer is passed in because a start that fails has not yet stored it in the stream. It is
// stopped before the event it signals is closed.
static void ReleaseStream(StreamingSampleType* stream, HostSoundBufferType* buffer)
{
    if (buffer) {
        HostSoundBufferStop(buffer);
        HostSoundBufferRelease(buffer);
    }
    HostSoundNotifyRelease(stream->notify);
    stream->notify = nullptr;
    if (stream->file)
        std::fclose(stream->file);
    stream->file = nullptr;
    if (stream->event)
        HostCloseEvent(stream->event);
    stream->event = nullptr;
}

// The buffer with its first half filled and its notifications set, or null
// after a log line with nothing left held.
static HostSoundBufferType* PrepareBuffer(SfxIndexEntryType* entry, StreamingSampleType* stream)
{
    u32 rate = entry->format.samplesPerSec, align = entry->format.blockAlign;
    // At 22050 Hz with 2-byte blocks the size is 132300 bytes and each half 66150.
    u32 size = rate * STREAM_SECONDS * align, half = size / 2;
    void* memory = nullptr;
    HostSoundBufferType* buffer = vbkCreateLockedBuffer(STREAM_BUFFER_FLAGS, size, &entry->format, &memory, DebugPrintf,
                                                        "StartStreamingSample", entry->name);
    if (!buffer)
        return nullptr;
    stream->file = OpenSampleLibrary(entry->library);
    if (!stream->file) {
        HostSoundBufferUnlock(buffer, memory, size, nullptr, 0);
        HostSoundBufferRelease(buffer);
        DebugPrintf("StartStreamingSample: Could not open library '%s'\n", entry->library);
        return nullptr;
    }
    std::fseek(stream->file, (long)entry->offset, SEEK_SET);
    Silence(stream, memory, size);
    stream->remaining = (i32)entry->size;
    if (stream->loop)
        FillLooping(stream, (u8*)memory, half);
    else
        FillOnce(stream, (u8*)memory, half);
    // The first fill may have counted an end already. Starting from 0 gives even a very short
    // sample three refills before it is released.
    stream->endCount = 0;
    HostSoundBufferUnlock(buffer, memory, size, nullptr, 0);
    if (u32 result = Keep(HostSoundBufferGetNotify(buffer, &stream->notify))) {
        ReleaseStream(stream, buffer);
        DebugPrintf("StartStreamingSample: Could not find interface to IDirectSoundNotify '%s'\n",
                    vbkErrorString((i32)result));
        return nullptr;
    }
    stream->event = HostCreateEvent(1, 0);
    // Half a second into each half: with the numbers above, byte 22050 and byte 88200, which is
    // 66150 + 22050. Both raise the same event, and nextHalf tells which half is due.
    HostSoundNotifyPositionType positions[2] = {{(rate / 2) * align, stream->event}, {rate * 2 * align, stream->event}};
    HostSoundNotifySetPositions(stream->notify, 2, positions);
    stream->bufferBytes = size;
    stream->nextHalf = half;
    return buffer;
}

int StartStreamingSample(SfxIndexEntryType* entry, StreamingSampleType* stream, i32 loop)
{
    // Null first, so a thread that polls during the setup returns at once.
    stream->buffer.store(nullptr);
    stream->entry = entry;
    stream->bytesPerSecond = entry->format.samplesPerSec * (entry->format.bitsPerSample == 16 ? 2 : 1);
    stream->notify = nullptr;
    stream->event = nullptr;
    stream->file = nullptr;
    stream->loop = entry->size ? loop : 0;
    HostSoundBufferType* buffer = PrepareBuffer(entry, stream);
    if (!buffer)
        return 0;
    // The buffer loops even for a sample played once, since its two halves are reused until the
    // data runs out.
    if (u32 result = Keep(HostSoundBufferPlay(buffer, HSBPLAY_LOOPING))) {
        DebugPrintf("PlaySoundEffect: Play failure '%s'\n", vbkSoundErrorString(result));
        ReleaseStream(stream, buffer);
        return 0;
    }
    // The release store pairs with the acquire load in PollStreamingSample: a thread that sees the
    // buffer also sees the fields set before it.
    stream->buffer.store(buffer, std::memory_order_release);
    return 1;
}

static void FillHalf(StreamingSampleType* stream, u8* out, u32 half)
{
    // FillOnce writes just the data that is left, so the old sound must be wiped first.
    Silence(stream, out, half);
    if (stream->loop)
        FillLooping(stream, out, half);
    else
        FillOnce(stream, out, half);
}

void PollStreamingSample(StreamingSampleType* stream, i32 wait)
{
    HostSoundBufferType* buffer = stream->buffer.load(std::memory_order_acquire);
    if (!buffer)
        return;
    if (!HostWaitEvent(stream->event, wait < 0 ? HOST_WAIT_FOREVER : (u32)wait))
        return;
    // Reset before the refill, so a notification that arrives during it is kept for the next poll.
    HostResetEvent(stream->event);
    u32 half = stream->bufferBytes / 2;
    void* memory = nullptr;
    u32 locked = 0;
    // The range starts at 0 or at the middle and never crosses the buffer's end, so no second
    // memory part is asked for.
    if (u32 result = Keep(HostSoundBufferLock(buffer, stream->nextHalf, half, &memory, &locked, nullptr, nullptr, 0))) {
        DebugPrintf("PollStreamingSample: Lock failure '%s'\n", vbkSoundErrorString(result));
        return;
    }
    if (locked != half) {
        HostSoundBufferUnlock(buffer, memory, locked, nullptr, 0);
        DebugPrintf("PollStreamingSample: Locked wrong number of bytes\n");
        return;
    }
    FillHalf(stream, (u8*)memory, half);
    HostSoundBufferUnlock(buffer, memory, half, nullptr, 0);
    // The file, event and notify interface stay held until StopStreamingSample.
    if (stream->endCount >= STREAM_END_HALVES) {
        HostSoundBufferStop(buffer);
        HostSoundBufferRelease(buffer);
        stream->buffer.store(nullptr);
    }
    stream->nextHalf = stream->nextHalf ? 0 : half;
}

bool IsStreamingSamplePlaying(StreamingSampleType* stream)
{
    HostSoundBufferType* buffer = stream->buffer.load(std::memory_order_acquire);
    u32 status = 0;
    return buffer && HostSoundBufferGetStatus(buffer, &status) == HSOUND_OK && (status & HSBSTATUS_PLAYING);
}

void StopStreamingSample(StreamingSampleType* stream)
{
    // The exchange takes the buffer away in one step; a stream that has ended yields null and has
    // its other parts released.
    ReleaseStream(stream, stream->buffer.exchange(nullptr));
}
