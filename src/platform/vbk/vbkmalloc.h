// The vbk library's tracked allocator: every block from the runtime heap
// carries a header (description, source file and line, start guard, size)
// in front and an end guard behind, and sits in one circular list through a
// dummy head, so that the blocks can be listed, counted and checked.
#pragma once

#include "platform/types.h"

#include <mutex>

enum : u32 { VBK_START_GUARD = 0x12345678, VBK_END_GUARD = 0x2574A39F };
enum : int { VBK_DESCRIPTION_SIZE = 32, VBK_FILE_SIZE = 80 };

struct VbkMallocHeaderType {
    char description[VBK_DESCRIPTION_SIZE];
    char file[VBK_FILE_SIZE];
    u32 line;
    u32 startGuard;
    u32 size;
    VbkMallocHeaderType* next;
    VbkMallocHeaderType* prev;
};

extern VbkMallocHeaderType* vbkMallocList;
extern u32 vbkMallocTotal;
extern std::mutex* vbkMallocMutex;
extern u32 vbkMallocTrace;

void vbkInitMallocMutex();
void vbkCloseMallocMutex();
void vbkSetMallocTrace(u32 flag);

// Longer descriptions and file names are cut to their fields.
void* vbkMalloc(u32 size, const char* description, const char* file, i32 line);
void* vbkMallocUntagged(u32 size);
// A block that is not a tracked one is freed as a plain runtime block.
void vbkFree(void* block, const char* file, i32 line);
void vbkFreeUnchecked(void* block);

void vbkListMallocs(int (*print)(const char* format, ...));
u32 vbkGetMallocTotal();
void vbkTouchMallocs();
// 1 when every tracked block's guards are whole, else 0.
int vbkTestMallocs();

// The stop raised for a damaged block in vbkTestMallocs; replaceable for tests.
extern void (*vbkMallocBreak)(const VbkMallocHeaderType* header);
