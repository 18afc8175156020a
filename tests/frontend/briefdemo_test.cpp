/*
 * Checks the two demo briefings against the real loader and against the list of statements and
 * effect kinds. The fixture writes the demo files into the scratch root and swaps the plain test
 * font and empty icon set of its base for the demo ones. The first test loads both scripts in turn
 * and compares the resulting effect and icon rings with the statements they were made from. The
 * second never loads anything and only looks at the statement lists. Both turn effect names into
 * kind numbers through KindOf.
 */
#include "brief_fixture.h"
#include "world/sounds.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {

// The position of a name is its kind number, so the order must follow the BEF_ values and there
// must be a name for each value below BEF_UNKNOWN; "caption", for instance, stands at 17.
const char* const kindNames[] = {
    "image",         "playsound",   "background",    "showmap",  "hidemap",   "scrollmap",  "zoommap",
    "fixbackground", "text",        "showicon",      "hideicon", "showlabel", "hidelabel",  "flashicon",
    "levelview",     "lockdisplay", "unlockdisplay", "caption",  "finish",    "createunit", "deleteunit",
    "moveunit",      "tintarea",    "magnifyarea",   "video",
};

u8 KindOf(std::string name)
{
    // Lower case on both sides makes the match independent of the script's spelling: "ShowMap"
    // becomes "showmap" and gives 3. The unsigned char matters because tolower is undefined for
    // negative values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    for (u8 kind = 0; kind < BEF_UNKNOWN; kind++)
        if (name == kindNames[kind])
            return kind;
    return BEF_UNKNOWN;
}

std::string GamePath(std::string file)
{
    std::replace(file.begin(), file.end(), '/', '\\');
    return file;
}

struct DemoBriefingTest : BriefingDisplayTest {
    void SetUp() override
    {
        BriefingDisplayTest::SetUp();
        CopyString(languageName, "English", sizeof(languageName));
        ASSERT_TRUE(WriteDemoFolders(root.path) && WriteDemoFonts(root.path) && WriteDemoGameText(root.path) &&
                    WriteDemoSound(root.path) && WriteDemoBriefings(root.path));
        ASSERT_EQ(LoadGameText(), 1);
        LoadSoundLibraries();
        ASSERT_NE(briefingSamples, nullptr);
        // The base class has already made a test font; it is freed before its pointer is
        // overwritten. The base TearDown later frees whichever font is set.
        FreePFont(info.captionFont);
        info.captionFont = LoadPFont("qdata\\8x12.pfo");
        ASSERT_NE(info.captionFont, nullptr);
        FreeBrIcons();
        // Unlike in the base class the result counts here, as the demo files are now on disk.
        ASSERT_EQ(InitBrIcons(), 1);
        LoadBorders();
        ASSERT_EQ(info.borderCount, 1);
    }
    void TearDown() override
    {
        // These come first because the base class then clears briefingSamples and gameText and
        // shuts down the memory pool.
        FreeSoundLibraries();
        FreeGameText();
        BriefingDisplayTest::TearDown();
    }
};

TEST_F(DemoBriefingTest, BothDemoScriptsReadWholeWithEveryFileTheyName)
{
    // In the order of DemoBriefings and, within a script, in ring order; a label of one space is
    // expected as it stands.
    const std::vector<std::vector<std::string>> labels = {
        {"TARVO landing zone", "Waypoint", "Waypoint", "Waypoint", "Headquarters"},
        {" ", "Human outpost"},
    };
    std::vector<DemoBriefingType> briefings = DemoBriefings();
    ASSERT_EQ(briefings.size(), 2u);
    for (std::size_t b = 0; b < briefings.size(); b++) {
        const DemoBriefingType& briefing = briefings[b];
        // The side is taken from the file name: 1 when it contains "qorn", otherwise 0. It also
        // picks the row of captionTextIds.
        u8 side = std::string(briefing.file).find("qorn") != std::string::npos;
        players[1].hardwareType = side;
        gameSave.currLevel = 1;
        info.nextCaption = captionTextIds[side][0];
        // Both rings start anew for each script; otherwise the second would be counted together
        // with the effects and icons of the first.
        FreeBriefingEffects();
        FreeBrIcons();
        ASSERT_EQ(InitBriefingEffects(), 1);
        ASSERT_EQ(InitBrIcons(), 1);
        ASSERT_EQ(LoadBriefingScript(GamePath(briefing.file).c_str()), 1) << briefing.file << Logged();
        // Multisets compare how often each kind occurs without tying the test to the order of the
        // ring: two captions in the script need two in the ring.
        std::multiset<u8> expected, read;
        for (const BriStatementType& statement : briefing.statements) {
            if (statement.keyword == "effect")
                expected.insert(KindOf(statement.values));
            if (statement.keyword == "filename") {
                // Keeps what follows the last backslash. Without one, rfind gives npos, adding 1
                // wraps to 0 and the whole value is kept.
                std::string part = statement.values.substr(statement.values.rfind('\\') + 1);
                EXPECT_EQ(root.Read("cache/" + part), root.Read("briefres/" + part)) << part;
                // Two empty reads would also compare equal, so the cached copy must hold
                // something.
                EXPECT_FALSE(root.Read("cache/" + part).empty()) << part;
            }
        }
        for (const BriefingEffectType* effect : Effects())
            read.insert(effect->kind);
        EXPECT_EQ(info.effectCount, (i32)expected.size());
        EXPECT_EQ(read, expected) << briefing.file;
        std::vector<std::string> iconLabels;
        for (const BrIcon* icon : Icons())
            iconLabels.push_back(icon->label);
        EXPECT_EQ(iconLabels, labels[b]) << briefing.file;
        const BriefingEffectType* firstCaption = nullptr;
        for (const BriefingEffectType* effect : Effects())
            if (effect->kind == BEF_CAPTION && !firstCaption)
                firstCaption = effect;
        ASSERT_NE(firstCaption, nullptr);
        if (side == 0) {
            ASSERT_NE(firstCaption->streamEntry, nullptr);
            EXPECT_STREQ(firstCaption->streamEntry->name, "hbrief01.wav");
        }
        for (const BriefingEffectType* effect : Effects()) {
            if (effect->kind == BEF_CAPTION) {
                EXPECT_GT(effect->lineCount, 0);
            }
        }
    }
}

TEST(DemoBriefingScripts, TogetherUseEveryStatementAndEveryKind)
{
    const std::set<std::string> statements = {
        "effect",   "icon",         "hidden",       "hidelabel",   "name",       "soundfx",    "loopsoundfx",
        "label",    "start",        "duration",     "coverage",    "layer",      "startpause", "endpause",
        "flag",     "border",       "filename",     "colourkey",   "colour",     "position",   "orientation",
        "unittype", "allegiance",   "dimension",    "startcamera", "startfocus", "endcamera",  "endfocus",
        "text",     "ontransition", "offtransition"};
    std::set<std::string> used;
    std::set<u8> kinds;
    for (const DemoBriefingType& briefing : DemoBriefings())
        for (const BriStatementType& statement : briefing.statements) {
            used.insert(statement.keyword);
            if (statement.keyword == "effect")
                kinds.insert(KindOf(statement.values));
        }
    // Equality works both ways: a listed statement that no demo script uses fails, and so does a
    // used one that is not listed.
    EXPECT_EQ(used, statements);
    EXPECT_EQ(kinds.size(), (std::size_t)BEF_UNKNOWN);
    // The count alone could be met with an unknown kind standing in for a missing one; with none
    // unknown, each kind from 0 up to BEF_UNKNOWN must occur.
    EXPECT_EQ(kinds.count(BEF_UNKNOWN), 0u);
}

} // namespace
