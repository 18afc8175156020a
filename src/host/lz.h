// LZ-compressed files, as the Windows LZ expansion service reads them.
//
// A compressed file starts with the 14-byte header "SZDD" 0x88 0xF0 0x27
// 0x33, the method 'A', the missing last letter of the name and the
// expanded size (u32, little-endian); then comes the stream. The stream is
// made of groups: a flag byte read from its lowest bit up, 1 a literal
// byte, 0 a reference of two bytes b1 b2 that copies (b2 & 15) + 3 bytes,
// one at a time, from the ring position b1 | (b2 & 0xF0) << 4. The 4096-byte
// ring starts filled with spaces and its write position at 4080. A file
// without the header is read as it stands.
#pragma once

#include "platform/types.h"

enum : int { LZ_HANDLE_COUNT = 16, LZ_PATH_SIZE = 128 };
enum : u32 {
    SZDD_HEADER_SIZE = 14,
    SZDD_RING_SIZE = 4096,
    SZDD_RING_START = 4080,
    SZDD_MIN_LENGTH = 3,
    SZDD_MAX_LENGTH = 18
};
enum : i32 { LZERROR_BADINHANDLE = -1, LZERROR_READ = -3, LZERROR_UNKNOWNALG = -8 };
enum : u16 { LZ_OF_READ = 0 };

extern const u8 szddMagic[8];

// What the open call reports back: the caller sets size; the path of the
// file opened, or the error code (2, file not found) when it fails.
struct HostOpenFileType {
    u8 size;
    u16 errorCode;
    char pathName[LZ_PATH_SIZE];
};

// Opens a game name through the file layer for reading; a handle of 0 or
// more, or LZERROR_BADINHANDLE. A compressed file whose header is cut
// short or names another method does not open.
i32 HostLZOpenFile(const char* name, HostOpenFileType* info, u16 style);
// The handle itself: an opened file is already prepared for reading.
i32 HostLZInit(i32 handle);
// Up to count expanded bytes; the number read (fewer at the end of the
// data), or a negative LZERROR_ value.
i32 HostLZRead(i32 handle, void* buffer, i32 count);
// The expanded size: the header's for a compressed file, cut to the most
// its packed bytes can make, else the file's.
i32 HostLZGetSize(i32 handle);
void HostLZClose(i32 handle);
