/*
 * Hands out blocks from one pool, filled from its top address downward. memRecords lists blocks
 * and holes in that order: each record starts where the one before it ends, two holes never stand
 * side by side, and the last record is in use, with unrecorded free space below it. Allocation
 * takes the first hole that fits or extends the list; FreeMem merges or drops records to keep
 * these rules. Records move within the table, blocks do not. memMutex guards allocation, freeing,
 * guard checks and dumps, but InitMem and ShutdownMem take no lock.
 */
#include "platform/mem.h"

#include "platform/debug.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#define POOL_RAW_ACCESS __attribute__((no_sanitize("address")))
#else
#define POOL_POISON(address, size) ((void)(address), (void)(size))
#define POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#define POOL_RAW_ACCESS
#endif

u8* memPoolBase;
u32 memPoolSize;
MemRecordType memRecords[MEM_RECORD_COUNT];
i32 memLastRecord = -1;

static std::mutex memMutex;

static void RaiseBreakpoint(i32 record)
{
    (void)record;
    std::raise(SIGTRAP);
}

// Called by CheckMemGuards with memMutex held, so a replacement must not allocate from the pool,
// free to it or dump it.
void (*memGuardBreak)(i32 record) = RaiseBreakpoint;

// Compared with the rounded size including the guard word, not with the request.
static const u32 TRACED_SIZE = 16648;
static const std::size_t LEAK_PREVIEW = 32;

static u8* PoolTop()
{
    return memPoolBase + memPoolSize;
}

static u8* BlockStart(const MemRecordType& record)
{
    // offset runs from the pool's top down to the block's high end. In a pool of 1000 bytes,
    // offset 200 and size 100 mean bytes 700 to 799.
    return PoolTop() - record.offset - record.size;
}

// Guard words and free space may be poisoned: these reach them directly.
POOL_RAW_ACCESS static void WriteGuard(u8* blockEnd)
{
    u32 guard = MEM_GUARD;
    for (int i = 0; i < 4; i++)
        blockEnd[-4 + i] = (u8)(guard >> (8 * i));
}

POOL_RAW_ACCESS static u32 ReadGuard(const u8* blockEnd)
{
    u32 guard = 0;
    for (int i = 0; i < 4; i++)
        guard |= (u32)blockEnd[-4 + i] << (8 * i);
    return guard;
}

// volatile keeps the read although its value is dropped: MakeRegionPresent needs only the access.
POOL_RAW_ACCESS static void ReadPoolByte(const u8* address)
{
    (void)*(const volatile u8*)address;
}

// The bytes of the block as text, control bytes shown as '.'; never past
// the block's own bytes before its guard.
POOL_RAW_ACCESS static void CopyPrintable(char* text, const u8* block, u32 length)
{
    for (u32 i = 0; i < length; i++)
        text[i] = block[i] < 32 ? '.' : (char)block[i];
    text[length] = 0;
}

static void ResetMemRecords()
{
    for (MemRecordType& record : memRecords)
        record = MemRecordType{0, 0, 0};
    memLastRecord = -1;
}

// Does not free an earlier pool, so ShutdownMem has to come before a second call.
int InitMem(u32 poolSize)
{
    // Rounded down, so that blocks measured from the top also lie at multiples of MEM_ALIGNMENT
    // from the base.
    poolSize &= ~(u32)(MEM_ALIGNMENT - 1);
    memPoolBase = (u8*)std::malloc(poolSize ? poolSize : 1);
    if (!memPoolBase)
        return 0;
    memPoolSize = poolSize;
    ResetMemRecords();
    POOL_POISON(memPoolBase, memPoolSize);
    return 1;
}

void ShutdownMem()
{
    if (!memPoolBase)
        return;
    for (i32 i = 0; i <= memLastRecord; i++) {
        const MemRecordType& record = memRecords[i];
        if (!record.used)
            continue;
        char text[LEAK_PREVIEW + 1];
        CopyPrintable(text, BlockStart(record), std::min<u32>(LEAK_PREVIEW, record.size - 4));
        DebugPrintf("** Memory leak @ 0x%lx, size %d, '%s'\n", (unsigned long)(uintptr_t)BlockStart(record),
                    (int)record.size, text);
    }
    POOL_UNPOISON(memPoolBase, memPoolSize);
    std::free(memPoolBase);
    memPoolBase = nullptr;
    memPoolSize = 0;
    // A block still held is forgotten with the pool: freeing it later does nothing.
    memLastRecord = -1;
}

// The request and its guard word, rounded up to the block alignment; in
// 64 bits, so a huge request cannot wrap round to a small block.
static u64 NeededSize(u32 size)
{
    // The mask works only while MEM_ALIGNMENT is a power of two. A request of 0 still gets a
    // block, since the guard needs room.
    return ((u64)size + 4 + (MEM_ALIGNMENT - 1)) & ~(u64)(MEM_ALIGNMENT - 1);
}

static void MoveRecordsUp(i32 from)
{
    // Runs from the end, so no record is overwritten before it is copied. The caller makes sure
    // that a slot is left after memLastRecord.
    for (i32 i = memLastRecord; i >= from; i--)
        memRecords[i + 1] = memRecords[i];
    memLastRecord++;
}

static void RemoveRecord(i32 index)
{
    for (i32 i = index; i < memLastRecord; i++)
        memRecords[i] = memRecords[i + 1];
    memRecords[memLastRecord].used = 0;
    memLastRecord--;
}

// Picks the record for a block of needed bytes; -1 when none can be had.
// Logs the full-table failure itself, after the caller has let the mutex go.
static i32 PlaceBlock(u32 needed, int* tableFull)
{
    if (memLastRecord < 0) {
        memRecords[0] = MemRecordType{0, needed, 1};
        memLastRecord = 0;
        return 0;
    }
    // First fit: r stops at the first hole large enough, or one past the last record.
    i32 r = 0;
    while (r <= memLastRecord && !(memRecords[r].used == 0 && memRecords[r].size >= needed))
        r++;
    if (r >= MEM_RECORD_COUNT) {
        *tableFull = 1;
        return -1;
    }
    if (r <= memLastRecord) {
        u32 holeSize = memRecords[r].size;
        memRecords[r].used = 1;
        // With the table full the hole is not split: the block keeps all of it.
        if (needed < holeSize && memLastRecord < MEM_RECORD_COUNT - 1) {
            // The block takes the hole's upper end and the rest stays a hole below it: 32 bytes
            // taken from a 96-byte hole at offset 64 leave 64 bytes at offset 96.
            memRecords[r].size = needed;
            MoveRecordsUp(r + 1);
            memRecords[r + 1] = MemRecordType{memRecords[r].offset + needed, holeSize - needed, 0};
        }
        return r;
    }
    const MemRecordType& last = memRecords[memLastRecord];
    u32 taken = last.offset + last.size;
    // Written as a subtraction because taken never exceeds the pool size, while taken + needed
    // could overflow.
    if (memPoolSize - taken < needed)
        return -1;
    memRecords[r] = MemRecordType{taken, needed, 1};
    memLastRecord = r;
    return r;
}

static void* Allocate(u32 size, const char* description, const char* sourceFile, i32 line, int traced)
{
    u64 needed = NeededSize(size);
    if (traced && needed == TRACED_SIZE)
        DebugPrintf("block size 16648, '%s' '%s' line %d\n", description, sourceFile, line);
    // Also refuses every request while there is no pool, whose size is then 0, and makes the cast
    // to u32 below exact.
    if (needed > memPoolSize) {
        DebugPrintf("AllocMem failure - block size illegal (%llu bytes)\n", (unsigned long long)needed);
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(memMutex);
    int tableFull = 0;
    i32 r = PlaceBlock((u32)needed, &tableFull);
    if (r < 0) {
        lock.unlock();
        if (tableFull)
            DebugPrintf("AllocMem failure - could find no available record\n");
        return nullptr;
    }
    const MemRecordType& record = memRecords[r];
    u8* block = BlockStart(record);
    // record.size exceeds needed when a full table kept a hole whole, so the guard goes at the
    // record's end, where CheckMemGuards looks for it.
    u8* end = block + record.size;
    POOL_UNPOISON(block, size);
    WriteGuard(end);
    POOL_POISON(block + size, record.size - size);
    POOL_UNPOISON(block, size);
    if (traced && needed == TRACED_SIZE)
        DebugPrintf("block %d size 16648, '%s' '%s' line %d\n", r, description, sourceFile, line);
    return block;
}

void* AllocMem(u32 size, const char* description, const char* sourceFile, i32 line)
{
    return Allocate(size, description, sourceFile, line, 1);
}

void* AllocMemUntagged(u32 size)
{
    return Allocate(size, "", "", 0, 0);
}

static i32 FindRecordOf(const u8* pointer)
{
    // Only a block's exact start matches. Holes can match as well, so FreeMem tests used
    // afterwards.
    for (i32 i = 0; i <= memLastRecord; i++)
        if (BlockStart(memRecords[i]) == pointer)
            return i;
    return -1;
}

void FreeMem(void* pointer)
{
    std::lock_guard<std::mutex> lock(memMutex);
    if (memLastRecord < 0 || !pointer)
        return;
    i32 i = FindRecordOf((const u8*)pointer);
    if (i < 0)
        return;
    MemRecordType& record = memRecords[i];
    if (!record.used)
        return;
    // Done before the merges, while size is still this block's own.
    POOL_POISON(BlockStart(record), record.size);
    record.used = 0;
    if (i == memLastRecord) {
        // The space returns to the unrecorded part, along with a hole just above it. One step is
        // enough, since neighbouring holes are already merged.
        memLastRecord--;
        if (memLastRecord >= 0 && !memRecords[memLastRecord].used)
            memLastRecord--;
        return;
    }
    if (!memRecords[i + 1].used) {
        // The lower neighbour goes first, as removing it leaves index i in place. With a 1 Kb hole
        // above and a 3 Kb hole below, a freed 2 Kb block grows to 5 Kb, then the upper hole to 6
        // Kb, and two records are gone.
        record.size += memRecords[i + 1].size;
        RemoveRecord(i + 1);
    }
    if (i > 0 && !memRecords[i - 1].used) {
        memRecords[i - 1].size += record.size;
        RemoveRecord(i);
    }
}

static u32 PageSize()
{
    long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? (u32)size : 4096;
}

void TouchMemPool()
{
    u32 page = PageSize();
    uintptr_t base = (uintptr_t)memPoolBase;
    // Keeps to whole pages inside the pool: with 4096-byte pages, base 10000 and size 20000, start
    // is 12288 and length 4 * 4096 = 16384.
    uintptr_t start = (base + page - 1) / page * page;
    uintptr_t top = base + memPoolSize;
    // In a small pool start can lie past top, and the unsigned difference would wrap.
    u32 length = start < top ? (u32)((top - start) / page * page) : 0;
    MakeRegionPresent((u8*)start, length);
}

void MakeRegionPresent(u8* start, u32 length)
{
    u32 page = PageSize();
    DebugPrintf("MakeRegionPresent(): %d bytes from %lu (Page size %d)\n", (int)length, (unsigned long)(uintptr_t)start,
                (int)page);
    // p begins 16 pages in, so that the trailing read begins at start; a region of 16 pages or
    // less is not read. Being 64 bits wide, p cannot wrap when length is near the u32 limit.
    for (u64 p = 16 * (u64)page; p < length; p += page) {
        ReadPoolByte(start + p - 16 * (u64)page);
        ReadPoolByte(start + p);
    }
}

void CheckMemGuards()
{
    std::lock_guard<std::mutex> lock(memMutex);
    for (i32 i = 0; i <= memLastRecord; i++) {
        const MemRecordType& record = memRecords[i];
        // Holes are skipped: after merges and splits no guard need stand at their end.
        if (record.used && ReadGuard(BlockStart(record) + record.size) != MEM_GUARD)
            memGuardBreak(i);
    }
}

void DumpMemBlockList()
{
    std::lock_guard<std::mutex> lock(memMutex);
    DebugPrintf("\nMemory block list:\n");
    DebugPrintf("--------------------\n");
    DebugPrintf("%d blocks:\n", memLastRecord + 1);
    if (memLastRecord < 0)
        return;
    std::vector<i32> order((std::size_t)memLastRecord + 1);
    for (i32 i = 0; i <= memLastRecord; i++)
        order[(std::size_t)i] = i;
    // Largest first; equal sizes keep their table order, and the number printed is still the table
    // index.
    std::stable_sort(order.begin(), order.end(), [](i32 a, i32 b) { return memRecords[a].size > memRecords[b].size; });
    for (i32 i : order) {
        const MemRecordType& record = memRecords[i];
        DebugPrintf(record.used ? "    block #%4d ---- @ 0x%lx, size %7d\n" : "    block #%4d FREE @ 0x%lx, size %7d\n",
                    i, (unsigned long)(uintptr_t)BlockStart(record), (int)record.size);
    }
    DebugPrintf("\n");
}

// print runs with memMutex held, so it must not allocate from the pool or free to it.
void DumpMemStats(int (*print)(const char* format, ...))
{
    std::lock_guard<std::mutex> lock(memMutex);
    i32 records = memLastRecord + 1, used = 0;
    u64 bytes = 0;
    for (i32 i = 0; i < records; i++) {
        if (memRecords[i].used) {
            used++;
            // Includes guard words and padding, so the usage shown is higher than the sum of the
            // requests.
            bytes += memRecords[i].size;
        }
    }
    print("\nMemory block stats:\n");
    print("--------------------\n");
    print("Base address   : 0x%lx\n", (unsigned long)(uintptr_t)memPoolBase);
    print("Pool size      : %d, %d Kb\n", (int)memPoolSize, (int)(memPoolSize / 1024));
    print("Used blocks    : %d, %d used (%d usage)\n", records, used, records ? used * 100 / records : 0);
    print("Current usage  : %d, %d Kb, %d%% used\n\n", (int)bytes, (int)(bytes / 1024),
          memPoolSize ? (int)(bytes * 100 / memPoolSize) : 0);
}
