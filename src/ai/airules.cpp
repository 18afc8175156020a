/*
 * Turns the text of an AI rules file into the values of aiRules and the scores in orderScore.
 * LoadAIRulesFile deciphers the file and passes the text to ParseAIRulesText, where ReadRules
 * walks through it word by word and matches keywords against a table that says where a value goes
 * and how it is scaled. Scores are zeroed before the reading starts, while aiRules carries its
 * values over from the text before. An unknown keyword ends the reading, yet what was stored up to
 * that point stays, and the team delays are put in order in either case.
 */
#include "ai/airules.h"

#include "ai/ai.h"
#include "platform/debug.h"
#include "platform/encfile.h"
#include "platform/mem.h"
#include "platform/tokenise.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <strings.h>

AIRulesType aiRules;
i32 orderScore[UNIT_TYPE_COUNT];

// These are references into aiRules and not copies, so a value read from a later file shows
// through them at once, and a write through one changes the rule itself.
i32& baseAttackDelay = aiRules.baseAttackDelay;
i32& underAttackDelay = aiRules.underAttackDelay;
i32& defconFrequency = aiRules.defconFrequency;
i32& groundAutoOrderInitialDelay = aiRules.groundAutoOrderInitialDelay;
i32& airAutoOrderInitialDelay = aiRules.airAutoOrderInitialDelay;
i32& troopAutoOrderFrequency = aiRules.troopAutoOrderFrequency;
i32& groundAutoOrderFrequency = aiRules.groundAutoOrderFrequency;
i32& shipAutoOrderFrequency = aiRules.shipAutoOrderFrequency;
i32& airAutoOrderFrequency = aiRules.airAutoOrderFrequency;

// Longer than every keyword, so that a longer token cut to fit never
// matches one; unit names joined from several tokens are cut to the name's.
enum : int { AIRULES_TOKEN_SIZE = 64, AIRULES_NAME_SIZE = 64 };

// What a value written in seconds, minutes or team-delay units counts for.
static const double FRAMES_PER_SECOND = 20.0, FRAMES_PER_MINUTE = 1200.0, TEAM_POLLS_PER_UNIT = 60.0;

// The cursor over one text. text and length stay fixed and serve the progress message, while
// position moves on and token holds the latest word.
struct AIRulesReaderType {
    const char* text;
    const char* position; // null once the text is read
    int length;
    char token[AIRULES_TOKEN_SIZE];
};

// One keyword: an integer, a real factor or a real count of time units
// stored as whole frames; a levelled one names an element by the DEFCON
// digit after its keyword.
struct AIRuleKeywordType {
    const char* keyword;
    i32* integer; // integer and timed values (a levelled one's first element)
    float* real;
    // A factor of 0 marks a plain integer rule, whose token StoreValue reads as an integer and not
    // as a real.
    double factor; // timed values only
    int levelled;
};

#define INTEGER_RULE(key, field)                                                                                       \
    {                                                                                                                  \
        key, &aiRules.field, nullptr, 0, 0                                                                             \
    }
#define FACTOR_RULE(key, field)                                                                                        \
    {                                                                                                                  \
        key, nullptr, &aiRules.field, 0, 0                                                                             \
    }
#define TIMED_RULE(key, field, factor)                                                                                 \
    {                                                                                                                  \
        key, &aiRules.field, nullptr, factor, 0                                                                        \
    }
// The field is an array here, so its bare name already gives the pointer to the first element;
// StoreValue adds the level's index.
#define LEVEL_RULE(key, field, factor)                                                                                 \
    {                                                                                                                  \
        key, aiRules.field, nullptr, factor, 1                                                                         \
    }

// FindRule searches from the top and takes the first match. Unlevelled keywords must match whole
// and levelled ones need a digit after their last underscore, so the order of the rows does not
// change the result.
static const AIRuleKeywordType aiRuleKeywords[] = {
    INTEGER_RULE("max_firepower", maxFirepower),
    INTEGER_RULE("offensive_scan_range", offensiveScanRange),
    INTEGER_RULE("defensive_scan_range", defensiveScanRange),
    INTEGER_RULE("def_recruit_range", defRecruitRange),
    INTEGER_RULE("res_def_order_limit", resDefOrderLimit),
    INTEGER_RULE("max_def_unit_count", maxDefUnitCount),
    INTEGER_RULE("runaway_dist", runawayDist),
    FACTOR_RULE("def_build_range_fac", defBuildRangeFac),
    FACTOR_RULE("guard_range_fac", guardRangeFac),
    TIMED_RULE("ground_auto_order_initial_delay", groundAutoOrderInitialDelay, FRAMES_PER_MINUTE),
    TIMED_RULE("air_auto_order_initial_delay", airAutoOrderInitialDelay, FRAMES_PER_MINUTE),
    TIMED_RULE("troop_auto_order_frequency", troopAutoOrderFrequency, FRAMES_PER_MINUTE),
    TIMED_RULE("ground_auto_order_frequency", groundAutoOrderFrequency, FRAMES_PER_MINUTE),
    TIMED_RULE("ship_auto_order_frequency", shipAutoOrderFrequency, FRAMES_PER_MINUTE),
    TIMED_RULE("air_auto_order_frequency", airAutoOrderFrequency, FRAMES_PER_MINUTE),
    FACTOR_RULE("retaliate_range_fac", retaliateRangeFac),
    FACTOR_RULE("helper_range_fac", helperRangeFac),
    TIMED_RULE("defcon_frequency", defconFrequency, FRAMES_PER_SECOND),
    INTEGER_RULE("team_firepower_start", teamFirepowerStart),
    INTEGER_RULE("team_firepower_limit", teamFirepowerLimit),
    INTEGER_RULE("team_firepower_inc", teamFirepowerInc),
    LEVEL_RULE("min_team_action_delay_", minTeamActionDelay, TEAM_POLLS_PER_UNIT),
    LEVEL_RULE("max_team_action_delay_", maxTeamActionDelay, TEAM_POLLS_PER_UNIT),
    LEVEL_RULE("attack_important_probability_", attackImportantProbability, 0),
    LEVEL_RULE("attack_lowly_probability_", attackLowlyProbability, 0),
    LEVEL_RULE("hunt_probability_", huntProbability, 0),
    TIMED_RULE("base_attack_delay", baseAttackDelay, FRAMES_PER_SECOND),
    TIMED_RULE("under_attack_delay", underAttackDelay, FRAMES_PER_SECOND),
};

// Callers test token[0], not position, to learn whether a word was found. ReadOrderScore may call
// again after position has become null and counts on an empty token then.
static void NextToken(AIRulesReaderType& reader)
{
    reader.position = GetToken(reader.position, reader.token, sizeof(reader.token), 0);
}

static int BytesRead(const AIRulesReaderType& reader)
{
    // With position null there is nothing to subtract from, so the whole length counts as read.
    return reader.position ? (int)(reader.position - reader.text) : reader.length;
}

// A levelled keyword takes exactly one digit 1 to 5 after it.
static int LevelOf(const char* token, const AIRuleKeywordType& rule)
{
    // "hunt_probability_3" matches the 17 characters of its keyword, and the digit 3 gives index
    // 2. A digit of 0 or 6, or a second digit, gives -1.
    std::size_t length = std::strlen(rule.keyword);
    if (strncasecmp(token, rule.keyword, length) != 0)
        return -1;
    char digit = token[length];
    // The order of the tests matters: a token that ends right after the keyword has a zero here
    // and is refused first, so token[length + 1] is not read past the terminator.
    if (digit < '1' || digit >= '1' + AI_DEFCON_LEVELS || token[length + 1])
        return -1;
    return digit - '1';
}

// The keyword's rule and the element it writes; null when it names none.
static const AIRuleKeywordType* FindRule(const char* token, int* element)
{
    for (const AIRuleKeywordType& rule : aiRuleKeywords) {
        *element = rule.levelled ? LevelOf(token, rule) : (strcasecmp(token, rule.keyword) == 0 ? 0 : -1);
        // An unlevelled keyword yields element 0 and a mismatch -1, so one test serves both kinds
        // of rule.
        if (*element >= 0)
            return &rule;
    }
    return nullptr;
}

// Cuts toward zero and holds values outside the i32 range to its ends, because converting an
// out-of-range double to an integer is undefined.
static i32 TruncatedValue(double value)
{
    // The bounds lie one beyond the range since -2147483648.5 still truncates to INT32_MIN. The
    // tests are negated so that a NaN, which fails any ordered comparison, ends here and not in
    // the cast.
    if (!(value > INT32_MIN - 1.0))
        return INT32_MIN;
    if (!(value < INT32_MAX + 1.0))
        return INT32_MAX;
    return (i32)value;
}

// The rule's real pointer and factor choose the form. For ground_auto_order_initial_delay a token
// of 1.5 is stored as 1.5 * 1200 = 1800 frames; for a team delay a 2 becomes 2 * 60 = 120 polls.
static void StoreValue(const AIRuleKeywordType& rule, int element, const char* token)
{
    // A double beyond the float range has no defined conversion, so it is held to FLT_MAX before
    // the cast.
    if (rule.real)
        *rule.real = (float)std::clamp(TokenReal(token), -(double)FLT_MAX, (double)FLT_MAX);
    else if (rule.factor != 0)
        rule.integer[element] = TruncatedValue(TokenReal(token) * rule.factor);
    else
        rule.integer[element] = TokenInteger(token);
}

// The first row whose identifier is the name, in type order; -1 when none.
static int FindUnitTypeByIdentifier(const char* name)
{
    // Rows without a modelName are passed over, as strcasecmp must not be given a null pointer.
    for (int type = 0; type < UNIT_TYPE_COUNT; type++)
        if (unitInfo[type].modelName && strcasecmp(unitInfo[type].modelName, name) == 0)
            return type;
    return -1;
}

// Adds a word to the name after a blank; 0 when it does not fit whole.
static int AppendNameWord(char* name, const char* word)
{
    std::size_t length = std::strlen(name), room = AIRULES_NAME_SIZE - length;
    // snprintf returns the length it wanted to write, so a result of room or more means the word
    // was cut. With 60 characters held, room is 4: a blank and two letters fit beside the
    // terminator, a blank and three do not.
    int written = std::snprintf(name + length, room, "%s%s", length ? " " : "", word);
    return written >= 0 && (std::size_t)written < room;
}

// The words up to the first one starting with a digit name a unit type;
// that one is its score. Nothing is stored when the text ends first.
static void ReadOrderScore(AIRulesReaderType& reader)
{
    char name[AIRULES_NAME_SIZE] = "";
    // Once a word has been cut this stays 0, so a shortened name is reported as unknown and cannot
    // match another unit's identifier by chance. The &= works because AppendNameWord returns
    // exactly 0 or 1.
    int whole = 1;
    for (;;) {
        // "order_score heavy gun 40" passes here three times: two words build the name "heavy
        // gun", and 40 ends the loop while still in reader.token, ready to be read as the score.
        NextToken(reader);
        if (!reader.token[0])
            return;
        if (reader.token[0] >= '0' && reader.token[0] <= '9')
            break;
        whole &= AppendNameWord(name, reader.token);
    }
    // A number straight after order_score has no unit to belong to; it has been consumed and is
    // dropped.
    if (!name[0])
        return;
    int type = whole ? FindUnitTypeByIdentifier(name) : -1;
    // An unknown unit does not stop the reading as an unknown keyword does. Its score has already
    // been consumed, so the next token begins a new entry.
    if (type < 0) {
        DebugPrintf("LoadAIRulesFile: Unknown unit type for order_score '%s'\n", name);
        return;
    }
    orderScore[type] = TokenInteger(reader.token);
}

static int ReadRules(AIRulesReaderType& reader)
{
    while (reader.position) {
        NextToken(reader);
        // An empty token is skipped and not treated as an error; the loop test on position then
        // decides whether any text is left.
        if (!reader.token[0])
            continue;
        // order_score is handled apart from the table because its unit name may span several
        // tokens, whereas a table rule takes exactly one value.
        if (strcasecmp(reader.token, "order_score") == 0) {
            ReadOrderScore(reader);
            continue;
        }
        int element = 0;
        const AIRuleKeywordType* rule = FindRule(reader.token, &element);
        if (!rule) {
            DebugPrintf("LoadAIRulesFile: Unrecognised token '%s' at line %d (%d bytes)\n", reader.token, tokenLine,
                        BytesRead(reader));
            // Reading stops because nothing tells whether the token after an unknown one is its
            // value or the next keyword.
            return 0;
        }
        NextToken(reader);
        // The text can end right after a keyword; the rule then keeps the value it had.
        if (reader.token[0])
            StoreValue(*rule, element, reader.token);
    }
    return 1;
}

// A team's idle time is drawn between the two delays of its level.
static void RaiseTeamDelayMaxima()
{
    for (int level = 0; level < AI_DEFCON_LEVELS; level++) {
        // Delays of 10 and 5 in the file are stored as 600 and 300 polls; the maximum then becomes
        // 600 as well, which leaves a range of a single value. The comparison has to wait until
        // the text is read, since the two keywords may come in either order.
        if (aiRules.maxTeamActionDelay[level] >= aiRules.minTeamActionDelay[level])
            continue;
        aiRules.maxTeamActionDelay[level] = aiRules.minTeamActionDelay[level];
        // The message counts levels from 1, so it names the keyword as the file spells it.
        DebugPrintf("LoadAIRulesFile: max_team_action_delay_%d is below its minimum, raised to %d\n", level + 1,
                    aiRules.maxTeamActionDelay[level]);
    }
}

int ParseAIRulesText(const char* text, int length)
{
    // length serves the progress message and is no limit for GetToken, so the text must carry its
    // own terminator.
    AIRulesReaderType reader = {text, text, length, {}};
    // A text without order_score entries therefore leaves all scores at 0, whatever an earlier
    // file had set.
    std::fill(std::begin(orderScore), std::end(orderScore), 0);
    // tokenLine is a global that outlives the call; without the reset, line numbers in messages
    // would run on from the text before.
    tokenLine = 1;
    int whole = ReadRules(reader);
    // This runs after an early stop too, because the values read up to then remain in use.
    RaiseTeamDelayMaxima();
    return whole;
}

int LoadAIRulesFile(const char* fileName)
{
    u32 length = 0;
    u8* plain = LoadEncryptedFile(fileName, &length);
    char* text = plain ? TakeEncryptedText(plain, length, "LoadAIRulesFile buffer") : nullptr;
    // Null stands for a failure in either step above. Both tables are then left as they were,
    // since the parse that clears orderScore has not begun.
    if (!text) {
        DebugPrintf("LoadAIRulesFile: Out of memory (%d bytes)\n", (int)length);
        return 0;
    }
    int whole = ParseAIRulesText(text, (int)length);
    // The text can go now: the parse stored numbers and kept no pointers into it.
    FreeMem(text);
    if (whole)
        DebugPrintf("LoadAIRulesFile: Read file '%s' OK\n", fileName);
    return whole;
}

// Reports and corrects nothing. The value is also 0 when no rules file has named defcon_frequency.
void CheckDefconFrequency()
{
    if (aiRules.defconFrequency <= 0)
        DebugPrintf("CheckDefconFrequency: defcon_frequency is %d frames, so the DEFCON level is never updated\n",
                    aiRules.defconFrequency);
}

i32 DefconRulesIndex(i32 level)
{
    // Out-of-range levels go to the nearest valid one: 0 gives index 0, 3 gives 2 and 9 gives 4,
    // so the result fits the five-element arrays.
    return std::clamp<i32>(level, 1, AI_DEFCON_LEVELS) - 1;
}
