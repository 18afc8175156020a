/*
 * Opens the program's sound device, turns WAV files into sound buffers and controls their
 * playback. vbkInitSound has to succeed first, because vbkCreateLockedBuffer makes its buffers on
 * the shared directSound device. A load reads the file into a heap block, has ParseWavImage find
 * the format and data in it, copies the data into a locked buffer, then unlocks the buffer and
 * frees the block. Results passed through Keep stay in vbkResult, and failures are logged with a
 * text from the error table.
 */
#include "platform/vbk/vbksound.h"

#include "platform/datafile.h"
#include "platform/vbk/vbkdebug.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkwave.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Null until vbkInitSound creates the device, and null again after a failed init or
// vbkShutdownSound.
HostSoundType* directSound;

struct SoundErrorTextType {
    u32 result;
    const char* text;
};

static const SoundErrorTextType soundErrorTexts[] = {
    {HSOUND_OK, "The request completed successfully"},
    {HSERR_ALLOCATED, "The request failed because resources, such as a priority level, were already in use by another "
                      "caller"},
    {HSERR_ALREADYINITIALIZED, "The object is already initialized"},
    {HSERR_BADFORMAT, "The specified wave format is not supported"},
    {HSERR_BUFFERLOST, "The buffer memory has been lost and must be restored"},
    {HSERR_CONTROLUNAVAIL, "The control (volume, pan, and so forth) requested by the caller is not available"},
    {HSERR_GENERIC, "An undetermined error occurred inside the DirectSound subsystem"},
    {HSERR_INVALIDCALL, "This function is not valid for the current state of this object"},
    {HSERR_INVALIDPARAM, "An invalid parameter was passed to the returning function"},
    {HSERR_NOAGGREGATION, "The object does not support aggregation"},
    {HSERR_NODRIVER, "No sound driver is available for use"},
    {HSERR_OTHERAPPHASPRIO, "This value is obsolete and is not used"},
    {HSERR_OUTOFMEMORY, "The DirectSound subsystem could not allocate sufficient memory to complete the caller's "
                        "request"},
    {HSERR_PRIOLEVELNEEDED, "The caller does not have the priority level required for the function to succeed"},
    {HSERR_UNINITIALIZED, "The IDirectSound::Initialize method has not been called or has not been called "
                          "successfully before other methods were called"},
    {HSERR_UNSUPPORTED, "The function called is not supported at this time"},
};

// Searches the table from the top. The returned text is a string literal, so callers never free
// it, and an unlisted code still gives a printable string.
const char* vbkSoundErrorString(u32 result)
{
    for (const SoundErrorTextType& entry : soundErrorTexts)
        if (entry.result == result)
            return entry.text;
    return "Undefined error";
}

// Keeps the result of a sound call for the library's callers.
static u32 Keep(u32 result)
{
    // Success is stored too, so a later good call replaces an earlier failure code. Returning the
    // value lets callers test it inside their if.
    vbkResult = result;
    return result;
}

int vbkInitSound(HostWindowType* window)
{
    directSound = nullptr;
    // Any nonzero result counts as failure, here and in the other tests of this form.
    if (u32 result = Keep(HostSoundCreate(&directSound))) {
        vbkPrintf("vbkInitSound: DirectSoundCreate failure '%s'\n", vbkSoundErrorString(result));
        return 0;
    }
    if (u32 result = Keep(HostSoundSetCooperativeLevel(directSound, window, HSSCL_EXCLUSIVE))) {
        vbkPrintf("vbkInitSound: SetCooperativeLevel failure '%s'\n", vbkSoundErrorString(result));
        // The device already exists at this point, so it is released and directSound goes back to
        // null. The shutdown does not go through Keep.
        vbkShutdownSound();
        return 0;
    }
    return 1;
}

void vbkShutdownSound()
{
    HostSoundRelease(directSound);
    directSound = nullptr;
}

// On success the buffer comes back still locked, with *memory pointing at its bytes. On failure
// nothing is left to release, and *memory must not be used even if the lock had set it.
HostSoundBufferType* vbkCreateLockedBuffer(u32 flags, u32 bytes, const HostWaveFormatType* format, void** memory,
                                           VbkLogType log, const char* caller, const char* sampleName)
{
    HostSoundBufferDescType desc = {HSOUND_BUFFERDESC_SIZE, flags, bytes, 0, format};
    HostSoundBufferType* buffer = nullptr;
    if (u32 result = Keep(HostSoundCreateBuffer(directSound, &desc, &buffer))) {
        log("%s: CreateSoundBuffer failure '%s'\n", caller, vbkSoundErrorString(result));
        return nullptr;
    }
    u32 locked = 0;
    // The lock starts at offset 0 and so cannot wrap round the end, which is why no second region
    // is asked for.
    if (u32 result = Keep(
            HostSoundBufferLock(buffer, 0, bytes, memory, &locked, nullptr, nullptr, HSBLOCK_ENTIREBUFFER))) {
        HostSoundBufferRelease(buffer);
        log("%s: Lock failure '%s'\n", caller, vbkSoundErrorString(result));
        return nullptr;
    }
    // A short lock is treated as a failure although the lock call succeeded, so vbkResult holds
    // success here and only the null return tells the caller.
    if (locked < bytes) {
        // Unlocks the size that was really locked, not the size requested.
        HostSoundBufferUnlock(buffer, *memory, locked, nullptr, 0);
        HostSoundBufferRelease(buffer);
        if (sampleName)
            log("%s: Could only lock %d of %d bytes on '%s'\n", caller, (int)locked, (int)bytes, sampleName);
        else
            log("%s: Could only lock %d of %d bytes\n", caller, (int)locked, (int)bytes);
        return nullptr;
    }
    return buffer;
}

// The whole file in a heap block; null after its log line.
static u8* ReadWholeFile(const char* path, u32* size)
{
    std::FILE* file = FileFOpen(path, "rb");
    if (!file) {
        vbkPrintf("vbkLoadSample: Could not open file '%s'\n", path);
        return nullptr;
    }
    std::fseek(file, 0, SEEK_END);
    long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // An empty file, or a failed ftell giving -1, skips malloc and is refused through the same
    // path as a failed allocation.
    u8* image = length > 0 ? (u8*)std::malloc((std::size_t)length) : nullptr;
    if (!image) {
        vbkPrintf("vbkLoadSample: Could not alloc buffer (%d bytes)\n", (int)length);
        std::fclose(file);
        return nullptr;
    }
    *size = (u32)std::fread(image, 1, (std::size_t)length, file);
    std::fclose(file);
    return image;
}

int vbkLoadSample(const char* path, VbkSampleType* sample)
{
    // Cleared first so that every failing path leaves a null buffer. A buffer the sample already
    // held is not released here, so free it before loading again.
    sample->buffer = nullptr;
    u32 size = 0;
    u8* image = ReadWholeFile(path, &size);
    if (!image)
        return 0;
    WavImageType wav;
    void* memory = nullptr;
    // Stays null when parsing, creation or locking fails, so one test below covers all three.
    HostSoundBufferType* buffer = nullptr;
    if (ParseWavImage(image, size, &wav, "vbkLoadSample"))
        buffer = vbkCreateLockedBuffer(VBK_SAMPLE_BUFFER_FLAGS, wav.dataBytes, &wav.format, &memory, vbkPrintf,
                                       "vbkLoadSample", nullptr);
    if (buffer) {
        // wav.data points into the file image, so the copy must come before the free.
        std::memcpy(memory, wav.data, wav.dataBytes);
        HostSoundBufferUnlock(buffer, memory, wav.dataBytes, nullptr, 0);
        sample->buffer = buffer;
    }
    std::free(image);
    return buffer != nullptr;
}

void vbkFreeSample(VbkSampleType* sample)
{
    HostSoundBufferRelease(sample->buffer);
    sample->buffer = nullptr;
}

void PlaySample(VbkSampleType* sample, int loop)
{
    // Any nonzero loop value repeats the sample. A failure is only logged, and callers can find
    // its code in vbkResult.
    if (u32 result = Keep(HostSoundBufferPlay(sample->buffer, loop ? (u32)HSBPLAY_LOOPING : 0u)))
        vbkPrintf("PlaySample: Play failure '%s'\n", vbkSoundErrorString(result));
}

void StopSample(VbkSampleType* sample)
{
    if (u32 result = Keep(HostSoundBufferStop(sample->buffer)))
        vbkPrintf("StopSample: Stop failure '%s'\n", vbkSoundErrorString(result));
}

void SetSampleFrequency(VbkSampleType* sample, u32 hertz)
{
    if (u32 result = Keep(HostSoundBufferSetFrequency(sample->buffer, hertz)))
        vbkPrintf("SetSampleFrequency: SetFrequency failure '%s'\n", vbkSoundErrorString(result));
}

void SetSampleVolume(VbkSampleType* sample, i32 attenuation)
{
    if (u32 result = Keep(HostSoundBufferSetVolume(sample->buffer, attenuation)))
        vbkPrintf("SetSampleVolume: SetVolume failure '%s'\n", vbkSoundErrorString(result));
}
