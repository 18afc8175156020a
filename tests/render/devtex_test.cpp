// Device textures: conversion for both profiles and both display layouts,
// and the video-memory cache.
#include "mkdata/texlibfiles.h"
#include "render/devices.h"
#include "render/objload.h"
#include "render/qmt3d.h"
#include "render/texlib.h"
#include "render/textures.h"

#include <string>

namespace {

// Every test here starts on the 5:6:5 layout, since SetUpDisplay gets false. Tests that need
// another layout or profile write the rgb555 and deviceProfile globals themselves, and the base
// TearDown puts those back to 0.
struct DevTexTest : DeviceTest {
    void SetUp() override
    {
        DeviceTest::SetUp();
        SetUpDisplay(false);
    }
    u16 Converted(const RendDevTextureType& record, int x, int y) const { return Pixel16(record.systemSurface, x, y); }
    // Walks the circular list from the entry after surfaceList until it is back at surfaceList,
    // which is a list head and not counted, so an empty list gives 0. The primary pair was made
    // before the list was set up, so the tests can compare this count with plain numbers.
    int ListedSurfaces() const
    {
        int count = 0;
        for (SurfaceListEntryType* entry = surfaceList->next; entry != surfaceList; entry = entry->next)
            count++;
        return count;
    }
};

// A 16-bit texture of 2^(sizeCode - 1) x height texels.
struct WideTexture {
    // Points into the vector below, so a WideTexture may be moved, which keeps the heap buffer,
    // but a copy would still refer to the texels of its source.
    TextureType record;
    std::vector<u16> texels;
    // For 16-bit texels the size code gives the row length in bytes, so the width in texels is
    // half of 1 << sizeCode: code 3 means 8 bytes, or 4 texels. The default fill has bit 15 set,
    // which both kinds of profile treat as a visible texel. There is no shade table, because the
    // texels already hold colours.
    WideTexture(u8 sizeCode, u8 height, u16 fill = 0x8000) : texels((size_t)(1 << (sizeCode - 1)) * height, fill)
    {
        record = {1, sizeCode, height, 0, (u8*)texels.data(), nullptr};
    }
};

// Works through the colour rules one texel value at a time. The keyed profile 1 produces 5:6:5, so
// a 5-bit green is doubled: 5 becomes 10 in the second case, 9 becomes 18 on the 5:5:5 display.
// The alpha profiles produce 1:5:5:5, so a 6-bit green is halved, 10 to 5, and bit 15 is set on
// visible 8-bit texels, turning 0x1234 into 0x9234.
TEST_F(DevTexTest, TexelsFollowTheRulesOfEachProfileAndDisplayLayout)
{
    struct Case {
        const char* what;
        u8 profile;
        int display555;
        bool wide;
        u16 source; // a 16-bit texel, or the colour of 8-bit index 1 (index 0 when 0)
        u16 expected;
    } cases[] = {
        {"16-bit, bit 15 clear, keyed profile", 1, 0, true, 0x7FFF, 0xF81F},
        {"16-bit, bit 15 set, keyed profile", 1, 0, true, 0x801F | (3 << 10) | (5 << 5),
         0x001F | (3 << 11) | (10 << 5)},
        {"16-bit, bit 15 clear, alpha profile", 0, 0, true, 0x1234, 0x1234},
        {"16-bit, bit 15 set, alpha profile", 2, 0, true, 0x9234, 0x9234},
        {"8-bit index 0, keyed profile", 1, 0, false, 0, 0xFFFF},
        {"8-bit index 0, alpha profile", 0, 0, false, 0, 0x7C1F},
        {"8-bit on 5:6:5, keyed profile", 1, 0, false, 0xABCD, 0xABCD},
        {"8-bit on 5:6:5, alpha profile", 3, 0, false, 0xF81F | (10 << 5), 0x8000 | (31 << 10) | (5 << 5) | 31},
        {"8-bit on 5:5:5, keyed profile", 1, 1, false, (7 << 10) | (9 << 5) | 3, (7 << 11) | (18 << 5) | 3},
        {"8-bit on 5:5:5, alpha profile", 0, 1, false, 0x1234, 0x9234},
    };
    for (const Case& c : cases) {
        // The conversion takes the profile and the display layout from these globals, so they have
        // to be set before the call in each pass.
        deviceProfile = c.profile;
        rgb555 = c.display555;
        RendDevTextureType record = {};
        // Both textures are 4 x 2: 1 << (3 - 1) for the 16-bit one and 1 << 2 for the 8-bit one.
        // This lets the name and size checks below serve both.
        WideTexture wide(3, 2, c.source);
        TestTexture narrow(2, 2);
        narrow.SetColour(1, c.source);
        // A source of 0 selects index 0, the transparent index; otherwise all texels are index 1,
        // whose unshaded colour was set to the source just above.
        std::fill(narrow.texels.begin(), narrow.texels.end(), c.source ? 1 : 0);
        TextureType* texture = c.wide ? &wide.record : &narrow.record;
        ASSERT_EQ(ConvertTextureToD3D(texture, &record), 1) << c.what;
        // The last texel of the last row is read, so a conversion that stopped early or mixed up
        // pitch and width would show.
        EXPECT_EQ(Converted(record, 3, 1), c.expected) << c.what;
        // The 8-bit texture came in with code 2 and leaves with 3, since its texels now take two
        // bytes each; the 16-bit one keeps its 3.
        EXPECT_EQ(texture->sizeCode, 3) << c.what << ": width 1 << (sizeCode - 1) either way";
        // After conversion the texels field no longer points at pixels but at the device record.
        // Code that holds a converted texture must cast it back, and must not convert it a second
        // time.
        EXPECT_EQ(texture->texels, (u8*)&record) << c.what;
        EXPECT_STREQ(record.name, "Tex 4x2") << c.what;
        // A frame number below every real framecount, so a record that was never drawn can't count
        // as used in the current frame.
        EXPECT_EQ(record.lastFrame, -1);
        EXPECT_EQ(record.vramSurface, nullptr);
        HostSurfaceDescType desc = {};
        desc.size = sizeof(desc);
        HostGetSurfaceDesc(record.systemSurface, &desc);
        const HostPixelFormatType& format = desc.pixelFormat;
        // Green has six bits and there is no alpha in the keyed profile; every other profile in
        // the table gets five bits and an alpha bit.
        EXPECT_EQ(format.gBitMask, c.profile == 1 ? 0x07E0u : 0x03E0u) << c.what;
        EXPECT_EQ(format.alphaBitMask, c.profile == 1 ? 0u : 0x8000u) << c.what;
        EXPECT_NE(record.systemSurface->caps & HDDSCAPS_SYSTEMMEMORY, 0u);
        // The record is local to this pass, so its system surface must be released before the
        // record goes out of scope. The count after the loop proves that the release also takes
        // the surface off the list.
        ReleaseDeviceTexture(&record);
    }
    EXPECT_EQ(ListedSurfaces(), 0);
}

// With a null record the conversion allocates one from the memory pool and leaves it reachable
// only through the texels field. When the surface can't be made it returns 0 and the texture stays
// as it was.
TEST_F(DevTexTest, WithoutARecordOneIsAllocatedAndAFailedSurfaceFreesIt)
{
    WideTexture texture(3, 2);
    ASSERT_EQ(ConvertTextureToD3D(&texture.record, nullptr), 1);
    RendDevTextureType* record = (RendDevTextureType*)texture.record.texels;
    EXPECT_EQ(record->texture, &texture.record);
    EXPECT_TRUE((u8*)record >= memPoolBase && (u8*)record < memPoolBase + memPoolSize) << "from the pool";
    // Releasing drops the surfaces but not the record itself, so a record from the pool needs both
    // calls, in this order, because the release still reads the record.
    ReleaseDeviceTexture(record);
    FreeMem(record);
    // A surface too big to make: logged, nothing kept.
    WideTexture huge(1, 1);
    // Only the code is changed, giving a width of 1 << 19 = 524288, while the vector still holds a
    // single texel. The surface must therefore fail before any texel is read.
    huge.record.sizeCode = 20;
    capture.reports.clear();
    EXPECT_EQ(ConvertTextureToD3D(&huge.record, nullptr), 0);
    EXPECT_NE(Logged().find("ConvertTexturesToD3D: Could not create 1555 texture surface (524288x1)\n"),
              std::string::npos);
    // The original pointer is still in place after the failure, so the caller keeps its texels.
    EXPECT_EQ(huge.record.texels, (u8*)huge.texels.data());
    EXPECT_EQ(ListedSurfaces(), 0);
}

// Adds up the used marks of the pool's records. memLastRecord is the index of the last record and
// not a count, hence the <=.
int UsedBlocks()
{
    int used = 0;
    for (int i = 0; i <= memLastRecord; i++)
        used += memRecords[i].used;
    return used;
}

// The conversion frees the texel blocks of the loaded textures once they have been copied. Frames
// of one animation lie in a single block, which must be freed one time and only after its last
// frame is converted.
TEST_F(DevTexTest, ConvertingEveryTextureFreesEachAnimationsSharedBlockOnce)
{
    // A two-frame animation sharing one block of 16-bit texels, then a still texture.
    const u32 frameBytes = 4 * 2 * 2;
    // These blocks come from AllocMem and not from a vector, because the conversion hands them
    // back to the pool.
    u8* animation = (u8*)AllocMem(2 * frameBytes, "test animation", __FILE__, __LINE__);
    u8* still = (u8*)AllocMem(frameBytes, "test still", __FILE__, __LINE__);
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(still, nullptr);
    // The first field is 2 on the entry that owns the two-frame block and 0 on the frame that
    // points 16 bytes into it; the still texture has 1. The 0 marks an entry whose texels must not
    // be freed on its own.
    loadedTextures[0] = {2, 3, 2, 3, animation, nullptr};
    loadedTextures[1] = {0, 3, 2, 3, animation + frameBytes, nullptr};
    loadedTextures[2] = {1, 3, 2, 3, still, nullptr};
    loadedTextureCount = 3;
    // Counted after the test's own allocations, so the difference below comes from the conversion
    // alone.
    int blocks = UsedBlocks();
    ASSERT_EQ(ConvertTexturesToD3D(), 1);
    for (int i = 0; i < 3; i++) {
        auto* record = (RendDevTextureType*)loadedTextures[i].texels;
        EXPECT_EQ(record->texture, &loadedTextures[i]) << i;
        EXPECT_NE(record->systemSurface, nullptr) << i;
    }
    EXPECT_EQ(UsedBlocks(), blocks - 2 + 3) << "two texel blocks freed, three records made";
    EXPECT_NE(Logged().find("Converting textures to Direct3D format...\nConverting QMT's...\n"), std::string::npos);
    EXPECT_NE(Logged().find("Converting texture libraries...\nConversion complete\n"), std::string::npos);
    for (int i = 0; i < 3; i++) {
        // The order matters: texels is the pointer to the record, and the release needs that
        // record before FreeMem returns it to the pool.
        ReleaseDeviceTexture((RendDevTextureType*)loadedTextures[i].texels);
        FreeMem(loadedTextures[i].texels);
    }
    // The table is global, and its entries now point at freed records, so it is emptied for
    // whatever runs next.
    loadedTextureCount = 0;
}

// Adds the troop and team tables to what is cleaned up. They are globals that a test fills with
// pointers to its own local textures, so they must be cleared when the test ends.
struct TroopAndTeamTest : DevTexTest {
    void TearDown() override
    {
        std::fill(&teamtroops[0][0][0], &teamtroops[0][0][0] + TROOP_KINDS * TEAM_COLOURS * TROOP_FRAMES,
                  TextureType{});
        std::fill(&teamTextures[0][0], &teamTextures[0][0] + TEAM_TEXTURE_ROWS * TEAM_COLOURS, nullptr);
        textureLib = nullptr;
        DevTexTest::TearDown();
    }
    // Valid only after a successful conversion; before that, texels points at real texels and the
    // cast would read them as a record.
    static RendDevTextureType* RecordOf(const TextureType& texture) { return (RendDevTextureType*)texture.texels; }
};

TEST_F(TroopAndTeamTest, ConvertingEveryTextureTakesTheTroopFramesAndEachTeamTextureOnce)
{
    WideTexture troop(3, 2, 0x8001), team(3, 2, 0x8002);
    // The troop table holds texture records by value, so the conversion changes the table's entry
    // and not the local one. The team table holds pointers, so there the local record itself is
    // converted.
    teamtroops[2][1][0] = troop.record;
    teamTextures[10][0] = &team.record;
    teamTextures[33][0] = &team.record; // a row that repeats another
    // The baseline for the + 2 below: one system surface for the troop frame and one for the team
    // texture. Converting the shared team texture again would read its device record as texels.
    int surfaces = ListedSurfaces();
    ASSERT_EQ(ConvertTexturesToD3D(), 1);
    ASSERT_EQ(RecordOf(teamtroops[2][1][0])->texture, &teamtroops[2][1][0]);
    EXPECT_EQ(Converted(*RecordOf(teamtroops[2][1][0]), 3, 1), 0x8001);
    EXPECT_EQ(teamtroops[2][1][1].texels, nullptr) << "a frame the source lacks";
    ASSERT_EQ(RecordOf(team.record)->texture, &team.record);
    EXPECT_EQ(Converted(*RecordOf(team.record), 3, 1), 0x8002);
    EXPECT_EQ(ListedSurfaces(), surfaces + 2) << "the repeated team texture is converted once";
    EXPECT_NE(Logged().find("Converting QMT's...\nConverting troop textures...\nConverting team textures...\n"
                            "Converting texture libraries...\n"),
              std::string::npos);
    // The conversion was given no records for these, so it took them from the pool, and the test
    // has to release and free both.
    for (TextureType* texture : {&teamtroops[2][1][0], &team.record}) {
        RendDevTextureType* record = RecordOf(*texture);
        ReleaseDeviceTexture(record);
        FreeMem(record);
    }
}

TEST_F(TroopAndTeamTest, AnObjectLibraryReadForTheDeviceConvertsThemItself)
{
    WideTexture troop(3, 2), team(3, 2);
    teamtroops[0][0][0] = troop.record;
    teamTextures[1][0] = &team.record;
    RendDevTextureType slot = {};
    TextureLibType library = {};
    // A library with device slots means the textures were read for the device, so
    // ConvertTexturesToD3D must leave the troop and team tables alone. The unchanged texel
    // pointers below show that it does.
    library.deviceSlots = &slot;
    textureLib = &library;
    ASSERT_EQ(ConvertTexturesToD3D(), 1);
    EXPECT_EQ(teamtroops[0][0][0].texels, (u8*)troop.texels.data());
    EXPECT_EQ(team.record.texels, (u8*)team.texels.data());
}

// Troop frames are converted before team textures. A failure there returns 0 at once, so neither
// the team log line appears nor the team texture changes.
TEST_F(TroopAndTeamTest, AFrameThatCannotBeConvertedStopsTheConversion)
{
    WideTexture huge(1, 1), team(3, 2);
    huge.record.sizeCode = 20;
    teamtroops[0][0][0] = huge.record;
    teamTextures[1][0] = &team.record;
    EXPECT_EQ(ConvertTexturesToD3D(), 0);
    EXPECT_NE(Logged().find("Could not create 1555 texture surface (524288x1)\n"), std::string::npos);
    EXPECT_EQ(Logged().find("Converting team textures...\n"), std::string::npos);
    EXPECT_EQ(team.record.texels, (u8*)team.texels.data());
}

// Runs with the hardware device selected, which the cache needs for making video copies. The cache
// links records into a ring, most recently used first, with vramCacheHead at the front.
struct CacheTest : DevTexTest {
    std::vector<WideTexture> textures;
    // The ring holds pointers to these elements, so the vector must not grow while any of them is
    // cached.
    std::vector<RendDevTextureType> records;
    void SetUp() override
    {
        DevTexTest::SetUp();
        ASSERT_EQ(SelectHardware(), 1);
    }
    // Textures of 8 x 8, converted.
    void Make(int count, u8 height = 8)
    {
        textures.clear();
        records.assign((size_t)count, RendDevTextureType{});
        // All textures are added before the first is converted. Growing the vector moves the
        // elements, and a converted record keeps the address of its texture.
        for (int i = 0; i < count; i++)
            textures.emplace_back(4, height);
        for (int i = 0; i < count; i++)
            ASSERT_EQ(ConvertTextureToD3D(&textures[(size_t)i].record, &records[(size_t)i]), 1);
    }
    // Room for this many more textures of 8 x 8 in video memory.
    void Budget(int textureCount)
    {
        // Sets the total to what is in use now plus the room asked for, at 128 bytes for each 8 x
        // 8 texture of 16 bits. Budget(3) leaves 384 bytes free, whatever the display already
        // takes.
        u32 total = 0, free = 0;
        HostGetAvailableVidMem(display.object, HDDSCAPS_TEXTURE, &total, &free);
        HostSetVideoMemory(total - free + (u32)textureCount * 8 * 8 * 2);
    }
    // Gives the ring as indices into records, from the head on, and an empty list when nothing is
    // cached. It works only for records that belong to this vector. The limit of 100 ends the walk
    // if the links never come back to the head.
    std::vector<int> Ring() const
    {
        std::vector<int> order;
        if (!vramCacheHead)
            return order;
        const RendDevTextureType* r = vramCacheHead;
        do {
            order.push_back((int)(r - records.data()));
            r = r->next;
        } while (r != vramCacheHead && order.size() < 100);
        return order;
    }
};

// The 24-row texture gets a surface of 32 rows, yet vramCacheBytes counts the texture's own 8 x 24
// x 2 = 384 bytes and not the 512 of the padded surface.
TEST_F(CacheTest, CachingCopiesIntoVideoMemoryAndTheTallTextureTakesAPaddedSurface)
{
    Make(1, 24);
    framecount = 7;
    ASSERT_EQ(CacheVRAMTexture(&records[0]), 1);
    const RendDevTextureType& r = records[0];
    ASSERT_NE(r.vramSurface, nullptr);
    EXPECT_EQ(r.vramSurface->height, 32);
    EXPECT_NE(r.vramSurface->caps & HDDSCAPS_VIDEOMEMORY, 0u);
    EXPECT_EQ(vramCacheBytes, 8 * 24 * 2);
    EXPECT_EQ(vramCacheCount, 1);
    EXPECT_EQ(vramCacheHead, &records[0]);
    EXPECT_EQ(r.lastFrame, 7);
    EXPECT_NE(r.handle, 0u);
    // Row 23 is the last real row; the padding starts below it.
    EXPECT_EQ(Pixel16(r.vramSurface, 5, 23), Pixel16(r.systemSurface, 5, 23));
    EXPECT_EQ(r.vramSurface->hasSrcKey, 0) << "only the keyed profile keys its textures";
    FlushVRAMTextureCache();
    EXPECT_EQ(r.vramSurface, nullptr);
    EXPECT_EQ(vramCacheCount, 0);
    EXPECT_EQ(vramCacheBytes, 0);
    EXPECT_NE(r.handle, 0u) << "the handle stays; the surface marks the record cached";
}

TEST_F(CacheTest, TheKeyedProfileKeysItsVideoCopies)
{
    // SetUp chose the device under profile 0, so it is shut down and selected again for profile 1
    // to take effect.
    ShutdownRendDevs();
    deviceProfile = 1;
    ASSERT_EQ(SelectHardware(), 1);
    Make(1);
    ASSERT_EQ(CacheVRAMTexture(&records[0]), 1);
    EXPECT_EQ(records[0].vramSurface->hasSrcKey, 1);
    // The same value that the keyed conversion writes for 16-bit texels with bit 15 clear, so
    // those texels drop out when drawn.
    EXPECT_EQ(records[0].vramSurface->srcKey.low, 0xF81Fu);
}

TEST_F(CacheTest, WhenVideoMemoryIsFullTheLeastRecentlyUsedGoes)
{
    Make(4);
    Budget(3);
    framecount = 1;
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(CacheVRAMTexture(&records[(size_t)i]), 1);
    EXPECT_EQ(Ring(), (std::vector<int>{2, 1, 0}));
    // The next frame draws 0 again, then a new one: 1 is the oldest.
    framecount = 2;
    // The test stamps the frame itself, as use in this frame would; the touch moves the record to
    // the head of the ring. Both count: the ring decides who is oldest, the stamp whether it may
    // go.
    records[0].lastFrame = 2;
    TouchVRAMTexture(&records[0]);
    EXPECT_EQ(Ring(), (std::vector<int>{0, 2, 1}));
    // There is room for three, so the tail has to make way. Record 1 was last used in frame 1,
    // before the current frame 2, and is evicted.
    ASSERT_EQ(CacheVRAMTexture(&records[3]), 1);
    EXPECT_EQ(Ring(), (std::vector<int>{3, 0, 2}));
    EXPECT_EQ(records[1].vramSurface, nullptr);
    EXPECT_EQ(vramCacheCount, 3);
}

// A texture stamped with the current frame may not be evicted, since this frame still draws with
// it. When that holds for the whole ring, caching returns 0 and leaves both the ring and the new
// record as they were.
TEST_F(CacheTest, EveryCachedTextureInUseThisFrameIsAnOverflow)
{
    Make(4);
    Budget(3);
    framecount = 5;
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(CacheVRAMTexture(&records[(size_t)i]), 1);
    capture.reports.clear();
    EXPECT_EQ(CacheVRAMTexture(&records[3]), 0);
    EXPECT_NE(Logged().find("CacheVRAMTexture: ERROR - cache overflow\n"), std::string::npos);
    EXPECT_EQ(records[3].handle, 0u);
    EXPECT_EQ(records[3].vramSurface, nullptr);
    EXPECT_EQ(vramCacheCount, 3);
    // Nothing cached and still no room.
    FlushVRAMTextureCache();
    // Taken after the flush, so no space is left and no cached texture could be evicted to gain
    // some. This case has its own message.
    Budget(0);
    capture.reports.clear();
    EXPECT_EQ(CacheVRAMTexture(&records[0]), 0);
    EXPECT_NE(Logged().find("CacheVRAMTexture: ERROR - critical space shortage\n"), std::string::npos);
}

// Fails each of the two steps that follow the making of the video surface. The half-made copy must
// be given back completely, or the record would look cached without being in the ring.
TEST_F(CacheTest, AVideoCopyWithoutTextureOrHandleIsReleasedAndNeverCached)
{
    Make(1);
    for (HostD3DCall call : {HD3DCALL_QUERYTEXTURE, HD3DCALL_GETTEXTUREHANDLE}) {
        // Counted before the attempt, to prove below that the new video surface left the list
        // again.
        int listed = ListedSurfaces();
        HostForceDevice3DFailure(call, (i32)0x88760005);
        capture.reports.clear();
        EXPECT_EQ(CacheVRAMTexture(&records[0]), 0);
        // Finding the text at position 0 with rfind means that the log starts with it, so nothing
        // else was reported first.
        EXPECT_EQ(Logged().rfind(call == HD3DCALL_QUERYTEXTURE ? "CacheVRAMTexture: QueryInterface failure '"
                                                               : "CacheVRAMTexture: GetHandle failure '",
                                 0),
                  0u)
            << Logged();
        EXPECT_EQ(records[0].vramSurface, nullptr);
        EXPECT_EQ(records[0].d3dTexture, nullptr);
        EXPECT_EQ(records[0].handle, 0u);
        EXPECT_EQ(vramCacheHead, nullptr);
        EXPECT_EQ(ListedSurfaces(), listed);
        // A forced failure stays in force until it is set to 0, so it is lifted before the next
        // step is tried.
        HostForceDevice3DFailure(call, 0);
    }
    EXPECT_EQ(CacheVRAMTexture(&records[0]), 1) << "the next try succeeds";
}

TEST_F(CacheTest, ResettingOrReleasingTheDeviceLeavesNoRecordMarkedCached)
{
    Make(3);
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(CacheVRAMTexture(&records[(size_t)i]), 1);
    // The reset must clear vramSurface in every record, because that field marks a record as
    // cached. A stale one would make later draws use a surface that is gone.
    ResetVRAMTextureCache();
    for (const RendDevTextureType& r : records)
        EXPECT_EQ(r.vramSurface, nullptr);
    EXPECT_EQ(vramCacheCount, 0);
    // Cached a second time, so that releasing the device has something to clean up.
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(CacheVRAMTexture(&records[(size_t)i]), 1);
    capture.reports.clear();
    EXPECT_EQ(ReleaseD3DRenderingDevice(), 1);
    EXPECT_EQ(Logged(), "Cleaning up VRAM texture cache\n");
    for (const RendDevTextureType& r : records) {
        EXPECT_EQ(r.vramSurface, nullptr);
        EXPECT_EQ(r.d3dTexture, nullptr);
    }
    EXPECT_EQ(vramCacheHead, nullptr);
    EXPECT_EQ(HostDevice3DObjectsHeld(), 1) << "only the 3D object";
    // The device was released directly and not by selecting another, so the test names the
    // software device itself before TearDown shuts the devices down.
    renderDevice = RENDER_DEVICE_SOFTWARE;
}

TEST_F(CacheTest, ReleasingOneCachedRecordUnlinksItFromTheRing)
{
    Make(3);
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(CacheVRAMTexture(&records[(size_t)i]), 1);
    // Record 1 sits between 2 and 0 in the ring, so both neighbours have to be linked to each
    // other. The byte count falls from 384 to 256.
    ReleaseDeviceTexture(&records[1]);
    EXPECT_EQ(Ring(), (std::vector<int>{2, 0}));
    EXPECT_EQ(vramCacheBytes, 2 * 8 * 8 * 2);
    EXPECT_EQ(records[1].systemSurface, nullptr);
}

// Deleting a library empties the whole cache, including textures of other libraries. Those lose
// only their video copy and are cached again when next used.
TEST_F(CacheTest, DeletingOneLibraryLeavesNoRecordOfAnotherMarkedCached)
{
    ASSERT_EQ(qmtInitObjects(), 1);
    // Two 16-bit libraries of one 8 x 8 texture each.
    DemoTextureLibType source = {16, {}, {{"tile.bmp", 0, {{8, 8, std::vector<u8>(128, 0x80)}}}}};
    root.Write("data/a.tex", std::string((const char*)MakeTextureLib(source).data(), MakeTextureLib(source).size()));
    root.Write("data/b.tex", std::string((const char*)MakeTextureLib(source).data(), MakeTextureLib(source).size()));
    TextureLibType* first = qmtLoadTextureLib("data\\a.tex");
    TextureLibType* second = qmtLoadTextureLib("data\\b.tex");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ConvertTextureLib(first);
    ConvertTextureLib(second);
    RendDevTextureType* kept = &second->deviceSlots[0];
    ASSERT_EQ(CacheVRAMTexture(&first->deviceSlots[0]), 1);
    ASSERT_EQ(CacheVRAMTexture(kept), 1);
    int listed = ListedSurfaces();
    DeleteTextureLib(first);
    EXPECT_EQ(kept->vramSurface, nullptr) << "evicted, not left cached outside the ring";
    EXPECT_EQ(vramCacheHead, nullptr);
    EXPECT_EQ(vramCacheCount, 0);
    // The system copy of the kept texture stays listed, which is what lets it be cached again
    // below.
    EXPECT_EQ(ListedSurfaces(), listed - 3) << "both video copies and the deleted system copy";
    ASSERT_EQ(CacheVRAMTexture(kept), 1) << "cached again on its next use";
    EXPECT_EQ(vramCacheHead, kept);
    qmtShutdownObjects();
}

} // namespace
