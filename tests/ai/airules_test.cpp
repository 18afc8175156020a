/*
 * Checks LoadAIRulesFile, which turns a rules text into the fields of the global aiRules and the
 * orderScore table. Most tests write a text in enciphered form into a scratch folder, load it, and
 * look at the return value, the globals and the folder's debug.log. Snapshots of aiRules as plain
 * words show that a keyword changes its own field and no other. The globals outlive a load and a
 * test, so cases that depend on a known start reset them with Forget first. The last test loads
 * the demo's own common and map files.
 */
#include "ai/ai.h"
#include "ai/airules.h"
#include "mkdata/airulefiles.h"
#include "mkdata/mkdata.h"
#include "platform/datafile.h"
#include "platform/mem.h"
#include "support/scratch.h"
#include "unitinfo/unitinfo.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

namespace {

// Otherwise RULE_WORDS would round down and the copy in RuleWords would run past its vector.
static_assert(sizeof(AIRulesType) % 4 == 0, "the rules are words of four bytes");
enum : int { RULE_WORDS = (int)(sizeof(AIRulesType) / 4) };

struct AIRulesTest : ::testing::Test {
    ScratchFolder root;
    void SetUp() override
    {
        UseLoggedRoot(root);
        discSearchCount = DISC_SEARCH_LIMIT;
        ASSERT_EQ(InitMem(0x100000), 1);
        SetUnitInfoNames();
    }
    void TearDown() override
    {
        ShutdownMem();
        // Tests overwrite model names in the global unitInfo, so they are set again for the next
        // test.
        SetUnitInfoNames();
    }
    std::string Log() const { return root.Read("debug.log"); }
    // Looks through the whole log of the test, so a line from an earlier load matches too, and a
    // check that a line is absent covers all loads so far.
    int Logged(const std::string& line) const { return Log().find(line) != std::string::npos; }
    // Writes the text enciphered under the name and reads it.
    int Load(const std::string& text, const char* name = "rules.ai") const
    {
        // A failed write is reported here. The value returned is the loader's: 1 for a file read
        // to its end, 0 for one it could not read or stopped in.
        EXPECT_EQ(WriteDemoEncFile(root.path, name, text), 1);
        return LoadAIRulesFile(name);
    }
    static void Forget()
    {
        aiRules = AIRulesType{};
        std::fill(std::begin(orderScore), std::end(orderScore), 0);
    }
    // Every level's maximum team delay high enough that no minimum raises it.
    static void ForgetBelowHighMaxima()
    {
        Forget();
        // With the maxima at 0, loading min_team_action_delay_3 2.5 would raise the third maximum
        // to 150 as well, and two words would differ instead of one.
        std::fill(std::begin(aiRules.maxTeamActionDelay), std::end(aiRules.maxTeamActionDelay), 1 << 20);
    }
    static std::vector<u32> RuleWords()
    {
        std::vector<u32> words(RULE_WORDS);
        std::memcpy(words.data(), &aiRules, sizeof(aiRules));
        return words;
    }
    static int WordOf(const void* field) { return (int)(((const char*)field - (const char*)&aiRules) / 4); }
    // The words that differ between two snapshots.
    static std::vector<int> Changed(const std::vector<u32>& before, const std::vector<u32>& after)
    {
        std::vector<int> changed;
        for (int i = 0; i < RULE_WORDS; i++)
            if (before[i] != after[i])
                changed.push_back(i);
        return changed;
    }
};

// A field of the rules with the value it should hold.
struct FieldValueType {
    const void* field;
    int real; // a float field
    double value;
};

void ExpectField(const FieldValueType& expected, const std::string& what)
{
    if (expected.real)
        EXPECT_EQ(*(const float*)expected.field, (float)expected.value) << what;
    else
        EXPECT_EQ(*(const i32*)expected.field, (i32)expected.value) << what;
}

// The factor depends on the keyword: 1200 for the auto orders (3 gives 3600), 60 for the team
// delays (2.5 gives 150), 20 for defcon_frequency and the attack delays (1.5 gives 30). A fraction
// left over is dropped: 0.26 * 20 = 5.2 is stored as 5. The range factors are floats and stored as
// written, and keywords match in upper or lower case.
TEST_F(AIRulesTest, EachKeywordWritesItsOwnFieldTimesItsFactor)
{
    struct Case {
        const char* text;
        FieldValueType expected;
    } cases[] = {
        {"max_firepower 7", {&aiRules.maxFirepower, 0, 7}},
        {"Max_Firepower 3", {&aiRules.maxFirepower, 0, 3}},
        {"OFFENSIVE_SCAN_RANGE 12288", {&aiRules.offensiveScanRange, 0, 12288}},
        {"defensive_scan_range 8192", {&aiRules.defensiveScanRange, 0, 8192}},
        {"def_recruit_range 16000", {&aiRules.defRecruitRange, 0, 16000}},
        {"res_def_order_limit 4", {&aiRules.resDefOrderLimit, 0, 4}},
        {"max_def_unit_count 9", {&aiRules.maxDefUnitCount, 0, 9}},
        {"runaway_dist 6000", {&aiRules.runawayDist, 0, 6000}},
        {"def_build_range_fac 1.5", {&aiRules.defBuildRangeFac, 1, 1.5}},
        {"guard_range_fac 2.25", {&aiRules.guardRangeFac, 1, 2.25}},
        {"ground_auto_order_initial_delay 3", {&aiRules.groundAutoOrderInitialDelay, 0, 3600}},
        {"air_auto_order_initial_delay 0.25", {&aiRules.airAutoOrderInitialDelay, 0, 300}},
        {"troop_auto_order_frequency 0.5", {&aiRules.troopAutoOrderFrequency, 0, 600}},
        {"ground_auto_order_frequency 2.5", {&aiRules.groundAutoOrderFrequency, 0, 3000}},
        {"ship_auto_order_frequency 4", {&aiRules.shipAutoOrderFrequency, 0, 4800}},
        {"air_auto_order_frequency 1.001", {&aiRules.airAutoOrderFrequency, 0, 1201}},
        {"retaliate_range_fac 0.75", {&aiRules.retaliateRangeFac, 1, 0.75}},
        {"helper_range_fac 3", {&aiRules.helperRangeFac, 1, 3}},
        {"defcon_frequency 1.5", {&aiRules.defconFrequency, 0, 30}},
        {"team_firepower_start 100", {&aiRules.teamFirepowerStart, 0, 100}},
        {"team_firepower_limit 400", {&aiRules.teamFirepowerLimit, 0, 400}},
        {"team_firepower_inc 25", {&aiRules.teamFirepowerInc, 0, 25}},
        {"min_team_action_delay_3 2.5", {&aiRules.minTeamActionDelay[2], 0, 150}},
        {"max_team_action_delay_5 1", {&aiRules.maxTeamActionDelay[4], 0, 60}},
        {"attack_important_probability_1 80", {&aiRules.attackImportantProbability[0], 0, 80}},
        {"attack_lowly_probability_4 35", {&aiRules.attackLowlyProbability[3], 0, 35}},
        {"Hunt_Probability_2 25", {&aiRules.huntProbability[1], 0, 25}},
        {"base_attack_delay 30", {&aiRules.baseAttackDelay, 0, 600}},
        {"under_attack_delay 0.26", {&aiRules.underAttackDelay, 0, 5}},
    };
    for (const Case& c : cases) {
        ForgetBelowHighMaxima();
        std::vector<u32> before = RuleWords();
        ASSERT_EQ(Load(c.text), 1) << c.text;
        ExpectField(c.expected, c.text);
        // One differing word proves that no neighbouring field was touched. This needs a loaded
        // value other than the starting one, so no case may load 0.
        EXPECT_EQ(Changed(before, RuleWords()), std::vector<int>{WordOf(c.expected.field)}) << c.text;
    }
    EXPECT_TRUE(Logged("LoadAIRulesFile: Read file 'rules.ai' OK\n"));
}

TEST_F(AIRulesTest, EachLevelDigitWritesItsElement)
{
    struct Levelled {
        const char* keyword;
        i32* elements;
    } keywords[] = {
        {"min_team_action_delay_", aiRules.minTeamActionDelay},
        {"max_team_action_delay_", aiRules.maxTeamActionDelay},
        {"attack_important_probability_", aiRules.attackImportantProbability},
        {"attack_lowly_probability_", aiRules.attackLowlyProbability},
        {"hunt_probability_", aiRules.huntProbability},
    };
    for (const Levelled& k : keywords) {
        for (int level = 1; level <= AI_DEFCON_LEVELS; level++) {
            ForgetBelowHighMaxima();
            std::vector<u32> before = RuleWords();
            std::string text = k.keyword + std::to_string(level) + " 9";
            ASSERT_EQ(Load(text), 1) << text;
            // The digit counts from 1 and the array from 0, so _1 writes element 0.
            EXPECT_EQ(Changed(before, RuleWords()), std::vector<int>{WordOf(&k.elements[level - 1])}) << text;
        }
    }
}

TEST_F(AIRulesTest, TheRulesNamesOtherModulesReadAreTheFieldsThemselves)
{
    // Compares addresses, not values: the short names must be the same storage, or their readers
    // would keep old numbers after a load.
    const i32* const pairs[][2] = {
        {&baseAttackDelay, &aiRules.baseAttackDelay},
        {&underAttackDelay, &aiRules.underAttackDelay},
        {&defconFrequency, &aiRules.defconFrequency},
        {&groundAutoOrderInitialDelay, &aiRules.groundAutoOrderInitialDelay},
        {&airAutoOrderInitialDelay, &aiRules.airAutoOrderInitialDelay},
        {&troopAutoOrderFrequency, &aiRules.troopAutoOrderFrequency},
        {&groundAutoOrderFrequency, &aiRules.groundAutoOrderFrequency},
        {&shipAutoOrderFrequency, &aiRules.shipAutoOrderFrequency},
        {&airAutoOrderFrequency, &aiRules.airAutoOrderFrequency},
    };
    for (const auto& pair : pairs)
        EXPECT_EQ(pair[0], pair[1]);
    ASSERT_EQ(Load("base_attack_delay 2 defcon_frequency 3"), 1);
    EXPECT_EQ(baseAttackDelay, 40);
    EXPECT_EQ(defconFrequency, 60);
}

TEST_F(AIRulesTest, ValuesAreReadFromTheirLeadingPart)
{
    // A whole number stops at the first character that is no digit and keeps the low 32 bits on
    // overflow: 99999999999 less 23 * 4294967296 is 1215752191. A real takes a fraction and an
    // exponent, so 1e1 gives 10 * 20 = 200, while 2,5 stops at the comma and gives 40. Reals too
    // large are held at the limits of the field's type, and hexadecimal and inf read as 0.
    struct Case {
        const char* text;
        FieldValueType expected;
    } cases[] = {
        {"max_firepower 12abc", {&aiRules.maxFirepower, 0, 12}},
        {"max_firepower -7", {&aiRules.maxFirepower, 0, -7}},
        {"max_firepower +4", {&aiRules.maxFirepower, 0, 4}},
        {"max_firepower abc", {&aiRules.maxFirepower, 0, 0}},
        {"max_firepower 2.9", {&aiRules.maxFirepower, 0, 2}},
        {"max_firepower 99999999999", {&aiRules.maxFirepower, 0, 1215752191}},
        {"max_firepower/* a note */5", {&aiRules.maxFirepower, 0, 5}},
        {"max_firepower // a note\r\n6", {&aiRules.maxFirepower, 0, 6}},
        {"defcon_frequency 2.5x", {&aiRules.defconFrequency, 0, 50}},
        {"defcon_frequency .5", {&aiRules.defconFrequency, 0, 10}},
        {"defcon_frequency 3.", {&aiRules.defconFrequency, 0, 60}},
        {"defcon_frequency 1e1", {&aiRules.defconFrequency, 0, 200}},
        {"defcon_frequency 1.5e", {&aiRules.defconFrequency, 0, 30}},
        {"defcon_frequency 2,5", {&aiRules.defconFrequency, 0, 40}},
        {"defcon_frequency -1.5", {&aiRules.defconFrequency, 0, -30}},
        {"defcon_frequency +0.05", {&aiRules.defconFrequency, 0, 1}},
        {"defcon_frequency 0x10", {&aiRules.defconFrequency, 0, 0}},
        {"defcon_frequency inf", {&aiRules.defconFrequency, 0, 0}},
        {"defcon_frequency 1e30", {&aiRules.defconFrequency, 0, INT32_MAX}},
        {"defcon_frequency -1e30", {&aiRules.defconFrequency, 0, INT32_MIN}},
        {"defcon_frequency 1e-400", {&aiRules.defconFrequency, 0, 0}},
        {"guard_range_fac 1e39", {&aiRules.guardRangeFac, 1, FLT_MAX}},
        {"guard_range_fac -1e999", {&aiRules.guardRangeFac, 1, -FLT_MAX}},
        // A keyword at the very end keeps the value it had.
        {"max_firepower", {&aiRules.maxFirepower, 0, 99}},
        {"max_firepower // nothing follows", {&aiRules.maxFirepower, 0, 99}},
    };
    for (const Case& c : cases) {
        Forget();
        // 99 tells a kept value from a stored 0: abc is read as 0, while a keyword with nothing
        // after it leaves 99.
        aiRules.maxFirepower = 99;
        ASSERT_EQ(Load(c.text), 1) << c.text;
        ExpectField(c.expected, c.text);
    }
}

TEST_F(AIRulesTest, RealsReadTheSameUnderALocaleWithADecimalComma)
{
    // A locale of the decimal comma alone, over a character map of ASCII,
    // both built for the test.
    std::string charmap = "<code_set_name> TEST_ASCII\n<escape_char> /\n<mb_cur_min> 1\n<mb_cur_max> 1\nCHARMAP\n";
    // Maps each of the 128 codes to the byte of the same value, such as code 65 to byte 41 in
    // hexadecimal.
    for (int code = 0; code < 128; code++) {
        char line[32];
        std::snprintf(line, sizeof(line), "<U%04X> /x%02x\n", code, code);
        charmap += line;
    }
    root.Write("ascii.cm", charmap + "END CHARMAP\n");
    root.Write("comma.src", "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n");
    std::string command = "localedef -c -i " + root.path + "/comma.src -f " + root.path + "/ascii.cm " + root.path +
                          "/xx_COMMA >/dev/null 2>&1";
    // Rules out only a command that could not be started. Whether localedef worked shows below,
    // when setlocale finds the locale or not.
    ASSERT_NE(std::system(command.c_str()), -1);
    // Points the C library at the scratch folder just for the setlocale call, and is removed
    // before a failed check can leave the test.
    setenv("LOCPATH", root.path.c_str(), 1);
    const char* set = setlocale(LC_NUMERIC, "xx_COMMA");
    unsetenv("LOCPATH");
    ASSERT_NE(set, nullptr) << "localedef could not build a locale with a decimal comma";
    char written[16];
    // Proves that the comma is in force, since otherwise the load below would test nothing.
    std::snprintf(written, sizeof(written), "%.1f", 2.5);
    EXPECT_STREQ(written, "2,5");

    int loaded = Load("def_build_range_fac 1.5 defcon_frequency 2.25 guard_range_fac 2,5");
    // Set back before the assertion, because ASSERT_EQ leaves the function on failure and later
    // tests would then run with the comma.
    setlocale(LC_NUMERIC, "C");
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(aiRules.defBuildRangeFac, 1.5f);
    EXPECT_EQ(aiRules.defconFrequency, 45);
    EXPECT_EQ(aiRules.guardRangeFac, 2.0f);
}

TEST_F(AIRulesTest, AnUnknownKeywordStopsTheFileWithItsLineAndKeepsWhatCameBefore)
{
    struct Case {
        const char* line; // between a line that sets max_firepower and one that sets team_firepower_inc
        const char* token;
        int lineNumber;
    } cases[] = {
        {"defcon_frequncy 2", "defcon_frequncy", 2},
        {"\n// a note\n/* a block\n */ defcon_frequncy 2", "defcon_frequncy", 5},
        {"/*\n/*\n*/\n*/\nbogus", "bogus", 6},
        {"hunt_probability_0 5", "hunt_probability_0", 2},
        {"hunt_probability_6 5", "hunt_probability_6", 2},
        {"hunt_probability_ 5", "hunt_probability_", 2},
        {"HUNT_PROBABILITY_12 5", "HUNT_PROBABILITY_12", 2},
        {"min_team_action_delay_x 1", "min_team_action_delay_x", 2},
        {"max_team_action_delay_9 1", "max_team_action_delay_9", 2},
        {"ground_auto_order_initial_delayX 3", "ground_auto_order_initial_delayX", 2},
        {"max_firepower_ 3", "max_firepower_", 2},
        {"/ 3", "/", 2},
        {"*/ 3", "*", 2},
    };
    for (const Case& c : cases) {
        Forget();
        std::string text = std::string("max_firepower 4\n") + c.line + "\nteam_firepower_inc 9\n";
        EXPECT_EQ(Load(text), 0) << c.line;
        EXPECT_EQ(aiRules.maxFirepower, 4) << c.line;
        std::vector<u32> words = RuleWords();
        // All words but maxFirepower are still 0, so team_firepower_inc on the line after the bad
        // token was not read.
        EXPECT_EQ(std::count(words.begin(), words.end(), 0u), RULE_WORDS - 1) << c.line;
        // The loader reports how far it has read, up to the end of the token: 16 + 15 = 31 in the
        // first case. The search takes the first match, so a token must not occur earlier in its
        // text.
        int bytes = (int)(text.find(c.token) + std::strlen(c.token));
        char expected[160];
        std::snprintf(expected, sizeof(expected), "LoadAIRulesFile: Unrecognised token '%s' at line %d (%d bytes)\n",
                      c.token, c.lineNumber, bytes);
        EXPECT_TRUE(Logged(expected)) << expected << Log();
    }
    EXPECT_FALSE(Logged("Read file"));
}

TEST_F(AIRulesTest, AnOverlongTokenIsCutAndNamesNoKeyword)
{
    // 13 + 80 = 93 characters. The log shows the first 63, but the whole token is consumed, hence
    // 93 bytes.
    std::string token = "max_firepower" + std::string(80, 'x');
    EXPECT_EQ(Load(token + " 3"), 0);
    EXPECT_EQ(aiRules.maxFirepower, 0);
    EXPECT_TRUE(Logged("Unrecognised token '" + token.substr(0, 63) + "' at line 1 (93 bytes)\n")) << Log();
    // A value that long is read from its leading digits.
    EXPECT_EQ(Load("max_firepower 12" + std::string(100, 'z')), 1);
    EXPECT_EQ(aiRules.maxFirepower, 12);
}

TEST_F(AIRulesTest, NestedBlockCommentsAndLineCommentsAreSkipped)
{
    // The inner end mark closes only the inner comment, so the 9 is skipped. The 3 counts, the 7
    // is behind a line comment, and the open block swallows the 8 up to the end without an error.
    const char* text = "/* outer /* inner */ max_firepower 9 */ max_firepower 3 // max_firepower 7\r\n"
                       "team_firepower_inc 2 /* never closed\r\n max_firepower 8";
    ASSERT_EQ(Load(text), 1);
    EXPECT_EQ(aiRules.maxFirepower, 3);
    EXPECT_EQ(aiRules.teamFirepowerInc, 2);
}

TEST_F(AIRulesTest, OrderScoresNameAUnitTypeByItsIdentifier)
{
    unitInfo[UTYPE_HETANKB].modelName = "Heavy Tank";
    // A type is found by its identifier or its model name, whatever the case and the spacing. The
    // name runs over all words up to one that starts with a digit, so in JEEP -5 7 the -5 belongs
    // to the name and 7 is the score. HIGH1 starts with a letter and is a name, while a lone
    // number leaves no name and logs nothing.
    struct Case {
        const char* text;
        int type; // -1: no score stored
        i32 score;
        const char* logged; // the unknown name, or null
        int atEnd;          // nothing may follow: it would be taken as the name
    } cases[] = {
        {"order_score JEEP 25", 1, 25, nullptr, 0},
        {"ORDER_SCORE jeep 25", 1, 25, nullptr, 0},
        {"order_score JEEP 12abc", 1, 12, nullptr, 0},
        {"order_score HIGH1 7", 144, 7, nullptr, 0},
        {"order_score heavy   TANK\r\n 40", 3, 40, nullptr, 0},
        {"order_score jeep /* the scout */ 30", 1, 30, nullptr, 0},
        {"order_score JEEP -5 7", -1, 0, "JEEP -5", 0},
        {"order_score NOSUCH 5", -1, 0, "NOSUCH", 0},
        {"order_score max_firepower 3", -1, 0, "max_firepower", 0},
        {"order_score heavy 40", -1, 0, "heavy", 0},
        {"order_score 5", -1, 0, nullptr, 0},
        {"order_score JEEP", -1, 0, nullptr, 1},
        {"order_score", -1, 0, nullptr, 1},
    };
    for (const Case& c : cases) {
        Forget();
        // Reading goes on after the score.
        std::string text = std::string(c.text) + (c.atEnd ? "" : "\nteam_firepower_inc 3");
        ASSERT_EQ(Load(text), 1) << c.text;
        for (int type = 0; type < UNIT_TYPE_COUNT; type++)
            EXPECT_EQ(orderScore[type], type == c.type ? c.score : 0) << c.text << " type " << type;
        // A bad name costs only its own score: the keyword after it is still read.
        EXPECT_EQ(aiRules.teamFirepowerInc, c.atEnd ? 0 : 3) << c.text;
        if (c.logged) {
            EXPECT_TRUE(Logged(std::string("LoadAIRulesFile: Unknown unit type for order_score '") + c.logged + "'\n"))
                << c.text;
        }
    }
    // A known name with its score missing is dropped without being reported as unknown.
    EXPECT_FALSE(Logged("order_score 'JEEP'"));
}

TEST_F(AIRulesTest, AnOverlongUnitNameIsCutToItsBufferAndMatchesNothing)
{
    std::string words;
    for (int i = 0; i < 12; i++)
        words += " jeepjeep" + std::to_string(i);
    // The 12 words are 122 characters with their blanks, well over the 63 that are kept. The rest
    // is still consumed up to the 5, so max_firepower is read as a keyword.
    ASSERT_EQ(Load("order_score" + words + " 5 max_firepower 2"), 1);
    EXPECT_EQ(aiRules.maxFirepower, 2);
    EXPECT_TRUE(Logged("Unknown unit type for order_score '" + words.substr(1, 63) + "'\n")) << Log();
    EXPECT_EQ(std::count(std::begin(orderScore), std::end(orderScore), 0), UNIT_TYPE_COUNT);
    // A name that only fits when cut is no identifier either.
    unitInfo[UTYPE_JEEP].modelName = "jeep jeep jeep jeep jeep jeep jeep jeep jeep jeep jeep jeep jee";
    // The 13 words make 64 characters, and the first 63 of them equal the model name just set; the
    // cut must be noticed, or JEEP would get the 4.
    ASSERT_EQ(Load("order_score jeep jeep jeep jeep jeep jeep jeep jeep jeep jeep jeep jeep jeep 4"), 1);
    EXPECT_EQ(orderScore[1], 0);
}

TEST_F(AIRulesTest, EachFileReplacesAllScoresAndKeepsTheValuesItDoesNotName)
{
    ASSERT_EQ(Load("defcon_frequency 5 max_firepower 1\norder_score JEEP 20\norder_score MK1WKR 30\n"), 1);
    EXPECT_EQ(orderScore[1], 20);
    EXPECT_EQ(orderScore[49], 30);
    // A map without a rules file of its own keeps the common scores.
    EXPECT_EQ(LoadAIRulesFile("maps\\human\\none.ai"), 0);
    EXPECT_TRUE(Logged("LoadAIRulesFile: Out of memory (0 bytes)\n"));
    EXPECT_EQ(orderScore[1], 20);
    EXPECT_EQ(orderScore[49], 30);
    // The map's own replaces every score, whichever it names.
    ASSERT_EQ(Load("max_firepower 2\norder_score APC 10\n", "maps/human/one.ai"), 1);
    EXPECT_EQ(orderScore[0], 10);
    EXPECT_EQ(orderScore[1], 0);
    EXPECT_EQ(orderScore[49], 0);
    EXPECT_EQ(aiRules.maxFirepower, 2);
    // Scores are cleared by each file that is read, values are not: this one stays at 5 * 20 =
    // 100.
    EXPECT_EQ(aiRules.defconFrequency, 100);
    ASSERT_EQ(Load("// nothing but a note\n", "maps/human/two.ai"), 1);
    EXPECT_EQ(std::count(std::begin(orderScore), std::end(orderScore), 0), UNIT_TYPE_COUNT);
    // A file that stops early has still cleared the scores.
    ASSERT_EQ(Load("order_score APC 10"), 1);
    // The file fails at bogus, yet the 8 is stored and the score of APC is gone: a failed load
    // does not restore anything.
    EXPECT_EQ(Load("max_firepower 8 bogus"), 0);
    EXPECT_EQ(orderScore[0], 0);
    EXPECT_EQ(aiRules.maxFirepower, 8);
}

TEST_F(AIRulesTest, AMaximumTeamDelayBelowItsMinimumIsRaisedToIt)
{
    // The maximum comes first in the text, so the two can be compared only once the minimum is
    // read too: 1 * 60 is below 3 * 60 and becomes 180. Level 4 has 60 for both, which is allowed
    // and logs nothing.
    ASSERT_EQ(Load("max_team_action_delay_2 1 min_team_action_delay_2 3\n"
                   "min_team_action_delay_4 1 max_team_action_delay_4 1"),
              1);
    EXPECT_EQ(aiRules.maxTeamActionDelay[1], 180);
    EXPECT_EQ(aiRules.maxTeamActionDelay[3], 60);
    EXPECT_TRUE(Logged("LoadAIRulesFile: max_team_action_delay_2 is below its minimum, raised to 180\n"));
    EXPECT_FALSE(Logged("max_team_action_delay_4 is below"));
    // A later file's minimum above the earlier maximum raises it too.
    ASSERT_EQ(Load("min_team_action_delay_4 2", "maps/test/map.ai"), 1);
    // Level 4 still held 60 from the first load, below the new 2 * 60.
    EXPECT_EQ(aiRules.maxTeamActionDelay[3], 120);
    // So does a file that stops early.
    EXPECT_EQ(Load("min_team_action_delay_5 0.5 max_team_action_delay_1 -1 bogus"), 0);
    EXPECT_EQ(aiRules.maxTeamActionDelay[4], 30);
    EXPECT_EQ(aiRules.maxTeamActionDelay[0], 0);
}

TEST_F(AIRulesTest, ADefconFrequencyThatIsNotPositiveIsReported)
{
    const char* line = "CheckDefconFrequency: defcon_frequency is %d frames, so the DEFCON level is never updated\n";
    // Sets the field directly, without a file. Each number makes a different line, so one logged
    // in an earlier round cannot match a later one.
    for (i32 frames : {0, -20, 1, 100}) {
        aiRules.defconFrequency = frames;
        CheckDefconFrequency();
        char expected[160];
        std::snprintf(expected, sizeof(expected), line, frames);
        EXPECT_EQ(Logged(expected), frames <= 0) << frames;
    }
}

TEST_F(AIRulesTest, TheDemoRulesSetEveryValueAndEachMapsOwnSetsAFewAndScoresBothSides)
{
    ASSERT_EQ(WriteDemoAIRules(root.path), 1);
    ASSERT_EQ(LoadAIRulesFile("rules.ai"), 1) << Log();
    std::vector<u32> common = RuleWords();
    // A value of 0 in the common file fails here, as it looks the same as a keyword left out.
    for (int word = 0; word < RULE_WORDS; word++)
        EXPECT_NE(common[word], 0u) << "word " << word;
    for (int level = 0; level < AI_DEFCON_LEVELS; level++)
        EXPECT_LT(aiRules.minTeamActionDelay[level], aiRules.maxTeamActionDelay[level]) << level;
    EXPECT_GT(aiRules.defconFrequency, 0);
    std::vector<i32> commonScores(std::begin(orderScore), std::end(orderScore));
    for (int m = 0; m < demoMapCount; m++) {
        Forget();
        // The common file is read again for each map, or values of the map before would show up as
        // changes.
        ASSERT_EQ(LoadAIRulesFile("rules.ai"), 1);
        std::string name = DemoMapAIRulesName(demoMaps[m]);
        ASSERT_EQ(LoadAIRulesFile(name.c_str()), 1) << name;
        std::vector<int> changed = Changed(common, RuleWords());
        // Equal counts mean that each value of the map differs from the common one and has a field
        // of its own.
        EXPECT_EQ(changed.size(), DemoMapAIRuleValues(demoMaps[m]).size()) << name;
        EXPECT_GE(changed.size(), 2u) << name;
        // The test against SIDE_MACHINE below keeps types with a higher side number from indexing
        // past these two counts.
        int sides[2] = {};
        for (int type = 0; type < UNIT_TYPE_COUNT; type++)
            if (orderScore[type] > 0 && unitInfo[type].side <= SIDE_MACHINE)
                sides[unitInfo[type].side]++;
        EXPECT_GT(sides[SIDE_HUMAN], 0) << name;
        EXPECT_GT(sides[SIDE_MACHINE], 0) << name;
    }
    EXPECT_FALSE(Logged("Unknown unit type")) << Log();
    EXPECT_FALSE(Logged("raised to")) << Log();
}

} // namespace
