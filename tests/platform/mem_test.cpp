/*
 * Tests the pool allocator through both the pointers it returns and its record table. Blocks are
 * carved from the top of the pool downwards, and a record's offset counts down from that top, so
 * lower record indices lie at higher addresses. A block's size is the request plus a 4-byte guard
 * word, rounded up to a multiple of 8, with the guard in its last four bytes. Each test runs
 * between InitMem and ShutdownMem on the same globals, with its log in a scratch folder.
 */
#include "session/globals.h"
#include "host/files.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const u32 POOL = 0x100000;

// Each test gets a fresh pool and a log in its own scratch root.
struct MemTest : ::testing::Test {
    ScratchFolder root;
    void SetUp() override
    {
        UseLoggedRoot(root);
        ASSERT_EQ(InitMem(POOL), 1);
    }
    // Also runs after a test that has already shut the pool down, and so relies on a repeated
    // ShutdownMem doing nothing.
    void TearDown() override { ShutdownMem(); }
    u8* Top() const { return memPoolBase + memPoolSize; }
    std::string Log() const { return root.Read("debug.log"); }
};

#if defined(__SANITIZE_ADDRESS__)
// Built without address checks because it is used to write into guard words, which a checking
// build treats as out of bounds.
__attribute__((no_sanitize("address")))
#endif
void PokeRaw(u8* address, u8 value)
{
    *address = value;
}

#if defined(__SANITIZE_ADDRESS__)
__attribute__((no_sanitize("address")))
#endif
u32 PeekGuard(const u8* blockEnd)
{
    u32 value;
    std::memcpy(&value, blockEnd - 4, 4);
    return value;
}

TEST_F(MemTest, BlocksAreCarvedDownFromTheTopWithAGuardWord)
{
    u8* first = (u8*)AllocMem(10, "first", "test", 1);
    u8* second = (u8*)AllocMem(0, "second", "test", 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // 10 bytes and the guard round up to 8-byte steps: the top 16 bytes.
    EXPECT_EQ(first, Top() - 16);
    EXPECT_EQ(memRecords[0].offset, 0u);
    EXPECT_EQ(memRecords[0].size, 16u);
    // A zero-byte block holds the guard word alone, directly below.
    EXPECT_EQ(second, first - 8);
    EXPECT_EQ(memRecords[1].offset, 16u);
    EXPECT_EQ(memRecords[1].size, 8u);
    EXPECT_EQ(memLastRecord, 1);
    EXPECT_EQ(PeekGuard(first + 16), MEM_GUARD);
    EXPECT_EQ(PeekGuard(second + 8), MEM_GUARD);
    FreeMem(second);
    FreeMem(first);
    EXPECT_EQ(memLastRecord, -1);
}

TEST_F(MemTest, FreeingBetweenTwoFreeNeighboursLeavesOneRecord)
{
    void* blocks[4];
    for (int i = 0; i < 4; i++)
        blocks[i] = AllocMem(60, "block", "test", i);
    FreeMem(blocks[0]);
    FreeMem(blocks[2]);
    ASSERT_EQ(memLastRecord, 3);
    // Each block takes 60 + 4 = 64 bytes. Freeing the middle one joins records 0 to 2 into one
    // hole of 192 bytes, and the used block that was record 3 moves down to index 1.
    FreeMem(blocks[1]);
    EXPECT_EQ(memLastRecord, 1);
    EXPECT_EQ(memRecords[0].used, 0);
    EXPECT_EQ(memRecords[0].size, 192u);
    EXPECT_EQ(memRecords[1].offset, 192u);
    EXPECT_EQ(memRecords[1].used, 1);
}

TEST_F(MemTest, FreeingTheLowestBlockDropsTheFreeRecordAboveIt)
{
    void* a = AllocMem(60, "a", "test", 1);
    void* b = AllocMem(60, "b", "test", 2);
    void* c = AllocMem(60, "c", "test", 3);
    FreeMem(b);
    // c is the lowest block, so its space goes back to the free end of the pool, and the hole left
    // by b, now lowest, goes with it. That leaves a's record as the last.
    FreeMem(c);
    EXPECT_EQ(memLastRecord, 0);
    // The next block that fits no hole goes to the new free end.
    u8* d = (u8*)AllocMem(100, "d", "test", 4);
    EXPECT_EQ(d, Top() - 64 - 104);
    FreeMem(a);
    FreeMem(d);
}

TEST_F(MemTest, FirstFitTakesTheFirstHoleAndSplitsIt)
{
    void* a = AllocMem(60, "a", "test", 1);
    void* b = AllocMem(124, "b", "test", 2);
    void* c = AllocMem(60, "c", "test", 3);
    FreeMem(a);
    FreeMem(b);
    // One hole of 64 + 128 bytes at the top; a 28-byte request takes its upper part.
    u8* d = (u8*)AllocMem(28, "d", "test", 4);
    EXPECT_EQ(d, Top() - 32);
    EXPECT_EQ(memRecords[1].used, 0);
    EXPECT_EQ(memRecords[1].offset, 32u);
    EXPECT_EQ(memRecords[1].size, 160u);
    // Larger than the hole: it goes to the free end.
    u8* e = (u8*)AllocMem(500, "e", "test", 5);
    EXPECT_EQ(e, Top() - 256 - 504);
    FreeMem(c);
    FreeMem(d);
    FreeMem(e);
}

TEST_F(MemTest, RequestsThatFitNowhereFailAndLeaveThePoolUsable)
{
    void* big = AllocMem(POOL - 64, "big", "test", 1);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(AllocMem(100, "none", "test", 2), nullptr);
    // The mutex was released: freeing and allocating still work.
    FreeMem(big);
    EXPECT_NE(AllocMem(100, "again", "test", 3), nullptr);
}

TEST_F(MemTest, HugeAndOversizedRequestsAreRefusedWithoutWrapping)
{
    // In 32 bits, 0xFFFFFFFF + 4 would wrap to 3 and round up to a tiny 8-byte block. The logged
    // 4294967304 is the unwrapped sum, 4294967299, rounded up to a multiple of 8. The request for
    // POOL bytes fails because the guard takes it past the pool, to 1048584.
    struct {
        u32 size;
        const char* line;
    } cases[] = {
        {0xFFFFFFFFu, "AllocMem failure - block size illegal (4294967304 bytes)"},
        {0xFFFFFFFDu, "AllocMem failure - block size illegal (4294967304 bytes)"},
        {POOL, "AllocMem failure - block size illegal (1048584 bytes)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AllocMem(c.size, "huge", "test", 1), nullptr);
        EXPECT_NE(Log().find(c.line), std::string::npos) << c.size;
    }
    EXPECT_EQ(memLastRecord, -1);
}

TEST_F(MemTest, AFullTableStillFillsAHoleWithoutSplittingIt)
{
    std::vector<void*> blocks;
    for (int i = 0; i < MEM_RECORD_COUNT; i++)
        blocks.push_back(AllocMem(8, "small", "test", i));
    ASSERT_EQ(memLastRecord, MEM_RECORD_COUNT - 1);
    FreeMem(blocks[10]);
    // This needs 8 of the hole's 16 bytes, but splitting would take another record and none is
    // left. The block keeps the full 16, with its guard at the end of those.
    u8* inside = (u8*)AllocMem(4, "inside", "test", 1);
    ASSERT_EQ(inside, blocks[10]);
    EXPECT_EQ(memRecords[10].size, 16u);
    EXPECT_EQ(PeekGuard(inside + 16), MEM_GUARD);
    EXPECT_EQ(AllocMem(4, "more", "test", 2), nullptr);
    EXPECT_NE(Log().find("AllocMem failure - could find no available record\n"), std::string::npos);
    FreeMem(inside);
    // blocks[10] was just freed through inside, so freeing it again here must match no used block
    // and be ignored.
    for (void* block : blocks)
        FreeMem(block);
    EXPECT_EQ(memLastRecord, -1);
}

TEST_F(MemTest, FreeingWhatStartsNoBlockChangesNothing)
{
    u8* a = (u8*)AllocMem(60, "a", "test", 1);
    u8* b = (u8*)AllocMem(60, "b", "test", 2);
    MemRecordType before[2] = {memRecords[0], memRecords[1]};
    u8 outside = 0;
    // In turn: no pointer, the inside of a block, an address outside the pool, and the pool's
    // lowest byte, which no block has reached.
    for (void* pointer : {(void*)nullptr, (void*)(a + 4), (void*)&outside, (void*)(memPoolBase)}) {
        FreeMem(pointer);
        ASSERT_EQ(memLastRecord, 1);
        EXPECT_EQ(std::memcmp(&before[0], &memRecords[0], sizeof(MemRecordType)), 0);
        EXPECT_EQ(std::memcmp(&before[1], &memRecords[1], sizeof(MemRecordType)), 0);
    }
    FreeMem(a);
    FreeMem(b);
}

TEST_F(MemTest, ShutdownListsLeaksWithAPreviewThatStaysInsideTheBlock)
{
    char* named = (char*)AllocMem(40, "named", "test", 1);
    std::memcpy(named, "Level data\tfor map 12, and more bytes here", 40);
    char* tiny = (char*)AllocMem(4, "tiny", "test", 2);
    // Four bytes are copied: a, b, newline and c. The preview ends there, though the longer block
    // shows 32 characters, because the guard follows; the newline prints as a dot.
    std::memcpy(tiny, "ab\ncd", 4);
    void* freed = AllocMem(8, "freed", "test", 3);
    FreeMem(freed);
    ShutdownMem();
    std::string log = Log();
    char expected[128];
    std::snprintf(expected, sizeof(expected), "** Memory leak @ 0x%lx, size 48, 'Level data.for map 12, and more '\n",
                  (unsigned long)(uintptr_t)named);
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    std::snprintf(expected, sizeof(expected), "** Memory leak @ 0x%lx, size 8, 'ab.c'\n",
                  (unsigned long)(uintptr_t)tiny);
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_EQ(log.find("size 16"), std::string::npos);
    EXPECT_EQ(memPoolSize, 0u);
    // A block leaked into the shutdown, freed after it, touches no pool.
    FreeMem(named);
    EXPECT_EQ(memLastRecord, -1);
    // A second shutdown, with no pool, does nothing.
    ShutdownMem();
}

// 16644 + 4 is 16648 exactly, and 16641 + 4 = 16645 rounds up to it, so both requests reach the
// traced size. The line without a record number appears even when no room is found; the one with
// it needs a success.
TEST_F(MemTest, The16648ByteSizeIsTracedTwiceOnSuccessAndOnceOnFailure)
{
    void* block = AllocMem(16644, "traced", "module", 77);
    ASSERT_NE(block, nullptr);
    std::string log = Log();
    EXPECT_NE(log.find("block size 16648, 'traced' 'module' line 77\n"), std::string::npos);
    EXPECT_NE(log.find("block 0 size 16648, 'traced' 'module' line 77\n"), std::string::npos);
    FreeMem(block);
    void* filler = AllocMem(POOL - 10000, "filler", "test", 1);
    ASSERT_NE(filler, nullptr);
    EXPECT_EQ(AllocMem(16641, "late", "module", 88), nullptr);
    log = Log();
    std::size_t first = log.find("block size 16648, 'late' 'module' line 88\n");
    ASSERT_NE(first, std::string::npos);
    // In the line just found, 'late' begins 18 characters in, so searching from 30 skips it and
    // would find only a second trace.
    EXPECT_EQ(log.find("'late' 'module' line 88", first + 30), std::string::npos);
    FreeMem(filler);
}

TEST_F(MemTest, CheckMemGuardsReportsEveryDamagedBlock)
{
    // Static because the lambda captures nothing, and cleared because it would otherwise keep
    // entries from an earlier run.
    static std::vector<i32> broken;
    broken.clear();
    memGuardBreak = [](i32 record) { broken.push_back(record); };
    u8* a = (u8*)AllocMem(8, "a", "test", 1);
    u8* b = (u8*)AllocMem(8, "b", "test", 2);
    u8* c = (u8*)AllocMem(8, "c", "test", 3);
    // An 8-byte request makes a 16-byte block with the guard in bytes 12 to 15, so this hits the
    // first guard byte of a, and the next line the last one of c.
    PokeRaw(a + 12, 0);
    PokeRaw(c + 15, 0);
    CheckMemGuards();
    EXPECT_EQ(broken, (std::vector<i32>{0, 2}));
    FreeMem(a);
    FreeMem(b);
    FreeMem(c);
}

TEST_F(MemTest, TouchingThePoolReadsItsPages)
{
    void* block = AllocMem(1000, "block", "test", 1);
    TouchMemPool();
    EXPECT_NE(Log().find("MakeRegionPresent(): "), std::string::npos);
    FreeMem(block);
}

TEST_F(MemTest, DumpsDescribeTheTable)
{
    void* a = AllocMem(8, "a", "test", 1);
    void* b = AllocMem(100, "b", "test", 2);
    void* c = AllocMem(8, "c", "test", 3);
    FreeMem(a);
    DumpMemBlockList();
    std::string log = Log();
    EXPECT_NE(log.find("3 blocks:\n"), std::string::npos);
    std::size_t largest = log.find("block #   1 ---- @");
    std::size_t hole = log.find("block #   0 FREE @");
    ASSERT_NE(largest, std::string::npos);
    ASSERT_NE(hole, std::string::npos);
    // The dump goes by size, not by record: b with 104 bytes comes before the 16-byte hole, though
    // the hole is record 0.
    EXPECT_LT(largest, hole);
    FreeMem(b);
    FreeMem(c);
}

// Collects what is printed through PrintToString. Nothing empties it, so a second test using it
// would still see the first one's text.
std::string printed;

int PrintToString(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    printed += line;
    return length;
}

TEST_F(MemTest, StatsOfAnEmptyTableDoNotDivideByZero)
{
    DumpMemStats(PrintToString);
    EXPECT_NE(printed.find("Used blocks    : 0, 0 used (0 usage)\n"), std::string::npos);
    EXPECT_NE(printed.find("Current usage  : 0, 0 Kb, 0% used\n"), std::string::npos);
    EXPECT_NE(printed.find("Pool size      : 1048576, 1024 Kb\n"), std::string::npos);
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(MemTest, AnOverrunIntoTheGuardIsCaught)
{
    u8* block = (u8*)AllocMem(16, "block", "test", 1);
    ASSERT_NE(block, nullptr);
    // The death check runs the write in a child process, so this test's own pool is untouched. 16
    // + 4 rounds up to 24 bytes, which puts byte 16 in the guard.
    EXPECT_DEATH(block[16] = 1, "AddressSanitizer: (use-after-poison|heap-buffer-overflow)");
}

TEST_F(MemTest, AFreedBlockCannotBeUsed)
{
    u8* keep = (u8*)AllocMem(64, "keep", "test", 1);
    u8* block = (u8*)AllocMem(64, "block", "test", 2);
    u8* below = (u8*)AllocMem(64, "below", "test", 3);
    // Used neighbours on both sides keep this a hole of its own, neither joined to another nor
    // returned to the free end.
    FreeMem(block);
    EXPECT_DEATH(block[20] = 1, "use-after-poison");
    FreeMem(keep);
    FreeMem(below);
}
#endif

} // namespace
