// The movie library: the Smacker calls over FFmpeg.
//
// A movie file is read by its content, whatever its extension: Smacker
// files and anything else FFmpeg decodes. One call decodes the current
// frame into the caller's memory in the 16-bit layout asked for, at a
// place and with a pitch of the caller's; the sound track plays through a
// host sound buffer. Frame numbers count from 0; the handle's frameNum is
// the frame last decoded.
#pragma once

#include "platform/types.h"

struct HostSoundType;
struct HostMovieType;

struct HostSmackType {
    u32 width, height;
    u32 frames;
    u32 frameNum;
    HostMovieType* movie;
};

// Open flags: the seven sound tracks (any of them plays the movie's sound)
// and the two line-scaling bits, which this library leaves unscaled.
enum : u32 {
    HSMACK_TRACKS = 0xFE000,
    HSMACK_YINTERLACE = 0x100000,
    HSMACK_YDOUBLE = 0x200000,
    HSMACK_AUTOEXTRA = 0xFFFFFFFF,
};
// Pixel layouts of the destination.
enum : u32 { HSMACKBUFFER_555 = 0x80000000, HSMACKBUFFER_565 = 0xC0000000 };

// The sound device for movie sound; null makes each movie open its own.
void HostSmackSoundUseDirectSound(HostSoundType* sound);
// A game name resolved through the file layer; null when it cannot be read
// as a movie.
HostSmackType* HostSmackOpen(const char* name, u32 flags, u32 extraBuffer);
// Where the next frames go: the picture's top left at (left, top) of a
// memory of destHeight lines, pitch bytes apart; nothing is written past
// either.
void HostSmackToBuffer(HostSmackType* smack, u32 left, u32 top, u32 pitch, u32 destHeight, void* dest, u32 flags);
// Decodes the current frame (once, however often it is called) and
// writes it; 0.
u32 HostSmackDoFrame(HostSmackType* smack);
// Moves to the next frame; after the last, back to the first.
void HostSmackNextFrame(HostSmackType* smack);
// Non-zero while it is too early for the current frame, at the movie's rate.
u32 HostSmackWait(HostSmackType* smack);
void HostSmackClose(HostSmackType* smack);
