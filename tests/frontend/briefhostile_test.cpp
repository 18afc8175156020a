/*
 * Feeds the briefing script reader broken, oversized and cut-off text and checks its result, its
 * log line and what it leaves behind. Most cases go through ReadText, while the last loads a
 * script file with the memory pool nearly full. A failed script must leave no effects but keeps
 * the icons read so far. Cases in the table share one fixture, so effects and log are reset before
 * each of them.
 */
#include "brief_fixture.h"

#include <filesystem>

namespace {

// Given an error code, the iterator does not throw for a folder that cannot be opened but starts
// at its end. A missing folder therefore gives the same empty list as an empty one.
std::vector<std::string> FolderEntries(const std::string& path)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST_F(BriefingTest, HostileScriptsFailAtTheirLineOrReadOn)
{
    // Each limit is tried with the longest value that fits and with one character more.
    const std::string x249(249, 'x'), x250(250, 'x'), x118(118, 's'), x119(119, 's');
    const std::string n31(31, 'n'), n32(32, 'n'), t255(255, 't'), t256(256, 't');
    // One character more than the 10239 that fit beside the closing zero in a buffer of 10240.
    const std::string longText = "\"" + std::string(BRIEF_TEXT_BUFFER_SIZE, 'w') + "\"";
    struct {
        const char* what;
        std::string text;
        int result;
        std::string line; // a piece of the failure's log line
    } cases[] = {
        {"a parent folder as the file", "effect image\nfilename ..\n", 1, ""},
        {"a drive in the file", "effect image\nfilename c:x\n", 1, ""},
        {"a folder without a file", "effect image\nfilename a\\\n", 1, ""},
        {"the longest file", "effect image\nfilename " + x249 + "\n", 1, ""},
        {"a file too long", "effect image\n\nfilename " + x250 + "\n", 0,
         "'filename' value longer than 249 characters at line 3"},
        {"the longest sound", "effect image\nsoundfx " + x118 + "\n", 1, ""},
        {"a sound too long", "effect image\nloopsoundfx dir\\" + x119 + "\n", 0,
         "'loopsoundfx' value longer than 118 characters at line 2"},
        {"the longest icon name", "icon red2\nname " + n31 + "\n", 1, ""},
        {"an icon name too long", "icon red2\nname " + n32 + "\n", 0,
         "'name' value longer than 31 characters at line 2"},
        {"the longest token", "effect image\nname " + t255 + "\n", 1, ""},
        {"a token too long", "effect image\nname " + t256 + "\n", 0, "Token longer than 255 characters at line 2"},
        {"a keyword too long", "\n" + t256, 0, "Token longer than 255 characters at line 2"},
        {"a slash as a statement", "effect image\n/ start 1\n", 0, "Stray '/' at line 2 (14 bytes)"},
        {"a slash as a value", "effect image\nstart /\n", 0, "Stray '/' at line 2"},
        {"a slash inside a value", "effect image\nname a/b\n", 0, "Stray '/' at line 2"},
        {"a comment closed twice", "effect image\n/* a */ */\nstart 1\n", 0, "Unrecognised token '*' at line 2"},
        {"a comment's end after a value", "effect image\nname a*/\n", 0, "Stray '/' at line 2"},
        {"a text of no width", "effect text\ntext \"abc\"\n", 0, "Text 0 pixels wide, narrower than 8, at line 2"},
        {"a text of 7 pixels", "effect text dimension 7 10 text \"abc\"", 0, "Text 7 pixels wide"},
        {"a text too long", "effect text\ndimension 80 8\ntext " + longText + "\n", 0,
         "Text longer than 10239 characters at line 3"},
        {"a label never closed", "effect image\nicon blue1\nlabel \"open\nstart 1\n", 0,
         "'label' text not closed at line 3"},
        {"a label at the end", "effect image\nicon blue1\nlabel", 0, "'label' text not closed at line 3"},
        {"a statement cut off", "effect image\nstart", 0, "'start' cut off by the end of the file at line 2"},
        {"a step cut off", "effect image\nontransition fade", 0, "'ontransition' cut off"},
        {"a colour cut off", "effect image\ncolourkey 1 2\n", 0, "'colourkey' cut off"},
        {"an effect without a kind", "effect", 0, "'effect' cut off"},
        {"an effect statement first", "start 1\neffect image\n", 0, "'start' before any effect at line 1"},
        {"an icon statement first", "effect image\nhidden\n", 0, "'hidden' before any icon at line 2"},
        {"a label first", "label \"x\"\n", 0, "'label' before any icon at line 1"},
        {"a position first", "position 1 2\n", 0, "'position' before any effect or icon at line 1"},
        {"a step that is a statement", "effect image\nontransition instant 5\n", 0, "Unrecognised token '5' at line 2"},
    };
    // Gives the source folder something to find, so that the check for an empty cache folder at
    // the end has some weight.
    root.Write("briefres/keep.bmp", "x");
    for (const auto& c : cases) {
        FreeBriefingEffects();
        ASSERT_EQ(InitBriefingEffects(), 1);
        capture.reports.clear();
        EXPECT_EQ(ReadText(c.text), c.result) << c.what;
        // Most failing scripts have read an effect before the bad line, so a count of 0 shows that
        // it was dropped again.
        if (!c.result) {
            EXPECT_EQ(info.effectCount, 0) << c.what;
            EXPECT_NE(Logged().find(c.line), std::string::npos) << c.what << ": " << Logged();
        }
    }
    EXPECT_EQ(FolderEntries(root.path + "/cache"), std::vector<std::string>{});
}

TEST_F(BriefingTest, ValuesThatFitAreStoredWhole)
{
    // With its folder and a closing zero the file name makes 6 + 249 + 1 = 256 characters, the
    // sound 9 + 118 + 1 = 128 and the icon's name 31 + 1 = 32.
    const std::string file(249, 'f'), sound(118, 's'), name(31, 'n');
    ASSERT_EQ(ReadText("effect image\nfilename " + file + "\nsoundfx " + sound + "\nicon red1\nname " + name), 1);
    EXPECT_EQ(std::string(First()->name), "cache\\" + file);
    EXPECT_EQ(std::string(First()->soundFxName), "briefres\\" + sound);
    EXPECT_EQ(std::string(Icons().at(0)->name), name);
}

TEST_F(BriefingTest, AFailureKeepsTheIconsReadBeforeIt)
{
    // The failure comes in the label of the second icon, which is kept with the name it already
    // had. The effect between the icons is dropped.
    EXPECT_EQ(ReadText("icon blue1\nname One\neffect image\nicon red1\nname Two\nlabel \"open"), 0);
    std::vector<BrIcon*> icons = Icons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_STREQ(icons[1]->name, "Two");
    EXPECT_EQ(info.effectCount, 0);
}

TEST_F(BriefingTest, ReadingStopsAtAZeroByte)
{
    std::string text = "effect image\n";
    // Appended as a character, because a string literal would end at the zero. The word after it
    // would fail the script if it were read.
    text += '\0';
    text += "bogus\n";
    EXPECT_EQ(ReadText(text), 1);
    EXPECT_EQ(info.effectCount, 1);
}

} // namespace

namespace {

// Allocates until the pool refuses, so no block of this size is left. The caller has to free what
// it gets.
std::vector<void*> FillPool(u32 size)
{
    std::vector<void*> blocks;
    while (void* block = AllocMemUntagged(size))
        blocks.push_back(block);
    return blocks;
}

TEST_F(BriefingTest, AFailedAllocationFailsTheScript)
{
    SetText(639, "Caption");
    root.Write("maps/test.bri", "effect image\neffect caption\n");
    std::vector<void*> large = FillPool(65536);
    ASSERT_FALSE(large.empty());
    // One large block is given back and then cut into pages, and blocks of 8 fill the rests. Going
    // from large to small matters, as crumbs taken first would use up the room for pages.
    FreeMem(large.back());
    large.pop_back();
    std::vector<void*> pages = FillPool(4096), crumbs = FillPool(8);
    ASSERT_GE(pages.size(), 4u);
    // Two separate holes: room for the script and an effect, not for the
    // caption's work buffer.
    FreeMem(pages[0]);
    // Page 1 stays allocated between the two holes, so they cannot join, and neither of 4096 bytes
    // can hold the 10240 asked for.
    FreeMem(pages[2]);
    capture.reports.clear();
    EXPECT_EQ(LoadBriefingScript("maps\\test.bri"), 0);
    EXPECT_NE(Logged().find("LoadBriefingScript: Out of memory (10240 bytes) at line 2\n"), std::string::npos)
        << Logged();
    EXPECT_EQ(info.effectCount, 0);
    // Pages 0 and 2 were freed above and must not be freed twice.
    for (std::vector<void*>* blocks : {&large, &pages, &crumbs})
        for (std::size_t i = 0; i < blocks->size(); i++)
            if (blocks != &pages || (i != 0 && i != 2))
                FreeMem((*blocks)[i]);
}

} // namespace
