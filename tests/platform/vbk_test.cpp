/*
 * Tests the error texts, debug printing, numbered debug files and the tracked allocator. The error
 * tests are table lookups without any set-up. The other groups read what the library reports
 * through DebugCapture, and the file tests also read back what was written to a scratch folder.
 * Debug file slots and the allocation list outlive a single call, so the tests close their files
 * and free their blocks before they end. The allocator fixture opens the mutex and installs a
 * break hook before any block is made.
 */
#include "platform/vbk/vbkdebug.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbkmalloc.h"
#include "platform/datafile.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(vbkErrorString, GivesTheTextOfEachCode)
{
    struct {
        // Unsigned, because codes such as 0x88760078 do not fit an i32 and could not stand in a
        // braced list. They are cast at the call.
        u32 code;
        const char* text;
    } cases[] = {
        {VBK_OK, "No error."},
        {VBKERR_UNSUPPORTED, "Action not supported."},
        {VBKERR_GENERIC, "Generic failure."},
        {VBKERR_INVALIDPARAMS, "One or more of the parameters passed to the function are incorrect."},
        {0x88760078, "DirectDraw does not support the requested mode."},
        {0x887600E1, "Operation requires the application to have exclusive mode but the application does not have "
                     "exclusive mode."},
        {0x887600FA, "Operation could not be carried out because there is no hardware present or available."},
        {0x887601C2, "Access to this surface is being refused because the surface memory is gone. The "
                     "DirectDrawSurface object representing this surface should have Restore called on it."},
        {0x8876021C, "Informs DirectDraw that the previous Blt which is transfering information to or from this "
                     "Surface is incomplete."},
        {0x8876024B, "This surface can not be restored because it was created in a different mode."},
        {0x887602BC, "D3DERR_BADMAJORVERSION"},
        {0x887602EE, "D3DERR_LIGHT_SET_FAILED"},
        {0x887602D7, "D3DERR_TEXTURELOCKED"},
        {VBKERR_NOINTERFACE, "Unrecognized error value."},
        {VBKERR_NODIRECTDRAWSUPPORT, "Unrecognized error value."},
        {VBKERR_OVERLAPPINGRECTS, "Unrecognized error value."},
        {VBKERR_CANTLOCKSURFACE, "Unrecognized error value."},
        {VBKERR_UNSUPPORTEDMODE, "Unrecognized error value."},
        {VBKERR_D3D_TEXTURE_SWAP_FAILED, "Unrecognized error value."},
        {VBKERR_D3D_MATRIX_GETDATA_FAILED, "Unrecognized error value."},
        {VBKERR_RM_BADOBJECT, "Unrecognized error value."},
        {12345, "Unrecognized error value."},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(vbkErrorString((i32)c.code), c.text) << std::hex << c.code;
    // Both memory codes share one text, so the text alone does not tell them apart.
    EXPECT_STREQ(vbkErrorString((i32)VBKERR_OUTOFMEMORY), vbkErrorString((i32)VBKERR_OUTOFVIDEOMEMORY));
    EXPECT_EQ((u32)VBKERR_OUTOFVIDEOMEMORY, 0x8876017Cu);
}

TEST(vbkErrorString, EveryDisplayCodeHasASentenceOfItsOwn)
{
    int known = 0;
    // Tries the 1024 codes from 0x88760000 to 0x887603FF and counts those that do not get the
    // fallback text. Adding or removing a code in this range changes the total expected below.
    for (u32 low = 0; low < 0x400; low++) {
        const char* text = vbkErrorString((i32)(0x88760000u + low));
        if (std::string(text) != "Unrecognized error value.")
            known++;
    }
    EXPECT_EQ(known, 86 + 26);
}

// This lookup has a table of its own: 0x88760078 has a text in vbkErrorString but falls back here.
TEST(vbkD3DRMErrorString, GivesTheRetainedModeTexts)
{
    struct {
        u32 code;
        const char* text;
    } cases[] = {
        {0, "No error."},
        {0x8876030D, "Object expected in argument."},
        {0x88760313, "File cannot be opened."},
        {0x88760319, "Unable to carry out procedure."},
        {0x8876031A, "Unrecognized error value."},
        {0x88760078, "Unrecognized error value."},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(vbkD3DRMErrorString((i32)c.code), c.text) << std::hex << c.code;
}

TEST(vbkPrintf, SendsTheTextCutTo1024Bytes)
{
    DebugCapture capture;
    vbkPrintf("mode %dx%d\n", 640, 480);
    vbkPrintf("%s", std::string(3000, 'v').c_str());
    ASSERT_EQ(capture.reports.size(), 2u);
    EXPECT_EQ(capture.reports[0], "mode 640x480\n");
    // One byte of the buffer goes to the terminator, so 3000 characters are cut to VBK_PRINTF_SIZE
    // - 1.
    EXPECT_EQ(capture.reports[1], std::string(VBK_PRINTF_SIZE - 1, 'v'));
}

struct DebugFileTest : ::testing::Test {
    ScratchFolder folder;
    DebugCapture capture;
    void SetUp() override
    {
        SetRootDirectory(folder.path.c_str());
        dbfSetDirectory(folder.path.c_str());
    }
};

TEST_F(DebugFileTest, FilesAreOpenedEmptiedAndAppendedTo)
{
    folder.Write("a.txt", "old contents");
    // No file is open yet, so this text is dropped and must not turn up in a.txt or b.txt.
    dbfprintfCurrent("before any open\n");
    // Opening empties the file and writes a heading line, which is why "old contents" is gone
    // below.
    int a = dbfOpen("a.txt");
    int b = dbfOpen("b.txt");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    dbfprintf(a, "value %d\n", 7);
    // The current file is the one opened last, here b.txt, while a.txt is still reached by its
    // number.
    dbfprintfCurrent("to b\n");
    dbfprintf(-1, "nowhere\n");
    EXPECT_EQ(folder.Read("a.txt"), "Debug file 'a.txt' opened\n\nvalue 7\n");
    EXPECT_EQ(folder.Read("b.txt"), "Debug file 'b.txt' opened\n\nto b\n");
    dbfClose(a);
    dbfClose(-1);
    dbfprintf(a, "after close\n");
    EXPECT_EQ(folder.Read("a.txt"), "Debug file 'a.txt' opened\n\nvalue 7\n");
    // Closing a.txt freed slot 0, and the lowest free slot is handed out again although b.txt
    // still holds slot 1.
    EXPECT_EQ(dbfOpen("c.txt"), 0);
    // Closes c.txt, now the current file. Later text for the current file is dropped and does not
    // go back to b.txt, which is still open.
    dbfCloseCurrent();
    dbfprintfCurrent("after closing the current\n");
    EXPECT_EQ(folder.Read("c.txt"), "Debug file 'c.txt' opened\n\n");
    EXPECT_TRUE(capture.reports.empty());
    dbfClose(b);
}

TEST_F(DebugFileTest, The33rdOpenFails)
{
    // Slots are handed out in order from 0 until DBF_SLOT_COUNT files are open. The next open
    // returns -1 and is reported.
    for (int i = 0; i < DBF_SLOT_COUNT; i++)
        EXPECT_EQ(dbfOpen(("f" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(dbfOpen("extra"), -1);
    EXPECT_EQ(capture.Joined(), "Too many debug files opened: 'extra' failed\n");
    // The slots do not belong to the fixture, so they are emptied here for tests that expect
    // numbering to start at 0.
    for (int i = 0; i < DBF_SLOT_COUNT; i++)
        dbfClose(i);
}

TEST_F(DebugFileTest, AFileThatCannotBeOpenedIsReported)
{
    EXPECT_EQ(dbfOpen("missing\\folder\\x.txt"), -1);
    // The report gives the full path, with the debug directory in front, and not just the name
    // passed in.
    EXPECT_EQ(capture.Joined(), "Could not open debug file: '" + folder.path + "\\missing\\folder\\x.txt' failed\n");
}

// Filled by Collect, which is handed over as a plain function pointer and so cannot write to a
// fixture. Tests clear it before each listing.
std::vector<std::string> printed;

int Collect(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 characters is cut, but the returned length is that of the full text, as with
    // printf.
    int length = std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    printed.push_back(line);
    return length;
}

// Holds the header from the latest break call, and is null until the first one comes.
const VbkMallocHeaderType* brokenBlock;

void NoteBreak(const VbkMallocHeaderType* header)
{
    brokenBlock = header;
}

#if defined(__SANITIZE_ADDRESS__)
// Poke is used to write past the end of a block on purpose. AddressSanitizer would stop the run at
// that write, so its check is switched off for this one function.
__attribute__((no_sanitize("address")))
#endif
void Poke(u8* address, u8 value)
{
    *address = value;
}

struct TrackedAllocTest : ::testing::Test {
    DebugCapture capture;
    void SetUp() override
    {
        vbkInitMallocMutex();
        // Replaces the break hook, so that a failed check is recorded and the test can go on.
        vbkMallocBreak = NoteBreak;
    }
    void TearDown() override { vbkCloseMallocMutex(); }
};

TEST_F(TrackedAllocTest, BlocksAreCountedListedAndFreed)
{
    void* small = vbkMalloc(10, "small table", "vbkdisplay", 12);
    void* large = vbkMalloc(300, "large table", "vbksurface", 34);
    // A request for 0 bytes still returns a real block, which is listed and has to be freed, but
    // it adds nothing to the total: 10 + 300 + 0 = 310.
    void* empty = vbkMalloc(0, "empty", "vbk", 56);
    ASSERT_TRUE(small && large && empty);
    EXPECT_EQ(vbkGetMallocTotal(), 310u);
    vbkTouchMallocs();
    EXPECT_EQ(vbkTestMallocs(), 1);
    printed.clear();
    vbkListMallocs(Collect);
    // The blocks come out by size, 300, 10, 0, and not in the order they were made.
    EXPECT_EQ(printed, (std::vector<std::string>{
                           "Malloc #   0 :      300 bytes - 'large table'\n", "\t\t- From 'vbksurface' line 34\n",
                           "Malloc #   1 :       10 bytes - 'small table'\n", "\t\t- From 'vbkdisplay' line 12\n",
                           "Malloc #   2 :        0 bytes - 'empty'\n", "\t\t- From 'vbk' line 56\n"}));
    vbkFree(small, "test", 1);
    // Blocks may be freed by either function, in any order, and freeing null is allowed and
    // silent.
    vbkFreeUnchecked(large);
    vbkFree(empty, "test", 2);
    vbkFree(nullptr, "test", 3);
    EXPECT_EQ(vbkGetMallocTotal(), 0u);
    printed.clear();
    vbkListMallocs(Collect);
    EXPECT_EQ(printed, (std::vector<std::string>{"vbkListMallocs: No mallocs to list\n"}));
    EXPECT_TRUE(capture.reports.empty());
}

TEST_F(TrackedAllocTest, TheTraceLogsEveryAllocationAndFree)
{
    vbkSetMallocTrace(1);
    void* block = vbkMalloc(24, "palette", "vbkpalette", 9);
    vbkFree(block, "vbkpalette", 20);
    // The trace is a setting of the library and not of the fixture, so it is switched off again to
    // keep later captures free of its lines.
    vbkSetMallocTrace(0);
    EXPECT_EQ(capture.Joined(), "24 byte malloc for 'palette' from 'vbkpalette', line 9\n"
                                "free 'palette' of 24 bytes from 'vbkpalette', line 20\n");
}

TEST_F(TrackedAllocTest, AnOverrunIsReportedByTheTestAndTheFree)
{
    u8* block = (u8*)vbkMalloc(16, "surface list", "vbksurface", 5);
    // The block has bytes 0 to 15, so index 16 is the first byte beyond it, where the end check
    // looks.
    Poke(block + 16, 0);
    EXPECT_EQ(vbkTestMallocs(), 0);
    EXPECT_NE(brokenBlock, nullptr);
    vbkFree(block, "vbksurface", 9);
    EXPECT_EQ(capture.Joined(), "vbkTestMallocs: block 'surface list' fails end check\n"
                                "vbkFree: Malloc 'surface list' fails memory check\n");
    // A damaged block is reported but still taken off the list, so the total returns to 0 and the
    // next test of the list passes.
    EXPECT_EQ(vbkGetMallocTotal(), 0u);
    EXPECT_EQ(vbkTestMallocs(), 1);
}

TEST_F(TrackedAllocTest, APlainHeapBlockIsFreedWithoutTouchingTheList)
{
    void* tracked = vbkMalloc(8, "kept", "vbk", 1);
    void* plain = std::malloc(8);
    vbkFree(plain, "vbk", 2);
    EXPECT_EQ(vbkGetMallocTotal(), 8u);
    // The header lies directly before the memory handed out, so stepping back one header from the
    // pointer gives the list entry. With one block, the entry after it is the head again.
    EXPECT_EQ(vbkMallocList->next, (VbkMallocHeaderType*)tracked - 1);
    EXPECT_EQ(vbkMallocList->next->next, vbkMallocList);
    vbkFree(tracked, "vbk", 3);
    EXPECT_TRUE(capture.reports.empty());
}

TEST_F(TrackedAllocTest, LongDescriptionsAndFileNamesAreCut)
{
    std::string description(100, 'd'), file(200, 'f');
    void* block = vbkMalloc(4, description.c_str(), file.c_str(), 7);
    const VbkMallocHeaderType* header = (const VbkMallocHeaderType*)block - 1;
    // Each text is copied into a fixed field of the header and loses what does not fit, with one
    // byte kept for the terminator.
    EXPECT_EQ(std::string(header->description), std::string(VBK_DESCRIPTION_SIZE - 1, 'd'));
    EXPECT_EQ(std::string(header->file), std::string(VBK_FILE_SIZE - 1, 'f'));
    vbkFree(block, "vbk", 8);
}

} // namespace
