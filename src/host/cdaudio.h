// The CD drive and the mixer's CD line.
//
// The disc's audio tracks are files ripped from it in the root's "cdaudio"
// folder, named by their track number in the common ways ("track02.ogg",
// "track2.flac", "Track 02.wav", "02.mp3"), in any format that FFmpeg
// reads. The drive plays a range of tracks into the sound output through
// the CD line, whose volume is its own (not the wave-out volume), and posts
// HMSG_CDNOTIFY to the window given when the range has played to its end.
// Without track files the drive is not ready: there is no CD audio.
// Error numbers keep the values of the multimedia services.
#pragma once

#include "platform/types.h"

#include <cstddef>

struct HostWindowType;

enum : u32 {
    HCD_OK = 0,
    HCDERR_INVALID_DEVICE_ID = 257,
    HCDERR_HARDWARE = 262,
    HCDERR_DEVICE_OPEN = 265,
    HCDERR_DEVICE_NOT_READY = 276,
    HCDERR_OUTOFRANGE = 282,
};

// wParam of HMSG_CDNOTIFY; lParam is the device.
enum : u32 { HCD_NOTIFY_SUCCESSFUL = 1 };

enum : int { CD_TRACK_LIMIT = 99 };

u32 HostCdOpen(u32* device);
u32 HostCdClose(u32 device);
u32 HostCdGetTrackCount(u32 device, u32* count);
// Plays from the start of track from up to the start of track to (0: to the
// end of the disc); tracks without a file are skipped.
u32 HostCdPlay(u32 device, u32 from, u32 to, HostWindowType* notify);
u32 HostCdStop(u32 device);
void HostCdGetErrorText(u32 error, char* text, std::size_t size);

// The mixer: one device whose compact-disc source line has a volume
// control (0 to 0xFFFF) that sets the CD line's level.
enum : u32 {
    HMIXER_OK = 0,
    HMIXERR_BADDEVICEID = 2,
    HMIXERR_INVALPARAM = 11,
    HMIXERR_INVALLINE = 0x400,
    HMIXERR_INVALCONTROL = 0x401,
};
enum : u32 {
    HMIXER_LINE_DIGITAL = 0x1001,
    HMIXER_LINE_COMPACTDISC = 0x1005,
    HMIXER_LINE_AUXILIARY = 0x1009,
};

struct HostMixerCapsType {
    char name[32];
    u32 destinations;
};

struct HostMixerLineType {
    u32 lineId;
    u32 componentType;
    u32 channels;
    char shortName[16];
    char name[64];
    char productName[32];
};

struct HostMixerControlType {
    u32 controlId;
    char shortName[16];
    char name[64];
    u32 minimum, maximum;
};

u32 HostMixerGetDeviceCount();
u32 HostMixerGetCaps(u32 mixer, HostMixerCapsType* caps);
u32 HostMixerGetSourceLine(u32 mixer, u32 componentType, HostMixerLineType* line);
u32 HostMixerGetVolumeControl(u32 mixer, u32 lineId, HostMixerControlType* control);
u32 HostMixerGetControlValue(u32 mixer, u32 controlId, u32* value);
u32 HostMixerSetControlValue(u32 mixer, u32 controlId, u32 value);
