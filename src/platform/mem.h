// The memory pool: one block from the heap, carved from the top down.
//
// A table of records describes the blocks: offset from the top of the pool,
// size (guard word included) and a used flag. Every block ends with the
// guard word. Block sizes are whole multiples of 8 bytes, so every block
// starts 8-aligned and can hold any record of pointers and 64-bit values. Under AddressSanitizer, free space and guard words are
// poisoned, so overruns inside the pool are reported too.
#pragma once

#include "platform/types.h"

enum : int { MEM_RECORD_COUNT = 8192 };
enum : u32 { MEM_ALIGNMENT = 8, MEM_GUARD = 0x07654321, MEM_SOFTWARE_POOL = 0xD00000, MEM_HARDWARE_EXTRA = 0x700000 };

struct MemRecordType {
    u32 offset;
    u32 size;
    u8 used;
};

extern u8* memPoolBase;
extern u32 memPoolSize;
extern MemRecordType memRecords[MEM_RECORD_COUNT];
extern i32 memLastRecord;

int InitMem(u32 poolSize);
void ShutdownMem();

void* AllocMem(u32 size, const char* description, const char* sourceFile, i32 line);
void* AllocMemUntagged(u32 size);
void FreeMem(void* pointer);

void TouchMemPool();
void MakeRegionPresent(u8* start, u32 length);

// Diagnostics that nothing calls in play.
void CheckMemGuards();
void DumpMemBlockList();
void DumpMemStats(int (*print)(const char* format, ...));

// The stop raised by CheckMemGuards for a damaged guard; replaceable for tests.
extern void (*memGuardBreak)(i32 record);
