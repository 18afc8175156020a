#include "platform/cdaudio.h"

#include "session/globals.h"
#include "host/cdaudio.h"
#include "platform/appwindow.h"
#include "platform/debug.h"

u32 cdDeviceId;
i32 cdTrackCount;
i32 currentCdTrack = -1;
i32 cdMixerDevice;
i32 cdVolumeAvailable;
u32 cdVolumeControlId;
u32 lastCdVolume;
char mciErrorText[MCI_ERROR_TEXT_SIZE];

static u32 cdLineId;
// The track started and not stopped since: the window procedure's replays
// of it, each time it ends, are not new starts.
static i32 startedCdTrack = -1;

struct SourceLineKindType {
    u32 componentType;
    const char* name;
};

// The lines that can carry the music, in the order they are looked for.
static const SourceLineKindType musicLines[] = {
    {HMIXER_LINE_COMPACTDISC, "_COMPACTDISC"},
    {HMIXER_LINE_DIGITAL, "_DIGITAL"},
    {HMIXER_LINE_AUXILIARY, "_AUXILIARY"},
};

const char* MciErrorString(u32 error)
{
    HostCdGetErrorText(error, mciErrorText, sizeof(mciErrorText));
    return mciErrorText;
}

static const char* MixerErrorName(u32 error)
{
    switch (error) {
    case 2:
        return "MMSYSERR_BADDEVICEID";
    case 5:
        return "MMSYSERR_INVALHANDLE";
    case 6:
        return "MMSYSERR_NODRIVER";
    case 10:
        return "MMSYSERR_INVALFLAG";
    case 11:
        return "MMSYSERR_INVALPARAM";
    case 0x401:
        return "MIXERR_INVALCONTROL";
    default:
        return "UNKNOWN";
    }
}

static bool FindMusicLine(u32 mixer)
{
    HostMixerCapsType caps;
    if (HostMixerGetCaps(mixer, &caps) != HMIXER_OK)
        return false;
    DebugPrintf("  Mixer name : '%s'\n", caps.name);
    DebugPrintf("  #Destinations : %d\n", (int)caps.destinations);
    for (const SourceLineKindType& kind : musicLines) {
        HostMixerLineType line;
        if (HostMixerGetSourceLine(mixer, kind.componentType, &line) != HMIXER_OK) {
            DebugPrintf("No %s line found\n", kind.name);
            continue;
        }
        DebugPrintf("    %s\n", kind.name);
        DebugPrintf("    #Channels : %d\n", (int)line.channels);
        DebugPrintf("    Line ID : %d\n", (int)line.lineId);
        DebugPrintf("    Short name : %s\n", line.shortName);
        DebugPrintf("    Name : %s\n", line.name);
        DebugPrintf("    Product name : %s\n", line.productName);
        cdMixerDevice = (i32)mixer;
        cdLineId = line.lineId;
        return true;
    }
    return false;
}

static void FindVolumeControl()
{
    HostMixerControlType control;
    if (HostMixerGetVolumeControl((u32)cdMixerDevice, cdLineId, &control) != HMIXER_OK) {
        DebugPrintf("mixerGetLineControls failed\n");
        return;
    }
    DebugPrintf("      Control name : '%s' / '%s'\n", control.shortName, control.name);
    DebugPrintf("      Control range : %u -> %u\n", control.minimum, control.maximum);
    DebugPrintf("      Control ID : %u\n", control.controlId);
    cdVolumeAvailable = 1;
    cdVolumeControlId = control.controlId;
    DebugPrintf("        Current CD volume = %d\n", (int)GetCDVolume());
}

static u32 OpenDrive()
{
    u32 result = HostCdOpen(&cdDeviceId);
    if (result) {
        DebugPrintf("InitCDaudio: MCI_OPEN '%s'\n", MciErrorString(result));
        return result;
    }
    u32 count = 0;
    result = HostCdGetTrackCount(cdDeviceId, &count);
    if (result) {
        DebugPrintf("InitCDaudio: MCI_STATUS '%s'\n", MciErrorString(result));
        HostCdClose(cdDeviceId);
        return result;
    }
    cdTrackCount = (i32)count;
    DebugPrintf("%d track audio CD located\n", cdTrackCount);
    return 0;
}

u32 InitCDaudio()
{
    u32 mixers = HostMixerGetDeviceCount();
    DebugPrintf("\n");
    DebugPrintf("Found %d mixer devices\n", (int)mixers);
    DebugPrintf("\n");
    cdVolumeAvailable = 0;
    cdVolumeControlId = 0;
    bool found = false;
    for (u32 mixer = 0; mixer < mixers && !found; mixer++)
        found = FindMusicLine(mixer);
    if (found)
        FindVolumeControl();
    lastCdVolume = GetCDVolume();
    return OpenDrive();
}

u32 CloseCDaudio()
{
    startedCdTrack = -1;
    if (cdTrackCount < 1)
        return 0;
    cdTrackCount = 0;
    return HostCdClose(cdDeviceId);
}

u32 PlayCDaudio(i32 track)
{
    if (optionValues[MUSIC_OPTION] == 0) {
        if (track != CD_TRACK_CURRENT)
            currentCdTrack = track;
        return 0;
    }
    if (track == CD_TRACK_CURRENT)
        track = currentCdTrack;
    if (track < 1 || track > cdTrackCount)
        return 0;
    u32 to = track < cdTrackCount ? (u32)track + 1 : 0;
    u32 result = HostCdPlay(cdDeviceId, (u32)track, to, mainWindow);
    if (result) {
        DebugPrintf("PlayCDaudio: MCI_PLAY '%s'\n", MciErrorString(result));
        startedCdTrack = -1;
        return result;
    }
    currentCdTrack = track;
    if (track != startedCdTrack)
        DebugPrintf(">> Started CD track %d\n", track);
    startedCdTrack = track;
    return 0;
}

u32 StopCDaudio()
{
    currentCdTrack = -1;
    return PauseCDaudio();
}

u32 PauseCDaudio()
{
    startedCdTrack = -1;
    if (cdTrackCount < 1)
        return 0;
    return HostCdStop(cdDeviceId);
}

u32 GetCDVolume()
{
    if (!cdVolumeAvailable)
        return 0;
    u32 volume = 0;
    if (u32 error = HostMixerGetControlValue((u32)cdMixerDevice, cdVolumeControlId, &volume)) {
        DebugPrintf("mixerGetControlDetails failed\n");
        DebugPrintf("%s\n", MixerErrorName(error));
        return 0;
    }
    return volume;
}

void SetCDVolume(u32 volume)
{
    if (!cdVolumeAvailable)
        return;
    if (volume == 0 && lastCdVolume != 0)
        PauseCDaudio();
    if (volume != 0 && lastCdVolume == 0)
        PlayCDaudio(currentCdTrack);
    lastCdVolume = volume;
    if (u32 error = HostMixerSetControlValue((u32)cdMixerDevice, cdVolumeControlId, volume)) {
        DebugPrintf("** mixerSetControlDetails failed\n");
        DebugPrintf("%s\n", MixerErrorName(error));
    }
}
