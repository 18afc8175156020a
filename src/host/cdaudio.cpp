/*
 * Plays numbered audio files as the tracks of a CD and offers one mixer volume for them.
 * HostCdOpen looks for the files, opens the sound output and registers MixCdLine, which then pulls
 * samples from the current decoder block by block. HostCdPlay sets a range and opens its first
 * track; the mixing callback moves on to the later tracks and posts the notice at the end. The
 * drive's state is shared under cdMutex, while the volume is an atomic that needs no lock. The
 * play, stop, count and close calls are refused until an open has succeeded.
 */
#include "host/cdaudio.h"

#include "host/files.h"
#include "host/mediadecode.h"
#include "host/messages.h"
#include "host/sound.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

enum : u32 { CD_DEVICE = 1, CD_LINE = 1, CD_VOLUME_CONTROL = 1 };

// One track being decoded into interleaved stereo floats at the mix rate.
struct TrackDecoderType {
    MediaDecoderType* decoder = nullptr;
    SwrContext* resampler = nullptr;
    std::vector<float> samples;
    // Index of the first unread float in samples, not a frame number; it equals samples.size()
    // when everything has been mixed.
    std::size_t next = 0;
};

// Guards the drive; the mixer takes it for each block it mixes.
static std::mutex cdMutex;
static int cdOpen;
// Indexed by track number, so entry 0 stays unused; an empty string means that the number has no
// file.
static std::string trackFiles[CD_TRACK_LIMIT + 1];
// The highest track number found, not the number of files: files for tracks 2 and 5 alone give 5.
static u32 trackCount;
static TrackDecoderType* decoder;
// endTrack is exclusive: the range ends before it.
static u32 playingTrack, endTrack;
static HostWindowType* notifyWindow;
static std::atomic<u32> cdLineVolume{0xFFFF};

static void CloseTrack(TrackDecoderType* track)
{
    if (!track)
        return;
    swr_free(&track->resampler);
    CloseMediaDecoder(track->decoder);
    delete track;
}

static TrackDecoderType* OpenTrack(const std::string& path)
{
    TrackDecoderType* track = new TrackDecoderType;
    track->decoder = OpenMediaDecoder(path.c_str(), AVMEDIA_TYPE_AUDIO);
    if (track->decoder)
        track->resampler = OpenStereoResampler(track->decoder->codec, AV_SAMPLE_FMT_FLT, HSOUND_MIX_RATE);
    // The resampler also stays null when the decoder failed to open, so this one test covers both
    // failures.
    if (!track->resampler) {
        CloseTrack(track);
        return nullptr;
    }
    return track;
}

// Converts a decoded frame, or with none what the resampler still holds.
static void Resample(TrackDecoderType* track, const AVFrame* frame)
{
    // Drops the samples already mixed, so the buffer does not grow with the length of the track.
    track->samples.erase(track->samples.begin(), track->samples.begin() + (std::ptrdiff_t)track->next);
    track->next = 0;
    AppendResampled(track->resampler, frame, track->samples);
}

// Decodes until there are more samples; false at the end of the track.
static bool DecodeMore(TrackDecoderType* track)
{
    // A frame may yield no samples yet and still count as success; MixCdLine then finds the buffer
    // empty and asks again.
    if (DecodeMediaFrame(track->decoder)) {
        Resample(track, track->decoder->frame);
        return true;
    }
    Resample(track, nullptr);
    return track->next < track->samples.size();
}

// Can be repeated, since CloseTrack accepts null. It leaves playingTrack alone, which MixCdLine
// relies on to find the next track. The caller holds cdMutex.
static void StopPlaying()
{
    CloseTrack(decoder);
    decoder = nullptr;
}

// Opens the first track from first on that has a file, before endTrack.
static bool StartTrackFrom(u32 first)
{
    // The caller must have closed the previous decoder, because the pointer is overwritten here.
    for (u32 track = first; track < endTrack; track++) {
        if (trackFiles[track].empty())
            continue;
        decoder = OpenTrack(trackFiles[track]);
        playingTrack = track;
        return decoder != nullptr;
    }
    return false;
}

// Mixes the playing tracks into the sound output (the CD line).
static void MixCdLine(float* stereo, u32 frames)
{
    std::lock_guard<std::mutex> hold(cdMutex);
    // Read once, so a volume change takes effect with the next block. 0xFFFF gives a gain of 1,
    // and 0x8000 about 0.5.
    float gain = (float)cdLineVolume / 65535.0f;
    // Counts floats, two for each frame: 512 frames want 1024.
    std::size_t wanted = (std::size_t)frames * 2, done = 0;
    while (decoder && done < wanted) {
        if (decoder->next == decoder->samples.size() && !DecodeMore(decoder)) {
            StopPlaying();
            if (!StartTrackFrom(playingTrack + 1)) {
                StopPlaying();
                if (notifyWindow)
                    HostPostMessage(notifyWindow, HMSG_CDNOTIFY, HCD_NOTIFY_SUCCESSFUL, CD_DEVICE);
            }
            // Back to the loop's test: a newly opened track fills the rest of this same block, and
            // with no decoder left the remainder stays as it was.
            continue;
        }
        // Takes what both sides allow. With 1024 floats wanted and 300 buffered, this pass mixes
        // 300 and the next ones decode for the other 724.
        std::size_t count = std::min(wanted - done, decoder->samples.size() - decoder->next);
        // Adds to the block instead of overwriting it, so sound already mixed there is kept.
        for (std::size_t i = 0; i < count; i++)
            stereo[done + i] += decoder->samples[decoder->next + i] * gain;
        decoder->next += count;
        done += count;
    }
}

// The track number of a file name: an optional "track", separators, digits
// and an extension; 0 when the name is not one of a track.
static u32 TrackNumberOf(const std::string& fileName)
{
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return 0;
    std::string stem = fileName.substr(0, dot);
    for (char& c : stem)
        c = (char)std::tolower((unsigned char)c);
    // Searching backwards from position 0 tests for a prefix only. "Track 02.wav" becomes "track
    // 02", at starts at 5, the space moves it to 6, and "02" gives 2.
    std::size_t at = stem.rfind("track", 0) == 0 ? 5 : 0;
    while (at < stem.size() && (stem[at] == ' ' || stem[at] == '_' || stem[at] == '-' || stem[at] == '.'))
        at++;
    // At most two digits keeps the number within 99, the last index of trackFiles.
    if (at == stem.size() || stem.size() - at > 2)
        return 0;
    u32 number = 0;
    for (; at < stem.size(); at++) {
        if (!std::isdigit((unsigned char)stem[at]))
            return 0;
        number = number * 10 + (u32)(stem[at] - '0');
    }
    return number;
}

// Numbers the track files of one folder; 0 when it holds none.
static u32 ListTrackFolder(const char* name)
{
    char folder[1024];
    if (!HostResolvePath(name, folder, sizeof(folder)))
        return 0;
    std::error_code error;
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error))
            names.push_back(entry.path());
    // Directory order is unspecified, and the first file of a number wins below. Sorting makes
    // that choice repeatable: "02.mp3" comes before "track02.ogg" and is taken for track 2.
    std::sort(names.begin(), names.end());
    for (const std::filesystem::path& path : names) {
        u32 track = TrackNumberOf(path.filename().string());
        if (track == 0 || !trackFiles[track].empty())
            continue;
        trackFiles[track] = path.string();
        trackCount = std::max(trackCount, track);
    }
    return trackCount;
}

// The root's "cdaudio" folder, or else that of the first disc holding one.
static void FindTrackFiles()
{
    trackCount = 0;
    for (std::string& file : trackFiles)
        file.clear();
    if (ListTrackFolder("cdaudio"))
        return;
    char letters[32];
    HostListCdRomDrives(letters);
    for (const char* letter = letters; *letter; letter++) {
        char folder[16];
        std::snprintf(folder, sizeof(folder), "%c:\\cdaudio", *letter);
        if (ListTrackFolder(folder))
            return;
    }
}

static u32 FindDrive()
{
    std::lock_guard<std::mutex> hold(cdMutex);
    // Refusing here keeps the track list from being rebuilt while an open drive may be playing
    // from it.
    if (cdOpen)
        return HCDERR_DEVICE_OPEN;
    FindTrackFiles();
    return trackCount == 0 ? HCDERR_DEVICE_NOT_READY : HCD_OK;
}

u32 HostCdOpen(u32* device)
{
    *device = 0;
    u32 found = FindDrive();
    if (found != HCD_OK)
        return found;
    // Not under the drive's lock: the mixer takes that lock while the output holds its own.
    if (!HostSoundOpenOutput())
        return HCDERR_HARDWARE;
    std::lock_guard<std::mutex> hold(cdMutex);
    cdOpen = 1;
    HostSoundSetLineInput(MixCdLine);
    *device = CD_DEVICE;
    return HCD_OK;
}

static bool IsOpenDevice(u32 device)
{
    // Reads cdOpen, so the caller must hold cdMutex.
    return cdOpen && device == CD_DEVICE;
}

u32 HostCdClose(u32 device)
{
    {
        std::lock_guard<std::mutex> hold(cdMutex);
        if (!IsOpenDevice(device))
            return HCDERR_INVALID_DEVICE_ID;
        StopPlaying();
        cdOpen = 0;
        notifyWindow = nullptr;
    }
    // Called after the block above has released cdMutex, for the same lock order as in HostCdOpen.
    HostSoundSetLineInput(nullptr);
    HostSoundCloseOutput();
    return HCD_OK;
}

u32 HostCdGetTrackCount(u32 device, u32* count)
{
    std::lock_guard<std::mutex> hold(cdMutex);
    if (!IsOpenDevice(device))
        return HCDERR_INVALID_DEVICE_ID;
    *count = trackCount;
    return HCD_OK;
}

u32 HostCdPlay(u32 device, u32 from, u32 to, HostWindowType* notify)
{
    std::lock_guard<std::mutex> hold(cdMutex);
    if (!IsOpenDevice(device))
        return HCDERR_INVALID_DEVICE_ID;
    // With 12 tracks, from may be 1 to 12 and to may be 0 or from + 1 up to 13. A to of 13 means
    // the same as 0: play through track 12.
    if (from < 1 || from > trackCount || (to != 0 && (to <= from || to > trackCount + 1)))
        return HCDERR_OUTOFRANGE;
    if (trackFiles[from].empty())
        return HCDERR_OUTOFRANGE;
    StopPlaying();
    endTrack = to ? to : trackCount + 1;
    notifyWindow = notify;
    if (!StartTrackFrom(from))
        return HCDERR_HARDWARE;
    return HCD_OK;
}

u32 HostCdStop(u32 device)
{
    std::lock_guard<std::mutex> hold(cdMutex);
    if (!IsOpenDevice(device))
        return HCDERR_INVALID_DEVICE_ID;
    // No notice is posted for a stop, since MixCdLine posts only from inside its loop, which needs
    // a decoder.
    StopPlaying();
    return HCD_OK;
}

void HostCdGetErrorText(u32 error, char* text, std::size_t size)
{
    const char* message;
    switch (error) {
    case HCD_OK:
        message = "The command completed successfully.";
        break;
    case HCDERR_INVALID_DEVICE_ID:
        message = "The CD audio device is not open.";
        break;
    case HCDERR_HARDWARE:
        message = "The audio track file could not be played.";
        break;
    case HCDERR_DEVICE_OPEN:
        message = "The CD audio device is already open.";
        break;
    case HCDERR_DEVICE_NOT_READY:
        message = "There are no audio tracks in the cdaudio folder.";
        break;
    case HCDERR_OUTOFRANGE:
        message = "There is no audio track of that number.";
        break;
    default:
        message = "Unknown CD audio error.";
        break;
    }
    CopyString(text, message, size);
}

u32 HostMixerGetDeviceCount()
{
    return 1;
}

u32 HostMixerGetCaps(u32 mixer, HostMixerCapsType* caps)
{
    if (mixer != 0)
        return HMIXERR_BADDEVICEID;
    CopyString(caps->name, "Kestrune mixer", sizeof(caps->name));
    caps->destinations = 1;
    return HMIXER_OK;
}

// The lineId filled in here is what HostMixerGetVolumeControl expects, and the controlId from
// there is what the two value calls expect.
u32 HostMixerGetSourceLine(u32 mixer, u32 componentType, HostMixerLineType* line)
{
    if (mixer != 0)
        return HMIXERR_BADDEVICEID;
    if (componentType != HMIXER_LINE_COMPACTDISC)
        return HMIXERR_INVALLINE;
    line->lineId = CD_LINE;
    line->componentType = componentType;
    line->channels = 2;
    CopyString(line->shortName, "CD", sizeof(line->shortName));
    CopyString(line->name, "CD Audio", sizeof(line->name));
    CopyString(line->productName, "Kestrune mixer", sizeof(line->productName));
    return HMIXER_OK;
}

u32 HostMixerGetVolumeControl(u32 mixer, u32 lineId, HostMixerControlType* control)
{
    if (mixer != 0)
        return HMIXERR_BADDEVICEID;
    if (lineId != CD_LINE)
        return HMIXERR_INVALLINE;
    control->controlId = CD_VOLUME_CONTROL;
    CopyString(control->shortName, "CD Volume", sizeof(control->shortName));
    CopyString(control->name, "CD Audio Volume", sizeof(control->name));
    control->minimum = 0;
    control->maximum = 0xFFFF;
    return HMIXER_OK;
}

u32 HostMixerGetControlValue(u32 mixer, u32 controlId, u32* value)
{
    if (mixer != 0)
        return HMIXERR_BADDEVICEID;
    if (controlId != CD_VOLUME_CONTROL)
        return HMIXERR_INVALCONTROL;
    *value = cdLineVolume;
    return HMIXER_OK;
}

u32 HostMixerSetControlValue(u32 mixer, u32 controlId, u32 value)
{
    if (mixer != 0)
        return HMIXERR_BADDEVICEID;
    if (controlId != CD_VOLUME_CONTROL)
        return HMIXERR_INVALCONTROL;
    // Keeps the gain that MixCdLine derives from the value at 1 or below.
    if (value > 0xFFFF)
        return HMIXERR_INVALPARAM;
    cdLineVolume = value;
    return HMIXER_OK;
}
