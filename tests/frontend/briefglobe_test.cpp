/*
 * Drives the globe page of the briefing from its spin through the unrolling, the title and the
 * countries to the final zoom, without a window. The fixture builds a demo world on a scratch
 * root, brings up display, surfaces and face queue, and allocates the page; a test then activates
 * it and steps it with Frame, RunToState or RunToEnd. Much of the page's state is in globals such
 * as globalInfo, countries and briefBackground, which the tests read directly. The page draws into
 * briefBackground, so checksums of that surface's viewport tell whether two runs look alike. Files
 * must be changed before the activation or database load that reads them.
 */
#include "frontend/briefglobe.h"

#include "frontend/briefing.h"
#include "frontend/globe_fixture.h"
#include "frontend/countries.h"
#include "frontend/globe.h"
#include "session/campaign.h"
#include "session/loadscreen.h"
#include "session/players.h"
#include "mkdata/demoworld.h"
#include "mkdata/mkdata.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/pfont.h"
#include "platform/textstr.h"
#include "platform/utils.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "render/raster/pelvane.h"
#include "support/scratch.h"
#include "support/testsurface.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string GridOnlyCountries(int count)
{
    std::string file;
    // A country's number is its place in the file, so this gives the numbers 0 to count - 1, all
    // with the same single grid point.
    for (int i = 0; i < count; i++)
        file += "country \"c\"\ngrid 10 10\n";
    return file;
}

DemoColourType BackdropColour(int x, int y, int)
{
    // The colour changes every 5 columns and 8 rows, so a picture that is shifted or not restored
    // alters the checksum. The values stay within a byte: red ends at 127, green at 99.
    return DemoColourType{(u8)(x / 5), (u8)(40 + y / 8), 90};
}

// The demo world, glyphs one pixel wide and high, and a briefing picture.
struct GlobePageTest : ::testing::Test {
    ScratchFolder root;
    DebugCapture capture;
    // A member, because gameText points into it until TearDown.
    std::string title = "World";
    void SetUpDisplay(bool is555)
    {
        UseLoggedRoot(root);
        // The layout is chosen before the display, surfaces and pictures are made, and the same
        // choice goes to the face queue below, so that everything uses one pixel format.
        HostSetPixelFormat555(is555);
        ASSERT_EQ(InitMem(MEM_SOFTWARE_POOL), 1);
        vbkInit();
        ASSERT_EQ(vbkCreateDDDevice(1), 1);
        ASSERT_EQ(vbkSetDDMode(nullptr, 640, 480, 16), 1);
        ASSERT_EQ(CreatePrimarySurfaces(1, 0, 1, nullptr, 0, 0), 1);
        ASSERT_EQ(setupFaceQueue(4000, RASTERLIB_16BIT | (is555 ? (u32)RASTERLIB_555 : 0u), 0), 1);
        ASSERT_EQ(WriteDemoWorld(root.path), 1);
        std::vector<DemoGlyphType> glyphs;
        // One white pixel per character makes the place of each printed letter computable.
        for (const char* at = pfontCharset; *at; at++)
            glyphs.push_back({1, {0xFFFF}});
        std::vector<u8> font = MakePFont(1, 0xF81F, glyphs);
        root.Write("qdata/16x20.pfo", std::string(font.begin(), font.end()));
        root.Write("qdata/8x12.pfo", std::string(font.begin(), font.end()));
        ASSERT_EQ(WriteDemoBitmap24(root.path, "data/english/tarvo_briefing.bmp", 640, 480, BackdropColour, 0), 1);
        std::strcpy(briefBackgroundPath, "data\\english\\tarvo_briefing.bmp");
        briefBackground = LoadPicture(briefBackgroundPath);
        ASSERT_NE(briefBackground, nullptr);
        briefMiddleButton = 0;
        briefPage = 0;
        gameSave.currLevel = 1;
        players[1].hardwareType = 0;
        gameText[TEXSTR_BRIEF2] = title.c_str();
        ASSERT_EQ(BriefAlloc_Global(), 1);
    }
    void SetUp() override { SetUpDisplay(false); }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in the set-up, when the page may not have
        // been allocated yet.
        if (globalInfo) {
            BriefDeactivate_Global();
            BriefFree_Global();
        }
        releaseSurface(briefBackground);
        briefBackground = nullptr;
        gameText[TEXSTR_BRIEF2] = nullptr;
        players[1].hardwareType = 0;
        briefMiddleButton = 0;
        shutdownRasterLib();
        vbkShutdown();
        ShutdownMem();
        HostSetPixelFormat555(0);
        ShutdownDebug();
    }
    // One frame as the driver runs it; 0 once the page has ended.
    static int Frame()
    {
        // The call with 1 comes first and its answer decides whether the background is copied to
        // the back buffer; the call with 0 then says whether the page goes on.
        if (BriefUpdate_Global(1))
            BlitBriefRegion(briefBackground, backBuffer, BRIEF_VIEW_LEFT, BRIEF_VIEW_TOP, BRIEF_VIEW_RIGHT,
                            BRIEF_VIEW_BOTTOM, BRIEF_VIEW_LEFT, BRIEF_VIEW_TOP, BRIEF_VIEW_RIGHT, BRIEF_VIEW_BOTTOM, 0);
        return BriefUpdate_Global(0);
    }
    static int RunToEnd()
    {
        // The frame that ends the page is counted too: if the third call of Frame gives 0, the
        // result is 3. The limit keeps a page that does not end from hanging the test.
        int frames = 1;
        while (Frame() && frames < 5000)
            frames++;
        return frames;
    }
    static void RunToState(i32 state)
    {
        // The state is tested before each frame, so the run stops right after the frame that
        // reached it, and no frame runs if the page is already there. After 5000 frames it gives
        // up silently, leaving the caller's own checks to fail.
        for (int i = 0; i < 5000 && globalInfo->state != state; i++)
            ASSERT_EQ(Frame(), 1);
    }
    // The background pixel at the country's first grid point.
    static u16 CountryPixel(i32 country)
    {
        const CountryType& record = countries[country];
        // Grid points are stored as x, y pairs in mask coordinates; 6 and 8 move them to the
        // viewport's corner. The country must have at least one point.
        return Pixel16(briefBackground, 6 + record.gridPoints[0], 8 + record.gridPoints[1]);
    }
    // The same green in both layouts: 25 of 31 steps in 555 and 50 of 63 in 565, each shifted up
    // by 5 bits.
    static u16 Green() { return rgb555 ? 0x0320 : 0x0640; }
    static u32 ViewportCrc(const HostSurfaceType* surface)
    {
        InitCrcTable();
        u32 crc = 0;
        // Goes row by row because the pitch is in bytes and spans more than the viewport. Each
        // pixel is two bytes, and pixels outside the viewport do not count.
        for (int y = BRIEF_VIEW_TOP; y < BRIEF_VIEW_BOTTOM; y++)
            crc = UpdateCrc(crc, surface->pixels + (std::size_t)y * surface->pitch + 2 * BRIEF_VIEW_LEFT,
                            (BRIEF_VIEW_RIGHT - BRIEF_VIEW_LEFT) * 2);
        return crc;
    }
    void WriteCountries(const std::string& text) const { root.Write("data/countries2.dat", text); }
};

TEST_F(GlobePageTest, TheSpinShrinksTheGlobeToItsRestingScale)
{
    BriefActivate_Global();
    ASSERT_EQ(globalInfo->active, 1);
    // The scale starts at 20 and loses a fifth each frame: 16, 12.8, 10.24. The expected values
    // are these plus 1.
    const float expected[] = {17.0f, 13.8f, 11.24f};
    for (float scale : expected) {
        ASSERT_EQ(Frame(), 1);
        EXPECT_NEAR(globalInfo->spinScale + 1.0f, scale, 1e-4f);
    }
    for (int frame = 4; frame <= 18; frame++)
        Frame();
    // After 18 frames 20 * 0.8^18 is about 0.36, still above the resting scale. The 19th would
    // give about 0.29 and is held at 0.3.
    EXPECT_GT(globalInfo->spinScale, 0.3f);
    Frame(); // the 19th
    EXPECT_FLOAT_EQ(globalInfo->spinScale, 0.3f);
    RunToState(GLOBE_STATE_UNROLL);
    int unroll = 0;
    while (globalInfo->state == GLOBE_STATE_UNROLL && unroll < 100) {
        Frame();
        unroll++;
    }
    EXPECT_EQ(unroll, 52);
    EXPECT_EQ(globalInfo->state, GLOBE_STATE_TITLE);
}

TEST_F(GlobePageTest, TheZoomGrowsByThreeInAHundredEachFrame)
{
    EXPECT_FLOAT_EQ(GlobeZoomScale(0), 1.0f);
    EXPECT_FLOAT_EQ(GlobeZoomScale(1), 1.03f);
    float s = 1.0f;
    // The product is built by repeated float multiplication, since the comparison below is exact
    // and another way of computing the power could round differently. Frame 80 gives the same
    // value as 50, where the growth stops.
    for (int i = 0; i < 50; i++)
        s *= 1.03f;
    EXPECT_EQ(GlobeZoomScale(50), s);
    EXPECT_EQ(GlobeZoomScale(80), s);
    EXPECT_NEAR(s, 4.3839f, 1e-3f);
}

TEST_F(GlobePageTest, OneCountryPulsesAtOnce)
{
    WriteCountries("country \"only\"\ngrid 100 100\n");
    BriefActivate_Global();
    ASSERT_EQ(countryCount, 1);
    EXPECT_EQ(globalInfo->homeCountry, 0);
    globalInfo->frame = 0;
    std::vector<i32> pulses;
    for (int i = 0; i < 17; i++) {
        EXPECT_EQ(CycleCountries(), 0);
        pulses.push_back(cyclePulse);
    }
    // The pulse climbs by 32 to 224, turns to 225 instead of reaching 256, falls by 32 to 1, then
    // touches 0 and starts again: 16 calls for one round. The 17th value is 32 once more, which
    // the pixel check below relies on.
    EXPECT_EQ(pulses, (std::vector<i32>{32, 64, 96, 128, 160, 192, 224, 225, 193, 161, 129, 97, 65, 33, 1, 0, 32}));
    EXPECT_EQ(CountryPixel(0), DisplayPixel(32, 62, 32));
}

TEST_F(GlobePageTest, TheCountryAfterTheHomeOneIsBlackenedAtOnceAndNeverGreen)
{
    BriefActivate_Global();
    i32 home = globalInfo->homeCountry;
    ASSERT_EQ(home, 2);
    RunToState(GLOBE_STATE_COUNTRIES);
    // The first frame in this state already moves on by two: country 3 is black, and country 4 is
    // green and current.
    ASSERT_EQ(Frame(), 1);
    EXPECT_EQ(CountryPixel(home + 1), 0);
    EXPECT_EQ(CountryPixel(home + 2), Green());
    EXPECT_EQ(cycleCountry, home + 2);
    // Starts at 1 for the frame run above. The colour is tested before every further frame, so a
    // green that lasts for a single frame is caught as well.
    int frames = 1;
    while (globalInfo->state == GLOBE_STATE_COUNTRIES) {
        ASSERT_NE(CountryPixel(home + 1), Green()) << frames;
        ASSERT_EQ(Frame(), 1);
        frames++;
    }
    EXPECT_GE(frames, 201);
    // The round ends where it began, on the home country, which the zoom then uses.
    EXPECT_EQ(globalInfo->country, home);
}

TEST_F(GlobePageTest, SkipAndFullRunOpenTheScriptPageAtTheSamePoint)
{
    BriefActivate_Global();
    RunToEnd();
    // The complete run supplies the reference point and picture that each skipped run must
    // reproduce.
    i16 x = globePointX, y = globePointY;
    u32 picture = ViewportCrc(briefBackground);
    const CountryType& home = countries[2];
    // The target's x is the mean of the first three grid points, its y that of the first.
    EXPECT_EQ(x, (home.gridPoints[0] + home.gridPoints[2] + home.gridPoints[4]) / 3);
    EXPECT_EQ(y, home.gridPoints[1]);
    BriefDeactivate_Global();
    // The button is pressed on the given update, so skipAt - 1 whole frames run before it; with 1
    // the page is skipped before any frame has been shown.
    for (i32 skipAt : {1, 200, 300}) {
        // Cleared so that the point left by the run before cannot satisfy the check.
        globePointX = globePointY = 0;
        BriefActivate_Global();
        for (int i = 1; i < skipAt; i++)
            ASSERT_EQ(Frame(), 1);
        briefMiddleButton = 1;
        EXPECT_EQ(BriefUpdate_Global(0), 0) << skipAt;
        briefMiddleButton = 0;
        EXPECT_EQ(globePointX, x) << skipAt;
        EXPECT_EQ(globePointY, y) << skipAt;
        EXPECT_EQ(ViewportCrc(briefBackground), picture) << skipAt;
        // No Frame follows the skip, so the page itself must have brought the finished picture to
        // the back buffer.
        EXPECT_EQ(ViewportCrc(backBuffer), picture) << skipAt;
        BriefDeactivate_Global();
    }
}

TEST_F(GlobePageTest, ASecondActivationStartsAgainFromTheSpin)
{
    BriefActivate_Global();
    u32 fresh = ViewportCrc(briefBackground);
    RunToEnd();
    // The run must have changed the background, or the later comparison with the fresh picture
    // would prove nothing.
    EXPECT_NE(ViewportCrc(briefBackground), fresh);
    BriefDeactivate_Global();
    EXPECT_EQ(globalInfo->active, 0);
    EXPECT_EQ(countries, nullptr);
    EXPECT_EQ(globeBounds, nullptr);
    // The new activation has to load the database and boundaries again and also restore the
    // background that the first run drew over.
    BriefActivate_Global();
    EXPECT_EQ(globalInfo->active, 1);
    EXPECT_EQ(globalInfo->state, GLOBE_STATE_SPIN);
    EXPECT_EQ(globalInfo->frame, 0);
    EXPECT_FLOAT_EQ(globalInfo->spinScale, 20.0f);
    EXPECT_EQ(ViewportCrc(briefBackground), fresh);
    EXPECT_EQ(countryCount, DEMO_COUNTRY_COUNT);
    EXPECT_GT(globeBoundaryCount, 0);
}

TEST_F(GlobePageTest, TheTitleShowsAtMostItsFirst127Characters)
{
    std::string longTitle(200, 'a');
    globalInfo->title = longTitle.c_str();
    BriefActivate_Global();
    globalInfo->frame = 0;
    int frames = 0;
    for (; frames < 300 && !TypeGlobeText(globalInfo->title); frames++)
        ;
    // The loop counts the calls that returned 0; the one that reported the end is added, making
    // 230.
    EXPECT_EQ(frames + 1, 230);
    // Glyphs one pixel wide, one apart: the 127th at column 10 + 2 * 126.
    EXPECT_EQ(Pixel16(backBuffer, 10 + 2 * 126, 13), 0xFFFF);
    // The 128th letter would stand at column 264, which must still show the backdrop.
    EXPECT_NE(Pixel16(backBuffer, 10 + 2 * 127, 13), 0xFFFF);
    // One half of four letters is two, at columns 10 and 12, so column 14 stays bare.
    PrintTextPortion(globalInfo->titleFont, "abcd", 1, 2, 10, 40);
    EXPECT_EQ(Pixel16(backBuffer, 12, 40), 0xFFFF);
    EXPECT_NE(Pixel16(backBuffer, 14, 40), 0xFFFF);
    PrintTextPortion(globalInfo->titleFont, "abcd", 5, 0, 10, 44); // no share: the whole text
    EXPECT_EQ(Pixel16(backBuffer, 16, 44), 0xFFFF);
}

TEST_F(GlobePageTest, TheHomeCountryBySideAndMission)
{
    ASSERT_EQ(LoadCountryDatabase(), 1);
    const struct {
        u8 side;
        i16 level;
        i32 country;
    } cases[] = {
        {0, 1, 2}, {0, 2, 123}, {1, 1, 30}, {1, 15, 89}, {1, 0, 89}, {1, 16, 89}, {1, 30, 89}, {0, -3, 2}, {1, 10, 0},
    };
    for (const auto& c : cases) {
        players[1].hardwareType = c.side;
        gameSave.currLevel = c.level;
        EXPECT_EQ(GlobeHomeCountry(), c.country) << (int)c.side << " " << c.level;
    }
    // A hundred countries have the numbers 0 to 99, so the 123 expected above for this side and
    // level falls outside and country 0 takes its place.
    WriteCountries(GridOnlyCountries(100));
    ASSERT_EQ(LoadCountryDatabase(), 1);
    players[1].hardwareType = 0;
    gameSave.currLevel = 2; // country 123 is not in the database
    EXPECT_EQ(GlobeHomeCountry(), 0);
}

TEST_F(GlobePageTest, GridPointsOutsideTheMaskAreSkipped)
{
    // Of the five points only the last lies on the mask. Its pixel is found at 106, 108 because of
    // the viewport's offset of 6 and 8.
    WriteCountries("country \"a\"\ngrid -5 3\ngrid 700 10\ngrid 10 500\ngrid 10 -1\ngrid 100 100\n");
    BriefActivate_Global();
    ASSERT_NE(globalInfo->maskMap, nullptr);
    FillCountry(0, 0x1234);
    EXPECT_EQ(Pixel16(briefBackground, 106, 108), 0x1234);
    EXPECT_NE(Pixel16(briefBackground, 6 + 10, 8 + 10), 0x1234);
}

TEST_F(GlobePageTest, WithoutAMaskMapTheFillsAreSkipped)
{
    std::filesystem::remove(root.path + "/data/maskmap.bmp");
    BriefActivate_Global();
    ASSERT_EQ(globalInfo->active, 1);
    EXPECT_EQ(globalInfo->maskMap, nullptr);
    u32 before = ViewportCrc(briefBackground);
    FillCountry(2, 0x1234);
    EXPECT_EQ(ViewportCrc(briefBackground), before);
    // A lost mask costs only the fills: the sequence must still run its usual length of several
    // hundred frames.
    EXPECT_GT(RunToEnd(), 400);
    root.Write("data/maskmap.bmp", std::string(2000, '\0')); // too short
    // The mask is read on activation, so the truncated file takes effect only after the page has
    // been closed and opened again. It must count as no mask at all.
    BriefDeactivate_Global();
    BriefActivate_Global();
    EXPECT_EQ(globalInfo->maskMap, nullptr);
}

TEST_F(GlobePageTest, AFailedActivationReleasesItsFontsAndEndsAtOnce)
{
    std::filesystem::remove(root.path + "/data/countries2.dat");
    BriefActivate_Global();
    EXPECT_EQ(globalInfo->active, 0);
    EXPECT_EQ(globalInfo->titleFont, nullptr);
    EXPECT_EQ(globalInfo->nameFont, nullptr);
    EXPECT_EQ(globeBounds, nullptr);
    EXPECT_NE(capture.Joined().find("BriefActivate_Global: Could not load globe boundaries\n"), std::string::npos);
    // Both calls must answer 0, so a driver neither copies the background nor keeps the page open.
    EXPECT_EQ(BriefUpdate_Global(1), 0);
    EXPECT_EQ(BriefUpdate_Global(0), 0);
    // Deactivating a page that never became active must be harmless; TearDown does it once more.
    BriefDeactivate_Global();
}

TEST_F(GlobePageTest, AnEmptyDatabaseShowsNoCountriesAndZoomsToTheMiddle)
{
    // A file with no country in it is not an error, unlike a file that is absent: the page becomes
    // active and merely has nothing to fill.
    WriteCountries("// nothing here\n");
    BriefActivate_Global();
    ASSERT_EQ(globalInfo->active, 1);
    ASSERT_EQ(countryCount, 0);
    EXPECT_GT(RunToEnd(), 400);
    EXPECT_EQ(globePointX, MASK_MAP_WIDTH / 2);
    EXPECT_EQ(globePointY, MASK_MAP_HEIGHT / 2);
    // A country without grid points gives no place to zoom to either, so the middle of the mask is
    // expected again.
    WriteCountries("country \"no grid\"\n");
    BriefDeactivate_Global();
    BriefActivate_Global();
    EXPECT_GT(RunToEnd(), 400);
    EXPECT_EQ(globePointX, MASK_MAP_WIDTH / 2);
    EXPECT_EQ(globePointY, MASK_MAP_HEIGHT / 2);
}

struct GlobePageFrameTest : GlobePageTest, ::testing::WithParamInterface<bool> {
    void SetUp() override { SetUpDisplay(GetParam()); }
    void ExpectPicture(const char* name, u32 crc565, u32 crc555)
    {
        u32 crc = ViewportCrc(briefBackground);
        // The two layouts store the same picture in different bytes, so each has its own checksum.
        u32 expected = GetParam() ? crc555 : crc565;
        EXPECT_EQ(crc, expected) << name << std::hex << " 0x" << crc;
        // On a mismatch the checksum is printed and the picture written out, so that a changed
        // drawing can be looked at before its new value is entered.
        if (crc != expected)
            WriteSurfacePicture(briefBackground, name, GetParam());
    }
};

TEST_P(GlobePageFrameTest, TheUnrolledMapAndTheFinalZoom)
{
    BriefActivate_Global();
    // Taken on entry to the title state, when the map lies flat and the country colouring has not
    // begun.
    RunToState(GLOBE_STATE_TITLE);
    ExpectPicture("globe-unrolled", 0x69b2eb5d, 0xd05735a4);
    RunToEnd();
    ExpectPicture("globe-zoomed", 0x3391aa43, 0xa2e28bcb);
}

INSTANTIATE_TEST_SUITE_P(Layouts, GlobePageFrameTest, ::testing::Values(false, true));

} // namespace
