/*
 * Wraps the runtime heap so that each block can be listed, totalled and checked for overruns.
 * vbkMalloc lays out header, caller's bytes and end guard in one allocation, then links the header
 * at the tail of the list and records its address in a set. The free functions look that address
 * up first, and only a block found there is unlinked and treated as having a header. List, set and
 * total change together under one optional mutex, so vbkInitMallocMutex has to run before several
 * threads allocate.
 */
#include "platform/vbk/vbkmalloc.h"

#include "platform/vbk/vbkdebug.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <unordered_set>
#include <vector>

// Linked to itself, so an empty list needs no null checks when linking or walking. It has no end
// guard behind it, which is why the walks start at its next.
static VbkMallocHeaderType mallocHead = {"MALLOC dummy header", "", 0, VBK_START_GUARD, 0, &mallocHead, &mallocHead};

VbkMallocHeaderType* vbkMallocList = &mallocHead;
// Sum of the sizes callers asked for, without headers and end guards.
u32 vbkMallocTotal;
// Null until vbkInitMallocMutex runs; while it is null, MallocLockType does nothing.
std::mutex* vbkMallocMutex;
u32 vbkMallocTrace;

// The headers of the live tracked blocks: a block is known as tracked by
// this table, never by reading words in front of a pointer.
static std::unordered_set<const VbkMallocHeaderType*> liveHeaders;

static void RaiseBreakpoint(const VbkMallocHeaderType* header)
{
    (void)header;
    // Stops in a debugger; with no debugger or handler, the default action of SIGTRAP ends the
    // process.
    std::raise(SIGTRAP);
}

void (*vbkMallocBreak)(const VbkMallocHeaderType* header) = RaiseBreakpoint;

namespace {

// Holds vbkMallocMutex when it exists.
struct MallocLockType {
    MallocLockType()
    {
        if (vbkMallocMutex)
            vbkMallocMutex->lock();
    }
    ~MallocLockType()
    {
        // The pointer is tested again here, so the mutex must not be created or closed while a
        // MallocLockType exists, or lock and unlock would not pair up.
        if (vbkMallocMutex)
            vbkMallocMutex->unlock();
    }
};

} // namespace

void vbkInitMallocMutex()
{
    // A repeated call keeps the existing mutex, which another thread may be holding.
    if (!vbkMallocMutex)
        vbkMallocMutex = new std::mutex();
}

void vbkCloseMallocMutex()
{
    delete vbkMallocMutex;
    // Later calls then run unlocked, and vbkInitMallocMutex can create a new mutex.
    vbkMallocMutex = nullptr;
}

void vbkSetMallocTrace(u32 flag)
{
    vbkMallocTrace = flag;
}

static u8* BlockOf(VbkMallocHeaderType* header)
{
    return (u8*)(header + 1);
}

static VbkMallocHeaderType* HeaderOf(void* block)
{
    // Only arithmetic, nothing is read, so the result can be looked up before it is known to be a
    // header.
    return (VbkMallocHeaderType*)block - 1;
}

static u32 EndGuardOf(VbkMallocHeaderType* header)
{
    u32 guard;
    // Copied bytewise because the guard directly follows the block and may be unaligned: with size
    // 5 it starts at byte 5.
    std::memcpy(&guard, BlockOf(header) + header->size, sizeof(guard));
    return guard;
}

static std::size_t AllocationSize(const VbkMallocHeaderType* header)
{
    return sizeof(VbkMallocHeaderType) + header->size + sizeof(u32);
}

void* vbkMalloc(u32 size, const char* description, const char* file, i32 line)
{
    // Widened before adding, so with a 64-bit size_t a size near the u32 limit cannot wrap to a
    // tiny allocation.
    auto* header = (VbkMallocHeaderType*)std::malloc(sizeof(VbkMallocHeaderType) + (std::size_t)size + sizeof(u32));
    if (!header)
        return nullptr;
    *header = {};
    header->startGuard = VBK_START_GUARD;
    header->size = size;
    CopyString(header->description, description, sizeof(header->description));
    u32 endGuard = VBK_END_GUARD;
    std::memcpy(BlockOf(header) + size, &endGuard, sizeof(endGuard));
    {
        MallocLockType lock;
        vbkMallocTotal += size;
        // Inserts between the newest block and the head. The old tail must be read from the head's
        // prev before the last of these steps overwrites it.
        header->prev = vbkMallocList->prev;
        header->next = vbkMallocList;
        vbkMallocList->prev->next = header;
        vbkMallocList->prev = header;
        liveHeaders.insert(header);
        CopyString(header->file, file, sizeof(header->file));
        header->line = (u32)line;
    }
    if (vbkMallocTrace)
        vbkPrintf("%d byte malloc for '%s' from '%s', line %d\n", (int)size, header->description, header->file, line);
    return BlockOf(header);
}

void* vbkMallocUntagged(u32 size)
{
    return vbkMalloc(size, "", "", 0);
}

// Takes a live tracked block out of the list and the total and returns its
// header; null for a block that is not a tracked one.
static VbkMallocHeaderType* TakeTrackedHeader(void* block)
{
    VbkMallocHeaderType* header = HeaderOf(block);
    MallocLockType lock;
    // erase returns 0 for an address not in the set, and the header is not read before this test.
    if (!liveHeaders.erase(header))
        return nullptr;
    header->prev->next = header->next;
    header->next->prev = header->prev;
    vbkMallocTotal -= header->size;
    return header;
}

void vbkFree(void* block, const char* file, i32 line)
{
    if (!block)
        return;
    VbkMallocHeaderType* header = TakeTrackedHeader(block);
    if (!header) {
        // Not a tracked block, so the pointer itself is what the runtime heap handed out.
        std::free(block);
        return;
    }
    if (vbkMallocTrace)
        vbkPrintf("free '%s' of %d bytes from '%s', line %d\n", header->description, (int)header->size, file, line);
    // Damage is only reported; the block is freed either way. The header is already out of the
    // list, so this needs no lock.
    if (header->startGuard != VBK_START_GUARD || EndGuardOf(header) != VBK_END_GUARD)
        vbkPrintf("vbkFree: Malloc '%s' fails memory check\n", header->description);
    std::free(header);
}

void vbkFreeUnchecked(void* block)
{
    if (!block)
        return;
    VbkMallocHeaderType* header = TakeTrackedHeader(block);
    // Skips the trace and the guard check that vbkFree makes.
    std::free(header ? (void*)header : block);
}

void vbkListMallocs(int (*print)(const char* format, ...))
{
    // Held during the print calls, so print must not allocate or free through this allocator once
    // the mutex exists.
    MallocLockType lock;
    if (liveHeaders.empty()) {
        print("vbkListMallocs: No mallocs to list\n");
        return;
    }
    std::vector<VbkMallocHeaderType*> headers;
    for (VbkMallocHeaderType* header = vbkMallocList->next; header != vbkMallocList; header = header->next)
        headers.push_back(header);
    // Largest first, with equal sizes kept in allocation order: 16, 64, 16 prints the 64, then the
    // older 16, then the newer.
    std::stable_sort(headers.begin(), headers.end(),
                     [](const VbkMallocHeaderType* a, const VbkMallocHeaderType* b) { return a->size > b->size; });
    for (std::size_t i = 0; i < headers.size(); i++) {
        print("Malloc #%4d : %8d bytes - '%s'\n", (int)i, (int)headers[i]->size, headers[i]->description);
        print("\t\t- From '%s' line %d\n", headers[i]->file, (int)headers[i]->line);
    }
}

u32 vbkGetMallocTotal()
{
    return vbkMallocTotal;
}

void vbkTouchMallocs()
{
    MallocLockType lock;
    for (VbkMallocHeaderType* header = vbkMallocList->next; header != vbkMallocList; header = header->next) {
        // volatile keeps the compiler from dropping a store that writes back the value just read.
        volatile u8* bytes = (volatile u8*)header;
        std::size_t size = AllocationSize(header);
        for (std::size_t i = 0; i < size; i++)
            bytes[i] = bytes[i];
    }
}

int vbkTestMallocs()
{
    MallocLockType lock;
    int result = 1;
    // Carries on after a failure, so one call reports every damaged block, and a block with both
    // guards broken calls vbkMallocBreak twice, with the lock held.
    for (VbkMallocHeaderType* header = vbkMallocList->next; header != vbkMallocList; header = header->next) {
        if (header->startGuard != VBK_START_GUARD) {
            vbkPrintf("vbkTestMallocs: block '%s' fails start check\n", header->description);
            vbkMallocBreak(header);
            result = 0;
        }
        if (EndGuardOf(header) != VBK_END_GUARD) {
            vbkPrintf("vbkTestMallocs: block '%s' fails end check\n", header->description);
            vbkMallocBreak(header);
            result = 0;
        }
    }
    return result;
}
