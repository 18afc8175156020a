/*
 * Runs the surface layer on a 640x480 16-bit screen and checks creation, release, restoring,
 * filling, copying and the debug displays. The fixture brings the library up before each of its
 * tests and shuts it down afterwards, once for each pixel layout. Surfaces made by the library go
 * on a circular list headed by surfaceList, which the tests walk to see what is kept. Messages
 * gather in capture and restore callbacks in restored, and both are emptied during set-up. One
 * test stands outside the fixture because it needs an 8-bit screen.
 */
#include "platform/vbk/vbkdebug.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "support/scratch.h"
#include "support/testsurface.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Lives outside the fixture because RecordRestore is a plain function with no fixture to write to.
// It therefore outlasts a test and has to be cleared in SetUp.
std::vector<std::string> restored;

// Logs name and context together, so surface "a" with context 7 is recorded as "a:7".
void RecordRestore(HostSurfaceType* surface, u32 context)
{
    restored.push_back(std::string(getSurfaceName(surface)) + ":" + std::to_string(context));
}

// The library up with the 640x480 16-bit screen, in either layout.
struct VbkSurfaceTest : ::testing::TestWithParam<int> {
    DebugCapture capture;
    void SetUp() override
    {
        restored.clear();
        // The layout is chosen before the library starts and the mode is set, so the screen and
        // the surfaces are made in it.
        HostSetPixelFormat555(GetParam());
        vbkInit();
        ASSERT_EQ(vbkCreateDDDevice(1), 1);
        ASSERT_EQ(vbkSetDDMode(nullptr, 640, 480, 16), 1);
        ASSERT_EQ(CreatePrimarySurfaces(1, 0, 1, nullptr, 0, 0), 1);
        // Start-up messages are dropped last, because several tests compare the whole captured
        // text.
        capture.reports.clear();
    }
    void TearDown() override { vbkShutdown(); }
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        // The head is only a marker and carries no surface of interest: the walk starts after it
        // and ends on coming back to it. An empty list gives no names, but a null surfaceList must
        // not be walked.
        for (SurfaceListEntryType* entry = surfaceList->next; entry != surfaceList; entry = entry->next)
            names.push_back(entry->name);
        return names;
    }
    // Gives each surface the recording callback and context 7. It returns a value, so a failed
    // creation is noted with EXPECT and the caller gets whatever pointer was left, null at the
    // start.
    static HostSurfaceType* Plain(i32 width, i32 height, const char* name)
    {
        HostSurfaceType* surface = nullptr;
        EXPECT_TRUE(MakeVanillaSurface(width, height, &surface, name, 0, 0, RecordRestore, 7));
        return surface;
    }
};

TEST_P(VbkSurfaceTest, TheListKeepsCreationOrderAndCutsNamesTo31Characters)
{
    std::string longName(40, 'n');
    HostSurfaceType* a = Plain(8, 8, "first");
    HostSurfaceType* b = Plain(8, 8, longName.c_str());
    HostSurfaceType* c = Plain(8, 8, "third");
    EXPECT_EQ(Names(), (std::vector<std::string>{"FrontBuffer", "first", longName.substr(0, 31), "third"}));
    // The list is circular, so the entry before the head is the newest one.
    EXPECT_EQ(surfaceList->prev->surface, c);
    releaseSurface(b);
    EXPECT_EQ(Names(), (std::vector<std::string>{"FrontBuffer", "first", "third"}));
    EXPECT_EQ(surfaceList->next->next->next->surface, c);
    EXPECT_EQ(c == nullptr, false);
    EXPECT_STREQ(getSurfaceName(a), "first");
    // Names are kept with the list entries, so a released surface no longer has one.
    EXPECT_EQ(getSurfaceName(b), nullptr);
}

TEST_P(VbkSurfaceTest, ReleasingAnUnknownSurfaceChangesNothing)
{
    HostSurfaceType* a = Plain(8, 8, "a");
    TestDisplay other;
    // Made by a separate test display and not through the library, so it has no entry in
    // surfaceList.
    HostSurfaceType* unlisted = other.Make(4, 4);
    releaseSurface(nullptr);
    // The back buffer has no entry of its own, as the names below show. It belongs to the front
    // buffer and must not be released alone.
    releaseSurface(backBuffer);
    releaseSurface(unlisted);
    EXPECT_EQ(Names(), (std::vector<std::string>{"FrontBuffer", "a"}));
    HostSurfaceDescType desc = {};
    EXPECT_EQ(HostGetSurfaceDesc(backBuffer, &desc), HDD_OK) << "the back buffer still stands";
    releaseSurface(a);
    // The second release finds no entry for the pointer and must leave the list as it is.
    releaseSurface(a);
    EXPECT_EQ(Names(), (std::vector<std::string>{"FrontBuffer"}));
}

TEST_P(VbkSurfaceTest, ASurfaceThatCannotBeListedIsNotKept)
{
    // Without a list there is nowhere to enter a new surface. Creation then has to fail and leave
    // the caller's pointer null, so that no surface exists which the list does not know.
    freeSurfaceList();
    HostSurfaceType* surface = nullptr;
    EXPECT_FALSE(MakeVanillaSurface(8, 8, &surface, "orphan", 0, 0, nullptr, 0));
    EXPECT_EQ(surface, nullptr);
    EXPECT_NE(capture.Joined().find("initSurface(): Unable to alloc surface entry 'orphan'\n"), std::string::npos);
    // Puts a list back for the shutdown in TearDown.
    initSurfaceList();
}

TEST_P(VbkSurfaceTest, FreeingTheListReleasesEverySurfaceAndANewListStartsEmpty)
{
    Plain(8, 8, "a");
    Plain(8, 8, "b");
    u32 total = 0, freeBefore = 0, freeAfter = 0;
    vbkGetVRAMStatus(&total, &freeBefore);
    freeSurfaceList();
    EXPECT_EQ(surfaceList, nullptr);
    vbkGetVRAMStatus(&total, &freeAfter);
    // Free memory can equal the total only when the front and back buffers have been released as
    // well.
    EXPECT_EQ(freeAfter, total) << "the primary pair went too";
    initSurfaceList();
    ASSERT_NE(surfaceList, nullptr);
    EXPECT_EQ(surfaceList->next, surfaceList);
    EXPECT_EQ(surfaceList->prev, surfaceList);
    // Freeing the list released both surfaces, so the globals are cleared by hand before TearDown
    // can meet the stale pointers.
    frontBuffer = backBuffer = nullptr;
}

TEST_P(VbkSurfaceTest, OnlyLostSurfacesAreRestoredAndCalledBack)
{
    Plain(8, 8, "a");
    // Nothing has been lost yet, so this pass must not call back. A callback would make its owner
    // reload contents that are still there.
    restoreSurfaces();
    EXPECT_TRUE(restored.empty());
    HostLoseSurfaces();
    restoreSurfaces();
    // The front buffer was lost and restored too, but it adds no line here, as only surfaces from
    // Plain carry the recording callback.
    EXPECT_EQ(restored, std::vector<std::string>{"a:7"});
    EXPECT_EQ(HostIsLost(frontBuffer), HDD_OK);
    EXPECT_EQ(HostIsLost(backBuffer), HDD_OK) << "restored with its front";
}

TEST_P(VbkSurfaceTest, VanillaSurfacesTakeTheirCapabilitiesAndDepths)
{
    HostSurfaceType* texture = nullptr;
    // The argument after the caps picks the memory: 1 gives video memory, 0 system memory. Caps of
    // 0 turn into a plain offscreen surface, as the next case shows.
    ASSERT_TRUE(MakeVanillaSurface(16, 16, &texture, "texture", HDDSCAPS_TEXTURE, 1, nullptr, 0));
    EXPECT_EQ(texture->caps, HDDSCAPS_TEXTURE | HDDSCAPS_VIDEOMEMORY);
    HostSurfaceType* plain = nullptr;
    ASSERT_TRUE(MakeVanillaSurface(16, 16, &plain, "plain", 0, 0, nullptr, 0));
    EXPECT_EQ(plain->caps, HDDSCAPS_OFFSCREENPLAIN | HDDSCAPS_SYSTEMMEMORY);
    EXPECT_EQ(plain->rgb555, GetParam());

    HostSurfaceType* display16 = nullptr;
    ASSERT_EQ(MakeVanillaSurfaceBPP(16, 16, 16, &display16, "display", HDDSCAPS_TEXTURE, 0, nullptr, 0), 1);
    EXPECT_EQ(display16->caps, HDDSCAPS_OFFSCREENPLAIN | HDDSCAPS_SYSTEMMEMORY) << "the caps are dropped";
    HostSurfaceType* indexed = nullptr;
    // Unlike the 16-bit case above, a depth other than the screen's keeps the requested caps and
    // adds the offscreen one.
    ASSERT_EQ(MakeVanillaSurfaceBPP(6, 2, 8, &indexed, "indexed", HDDSCAPS_TEXTURE, 0, nullptr, 0), 1);
    EXPECT_EQ(indexed->bpp, 8);
    EXPECT_EQ(indexed->caps, HDDSCAPS_TEXTURE | HDDSCAPS_OFFSCREENPLAIN | HDDSCAPS_SYSTEMMEMORY);
    HostSurfaceType* nibbles = nullptr;
    ASSERT_EQ(MakeVanillaSurfaceBPP(6, 2, 4, &nibbles, "nibbles", 0, 1, nullptr, 0), 1);
    EXPECT_EQ(nibbles->bpp, 4);
    EXPECT_TRUE(nibbles->caps & HDDSCAPS_VIDEOMEMORY);

    HostSurfaceType* failed = nullptr;
    EXPECT_FALSE(MakeVanillaSurface(0, 16, &failed, "empty", 0, 0, nullptr, 0));
    // A width of 0 is refused at two levels, each with its own message. Comparing the whole text
    // also proves that the successful creations above were silent.
    EXPECT_EQ(capture.Joined(), "initSurface(): Unable to create surface 'One or more of the parameters passed to the "
                                "function are incorrect.'\nMakeVanillaSurface: CreateDDSurface failed 'One or more of "
                                "the parameters passed to the function are incorrect.'\n");
}

TEST_P(VbkSurfaceTest, FillsBlitsAndPixelReads)
{
    HostSurfaceType* surface = Plain(6, 4, "s");
    vbkFillSurface(surface, 0x1234, -1, 2, 2, 2);
    EXPECT_EQ(GetPixel(surface, 5, 3), 0x1234u) << "left -1 fills everything";
    // Covers x 1 and 2 in row 1 only, since the right edge 3 and the bottom edge 2 are left out.
    vbkFillSurface(surface, 0x0F0F, 1, 1, 3, 2);
    EXPECT_EQ(GetPixel(surface, 1, 1), 0x0F0Fu);
    EXPECT_EQ(GetPixel(surface, 3, 1), 0x1234u) << "right is exclusive";
    EXPECT_EQ(GetPixel(surface, 1, 2), 0x1234u) << "bottom is exclusive";
    vbkFillSurfaceAsync(surface, 0x00FF, 0, 3, 6, 4);
    EXPECT_EQ(GetPixel(surface, 0, 3), 0x00FFu);
    // A read outside the 6x4 surface gives 0.
    EXPECT_EQ(GetPixel(surface, 9, 9), 0u);

    HostSurfaceType* small = Plain(3, 2, "small");
    vbkBltSurface(small, surface, 0, 0);
    EXPECT_EQ(GetPixel(small, 0, 0), 0x1234u);
    EXPECT_EQ(GetPixel(small, 0, 1), 0x1234u);
    EXPECT_EQ(GetPixel(small, 0, 1), GetPixel(surface, 0, 2));
    HostSurfaceType* indexed = nullptr;
    ASSERT_EQ(MakeVanillaSurfaceBPP(4, 4, 8, &indexed, "indexed", 0, 0, nullptr, 0), 1);
    // An 8-bit surface keeps only the low byte, so 0x1AB is stored as 0xAB.
    vbkFillSurface(indexed, 0x1AB, -1, 0, 0, 0);
    EXPECT_EQ(GetPixel(indexed, 3, 3), 0xABu);
}

TEST_P(VbkSurfaceTest, TheListShowsSizesMemoryAndTheBackBuffer)
{
    Plain(64, 32, "plain");
    showSurfaceList(vbkPrintf);
    // 640 * 480 * 2 bytes is 600Kb and 64 * 32 * 2 is 4Kb. The back buffer is shown beneath its
    // front although it has no list entry, and it counts in the total: 600 + 600 + 4 = 1204.
    EXPECT_EQ(capture.Joined(), "- surfaceList: ---\n"
                                " FrontBuffer                        \n"
                                " 640x480x16 (600Kb) [VRAM]\n"
                                " BACK                               \n"
                                " 640x480x16 (600Kb) [VRAM]\n"
                                " plain                              \n"
                                " 64x32x16 (4Kb) [SYS]\n"
                                "- End surfaceList --- TOTAL 1204Kb\n");
}

TEST_P(VbkSurfaceTest, TheZBufferIsCopiedRowByRowIntoTheBackBuffer)
{
    zBuffer = Plain(640, 480, "Z Buffer");
    vbkFillSurface(zBuffer, 0x5A5A, -1, 0, 0, 0);
    ShowZBuffer();
    EXPECT_EQ(GetPixel(backBuffer, 639, 479), 0x5A5Au);
    // Clearing the global releases nothing: the surface is still on the list. The next call has no
    // Z buffer to lock and must report that instead of copying.
    zBuffer = nullptr;
    capture.reports.clear();
    ShowZBuffer();
    EXPECT_EQ(capture.Joined().find("ShowZBuffer: Z Lock failed '"), 0u);
}

// The values reach HostSetPixelFormat555 through GetParam, so each fixture test runs once with 0
// and once with 1.
INSTANTIATE_TEST_SUITE_P(PixelLayouts, VbkSurfaceTest, ::testing::Values(0, 1));

TEST(VbkSurfaces, SixteenBitSurfacesAreRefusedOnAnEightBitScreen)
{
    DebugCapture capture;
    vbkInit();
    ASSERT_EQ(vbkCreateDDDevice(1), 1);
    ASSERT_EQ(vbkSetDDMode(nullptr, 640, 480, 8), 1);
    HostSurfaceType* surface = nullptr;
    EXPECT_EQ(MakeVanillaSurfaceBPP(8, 8, 16, &surface, "s", 0, 0, nullptr, 0), 0);
    EXPECT_NE(capture.Joined().find("MakeVanillaSurfaceBPP: cannot create 16bpp surfaces in 8bpp mode\n"),
              std::string::npos);
    // The same call with a depth of 8 succeeds, so it was the depth that caused the refusal.
    ASSERT_EQ(MakeVanillaSurfaceBPP(8, 8, 8, &surface, "s", 0, 0, nullptr, 0), 1);
    EXPECT_EQ(surface->bpp, 8);
    vbkShutdown();
}

} // namespace
