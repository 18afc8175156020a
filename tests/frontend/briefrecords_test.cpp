/*
 * Exercises the records behind a briefing directly: the ring of effects, the icons with their
 * label buffers, the icon picture and the border table. Tests build records through the New
 * functions, or put a picture under data/ and call a loader, then read the result back from the
 * fixture's info. Refusals are checked through the captured log, and some steps clear the reports
 * first so that an older message cannot satisfy them.
 */
#include "brief_fixture.h"
#include "platform/qmt/qmtpicture.h"

namespace {

// The new record joins info's effects in creation order without further linking. strcpy has no
// bound, so a name must fit the record's field.
BriefingEffectType* NewEffect(const char* name, i32 layer)
{
    BriefingEffectType* effect = NewBriefingEffect();
    std::strcpy(effect->name, name);
    effect->layer = layer;
    return effect;
}

std::vector<std::string> Names(const std::vector<BriefingEffectType*>& effects)
{
    std::vector<std::string> names;
    for (const BriefingEffectType* effect : effects)
        names.push_back(effect->name);
    return names;
}

TEST_F(BriefingTest, SortingPutsHigherLayersFirstAndKeepsEqualLayersInScriptOrder)
{
    SortEffects();
    EXPECT_EQ(info.effectCount, 0);
    NewEffect("only", 3);
    SortEffects();
    EXPECT_EQ(Names(Effects()), std::vector<std::string>{"only"});
    NewEffect("a", 5);
    NewEffect("b", 1);
    NewEffect("c", 5);
    NewEffect("d", 9);
    NewEffect("e", 5);
    SortEffects();
    // Layers 3, 5, 1, 5, 9, 5 come out as 9, 5, 5, 5, 3, 1. The three fives keep their creation
    // order a, c, e.
    EXPECT_EQ(Names(Effects()), (std::vector<std::string>{"d", "a", "c", "e", "only", "b"}));
    EXPECT_EQ(info.effectCount, 6);
    // Relinking must leave the ring closed: one step back from the root and one forward ends at
    // the root again.
    EXPECT_EQ(info.effectRoot->prev->next, info.effectRoot);
    // A higher layer compares as coming first: 9 against 5 gives -1, 5 against 5 gives 0, and 1
    // against 3 gives 1.
    EXPECT_EQ(CompareEffectLayers(Effects()[0], Effects()[1]), -1);
    EXPECT_EQ(CompareEffectLayers(Effects()[1], Effects()[2]), 0);
    EXPECT_EQ(CompareEffectLayers(Effects()[5], Effects()[4]), 1);
}

TEST_F(BriefingTest, DeletingAnEffectFreesOnlyWhatItOwns)
{
    BriefingEffectType* image = NewEffect("image", 0);
    image->kind = BEF_IMAGE;
    // A sample only playsound effects own: deleting another kind must not touch it.
    image->sample.buffer = (HostSoundBufferType*)&info;
    // Both blocks are tracked allocations owned by the effect, so a delete that left either behind
    // would show in the tally at the end.
    image->text = (char*)AllocMem(8, "text", __FILE__, __LINE__);
    image->lines = (char**)AllocMem(8, "lines", __FILE__, __LINE__);
    NewEffect("kept", 0);
    DeleteBriefingEffect(image);
    EXPECT_EQ(info.effectCount, 1);
    EXPECT_EQ(Names(Effects()), std::vector<std::string>{"kept"});
    FreeBriefingEffects();
    EXPECT_EQ(info.effectRoot, nullptr);
    FreeBrIcons();
    FreePFont(info.captionFont);
    info.captionFont = nullptr;
    // The tally includes the record at memLastRecord itself. Icons and the caption font were
    // released first so that their blocks do not count.
    int used = 0;
    for (int i = 0; i <= memLastRecord; i++)
        used += memRecords[i].used;
    EXPECT_EQ(used, 0);
}

TEST_F(BriefingTest, IconsAreFoundIgnoringCaseAndTheFirstOfTwoNamesWins)
{
    BrIcon* base = NewBrIcon(3);
    std::strcpy(base->name, "BASE");
    BrIcon* twin = NewBrIcon(4);
    std::strcpy(twin->name, "base");
    // Both names match without case, so the earlier icon answers. Once it is deleted below, the
    // same search reaches the twin.
    EXPECT_EQ(FindBrIcon("Base"), base);
    EXPECT_EQ(FindBrIcon("bridge"), nullptr);
    EXPECT_EQ(base->visible, 0);
    EXPECT_EQ(base->labelVisible, 1);
    for (int i = 0; i < BRICON_LABEL_BUFFERS; i++) {
        ASSERT_NE(base->labelBuffers[i], nullptr);
        EXPECT_EQ(base->labelTextures[i].texels, (u8*)base->labelBuffers[i]);
        EXPECT_EQ(base->labelTextures[i].sizeCode, 8);
        EXPECT_EQ(base->labelTextures[i].height, BRICON_LABEL_HEIGHT);
        EXPECT_EQ(base->labelTextures[i].wrapMask, 0);
    }
    DeleteBrIcon(base);
    EXPECT_EQ(FindBrIcon("base"), twin);
    SetBrIconLabel(twin, "a label that runs on past the field's end");
    // 31 characters stay, with the terminator as the 32nd byte.
    EXPECT_STREQ(twin->label, "a label that runs on past the f");
}

// Colours each 32-pixel cell by its position, so a pixel tells which cell it came from: column 1
// of row 2 has red 64 and blue 128.
std::vector<u8> IconPicture(i32 width, i32 height)
{
    std::vector<u8> rgb((std::size_t)width * height * 3);
    for (i32 y = 0; y < height; y++)
        for (i32 x = 0; x < width; x++) {
            u8* pixel = &rgb[((std::size_t)y * width + x) * 3];
            pixel[0] = (u8)(x / 32 * 64); // the cell's column in red
            pixel[2] = (u8)(y / 32 * 64); // its row in blue
        }
    return MakeBmp24(width, height, rgb);
}

TEST_F(BriefingTest, TheIconPictureGivesTenCellsOfThirtyTwoPixels)
{
    FreeBrIcons();
    std::vector<u8> picture = IconPicture(128, 96);
    root.Write("data/bricons.bmp", std::string(picture.begin(), picture.end()));
    ASSERT_EQ(InitBrIcons(), 1);
    // With four cells across 128 pixels, cell 9 is 2 * 4 + 1. It starts 64 rows of 128 pixels down
    // and 32 pixels in, at pixel 8224.
    const TextureType& last = info.iconCells[9]; // column 1 of the third row
    EXPECT_EQ(last.texels, (u8*)(info.iconPixels + 64 * 128 + 32));
    EXPECT_EQ(((u16*)last.texels)[0], RoundTo565(64, 0, 128));
    EXPECT_EQ(last.frames, 1);
    EXPECT_EQ(last.sizeCode, 8);
    EXPECT_EQ(last.height, 32);
    EXPECT_EQ(last.wrapMask, 31);
    EXPECT_EQ(last.shadeTable, nullptr);
    EXPECT_EQ(info.iconCells[0].texels, (u8*)info.iconPixels);
    EXPECT_EQ(info.iconCells[6].texels, (u8*)(info.iconPixels + 32 * 128 + 64));
}

TEST_F(BriefingTest, AnIconPictureThatCannotHoldTheCellsIsRefused)
{
    std::vector<u8> grey(768, 0);
    struct {
        const char* what;
        std::vector<u8> file;
        const char* line;
    } cases[] = {
        {"none", {}, "InitBrIcons: Could not load bricons\n"},
        {"8-bit", MakeBmp8(128, 96, std::vector<u8>(128 * 96, 1), grey), "InitBrIcons: 'data\\bricons.bmp' is 8-bit"},
        {"too low", IconPicture(128, 95), "is 16-bit, 128 x 95, not 16-bit, 128 wide and 96 high or more"},
        {"too narrow", IconPicture(96, 96), "is 16-bit, 96 x 96"},
        {"too wide", IconPicture(256, 96), "is 16-bit, 256 x 96"},
    };
    // The case without a file must stay first, since later cases leave data/bricons.bmp in place.
    // The 24-bit pictures are reported as 16-bit because the check sees their loaded form. The
    // width must be exactly 128, the row length the cell addresses rely on, while 96 is just a
    // minimum height.
    for (const auto& c : cases) {
        FreeBrIcons();
        if (!c.file.empty())
            root.Write("data/bricons.bmp", std::string(c.file.begin(), c.file.end()));
        capture.reports.clear();
        EXPECT_EQ(InitBrIcons(), 0) << c.what;
        EXPECT_NE(Logged().find(c.line), std::string::npos) << c.what << ": " << Logged();
        EXPECT_EQ(info.iconPixels, nullptr);
        ASSERT_NE(info.iconRoot, nullptr) << "the ring stays usable";
        EXPECT_NE(NewBrIcon(9), nullptr);
    }
}

TEST_F(BriefingDisplayTest, TheBorderTableHoldsThePicturesThatLoad)
{
    LoadBorders();
    EXPECT_EQ(info.borderCount, 0);
    EXPECT_NE(Logged().find("LoadBorders: Could not load file 'testbord'\n"), std::string::npos);
    capture.reports.clear();
    EXPECT_EQ(FindBorder("testbord"), nullptr);
    EXPECT_NE(Logged().find("FindBorder: Unknown border type 'testbord'\n"), std::string::npos);
    std::vector<u8> strip = MakeBmp24(64, 8, std::vector<u8>(64 * 8 * 3, 200));
    root.Write("data/testbord.bmp", std::string(strip.begin(), strip.end()));
    LoadBorders();
    ASSERT_EQ(info.borderCount, 1);
    EXPECT_EQ(FindBorder("TestBord"), &info.borders[0]);
    EXPECT_EQ(info.borders[0].surface->width, 64);
    // An effect points into info.borders rather than at a copy. An unknown border gives null and a
    // log line, and the script still loads.
    ASSERT_EQ(Read({{"effect", "image"}, {"border", "TESTBORD"}, {"effect", "image"}, {"border", "plain"}}), 1);
    EXPECT_EQ(Effects()[0]->border, &info.borders[0]);
    EXPECT_EQ(Effects()[1]->border, nullptr);
    EXPECT_NE(Logged().find("FindBorder: Unknown border type 'plain'\n"), std::string::npos);
    FreeBorders();
    EXPECT_EQ(info.borderCount, 0);
}

} // namespace
