// Small utilities: the CRC-32 of the program file, sorted directory
// listings, colour conversions and the CPU speed.
#pragma once

#include "platform/types.h"

enum : u32 { CRC_POLYNOMIAL = 0x04C11DB7, CRC_BLOCK_SIZE = 2048 };

struct FileListType {
    char name[260];
    FileListType* next;
};

extern u32 crcTable[256];
extern u32 exeCrc;

// CRC-32 with the polynomial taken most significant bit first, no
// reflection, starting from the value given and with no final XOR.
void InitCrcTable();
u32 UpdateCrc(u32 crc, const u8* bytes, i32 length);
// The CRC of the running program's file into exeCrc (0 when unreadable).
void CalcExeCrc();

// The entries matching the pattern (folders included), sorted by name
// without regard to case; null when nothing matches.
FileListType* GetFileList(const char* pattern);
void FreeFileList(FileListType* first);

// Every component on the scale 0 to 255; the hue byte covers the full circle.
void RGBToHSV(u8 r, u8 g, u8 b, u8* h, u8* s, u8* v);
void HSVToRGB(u8 h, u8 s, u8 v, u8* r, u8* g, u8* b);

// Tints a palette of 256 colours and builds the shade table from it; the
// scales are in sixteenths (16 leaves a component as it is).
void AdjustPaletteHSV(const u8* palette, i32 hueScale, i32 saturationScale, i32 valueScale, u16* shadeTable, u8 red,
                      u8 green, u8 blue);

// The speed is not measured: always 0.
i32 GetCPUSpeed();
