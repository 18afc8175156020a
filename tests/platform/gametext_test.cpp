/*
 * Follows the game's texts from the file format to the table the game reads. ParseGameText is
 * tried on small inputs between guard values, the key names are checked against their fixed
 * numbers, and LoadGameText is run on enciphered files in a data root. Further tests hold the
 * demo's wording to what the game needs: format strings that match their arguments, and words for
 * the texts a player meets. The loaded table is global, so its tests set languageName before a
 * load and free the texts afterwards.
 */
#include "dataroot.h"
#include "mkdata/mkdata.h"
#include "platform/gametext.h"
#include "platform/textstr.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Parses the text into a table of the given number of slots.
std::vector<std::string> Parse(const std::string& file, i32 slots = 16, i32* count = nullptr)
{
    // One byte more than the file, filled with '#'. The stored texts with their terminators must
    // fit in the file's own size, so the extra byte has to survive.
    std::vector<char> pool(file.size() + 1, '#');
    // The extra last slot stays null, which catches a write past the table and also ends the loop
    // below.
    std::vector<const char*> table(slots + 1, nullptr);
    i32 defined = ParseGameText((const u8*)file.data(), (u32)file.size(), pool.data(), table.data(), slots);
    EXPECT_EQ(table[slots], nullptr) << "wrote past the table";
    EXPECT_EQ(pool[file.size()], '#') << "wrote past the pool";
    if (count)
        *count = defined;
    std::vector<std::string> texts;
    // Slots fill from 0 without gaps, so the first null ends the list. The texts are copied
    // because the pool ends with this call.
    for (i32 i = 0; i < slots && table[i]; i++)
        texts.push_back(table[i]);
    return texts;
}

using Texts = std::vector<std::string>;

TEST(ParseGameText, FollowsTheGrammar)
{
    // Line feeds, carriage returns, form feeds and NULs all end a line, and a run of them counts
    // as one. A line starting with // closes an entry, and one starting with ; is dropped. In "A,
    // //, //, B, //" the second // has nothing to close, so B gets number 1.
    struct {
        const char* what;
        std::string file;
        Texts texts;
    } cases[] = {
        {"entries span lines", "X\r\n//\r\nY\r\nZ\r\n//\r\n", {"X", "Y\nZ"}},
        {"a closing line right after another takes no number", "A\n//\n//\nB\n//\n", {"A", "B"}},
        {"a comment inside an entry is dropped", "A\n; note\nB\n//\n", {"A\nB"}},
        {"tabs are kept", "a\tb\n//\n", {"a\tb"}},
        {"a form feed ends a line", "a\fb\n//\n", {"a\nb"}},
        {"a NUL byte ends a line", std::string("a\0b\n//\n", 7), {"a\nb"}},
        {"a run of line ends is one", "a\r\n\r\n\r\nb\n//\n", {"a\nb"}},
        {"an unclosed last entry is not stored", "A\n//\nB\n", {"A"}},
        {"an unclosed last line without its end", "A\n//\nB", {"A"}},
        {"text after // on its line is ignored", "A\n// end of A\nB\n//x\n", {"A", "B"}},
        {"a leading empty line is a text of its own", "\n//\nA\n//\n", {"", "A"}},
        {"a closing line without its line end", "A\n//", {"A"}},
        {"a single slash is text", "/a\n//\n", {"/a"}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.file), c.texts) << c.what;
}

TEST(ParseGameText, MoreEntriesThanSlotsStayOutsideTheTable)
{
    i32 count = 0;
    EXPECT_EQ(Parse("a\n//\nb\n//\nc\n//\nd\n//\n", 2, &count), (Texts{"a", "b"}));
    // The count goes on past the table: four entries are reported though two were stored, so a
    // caller can tell that the table was too small.
    EXPECT_EQ(count, 4);
}

TEST(ParseGameText, OverlongLinesAndEntriesAreCut)
{
    std::string longLine(5000, 'l');
    Texts texts = Parse(longLine + "\n//\n");
    ASSERT_EQ(texts.size(), 1u);
    // What exceeds the limit is dropped, not carried over into a second line of the same text.
    EXPECT_EQ(texts[0], std::string(GAMETEXT_LINE_SIZE - 2, 'l'));
    std::string lines;
    for (int i = 0; i < 3; i++)
        lines += std::string(2000, (char)('a' + i)) + "\n";
    texts = Parse(lines + "//\n");
    ASSERT_EQ(texts.size(), 1u);
    // Three lines of 2000 with their separators would make 6002 characters; the entry stops at its
    // own limit, and the first line must come through whole.
    EXPECT_EQ(texts[0].size(), (std::size_t)GAMETEXT_ENTRY_SIZE - 2);
    EXPECT_EQ(texts[0].substr(0, 2001), std::string(2000, 'a') + "\n");
}

TEST(TextStrIds, KeysHaveTheirNumbers)
{
    // A key's number is the position of its text in the game text file, so inserting or removing a
    // key shifts those after it. These samples along the list show where such a shift begins.
    struct {
        i32 key;
        const char* name;
        i32 number;
    } cases[] = {
        {TEXTSTR_ERR_GENERIC, "TEXTSTR_ERR_GENERIC", 0},
        {TEXTSTR_APC, "TEXTSTR_APC", 2},
        {TEXTSTR_QORNCARGO, "TEXTSTR_QORNCARGO", 214},
        {TEXTSTR_MOVE, "TEXTSTR_MOVE", 309},
        {TEXTSTR_CANCEL, "TEXTSTR_CANCEL", 349},
        {TEXSTR_BRIEFING_H1_1, "TEXSTR_BRIEFING_H1_1", 639},
        {TEXSTR_BRIEF1, "TEXSTR_BRIEF1", 896},
        {TEXTSTR_ERROR14, "TEXTSTR_ERROR14", 906},
        {TEXTSTR_OK, "TEXTSTR_OK", 1029},
        {TEXTSTR_CANCEL2, "TEXTSTR_CANCEL2", 1030},
        {TEXTSTR_COUNTRY_1, "TEXTSTR_COUNTRY_1", 1096},
        {TEXTSTR_COUNTRY_141, "TEXTSTR_COUNTRY_141", 1236},
        {TEXTSTR_SELECTDEVICE, "TEXTSTR_SELECTDEVICE", 1242},
        {TEXTSTR_HACK_SHORT_DEGRADE_DAMAGE, "TEXTSTR_HACK_SHORT_DEGRADE_DAMAGE", 1258},
        {TEXTSTR_PLAYERELIMINATED, "TEXTSTR_PLAYERELIMINATED", 1260},
        {TEXTSTR_OPTION_CLAIMVICTORY, "TEXTSTR_OPTION_CLAIMVICTORY", 1264},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.key, c.number) << c.name;
        EXPECT_STREQ(textStrIds[c.number], c.name);
        EXPECT_EQ(FindTextStrId(c.name), c.number);
    }
    EXPECT_EQ(textStrIds[TEXTSTR_RESERVED], nullptr);
    // Looking up each name must lead back to its own number, so a name listed twice fails at one
    // of its two places.
    for (i32 i = 0; i < TEXTSTR_KEY_COUNT; i++) {
        if (i != TEXTSTR_RESERVED) {
            EXPECT_EQ(FindTextStrId(textStrIds[i]), i) << textStrIds[i];
        }
    }
}

TEST(TextStrIds, LookupIgnoresCaseAndFindsNoReservedOrUnknownKey)
{
    EXPECT_EQ(FindTextStrId("textstr_ok"), TEXTSTR_OK);
    EXPECT_EQ(FindTextStrId("TexStr_Brief1"), TEXSTR_BRIEF1);
    // None of these may match by a common beginning: TEXTSTR_OKAY is longer than a key and
    // TEXTSTR_ shorter. TEXTSTR_BRIEF1 is unknown because the key is spelled TEXSTR_BRIEF1.
    for (const char* name : {"", "TEXTSTR_", "TEXTSTR_RESERVED", "TEXTSTR_OKAY", "TEXTSTR_BRIEF1"})
        EXPECT_EQ(FindTextStrId(name), -1) << name;
}

struct GameTextTest : DataRootTest {
    void TearDown() override
    {
        // The texts sit in globals and would otherwise last into the next test. This also runs
        // after a failed load, when there is no pool to free.
        FreeGameText();
        DataRootTest::TearDown();
    }
};

TEST_F(GameTextTest, TheDemoRootCarriesEveryKeysText)
{
    ASSERT_EQ(WriteDemoGameText(root.path), 1);
    // languageName picks the folder under qdata. It is capitalised here and in lower case in the
    // other tests, and both must find the same file.
    std::strcpy(languageName, "English");
    ASSERT_EQ(LoadGameText(), 1);
    EXPECT_STREQ(gameText[TEXTSTR_OK], "OK");
    EXPECT_STREQ(gameText[TEXTSTR_BUTTON_NEW], "New campaign");
    EXPECT_STREQ(gameText[TEXSTR_BRIEFING_Q15_8], "Briefing Q15 8") << "a mission the demo does not have";
    EXPECT_STREQ(gameText[TEXTSTR_OPTION_CLAIMVICTORY], "Claim victory");
    // The slot right after the last key belongs to no key name and carries the console's words.
    EXPECT_STREQ(gameText[TEXTSTR_KEY_COUNT], demoConsoleCommands) << "the console's command words";
    // A complete file loads without a word; a line from LoadGameText would mean missing texts.
    EXPECT_EQ(Logged().find("LoadGameText"), std::string::npos) << Logged();
}

// The conversion letters of a format, in order; "%%" is none.
std::string Conversions(const char* format)
{
    std::string letters;
    for (const char* c = format; *c; c++) {
        if (*c != '%')
            continue;
        c++;
        // Steps over flags, width, precision and the l modifier, so "%-5ld" yields d.
        while (*c && std::string("-+ #0123456789.l").find(*c) != std::string::npos)
            c++;
        if (*c != '%')
            letters += *c;
        // A % at the very end adds the terminator itself as a letter, which no expected list
        // contains, so the text fails its check. Leaving here keeps the loop from stepping past
        // the end.
        if (!*c)
            break;
    }
    return letters;
}

// Every text the game formats, with the kinds of the arguments its callers
// pass in their order ('d' a number, 's' a string).
const struct {
    i32 number;
    // The order counts, since arguments are matched by position: "ds" takes a number first and
    // then a string.
    const char* conversions;
} formatTexts[] = {
    {TEXTSTR_ERROR10, "ds"},
    {TEXTSTR_ERROR12, "ds"},
    {TEXTSTR_ERROR13, "d"},
    {TEXTSTR_CASH, "d"},
    {TEXTSTR_PLAYERHASSURRENDERED, "s"},
    {TEXTSTR_HACKMSG_MONEY, "d"},
    {TEXTSTR_HACKMSG_VIRUS, "s"},
    {TEXTSTR_NET_WAITING, "dd"},
    {TEXTSTR_BATTLESWON, "ddd"},
    {TEXTSTR_BATTLESSURRENDERED, "d"},
    {TEXTSTR_UNITSDESTROYED, "d"},
    {TEXTSTR_UNITSLOST, "d"},
    {TEXTSTR_CASHEARNED, "d"},
    {TEXTSTR_CASHSPENT, "d"},
    {TEXTSTR_TIMEINBATTLE, "dd"},
    {TEXTSTR_RANK, "sd"},
    {TEXTSTR_GAMEWILLSTARTIN, "d"},
    {TEXTSTR_DIALING, "s"},
};

// Folds conversions that take an integer into d, so that %u or %x may stand where the table says
// d; other letters, s among them, stay as they are.
std::string ArgumentKinds(const std::string& conversions)
{
    std::string kinds;
    for (char letter : conversions)
        kinds += std::string("diuxXc").find(letter) != std::string::npos ? 'd' : letter;
    return kinds;
}

// A text used as a format takes exactly the arguments its callers pass;
// every other text is shown as it stands and holds no conversion.
TEST_F(GameTextTest, TheDemoRootsFormatsTakeTheirCallersArgumentsAndNoOtherTextHasAny)
{
    ASSERT_EQ(WriteDemoGameText(root.path), 1);
    std::strcpy(languageName, "english");
    ASSERT_EQ(LoadGameText(), 1);
    // Texts missing from formatTexts keep an empty string here, which demands that they hold no
    // conversion at all.
    std::vector<std::string> expected(TEXTSTR_KEY_COUNT);
    for (const auto& c : formatTexts)
        expected[(std::size_t)c.number] = c.conversions;
    for (i32 number = 0; number < TEXTSTR_KEY_COUNT; number++) {
        const char* text = GameTextOf(number);
        // The reserved number has no key name, and a null must not go into the messages below.
        const char* key = textStrIds[number] ? textStrIds[number] : "reserved";
        EXPECT_EQ(ArgumentKinds(Conversions(text)), expected[(std::size_t)number]) << key << ": " << text;
        if (!expected[(std::size_t)number].empty()) {
            // A format also has to be worded, because a placeholder made from the key would lack
            // the conversions' context for the player.
            EXPECT_NE(std::string(text), PlaceholderText(key)) << key;
        }
    }
}

// The keys of what a player of the demo sees, by range (first, last).
const struct {
    const char* what;
    // Both ends belong to the range, which follows the key numbers, so a new key placed between
    // the two is checked as well. A single key has itself as first and last.
    i32 first, last;
} shownTexts[] = {
    {"the start-up failure and the credits", TEXTSTR_ERR_GENERIC, TEXTSTR_CREDITS},
    {"the unit types' names", TEXTSTR_APC, TEXTSTR_QORNCARGO},
    {"the unit types' descriptions", TEXTSTR_APC_DESC, TEXTSTR_CONSTRUCTION_DESC},
    {"the orders and hacks", TEXTSTR_MOVE, TEXTSTR_CANCEL},
    {"the hack mails", TEXTSTR_HACKSUB_MONEY, TEXTSTR_HACKMSG_ACQOVER},
    {"the network words", TEXTSTR_NET_SESSIONNAME, TEXTSTR_NET_WAITING},
    {"the mission's end and the debriefing", TEXTSTR_MISSIONSUCCESS1, TEXTSTR_DEBRIEF_LOAD2},
    {"the page titles and questions", TEXTSTR_ALLEGIANCETITLE, TEXTSTR_NO},
    {"the options page", TEXTSTR_OPTION_SOUND, TEXTSTR_OPTION_SURRENDER},
    {"the hints", TEXTSTR_HELP_SCROLL, TEXTSTR_HELP_OCCUPY},
    {"the first TARVO mission's briefing", TEXSTR_BRIEFING_H1_1, TEXSTR_BRIEFING_H1_9},
    {"the second TARVO mission's briefing", TEXSTR_BRIEFING_H2_1, TEXSTR_BRIEFING_H2_5},
    {"the third TARVO mission's briefing", TEXSTR_BRIEFING_H3_1, TEXSTR_BRIEFING_H3_7},
    {"the first QORN mission's briefing", TEXSTR_BRIEFING_Q1_1, TEXSTR_BRIEFING_Q1_7},
    {"the second QORN mission's briefing", TEXSTR_BRIEFING_Q2_1, TEXSTR_BRIEFING_Q2_8},
    {"the information and map panels and the sidebar", TEXSTR_FSINFO_GROUND, TEXTSTR_MAPINFO_CONTOUR},
    {"the messages", TEXSTR_GENERIC_NEUTRALID, TEXTSTR_ERROR17},
    {"the buttons", TEXTSTR_BUTTON_NEW, TEXTSTR_BUTTON_JOIN},
    {"the staging screens", TEXTSTR_AUTOMATICSEARCH, TEXTSTR_SEARCHINGFORMAPS},
    {"the country names", TEXTSTR_COUNTRY_1, TEXTSTR_COUNTRY_141},
    {"the last words", TEXTSTR_DIALING, TEXTSTR_HACK_SHORT_DEGRADE_DAMAGE},
    {"the network notices", TEXTSTR_PLAYERELIMINATED, TEXTSTR_OPTION_CLAIMVICTORY},
    {"the maps of the demo's network games", TEXTSTR_KNOWNMULTIMAP_1, TEXTSTR_KNOWNMULTIMAP_1},
    {"the maps of the demo's network games", TEXTSTR_KNOWNMULTIMAP_14, TEXTSTR_KNOWNMULTIMAP_14},
    {"the maps of the demo's network games", TEXTSTR_KNOWNMULTIMAP_DESC_1, TEXTSTR_KNOWNMULTIMAP_DESC_1},
    {"the maps of the demo's network games", TEXTSTR_KNOWNMULTIMAP_DESC_14, TEXTSTR_KNOWNMULTIMAP_DESC_14},
    {"the mails the demo's missions send", TEXTSTR_EMAILH1_2, TEXTSTR_EMAILH1_2},
    {"the mails the demo's missions send", TEXTSTR_EMAILH2_2, TEXTSTR_EMAILH2_2},
    {"the mails the demo's missions send", TEXTSTR_EMAILH3_2, TEXTSTR_EMAILH3_2},
    {"the mails the demo's missions send", TEXTSTR_EMAILQ1_2, TEXTSTR_EMAILQ1_2},
    {"the mails the demo's missions send", TEXTSTR_EMAILQ2_2, TEXTSTR_EMAILQ2_2},
};

TEST_F(GameTextTest, EveryTextADemoPlayerSeesIsWorded)
{
    ASSERT_EQ(WriteDemoGameText(root.path), 1);
    std::strcpy(languageName, "english");
    ASSERT_EQ(LoadGameText(), 1);
    // Holds the demo's own words by key number; null marks a key that has none.
    std::vector<const char*> worded(TEXTSTR_KEY_COUNT, nullptr);
    for (int i = 0; i < demoGameTextCount; i++)
        worded[(std::size_t)demoGameTexts[i].number] = demoGameTexts[i].text;
    for (const auto& range : shownTexts)
        for (i32 number = range.first; number <= range.last; number++) {
            const char* words = worded[(std::size_t)number];
            // Country names need not be in demoGameTexts; for them it is enough that the loaded
            // text is not the placeholder.
            if (number >= TEXTSTR_COUNTRY_1 && number <= TEXTSTR_COUNTRY_141)
                EXPECT_NE(std::string(GameTextOf(number)), PlaceholderText(textStrIds[number])) << range.what;
            else if (!words)
                ADD_FAILURE() << range.what << ": " << textStrIds[number] << " is not worded";
            else
                EXPECT_STREQ(GameTextOf(number), words) << textStrIds[number];
        }
}

TEST(DemoGameTexts, WordEachKeyOnce)
{
    std::vector<int> seen(TEXTSTR_KEY_COUNT, 0);
    for (int i = 0; i < demoGameTextCount; i++) {
        int number = demoGameTexts[i].number;
        // This has to stop the test, not just record a failure, because the number indexes seen on
        // the next line.
        ASSERT_TRUE(number >= 0 && number < TEXTSTR_KEY_COUNT && number != TEXTSTR_RESERVED) << number;
        // The old value is compared, so the first use of a number sees 0 and a second one sees 1.
        EXPECT_EQ(seen[(std::size_t)number]++, 0) << "worded twice: " << textStrIds[number];
    }
}

TEST_F(GameTextTest, TextsBeyondTheFileAreEmpty)
{
    ASSERT_EQ(WriteDemoEncFile(root.path, "qdata/english/gametext.txt", "Error\r\n//\r\nCredits\r\n//\r\n"), 1);
    std::strcpy(languageName, "english");
    // A file that is too short still loads. Numbers without a text read as empty strings rather
    // than null, and the log tells how many were defined.
    ASSERT_EQ(LoadGameText(), 1);
    EXPECT_STREQ(gameText[TEXTSTR_ERR_GENERIC], "Error");
    EXPECT_STREQ(gameText[TEXTSTR_CREDITS], "Credits");
    EXPECT_STREQ(gameText[TEXTSTR_APC], "");
    EXPECT_STREQ(GameTextOf(TEXTSTR_CREDITS), "Credits");
    // One below the table, one just past its end and one far beyond: GameTextOf answers each with
    // an empty string, so callers may print the result unchecked.
    for (i32 number : {-1, (i32)GAMETEXT_COUNT, 100000})
        EXPECT_STREQ(GameTextOf(number), "") << number;
    EXPECT_NE(Logged().find("LoadGameText: 'qdata\\english\\gametext.txt' defines 2 of 1265 texts\n"),
              std::string::npos);
}

TEST_F(GameTextTest, AFileThatDefinesNoTextFailsTheLoadAndLeavesEveryTextEmpty)
{
    struct {
        const char* what;
        std::string plain;
        int loaded;
        const char* line;
        // In the garbled case, the byte 1 ends an empty first line, hence the leading line feed,
        // and the byte 2 ends the last. The // after 0xFF does not start its line and so closes
        // nothing, which leaves one text.
        const char* first;
    } cases[] = {
        {"empty", "", 0, "LoadGameText: 'qdata\\english\\gametext.txt' defines no text\n", ""},
        {"no closing line", "Error\r\nCredits\r\n", 0, "defines no text\n", ""},
        {"only comments", ";a\r\n//\r\n;b\r\n//\r\n", 0, "defines no text\n", ""},
        {"garbled", "\x01\xFF//x\n\x7Fjunk\x02\n//\n", 1, "defines 1 of 1265 texts\n", "\n\xFF//x\n\x7Fjunk"},
    };
    std::strcpy(languageName, "english");
    for (const auto& c : cases) {
        ASSERT_EQ(WriteDemoEncFile(root.path, "qdata/english/gametext.txt", c.plain), 1);
        capture.reports.clear();
        EXPECT_EQ(LoadGameText(), c.loaded) << c.what;
        EXPECT_NE(Logged().find(c.line), std::string::npos) << c.what << "\n" << Logged();
        // The pool is held only after a load that succeeded, while the table reads as empty
        // strings after a failed one.
        EXPECT_EQ(gameTextPool != nullptr, c.loaded == 1) << c.what;
        EXPECT_STREQ(gameText[TEXTSTR_ERR_GENERIC], c.first) << c.what;
    }
}

TEST_F(GameTextTest, AMissingFileFailsTheLoad)
{
    std::strcpy(languageName, "german");
    // The path is built from languageName, and there is no falling back to another language when
    // the file is not there.
    EXPECT_EQ(LoadGameText(), 0);
    EXPECT_NE(Logged().find("LoadEncryptedFile: Could not open 'qdata\\german\\gametext.txt.enc'\n"),
              std::string::npos);
}

TEST(FormatGameText, WritesWhatTheReaderReadsAndRefusesTheRest)
{
    // These look like syntax but are plain text, since ; and / matter only at the start of a line
    // and a tab is kept.
    Texts texts = {"One", "Two\nlines", "tab\there", "a ; inside", "a/b"};
    std::string file;
    ASSERT_EQ(FormatGameText(texts, file), 1);
    EXPECT_EQ(Parse(file), texts);
    // Each of these would not read back as written: empty lines are swallowed by the runs of line
    // ends, a leading ; makes a comment, // closes the entry early, and a control character such
    // as the bell ends a line.
    for (const char* bad : {"", "\nlead", "trail\n", "gap\n\nline", "; comment", "x\n// close", "bell\a"})
        EXPECT_EQ(FormatGameText({bad}, file), 0) << bad;
}

} // namespace
