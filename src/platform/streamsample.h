// Samples streamed from their library through a buffer of three seconds,
// refilled half by half while it plays.
//
// Playback passes a notification half a second into each half; the owner
// polls the stream at least once a second and the poll refills the half
// just played. A stream that is not looped ends two silent halves after its
// data; its buffer is then null.
#pragma once

#include "host/sound.h"
#include "platform/sfxindex.h"
#include "platform/types.h"

#include <atomic>
#include <cstdio>

struct HostEventType;

struct StreamingSampleType {
    SfxIndexEntryType* entry;
    u32 bytesPerSecond;
    // Set last by a start that succeeded, so that another thread polling the
    // stream never sees it half made; null once the stream has ended.
    std::atomic<HostSoundBufferType*> buffer;
    HostEventType* event;
    HostSoundNotifyType* notify;
    u32 bufferBytes;
    u32 nextHalf;
    i32 remaining;
    i32 endCount;
    i32 loop;
    std::FILE* file;
};

enum : i32 { STREAM_WAIT_FOREVER = -1, STREAM_END_HALVES = 3 };

// 1 when the stream plays; 0 after a log line, with no buffer.
int StartStreamingSample(SfxIndexEntryType* entry, StreamingSampleType* stream, i32 loop);
// Refills one half when its notification comes within the wait (ms, or
// STREAM_WAIT_FOREVER); returns at once for a stream without a buffer.
void PollStreamingSample(StreamingSampleType* stream, i32 wait);
bool IsStreamingSamplePlaying(StreamingSampleType* stream);
// Releases what the stream holds; also for a stream that has ended.
void StopStreamingSample(StreamingSampleType* stream);
