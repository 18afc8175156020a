/*
 * Feeds scripts to the briefing parser and inspects the effects and icons it makes. Read takes
 * pairs of statement and value, ReadText takes raw text, and both give 1 on success. A name or
 * position goes to whichever record was made last, effect or icon, so the order of statements
 * matters. Captions and labels take their words from the numbered game text rather than from the
 * script, which is why tests fill those numbers first. Loops free and rebuild the effects or icons
 * after a case so that records do not pile up.
 */
#include "brief_fixture.h"
#include "world/sounds.h"

#include <functional>

namespace {

using Check = std::function<void(const BriefingEffectType* effect)>;

TEST_F(BriefingTest, EachStatementSetsItsFields)
{
    // Times are seconds turned into ticks at 30 a second, with the fraction cut toward zero: 1.5
    // gives 45, 0.02 gives 0 (from 0.6), -0.99 gives -29 (from -29.7) and 1.999 gives 59. Values
    // too large for the field are held at its maximum. Coverage shares the colourKey field and
    // counts 1024 a tile, so 8 gives 8192, and the result is held between 0 and 1024 tiles.
    struct {
        const char* what;
        BriScriptType script;
        Check check;
    } cases[] = {
        {"start in ticks", {{"effect", "image"}, {"start", "1.5"}}, [](auto e) { EXPECT_EQ(e->start, 45); }},
        {"a start under a tick", {{"effect", "image"}, {"start", "0.02"}}, [](auto e) { EXPECT_EQ(e->start, 0); }},
        {"a whole start", {{"effect", "image"}, {"start", "2"}}, [](auto e) { EXPECT_EQ(e->start, 60); }},
        {"a negative start truncates toward zero",
         {{"effect", "image"}, {"start", "-0.99"}},
         [](auto e) { EXPECT_EQ(e->start, -29); }},
        {"a huge start is held",
         {{"effect", "image"}, {"start", "1e300"}},
         [](auto e) { EXPECT_EQ(e->start, INT32_MAX); }},
        {"duration", {{"effect", "image"}, {"duration", "0.5"}}, [](auto e) { EXPECT_EQ(e->duration, 15); }},
        {"startpause truncates",
         {{"effect", "levelview"}, {"startpause", "1.999"}},
         [](auto e) { EXPECT_EQ(e->startPause, 59); }},
        {"endpause", {{"effect", "levelview"}, {"endpause", "0.1"}}, [](auto e) { EXPECT_EQ(e->endPause, 3); }},
        {"coverage in tiles",
         {{"effect", "zoommap"}, {"coverage", "8"}},
         [](auto e) { EXPECT_EQ(e->colourKey, 8192); }},
        {"coverage past 32 bits is held at 1024 tiles",
         {{"effect", "zoommap"}, {"coverage", "2147483648"}},
         [](auto e) { EXPECT_EQ(e->colourKey, 1048576); }},
        {"coverage above 1024 tiles",
         {{"effect", "zoommap"}, {"coverage", "1025"}},
         [](auto e) { EXPECT_EQ(e->colourKey, 1048576); }},
        {"negative coverage", {{"effect", "zoommap"}, {"coverage", "-3"}}, [](auto e) { EXPECT_EQ(e->colourKey, 0); }},
        {"a step for fade",
         {{"effect", "image"}, {"ontransition", "fade 4"}},
         [](auto e) {
             // Fade is followed by a step, which the parser must consume. Direction 0 marks the
             // on-transition and 1 the off-transition.
             EXPECT_EQ(e->onTransition.kind, BTRANS_FADE);
             EXPECT_EQ(e->onTransition.step, 4);
             EXPECT_EQ(e->onTransition.direction, 0);
         }},
        {"no step for a slide: the next token is the next statement",
         {{"effect", "image"}, {"ontransition", "slideleft"}, {"layer", "3"}},
         [](auto e) {
             // A slide consumes nothing after its name. If it did, "layer" would be swallowed as
             // the step and the layer would not become 3.
             EXPECT_EQ(e->onTransition.kind, BTRANS_SLIDELEFT);
             EXPECT_EQ(e->onTransition.step, 0);
             EXPECT_EQ(e->layer, 3);
         }},
        {"an unknown transition takes a step",
         {{"effect", "image"}, {"offtransition", "wipe 3"}},
         [](auto e) {
             // An unknown name is kept as its own kind and still consumes a step, so the script
             // stays in step with its tokens. The on-transition is a separate record and is not
             // touched.
             EXPECT_EQ(e->offTransition.kind, BTRANS_UNKNOWN);
             EXPECT_EQ(e->offTransition.step, 3);
             EXPECT_EQ(e->offTransition.direction, 1);
             EXPECT_EQ(e->onTransition.kind, BTRANS_NONE);
         }},
        {"transition names in any case",
         {{"effect", "image"}, {"offtransition", "VShutter 2"}, {"ontransition", "GreenBlock"}},
         [](auto e) {
             EXPECT_EQ(e->offTransition.kind, BTRANS_VSHUTTER);
             EXPECT_EQ(e->offTransition.step, 2);
             EXPECT_EQ(e->onTransition.kind, BTRANS_GREENBLOCK);
         }},
        {"repeated flags are OR-ed",
         {{"effect", "levelview"}, {"flag", "1"}, {"flag", "4"}, {"flag", "1"}},
         [](auto e) { EXPECT_EQ(e->flags, 5u); }},
        {"a file with a folder",
         {{"effect", "image"}, {"filename", "maps\\intro"}},
         [](auto e) { EXPECT_STREQ(e->name, "cache\\intro"); }},
        {"a file without one",
         {{"effect", "image"}, {"filename", "intro"}},
         [](auto e) { EXPECT_STREQ(e->name, "cache\\intro"); }},
        {"a comment right after a value",
         {{"effect", "image"}, {"filename", "intro//old"}},
         [](auto e) { EXPECT_STREQ(e->name, "cache\\intro"); }},
        {"a sound effect keeps the file's name",
         {{"effect", "image"}, {"soundfx", "sfx\\Boom.wav"}},
         [](auto e) {
             // The script's folder is replaced by briefres, while the case of the file name is
             // kept.
             EXPECT_STREQ(e->soundFxName, "briefres\\Boom.wav");
             EXPECT_EQ(e->soundFxLoop, 0);
         }},
        {"a looped one",
         {{"effect", "image"}, {"loopsoundfx", "hum.wav"}},
         [](auto e) {
             EXPECT_STREQ(e->soundFxName, "briefres\\hum.wav");
             EXPECT_EQ(e->soundFxLoop, 1);
         }},
        {"colour",
         {{"effect", "tintarea"}, {"colour", "1 2 3"}},
         [](auto e) { EXPECT_EQ(e->red * 10000 + e->green * 100 + e->blue, 10203); }},
        {"an effect's defaults",
         {{"effect", "tintarea"}},
         [](auto e) {
             // -1 means that no colour key was given. It has to differ from 0, which is the key
             // for black.
             EXPECT_EQ(e->colourKey, -1);
             EXPECT_EQ(e->red, 0);
             EXPECT_EQ(e->green, 30);
             EXPECT_EQ(e->blue, 220);
             EXPECT_EQ(e->border, nullptr);
             EXPECT_EQ(e->streamEntry, nullptr);
         }},
        {"a picture's position and size",
         {{"effect", "image"}, {"position", "12 -7"}, {"dimension", "160 120"}},
         [](auto e) {
             // A picture's position is two numbers. A moving unit's is three, as the next case
             // shows, so the effect's kind decides how many tokens the statement reads.
             EXPECT_EQ(e->x, 12);
             EXPECT_EQ(e->y, -7);
             EXPECT_EQ(e->width, 160);
             EXPECT_EQ(e->height, 120);
         }},
        {"a unit's position, orientation, type and owner",
         {{"effect", "moveunit"},
          {"position", "1 2 3"},
          {"orientation", "4 5 6"},
          {"unittype", "49"},
          {"allegiance", "2"}},
         [](auto e) {
             // Position fills the start vector and orientation the end vector. The picture's x
             // stays 0, since this kind does not store its position there.
             EXPECT_EQ(e->startVector.unit[2], 3);
             EXPECT_EQ(e->endVector.unit[0], 4);
             EXPECT_EQ(e->endVector.unit[2], 6);
             EXPECT_EQ(e->unitType, 49);
             EXPECT_EQ(e->allegiance, 2);
             EXPECT_EQ(e->x, 0);
         }},
        {"a camera flight",
         {{"effect", "levelview"},
          {"startcamera", "1.5 2 3"},
          {"startfocus", "4 5 6"},
          {"endcamera", "7 8 9.25"},
          {"endfocus", "-1 0 1"}},
         [](auto e) {
             // The camera's position uses the start and end vectors as floats, and the points it
             // looks at have their own fields.
             EXPECT_FLOAT_EQ(e->startVector.camera[0], 1.5f);
             EXPECT_FLOAT_EQ(e->startFocus[2], 6.0f);
             EXPECT_FLOAT_EQ(e->endVector.camera[2], 9.25f);
             EXPECT_FLOAT_EQ(e->endFocus[0], -1.0f);
         }},
        {"a name acts on the effect made last",
         {{"effect", "showicon"}, {"name", "Base"}},
         [](auto e) { EXPECT_STREQ(e->name, "Base"); }},
        {"other statements act on the last effect after an icon",
         {{"effect", "image"}, {"icon", "red1"}, {"start", "1"}, {"position", "5 6"}},
         [](auto e) {
             // After an icon statement, start still reaches the last effect and gives 30 ticks,
             // but position belongs to the icon, so the effect's x stays 0.
             EXPECT_EQ(e->start, 30);
             EXPECT_EQ(e->x, 0);
         }},
        {"a caption's on-transition slides in from the right",
         {{"effect", "caption"}, {"ontransition", "fade 6"}, {"duration", "9"}},
         [](auto e) {
             // A caption keeps just the step of its on-transition: the name fade gives way to a
             // slide from the right. The 9 seconds, which would be 270 ticks, give way to 15.
             EXPECT_EQ(e->onTransition.kind, BTRANS_SLIDERIGHT);
             EXPECT_EQ(e->onTransition.step, 6);
             EXPECT_EQ(e->duration, 15);
         }},
        {"a caption without one keeps none",
         {{"effect", "caption"}},
         [](auto e) { EXPECT_EQ(e->onTransition.kind, BTRANS_NONE); }},
        {"a caption's own text statement is ignored",
         {{"effect", "caption"}, {"text", "\"other\""}},
         [](auto e) { EXPECT_EQ(Lines(e), std::vector<std::string>{"Caption"}); }},
        {"a name before any effect is ignored",
         {{"name", "nothing"}, {"effect", "finish"}},
         [](auto e) { EXPECT_STREQ(e->name, ""); }},
    };
    // The caption cases need this text, since a caption without words makes the whole script fail.
    SetText(639, "Caption");
    for (const auto& c : cases) {
        // Reading a caption moves nextCaption on, so it goes back to 639 for every case.
        info.nextCaption = 639;
        EXPECT_EQ(Read(c.script), 1) << c.what;
        // The checks read through this pointer, so a script that made no effect has to stop the
        // test here.
        ASSERT_NE(First(), nullptr) << c.what;
        c.check(First());
        // Freeing also removes the root of the ring, so it must be set up again before the next
        // script can add effects.
        FreeBriefingEffects();
        ASSERT_EQ(InitBriefingEffects(), 1);
    }
}

TEST_F(BriefingTest, KindsAndColoursAreFoundInAnyCase)
{
    SetText(639, "Caption");
    ASSERT_EQ(ReadText("EFFECT Image\neffect image\nEffect imagex\neffect VIDEO\neffect caption\n"
                       "icon Red5\nicon green\nicon BLUE1\n"),
              1);
    std::vector<u8> kinds;
    for (const BriefingEffectType* effect : Effects())
        kinds.push_back(effect->kind);
    // Names match as whole words in any case: "imagex" is unknown rather than an image. Neither an
    // unknown kind nor an unknown colour makes the script fail.
    EXPECT_EQ(kinds, (std::vector<u8>{BEF_IMAGE, BEF_IMAGE, BEF_UNKNOWN, BEF_VIDEO, BEF_CAPTION}));
    std::vector<BrIcon*> icons = Icons();
    ASSERT_EQ(icons.size(), 3u);
    // Blues and reds share one numbering, in which blue1 is 0 and red5 is 9.
    EXPECT_EQ(icons[0]->colour, 9);
    EXPECT_EQ(icons[1]->colour, BRICON_UNKNOWN_COLOUR);
    EXPECT_EQ(icons[2]->colour, 0);
    EXPECT_EQ(icons[0]->visible, 0);
    EXPECT_EQ(icons[0]->labelVisible, 1);
}

TEST_F(BriefingTest, EmptyScriptsAndCommentsLoadWithNoEffects)
{
    // Block comments nest. If the first closing mark ended the comment, "block" would be read as
    // an unknown statement and the load would fail.
    for (const char* text : {"", "// only a comment\r\n", "/* a /* nested */ block */\n\n"}) {
        EXPECT_EQ(ReadText(text), 1) << text;
        EXPECT_EQ(info.effectCount, 0);
    }
    EXPECT_NE(Logged().find("found 0 briefing effects\n"), std::string::npos);
}

TEST_F(BriefingTest, IconStatementsActOnTheLastIcon)
{
    // The first position goes to the icon and the second to the effect. The hiding statements
    // still reach the last icon although an effect came after it. A new icon has visible 0
    // already, so the label's flag is the one that shows a change.
    ASSERT_EQ(Read({{"icon", "blue2"},
                    {"name", "Base"},
                    {"position", "2048 -1024"},
                    {"effect", "showicon"},
                    {"hidden", ""},
                    {"hidelabel", ""},
                    {"position", "7 8"}}),
              1);
    BrIcon* icon = Icons().at(0);
    EXPECT_STREQ(icon->name, "Base");
    EXPECT_EQ(icon->x, 2048);
    EXPECT_EQ(icon->y, -1024);
    EXPECT_EQ(icon->visible, 0);
    EXPECT_EQ(icon->labelVisible, 0);
    EXPECT_EQ(First()->x, 7); // the effect's context took the later position
}

TEST_F(BriefingTest, AnUnknownStatementDeletesTheEffectsAndKeepsTheIcons)
{
    EXPECT_EQ(ReadText("effect image\nicon red1\nname Base\neffect text\n  bogus 3\neffect finish\n"), 0);
    EXPECT_EQ(info.effectCount, 0);
    EXPECT_EQ(Effects().size(), 0u);
    ASSERT_EQ(Icons().size(), 1u);
    EXPECT_STREQ(Icons()[0]->name, "Base");
    EXPECT_NE(Logged().find("LoadBriefingScript: Unrecognised token 'bogus' at line 5 (52 bytes)\n"), std::string::npos)
        << Logged();
    EXPECT_NE(Logged().find("found 0 briefing effects\n"), std::string::npos);
}

TEST_F(BriefingTest, AMissingFileIsReportedWithNothingMade)
{
    EXPECT_EQ(LoadBriefingScript("maps\\none.bri"), 0);
    EXPECT_NE(Logged().find("LoadBriefingScript: Could not open file 'maps\\none.bri'\n"), std::string::npos);
    EXPECT_EQ(info.effectCount, 0);
}

TEST_F(BriefingTest, FileValuesAreCopiedIntoTheCacheInBothForms)
{
    // The script names the folder "old", but the files are taken from briefres. Where a plain and
    // a .fla form both exist, both reach the cache.
    root.Write("briefres/intro.bmp", "plain");
    root.Write("briefres/intro.bmp.fla", "packed");
    root.Write("briefres/clip.fla", "packed only");
    ASSERT_EQ(
        Read({{"effect", "image"}, {"filename", "old\\intro.bmp"}, {"effect", "video"}, {"filename", "clip.fla"}}), 1);
    EXPECT_EQ(root.Read("cache/intro.bmp"), "plain");
    EXPECT_EQ(root.Read("cache/intro.bmp.fla"), "packed");
    EXPECT_EQ(root.Read("cache/clip.fla"), "packed only"); // ".fla.fla" loses its last extension
    EXPECT_STREQ(Effects()[1]->name, "cache\\clip.fla");
}

TEST_F(BriefingTest, ColourKeysTakeTheDisplaysLayout)
{
    struct {
        i32 layout555;
        const char* rgb;
        i32 key;
    } cases[] = {{0, "255 0 255", 0xF81F},
                 {1, "255 0 255", 0x7C1F},
                 {0, "7 4 8", 0x0021},
                 {1, "8 7 7", 0x0400},
                 {0, "0 0 0", 0}};
    for (const auto& c : cases) {
        // The layout has to be set before the script is read, because the key is already packed
        // when Read returns.
        rgb555 = c.layout555;
        ASSERT_EQ(Read({{"effect", "image"}, {"colourkey", c.rgb}}), 1);
        EXPECT_EQ(First()->colourKey, c.key) << c.rgb << " in " << (c.layout555 ? "5:5:5" : "5:6:5");
        FreeBriefingEffects();
        ASSERT_EQ(InitBriefingEffects(), 1);
    }
}

TEST_F(BriefingTest, LabelsComeFromTheGameTextBySideMissionAndOrder)
{
    for (i32 n = 937; n <= 970; n++)
        SetText(n, "text " + std::to_string(n));
    // Longer than a label can hold: 31 characters of it remain, ending in "cu".
    SetText(938, "a label of forty characters, cut to fit!");
    struct {
        const char* what;
        u8 side;
        i16 mission;
        int labels;
        std::vector<std::string> expected;
    } cases[] = {
        {"human mission 1",
         0,
         1,
         3,
         {"text 937", "a label of forty characters, cu", "a label of forty characters, cu"}},
        {"the fourth label of human mission 2 is blank", 0, 2, 4, {"text 939", " ", " ", " "}},
        {"machine mission 1 starts blank", 1, 1, 2, {" ", "text 953"}},
        {"machine mission 13 uses all eight",
         1,
         13,
         9,
         {"text 956", "text 969", "text 965", " ", " ", " ", " ", "text 964", " "}},
        {"a mission outside the table", 0, 16, 1, {" "}},
        {"mission 0", 1, 0, 1, {" "}},
    };
    // The side, the mission and the label's place in the script choose the text number. Two labels
    // may share one number, as 938 does in human mission 1. A slot without text, a label past the
    // eighth and a mission outside the table give a single blank.
    for (const auto& c : cases) {
        players[1].hardwareType = c.side;
        gameSave.currLevel = c.mission;
        BriScriptType script;
        // Each label gets an icon of its own, so the icons' order shows which text each place
        // received. The quoted words must not appear in any of them.
        for (int i = 0; i < c.labels; i++)
            script.insert(script.end(), {{"icon", "blue1"}, {"label", "\"ignored\""}});
        ASSERT_EQ(Read(script), 1) << c.what;
        std::vector<std::string> labels;
        for (const BrIcon* icon : Icons())
            labels.push_back(icon->label);
        EXPECT_EQ(labels, c.expected) << c.what;
        // The icons are rebuilt so that the next case collects its own labels alone.
        FreeBrIcons();
        InitBrIcons();
    }
}

TEST_F(BriefingTest, ALabelTakesAnyFirstCharacterAsItsQuoteAndCountsNoLinesInside)
{
    SetText(937, "Home");
    ASSERT_EQ(ReadText("icon blue1\nlabel x\n\n\"\nname Base\nbogus\n"), 0);
    EXPECT_STREQ(Icons().at(0)->label, "Home");
    EXPECT_STREQ(Icons().at(0)->name, "Base");
    EXPECT_NE(Logged().find("Unrecognised token 'bogus' at line 4"), std::string::npos) << Logged();
}

TEST_F(BriefingTest, TextEffectsWrapAtAWidthInCharacters)
{
    // A line holds one character for every 8 pixels of width, rounded down: 80 gives 10, 39 gives
    // 4 and 8 gives 1. The blank where a line wraps is dropped. A backslash forces a break, even
    // right before the closing quote, and one that falls where the line is full does not add an
    // empty line.
    struct {
        const char* what;
        std::string width;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"ten characters a line", "80 20", "\"the quick brown fox jumps\"", {"the quick", "brown fox", "jumps"}},
        {"a line of exactly the width", "80 20", "\"abcdefghij klm\"", {"abcdefghij", "klm"}},
        {"a word longer than the line is cut", "39 20", "\"abcdefghij\"", {"abcd", "efgh", "ij"}},
        {"a forced break", "80 20", "\"ab\\cd\"", {"ab", "cd"}},
        {"a forced break at the line's end", "16 20", "\"ab\\cd\"", {"ab", "cd"}},
        {"a trailing break leaves an empty line", "80 20", "\"ab\\\"", {"ab", ""}},
        {"quoted pieces are joined", "80 20", "\"ab\" \"cd\"", {"abcd"}},
        {"one character a line", "8 20", "\"ab c\"", {"a", "b", "c"}},
        {"a comment right after the text", "80 20", "\"ab\"// note\n \"cd\"", {"abcd"}},
        {"a quote left open runs to the end", "80 20", "\"ab cd\n", {"ab cd\n"}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(ReadText("effect text\ndimension " + c.width + "\ntext " + c.text), 1) << c.what;
        EXPECT_EQ(Lines(First()), c.lines) << c.what;
        FreeBriefingEffects();
        ASSERT_EQ(InitBriefingEffects(), 1);
    }
    ASSERT_EQ(ReadText("effect text dimension 80 20 text \"the quick brown fox jumps\""), 1);
    EXPECT_NE(Logged().find("Format line 1 : 'brown fox'\n"), std::string::npos) << Logged();
}

TEST_F(BriefingTest, CaptionsWrapUnderTwoHundredPixels)
{
    // Each letter measures 10 pixels with its gap, a space 5.
    SetText(639, "   aaaaaaaaaa aaaaaaaa aaaa\\bb"); // leading blanks go
    // 19 letters measure 190 pixels and a 20th would reach 200, which is not under the limit.
    // Without a blank to break at, the word is cut into 19 and 6.
    SetText(640, "aaaaaaaaaaaaaaaaaaaaaaaaa");       // 25 letters, no blank
    SetText(641, "a W b");                           // a glyph wider than a line
    SetText(642, "W");
    ASSERT_EQ(Read({{"effect", "caption"}, {"effect", "caption"}, {"effect", "caption"}, {"effect", "caption"}}), 1);
    std::vector<BriefingEffectType*> captions = Effects();
    ASSERT_EQ(captions.size(), 4u);
    // 18 letters and a blank measure 185. Another blank and four letters would make 230, so the
    // last word moves down, and the backslash then forces the third line.
    EXPECT_EQ(Lines(captions[0]), (std::vector<std::string>{"aaaaaaaaaa aaaaaaaa", "aaaa", "bb"}));
    EXPECT_EQ(Lines(captions[1]), (std::vector<std::string>{"aaaaaaaaaaaaaaaaaaa", "aaaaaa"}));
    // A glyph too wide for any line still gets one to itself, so wrapping always moves forward.
    // The blank after it is kept.
    EXPECT_EQ(Lines(captions[2]), (std::vector<std::string>{"a", "W", " b"}));
    EXPECT_EQ(Lines(captions[3]), (std::vector<std::string>{"W"}));
    for (const BriefingEffectType* caption : captions)
        for (const std::string& line : Lines(caption)) {
            // Lines with the wide glyph cannot meet the limit and are left out.
            if (line.find('W') == std::string::npos) {
                EXPECT_LT(PFontStringWidth(info.captionFont, line.c_str()), 200) << line;
            }
        }
    // Four captions used 639 to 642, so the next one would take 643.
    EXPECT_EQ(info.nextCaption, 643);
}

TEST_F(BriefingTest, ACaptionNamesItsSpokenSample)
{
    // The third entry stays zeroed behind the two named ones, and briefingSamples is given without
    // a length.
    SfxIndexEntryType library[3] = {};
    std::strcpy(library[0].name, "intro.wav");
    std::strcpy(library[1].name, "brief01.wav");
    briefingSamples = library;
    SetText(639, "[BRIEF01.WAV]Spoken");
    SetText(640, "[missing.wav]Silent");
    SetText(641, "[no close");
    SetText(642, "[]Nameless");
    SetText(643, "[a name longer than fifteen]Cut");
    ASSERT_EQ(Read({{"effect", "caption"},
                    {"effect", "caption"},
                    {"effect", "caption"},
                    {"effect", "caption"},
                    {"effect", "caption"}}),
              1);
    // The library is local to this test, so the global must not keep pointing at it.
    briefingSamples = nullptr;
    std::vector<BriefingEffectType*> captions = Effects();
    // The bracketed name matches without case and is removed from the spoken text. A name that is
    // not found leaves the caption silent but complete.
    EXPECT_EQ(captions[0]->streamEntry, &library[1]);
    EXPECT_EQ(Lines(captions[0]), std::vector<std::string>{"Spoken"});
    EXPECT_EQ(captions[1]->streamEntry, nullptr);
    // Without a closing bracket the text is ordinary words and stays whole.
    EXPECT_EQ(Lines(captions[2]), std::vector<std::string>{"[no close"});
    EXPECT_EQ(Lines(captions[3]), std::vector<std::string>{"Nameless"});
    EXPECT_EQ(Lines(captions[4]), std::vector<std::string>{"Cut"});
    std::string log = Logged();
    EXPECT_NE(log.find("Looking for stream audio 'BRIEF01.WAV' : found 0x"), std::string::npos) << log;
    EXPECT_NE(log.find(" 'brief01.wav'\n"), std::string::npos);
    EXPECT_NE(log.find("Looking for stream audio 'missing.wav' : found 0x0 'NULL'\n"), std::string::npos);
    // A name is cut to 15 characters before the search, though the caption still begins after the
    // closing bracket.
    EXPECT_NE(log.find("Looking for stream audio 'a name longer t' : found"), std::string::npos);
    // Empty brackets are removed without a search.
    EXPECT_EQ(log.find("Looking for stream audio ''"), std::string::npos);
}

TEST_F(BriefingTest, ALongCaptionIsCutToTheWorkBuffer)
{
    SetText(639, std::string(20000, 'a'));
    ASSERT_EQ(Read({{"effect", "caption"}}), 1);
    std::string joined;
    for (const std::string& line : Lines(First()))
        joined += line;
    // One byte of the buffer goes to the terminator. The text has no blanks, so wrapping drops
    // nothing and the joined lines give the length that was kept.
    EXPECT_EQ(joined.size(), (std::size_t)BRIEF_TEXT_BUFFER_SIZE - 1);
}

TEST_F(BriefingTest, MissingTextFailsAtItsLine)
{
    // A game text of nothing but blanks counts as having no text.
    SetText(639, "  \t ");
    for (const char* text : {"effect caption\n", "effect text\ndimension 80 8\n\ntext\nstart 1\n"}) {
        info.nextCaption = 639;
        EXPECT_EQ(ReadText(text), 0) << text;
        EXPECT_EQ(info.effectCount, 0);
    }
    EXPECT_NE(Logged().find("Missing text at line 1\n"), std::string::npos) << Logged();
    EXPECT_NE(Logged().find("Missing text at line 4\n"), std::string::npos) << Logged();
}

} // namespace
