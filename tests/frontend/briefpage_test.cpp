/*
 * Runs the briefing's script page frame by frame and looks at its state, its log and the pixels of
 * the back buffer. A frame is two calls: BriefUpdate_Script(1) draws, then BriefUpdate_Script(0)
 * moves the page on and returns 0 once it has ended. The state goes from the start through 50
 * opening frames to running, and a finish effect leads to 20 closing frames of static. Scripts are
 * written before activation, which loads them; some tests instead set up icons, captions or ticks
 * by hand and call a drawing function directly.
 */
#include "scriptpage_fixture.h"
#include "frontend/briefglobe.h"
#include "frontend/briefsat.h"
#include "session/campaign.h"
#include "session/players.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST_F(ScriptPageTest, ActivationShowsTheWholeMapAndTheMapOpensInFiftyFramesAfterTheStart)
{
    BriefActivate_Script();
    EXPECT_EQ(briefInfo->active, 1);
    EXPECT_EQ(briefInfo->viewX, 32768);
    EXPECT_EQ(briefInfo->viewY, 32768);
    EXPECT_EQ(briefInfo->viewSize, 65536);
    EXPECT_EQ(briefInfo->tick, 0);
    ASSERT_NE(briefInfo->captions, nullptr);
    // The captions' column starts 439 rows below the top of the viewport, which has only 430 rows
    // (8 to 437), so it is out of sight at first.
    EXPECT_EQ(briefInfo->captions->height, 439);
    EXPECT_EQ(briefInfo->captionLineHeight, 12);
    EXPECT_NE(Logged().find("Loading briefing script 'maps\\test\\page.bri'...\n"), std::string::npos) << Logged();
    // The start takes one frame, with the viewport copied from the background.
    EXPECT_EQ(BriefUpdate_Script(1), 1);
    EXPECT_EQ(BriefUpdate_Script(0), 1);
    EXPECT_EQ(briefInfo->state, BRIEF_STATE_OPENING);
    EXPECT_EQ(briefInfo->mosaicBlock, 31);
    EXPECT_EQ(briefInfo->openScale, 1000);
    int opening = 0;
    // The limit keeps a page stuck in its opening from hanging the test.
    while (briefInfo->state == BRIEF_STATE_OPENING && opening < 200) {
        EXPECT_EQ(BriefUpdate_Script(1), 1);
        EXPECT_EQ(BriefUpdate_Script(0), 1);
        opening++;
    }
    EXPECT_EQ(opening, 50);
    EXPECT_EQ(briefInfo->openScale, 0);
    EXPECT_NE(briefInfo->satelliteMap, nullptr);
    EXPECT_NE(Logged().find("Loaded SB into surface of (370x370)\n"), std::string::npos);
    // The last opening frame covers the map window with the picture's first pixel at its corner.
    EXPECT_EQ(Back(16, 38), 0x0800);
}

TEST_F(ScriptPageTest, TheFirstRunningTickIsNoughtAndAScriptWithoutEffectsNeverEnds)
{
    // The name after the effect line ties showicon to the icon declared above it; until the effect
    // runs, the icon stays hidden.
    WriteScript({{"icon", "blue1"},
                 {"name", "Home"},
                 {"position", "10240 10240"},
                 {"effect", "showicon"},
                 {"name", "Home"},
                 {"start", "0"}});
    OpenMap();
    BrIcon* icon = FindBrIcon("Home");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->visible, 0);
    // The drawing call returns 1 during the start and the opening, but 0 once the page is running.
    EXPECT_EQ(BriefUpdate_Script(1), 0);
    EXPECT_EQ(BriefUpdate_Script(0), 1);
    EXPECT_EQ(icon->visible, 1);
    // One frame has run tick 0 and moved on to 1, so an effect with start 0 acts in the very first
    // running frame.
    EXPECT_EQ(briefInfo->tick, 1);
    for (int i = 0; i < 300; i++)
        ASSERT_EQ(Frame(), 1);
    EXPECT_EQ(briefInfo->state, BRIEF_STATE_RUNNING);
}

TEST_F(ScriptPageTest, AFinishEndsThePageAfterTwentyFramesOfStatic)
{
    WriteScript({{"effect", "finish"}, {"start", "0"}});
    OpenMap();
    EXPECT_EQ(Frame(), 1);
    // The frame that meets the finish still returns 1; the static comes with the frames after it.
    EXPECT_EQ(briefInfo->state, BRIEF_STATE_CLOSING);
    int statics = 0;
    for (;;) {
        // The buffer is refilled before each draw, so that static from the frame before cannot
        // pass for this one's.
        FillPixels(backBuffer, 0x0042);
        EXPECT_EQ(BriefUpdate_Script(1), 0);
        // The pass after the twentieth static frame returns 0 and leaves before it is counted.
        if (!BriefUpdate_Script(0))
            break;
        ASSERT_LT(++statics, 100);
        // Static fills the viewport and nothing outside it.
        EXPECT_NE(Back(6, 8), 0x0042);
        EXPECT_NE(Back(618, 437), 0x0042);
        EXPECT_EQ(Back(5, 8), 0x0042);
        EXPECT_EQ(Back(619, 437), 0x0042);
    }
    EXPECT_EQ(statics, 20);
}

TEST_F(ScriptPageTest, AScrollHoldsForAHundredIdleTicksAndThenTheWholeMapComesBack)
{
    OpenMap();
    briefInfo->targetX = 12000;
    briefInfo->targetY = 50000;
    briefInfo->targetSize = 16384;
    int lastMove = -1, returned = -1;
    // The loop stops in the tick that resets the target, before the way back can move the view and
    // overwrite lastMove.
    for (int tick = 0; tick < 400 && returned < 0; tick++) {
        i32 before[3] = {briefInfo->viewX, briefInfo->viewY, briefInfo->viewSize};
        Frame();
        if (before[0] != briefInfo->viewX || before[1] != briefInfo->viewY || before[2] != briefInfo->viewSize)
            lastMove = tick;
        if (briefInfo->targetX == 32768)
            returned = tick;
    }
    ASSERT_GE(lastMove, 0);
    // With the tick of the last move counted as the first, the hundredth comes 99 ticks later.
    EXPECT_EQ(returned, lastMove + 99);
    EXPECT_EQ(briefInfo->targetY, 32768);
    EXPECT_EQ(briefInfo->targetSize, 65536);
}

TEST_F(ScriptPageTest, ZoomedOutTheMarginsShowTheBackgroundAndBeyondTheWindowNothingIsDrawn)
{
    briefBackground = Picture(640, 480, [](int, int) { return (u16)0x0123; });
    OpenMap();
    // Size and target size are set together, so that the view does not glide towards another size
    // during the frame. At four times the map's size, the map takes up only a quarter of the
    // view's width.
    briefInfo->viewSize = briefInfo->targetSize = 65536 * 4;
    FillPixels(backBuffer, 0x0042);
    Frame();
    i32 x0, y0, x1, y1;
    MapToScreen(0, 0, &x0, &y0);
    MapToScreen(65536, 65536, &x1, &y1);
    // MapToScreen counts from the viewport's corner, which is at (6, 8) in the back buffer; the 2
    // pixels step clear of the map's edge to either side.
    u16 onMap = Back(x0 + 6 + 2, y0 + 8 + 2);
    EXPECT_TRUE(onMap != 0x0123 && onMap != 0x0042) << onMap;
    EXPECT_EQ(Back(x0 + 6 - 2, y0 + 8 + 2), 0x0123);
    EXPECT_EQ(Back(6, 8), 0x0123);
    EXPECT_EQ(Back(618, 437), 0x0123);
    // A view wholly away from the map draws neither map nor margins.
    briefInfo->viewX = briefInfo->targetX = 1 << 22;
    FillPixels(backBuffer, 0x0042);
    // The view now lies 64 map widths out (1 << 22 against 65536). The drawing call alone is
    // enough here, and the fill has to come through it untouched.
    BriefUpdate_Script(1);
    EXPECT_EQ(Back(6, 8), 0x0042);
    releaseSurface(briefBackground);
    briefBackground = nullptr;
}

// The label faces of one icon after the icons are queued: (icon face, label faces).
std::vector<RasterFaceType> QueuedFaces()
{
    std::vector<RasterFaceType> faces;
    // The queue's base marks the end of the list and is not a face itself. The faces are copied,
    // so that they stay readable whatever happens to the queue next.
    for (RasterFaceType* face = getFirstFace(); face != getFaceQueueBase(); face = face->next)
        faces.push_back(*face);
    return faces;
}

TEST_F(ScriptPageTest, LabelsStandRightOfTheirIconsButInTheRightQuarterAndAreCutAt256)
{
    BriefActivate_Script();
    const struct {
        i32 x;
        const char* label;
        i32 width;
        u32 faces;    // the icon's and one or two of the label
        i32 row;      // a row of the label whose texels are looked at
        bool ends[3]; // whether label pixels 127, 128 and 255 of the row are drawn
    } cases[] = {
        {10240, "AB", 20, 2, 0, {false, false, false}},
        {50000, "AB", 20, 2, 0, {false, false, false}}, // in the right quarter: on the left
        {10240, "WWW", 753, 3, 0, {true, true, true}},  // two textures, the rest cut
        // The widest line counts; the second line shows its top rows only.
        {10240, "AB\nWA", 261, 3, 12, {true, true, true}},
    };
    for (const auto& c : cases) {
        BrIcon* icon = NewBrIcon(BRICON_BLUE1);
        ASSERT_NE(icon, nullptr);
        icon->x = c.x;
        icon->y = 20000;
        icon->visible = 1;
        SetBrIconLabel(icon, c.label);
        // The face counts and positions below rest on these widths: up to 128 pixels fit one
        // texture, while 753 and 261 need two and lose what lies beyond 256.
        ASSERT_EQ(PFontStringWidth(briefInfo->titleFont, c.label), c.width);
        DrawBrIcons();
        std::vector<RasterFaceType> faces = QueuedFaces();
        ASSERT_EQ(faces.size(), c.faces) << c.label;
        // A label texture of 128 pixels covers 10000 map units. Left of 49152, three quarters of
        // the map, the label starts 2500 units after the icon's x; from there on it ends 2500
        // units before it. At 50000 the 20 pixels of "AB" take 1562 units, so the label starts at
        // 45938.
        i32 left = c.x < 49152 ? c.x + 2500 : c.x - 2500 - c.width * 10000 / 128;
        i32 sx, sy, ex, ey;
        MapToScreen(left, 20000 - 600, &sx, &sy);
        MapToScreen(left + 10000, 20000 + 600, &ex, &ey);
        EXPECT_EQ(faces[1].vertices[0].x, sx) << c.label;
        EXPECT_EQ(faces[1].vertices[0].y, sy) << c.label;
        EXPECT_EQ(faces[1].vertices[2].x, ex) << c.label;
        EXPECT_EQ(faces[1].flags & 0x15, 0x15);
        // The first texture holds the label's first 128 columns, the second the next 128 at most.
        const u16* first = icon->labelBuffers[0] + c.row * BRICON_LABEL_WIDTH;
        const u16* second = icon->labelBuffers[1] + c.row * BRICON_LABEL_WIDTH;
        // Label pixels without text hold magenta, whose value depends on the pixel layout of the
        // test.
        auto drawn = [&](bool on) { return on ? (u16)LABEL_WHITE : Magenta(); };
        EXPECT_EQ(first[0], LABEL_WHITE) << c.label;
        EXPECT_EQ(first[127], drawn(c.ends[0])) << c.label;
        EXPECT_EQ(second[0], drawn(c.ends[1])) << c.label;
        EXPECT_EQ(second[127], drawn(c.ends[2])) << c.label;
        // Deleted so that the next case's icon is again the only one to queue faces.
        DeleteBrIcon(icon);
    }
}

TEST_F(ScriptPageTest, AnIconWithoutACellOrHiddenQueuesNothingAndAnEmptyLabelNoFace)
{
    BriefActivate_Script();
    BrIcon* unknown = NewBrIcon(BRICON_UNKNOWN_COLOUR);
    BrIcon* hidden = NewBrIcon(BRICON_RED1);
    ASSERT_TRUE(unknown && hidden);
    unknown->visible = 1;
    // With its label off, this icon could add a face only through its own picture, which its
    // colour does not have.
    unknown->labelVisible = 0;
    hidden->visible = 0;
    DrawBrIcons();
    EXPECT_TRUE(QueuedFaces().empty());
    // The first two icons are still there, so the single face also shows that they go on adding
    // none.
    BrIcon* unlabelled = NewBrIcon(BRICON_BLUE1);
    ASSERT_NE(unlabelled, nullptr);
    unlabelled->x = unlabelled->y = 20000;
    unlabelled->visible = 1;
    DrawBrIcons();
    EXPECT_EQ(QueuedFaces().size(), 1u);
}

TEST_F(ScriptPageTest, TheFirstCaptionBySideAndMissionAndNoneOutsideTheCampaign)
{
    // Missions count from 1 and the table from 0, so mission 16 reads entry 15. Missions 0 and 30
    // lie outside the campaign and get GAMETEXT_COUNT, which stands for no text.
    const struct {
        i16 mission;
        u8 side;
        i32 caption;
    } cases[] = {{1, 0, 639},
                 {1, 1, 742},
                 {16, 0, captionTextIds[0][15]},
                 {16, 1, captionTextIds[1][15]},
                 {0, 0, GAMETEXT_COUNT},
                 {30, 1, GAMETEXT_COUNT}};
    for (const auto& c : cases) {
        // Mission and side have to be set before activation, because that is when the first
        // caption is chosen.
        gameSave.currLevel = c.mission;
        players[1].hardwareType = c.side;
        BriefActivate_Script();
        EXPECT_EQ(briefInfo->nextCaption, c.caption) << c.mission << " " << (int)c.side;
        BriefDeactivate_Script();
    }
    // A caption of a mission outside the campaign meets no text.
    gameSave.currLevel = 30;
    WriteScript({{"effect", "caption"}, {"start", "1"}});
    // Cleared so that the message looked for can only come from the activation that follows.
    capture.reports.clear();
    BriefActivate_Script();
    EXPECT_NE(Logged().find("Missing text at line"), std::string::npos) << Logged();
}

TEST_F(ScriptPageTest, LeavingThePageInAnyStateFreesEverythingItMade)
{
    WriteScript(
        {{"icon", "red1"}, {"name", "Enemy"}, {"position", "40960 20480"}, {"effect", "finish"}, {"start", "0.1"}});
    i32 blocks = UsedBlocks(), surfaces = ListedSurfaces();
    // One start frame and 50 of the opening come first, so 53 frames reach running tick 1. The
    // finish at 0.1 s acts in tick 3, the 55th frame, so 60 frames end up within the 20 of static.
    const struct {
        int frames; // after activation
        i32 state;
    } cases[] = {
        {0, BRIEF_STATE_START}, {5, BRIEF_STATE_OPENING}, {53, BRIEF_STATE_RUNNING}, {60, BRIEF_STATE_CLOSING}};
    for (const auto& c : cases) {
        BriefActivate_Script();
        for (int i = 0; i < c.frames; i++)
            Frame();
        EXPECT_EQ(briefInfo->state, c.state);
        HostSurfaceType* caption = nullptr;
        ASSERT_TRUE(MakeVanillaSurface(200, 24, &caption, "Caption surface", 0, 0, nullptr, 0));
        // Once in the chain the caption is the page's to free: the test never releases it, and the
        // counts below would show it if it stayed behind.
        ASSERT_NE(AddCapSurf(caption), nullptr);
        BriefDeactivate_Script();
        EXPECT_EQ(briefInfo->active, 0);
        EXPECT_EQ(briefInfo->satelliteMap, nullptr);
        EXPECT_EQ(UsedBlocks(), blocks) << c.state;
        EXPECT_EQ(ListedSurfaces(), surfaces) << c.state;
    }
}

TEST_F(ScriptPageTest, CaptionsStackDownTheColumnFromItsTopEdge)
{
    BriefActivate_Script();
    // Despite its name, this height is where the column's top edge lies below the viewport's top:
    // 300 puts the first caption at row 8 + 300 = 308. It is 30 rows high and ends at 337; row 338
    // is in the gap before the second.
    briefInfo->captions->height = 300;
    u16 colours[2] = {0x0111, 0x0222};
    for (u16 colour : colours) {
        HostSurfaceType* caption = Picture(200, 30, [&](int, int) { return colour; });
        ASSERT_NE(AddCapSurf(caption), nullptr);
    }
    FillPixels(backBuffer, 0x0042);
    DrawCapSurfChain();
    EXPECT_EQ(Back(402, 308), 0x0111);
    EXPECT_EQ(Back(601, 337), 0x0111);
    EXPECT_EQ(Back(402, 338), 0x0042);
    EXPECT_EQ(Back(402, 347), 0x0222);
    // Moved above the viewport, the column is clipped away.
    briefInfo->captions->height = -100;
    FillPixels(backBuffer, 0x0042);
    // At -100 the first caption would cover rows -92 to -63 and the second would still end above
    // the screen, so no row is left to draw.
    DrawCapSurfChain();
    EXPECT_EQ(Back(402, 8), 0x0042);
}

TEST_F(ScriptPageTest, TheDotBlinksInTheFirstTenTicksOfEveryTwenty)
{
    std::vector<u8> mask = MakeSightMask(4);
    level.sightMasks[1] = mask.data();
    BriefActivate_Script();
    // Both values are a red of 25 out of 31, shifted by 10 bits in the 555 layout and by 11 in the
    // 565 one.
    u16 red = layout555 ? 0x6400 : 0xC800;
    for (i32 tick : {0, 9, 10, 19, 20}) {
        briefInfo->tick = tick;
        FillPixels(backBuffer, 0x0042);
        DrawBlinkDot();
        int reds = 0;
        for (int y = 9; y < 18; y++)
            for (int x = 7; x < 16; x++)
                reds += Back(x, y) == red;
        // The dot is drawn where the mask is 0, so in the lit half of the blink the red pixels
        // must equal the mask's zeros, and in the dark half there must be none.
        int zeros = 0;
        for (u8 value : mask)
            zeros += value == 0;
        EXPECT_EQ(reds, tick % 20 < 10 ? zeros : 0) << tick;
    }
    // The level holds a bare pointer into the local mask, so it is cleared before the vector goes.
    level.sightMasks[1] = nullptr;
}

TEST_F(ScriptPageTest, LeavingThePageRebuildsTheShadeTablesWithThePlayersBrightness)
{
    for (int i = 0; i < LEVEL_PALETTE_BYTES; i++)
        levelPalette[i] = (u8)(i * 5);
    fogColourRGB[0] = 20, fogColourRGB[1] = 22, fogColourRGB[2] = 24;
    tileShadeTable = shades.data();
    // The brightness is set before the tables are first built, so the copy taken below already
    // contains it; a rebuild that left it out would not match.
    optionValues[3] = 80;
    ShadeLevelPalettes();
    std::vector<u16> built = shades;
    u16 fog = fogColour;
    BriefActivate_Script();
    std::fill(shades.begin(), shades.end(), 0x1234); // as a level-view tint leaves them
    // Wiped like the tables, so that an equal value afterwards proves that leaving the page
    // computed it again.
    fogColour = 0;
    BriefDeactivate_Script();
    EXPECT_EQ(shades, built);
    EXPECT_EQ(fogColour, fog);
}

TEST_F(ScriptPageTest, ActivationPutsTheViewBackOnLeaving)
{
    ViewRectType rect = {3, 4, 300, 200};
    viewRect = screenWindow = rect;
    viewWidth = 298, viewHeight = 197, viewCentreX = 150, viewCentreY = 100;
    BriefActivate_Script();
    // Values unlike the first ones, so that a field which is not put back on leaving cannot match
    // by chance.
    viewRect = screenWindow = {0, 0, 1, 1};
    viewWidth = viewHeight = viewCentreX = viewCentreY = 7;
    BriefDeactivate_Script();
    EXPECT_EQ(viewRect.right, 300);
    EXPECT_EQ(screenWindow.bottom, 200);
    EXPECT_EQ(viewWidth, 298);
    EXPECT_EQ(viewCentreY, 100);
}

TEST_F(ScriptPageTest, WithoutPicturesFontsOrNoiseThePageRunsToItsEnd)
{
    // The files go before activation, so that each load really fails and the page has to run
    // without its map picture, font and icon sheet.
    std::filesystem::remove(root.path + "/maps/test/page_sat.sbh");
    std::filesystem::remove(root.path + "/qdata/8x12.pfo");
    std::filesystem::remove(root.path + "/data/bricons.bmp");
    whiteNoise = nullptr;
    WriteScript({{"icon", "blue1"},
                 {"name", "Home"},
                 {"position", "10240 10240"},
                 {"effect", "showicon"},
                 {"name", "Home"},
                 {"start", "0"},
                 {"effect", "finish"},
                 {"start", "0.1"}});
    OpenMap();
    int frames = 0;
    // The closing frames return 1 as well, so they are part of the count; the call that ends the
    // page is not.
    while (Frame() && frames < 100)
        frames++;
    // Ticks 0 to 3, the finish at tick 3, then the static.
    EXPECT_EQ(frames, 4 + 20);
    EXPECT_NE(Logged().find("LoadSBSurface: Could not open file 'maps\\test\\page_sat.sbh'\n"), std::string::npos);
}

} // namespace
