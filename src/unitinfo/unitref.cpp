/*
 * Reads balance values from keyword text into the unit-type rows and their weapon systems.
 * ParseUnitRefText takes a token, finds its entry in refKeywords, checks that the row or weapon it
 * needs is selected, and calls the entry's read function, which takes the parameters from the same
 * reader and passes values to the entry's setter. The "unit" and "weaponsystem" keywords store no
 * balance value but choose where later ones go. Line numbers in messages come from tokenLine,
 * which is shared with the tokeniser. The rows need their names and weapon systems before any text
 * is read.
 */
#include "unitinfo/unitref.h"

#include "platform/debug.h"
#include "platform/encfile.h"
#include "platform/mem.h"
#include "platform/tokenise.h"
#include "unitinfo/unitinfo.h"
#include "unitinfo/weapon_type.h"

#include <cstring>
#include <strings.h>

const char* const unitRefFileNames[3] = {"human.ref", "qorn.ref", "neutral.ref"};

enum : u16 { DUMMY_MAX_HEALTH = 100 };
// Multiplies the orderspeed value, so "orderspeed 15" stores 300 game frames. The product is cut
// to 16 bits: 3276 gives 65520 and still fits, while 3277 gives 65540 and is stored as 4.
enum : i32 { ORDER_SPEED_FRAMES = 20 };

// State of one pass over a text. Both info and weapon are null until a keyword selects them, and
// they point into the live table, so setters change it at once.
struct RefReaderType {
    const char* text;
    const char* position; // null once the text is read
    UnitInfoType* info;
    WeaponSystemType* weapon;
    char token[TOKEN_SIZE];
};

struct RefWordType {
    const char* word;
    i32 value;
};

enum : u8 { REFSCOPE_ANY = 0, REFSCOPE_UNIT = 1, REFSCOPE_WEAPON = 2 };

typedef void (*RefSetter)(RefReaderType& reader, i32 value);

// One keyword and how to read it. A null set means that the read function stores its result itself
// or drops it. ReadWord prints specifierName, so an entry using ReadWord or ReadWordList needs
// one; other entries leave it null.
struct RefKeywordType {
    const char* keyword;
    u8 scope;
    int (*read)(RefReaderType& reader, const RefKeywordType& keyword);
    RefSetter set;
    const RefWordType* words;
    int wordCount;
    const char* parameterName; // as "Missing %s parameter"
    const char* specifierName; // as "Unrecognised %s specifier"
};

// Moves the reader on by one token. An empty token means that none was left; with allowBlanks set,
// blanks may be part of the token.
static void NextToken(RefReaderType& reader, int allowBlanks)
{
    reader.position = GetToken(reader.position, reader.token, sizeof(reader.token), allowBlanks);
}

// The next token as the keyword's value; 0 and a log line when none is left.
static int ReadParameter(RefReaderType& reader, const RefKeywordType& keyword)
{
    NextToken(reader, 0);
    if (reader.token[0])
        return 1;
    DebugPrintf("LoadUnitRefFile: Missing %s parameter at line %d\n", keyword.parameterName, tokenLine);
    return 0;
}

static const RefWordType* FindWord(const RefKeywordType& keyword, const char* word)
{
    for (int i = 0; i < keyword.wordCount; i++)
        if (strcasecmp(keyword.words[i].word, word) == 0)
            return &keyword.words[i];
    return nullptr;
}

static int ReadInteger(RefReaderType& reader, const RefKeywordType& keyword)
{
    if (!ReadParameter(reader, keyword))
        return 0;
    keyword.set(reader, TokenInteger(reader.token));
    return 1;
}

// Takes the value without storing it. If it were left in the text, the number after "weight" would
// be read as a keyword and end the file as an unrecognised token.
static int ReadIgnored(RefReaderType& reader, const RefKeywordType& keyword)
{
    return ReadParameter(reader, keyword);
}

static int ReportSpecifier(const RefReaderType& reader, const RefKeywordType& keyword)
{
    DebugPrintf("LoadUnitRefFile: Unrecognised %s specifier '%s' at line %d\n", keyword.specifierName, reader.token,
                tokenLine);
    return 0;
}

static int ReadWord(RefReaderType& reader, const RefKeywordType& keyword)
{
    if (!ReadParameter(reader, keyword))
        return 0;
    const RefWordType* word = FindWord(keyword, reader.token);
    if (!word)
        return ReportSpecifier(reader, keyword);
    keyword.set(reader, word->value);
    return 1;
}

// A word of the list or, failing that, a number.
static int ReadWordOrInteger(RefReaderType& reader, const RefKeywordType& keyword)
{
    if (!ReadParameter(reader, keyword))
        return 0;
    // A word missing from the list is not reported, unlike in ReadWord; it goes to TokenInteger as
    // if it were a number.
    const RefWordType* word = FindWord(keyword, reader.token);
    keyword.set(reader, word ? word->value : TokenInteger(reader.token));
    return 1;
}

// One or more words of the list, each adding its bits; the first word that
// is not one of them is left to be read as the next keyword.
static int ReadWordList(RefReaderType& reader, const RefKeywordType& keyword)
{
    if (!ReadWord(reader, keyword))
        return 0;
    for (;;) {
        // Finding the end of the list takes one token too many, so the place before it is kept. In
        // "flags stealthy antigrav" followed by "category sea", the word "category" is not a flag,
        // and the reader steps back for the main loop to read it. The line number goes back too,
        // or a line break in between would be counted twice.
        const char* before = reader.position;
        i32 lineBefore = tokenLine;
        NextToken(reader, 0);
        if (!reader.token[0])
            return 1;
        const RefWordType* word = FindWord(keyword, reader.token);
        if (!word) {
            reader.position = before;
            tokenLine = lineBefore;
            return 1;
        }
        keyword.set(reader, word->value);
    }
}

// The name runs to the end of the line or a comment; blanks around it are
// not part of it.
static void TrimTrailingBlanks(char* text)
{
    int length = (int)std::strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        text[--length] = 0;
}

static int ReadUnit(RefReaderType& reader, const RefKeywordType&)
{
    NextToken(reader, 1);
    TrimTrailingBlanks(reader.token);
    if (!reader.token[0]) {
        DebugPrintf("LoadUnitRefFile: Missing unit identifier at line %d\n", tokenLine);
        return 0;
    }
    // Dropping the old weapon as well stops a weapon keyword under the new unit from changing the
    // previous unit's system.
    reader.info = nullptr;
    reader.weapon = nullptr;
    for (UnitInfoType& info : unitInfo) {
        // Zero hit points mark a row as not yet read, which tells rows with the same model name
        // apart. HIGH1 names rows 144 and 208: if both start at zero, the first "unit HIGH1" takes
        // 144 and the second takes 208. A row whose initialiser already set hit points is passed
        // over.
        if (info.modelName && info.maxhealth == 0 && strcasecmp(info.modelName, reader.token) == 0) {
            reader.info = &info;
            // Marks the row as taken even if no maxhealth keyword follows, in which case the 1
            // stays as its hit points.
            info.maxhealth = 1;
            return 1;
        }
    }
    DebugPrintf("LoadUnitRefFile: Unknown unit identifier '%s' at line %d\n", reader.token, tokenLine);
    return 0;
}

static int ReadWeaponSystem(RefReaderType& reader, const RefKeywordType& keyword)
{
    if (!ReadParameter(reader, keyword))
        return 0;
    i32 number = TokenInteger(reader.token);
    // The text counts weapon systems from 1 to 6 and the array from 0, so "weaponsystem 1" selects
    // slot 0.
    if (number < 1 || number > UNIT_WEAPON_SLOTS) {
        DebugPrintf("LoadUnitRefFile: Weapon system number out of range at line %d\n", tokenLine);
        return 0;
    }
    reader.weapon = reader.info->weaponSystems[number - 1];
    if (!reader.weapon) {
        DebugPrintf("LoadUnitRefFile: Reference to non-present weapon system at line %d\n", tokenLine);
        return 0;
    }
    return 1;
}

static int ReadHotSpot(RefReaderType& reader, const RefKeywordType& keyword)
{
    if (!ReadParameter(reader, keyword))
        return 0;
    i32 x = TokenInteger(reader.token);
    // Both numbers are read before either is stored, so a missing second one leaves the row's hot
    // spot as it was.
    if (!ReadParameter(reader, keyword))
        return 0;
    i32 y = TokenInteger(reader.token);
    reader.info->hotSpotX = (i16)x;
    reader.info->hotSpotY = (i16)y;
    DebugPrintf("Set hotspot to (%d,%d)\n", reader.info->hotSpotX, reader.info->hotSpotY);
    return 1;
}

// Fills two neighbouring fields of an entry, words and wordCount. It needs the array itself, as a
// pointer has no element count.
#define REF_WORDS(words) words, (int)ARRAY_COUNT(words)

static const RefWordType visibilityWords[] = {{"poor", 4}, {"normal", 6}, {"good", 8}, {"verygood", 8}};
static const RefWordType altitudeWords[] = {{"none", 0}, {"hover", 1}};
// Flags are added with OR to those the row already has, so "none" satisfies the keyword but clears
// nothing.
static const RefWordType flagWords[] = {{"none", 0}, {"stealthy", UNITFLAG_STEALTHY}, {"antigrav", UNITFLAG_ANTIGRAV}};
static const RefWordType categoryWords[] = {
    {"troop", CATEGORY_TROOP}, {"ground", CATEGORY_GROUND},     {"sea", CATEGORY_SEA},
    {"air", CATEGORY_AIR},     {"building", CATEGORY_BUILDING},
};
// Numbered differently from the category words: "sea" is 4 here but CATEGORY_SEA, which is 3,
// there.
static const RefWordType orderCategoryWords[] = {
    {"troop", 1}, {"ground", 2}, {"advground", 3}, {"sea", 4}, {"air", 5}, {"building", 6}, {"advbuilding", 7},
};
static const RefWordType targetClassWords[] = {
    {"ground", TARGETCLASS_GROUND},
    {"ships", TARGETCLASS_SEA},
    {"submarines", TARGETCLASS_SUBMARINE},
    {"air", TARGETCLASS_AIR},
};

// Values are stored cut to the width of their field.
#define UNIT_SETTER(field, type) [](RefReaderType& r, i32 v) { r.info->field = (type)v; }
#define WEAPON_SETTER(field, type) [](RefReaderType& r, i32 v) { r.weapon->field = (type)v; }
// The keyword doubles as the parameter name in messages. A value too big for the field wraps:
// "numinpack 300" is stored in a u8 as 44.
#define INTEGER_KEY(key, field, type)                                                                                  \
    {                                                                                                                  \
        key, REFSCOPE_UNIT, ReadInteger, UNIT_SETTER(field, type), nullptr, 0, key, nullptr                            \
    }
#define WEAPON_KEY(key, field, type)                                                                                   \
    {                                                                                                                  \
        key, REFSCOPE_WEAPON, ReadInteger, WEAPON_SETTER(field, type), nullptr, 0, key, nullptr                        \
    }

// Whole words are compared, so the order of entries does not matter. A setter used with
// ReadWordList runs once for each word and has to add its bits with OR; a plain assignment would
// keep just the last word.
static const RefKeywordType refKeywords[] = {
    {"unit", REFSCOPE_ANY, ReadUnit, nullptr, nullptr, 0, "unit", nullptr},
    INTEGER_KEY("maxhealth", maxhealth, u16),
    INTEGER_KEY("maxspeed", maxspeed, u32),
    INTEGER_KEY("acceleration", acceleration, u16),
    {"hotspot", REFSCOPE_UNIT, ReadHotSpot, nullptr, nullptr, 0, "hotspot", nullptr},
    {"weight", REFSCOPE_UNIT, ReadIgnored, nullptr, nullptr, 0, "weight", nullptr},
    {"visibility", REFSCOPE_UNIT, ReadWord, UNIT_SETTER(visibility, u16), REF_WORDS(visibilityWords), "visibility",
     "visibility"},
    INTEGER_KEY("turnrate", turnrate, u16),
    INTEGER_KEY("cost", cost, u16),
    INTEGER_KEY("numinpack", numinpack, u8),
    {"altitude", REFSCOPE_UNIT, ReadWordOrInteger, UNIT_SETTER(altitude, u16), REF_WORDS(altitudeWords), "altitude",
     nullptr},
    INTEGER_KEY("maxfuel", maxfuel, u8),
    {"flags", REFSCOPE_UNIT, ReadWordList, [](RefReaderType& r, i32 v) { r.info->flags |= (u16)v; },
     REF_WORDS(flagWords), "flags", "flag"},
    {"category", REFSCOPE_UNIT, ReadWord, UNIT_SETTER(category, u8), REF_WORDS(categoryWords), "category", "category"},
    INTEGER_KEY("cancontain", cancontain, u8),
    {"orderspeed", REFSCOPE_UNIT, ReadInteger,
     [](RefReaderType& r, i32 v) { r.info->orderspeed = (u16)((u32)v * ORDER_SPEED_FRAMES); }, nullptr, 0, "orderspeed",
     nullptr},
    INTEGER_KEY("groundfirepower", groundfirepower, u8),
    INTEGER_KEY("airfirepower", airfirepower, u8),
    INTEGER_KEY("seafirepower", seafirepower, u8),
    INTEGER_KEY("defensivevalue", defensivevalue, u8),
    {"ordercategory", REFSCOPE_UNIT, ReadWord, UNIT_SETTER(ordercategory, u8), REF_WORDS(orderCategoryWords),
     "order category", "order category"},
    {"weaponsystem", REFSCOPE_UNIT, ReadWeaponSystem, nullptr, nullptr, 0, "weaponsystem", nullptr},
    {"targetclass", REFSCOPE_WEAPON, ReadWordList, [](RefReaderType& r, i32 v) { r.weapon->targetClass |= (u8)v; },
     REF_WORDS(targetClassWords), "targetclass", "targetclass"},
    WEAPON_KEY("range", range, u8),
    WEAPON_KEY("minrange", minRange, u8),
    WEAPON_KEY("reloadspeed", reloadTime, u16),
    WEAPON_KEY("salvosize", salvoSize, u8),
    WEAPON_KEY("salvospacing", salvoSpacing, u8),
};

static const RefKeywordType* FindKeyword(const char* token)
{
    for (const RefKeywordType& keyword : refKeywords)
        if (strcasecmp(keyword.keyword, token) == 0)
            return &keyword;
    return nullptr;
}

// Keywords of a row or a weapon system need one to have been selected.
static int HasScope(const RefReaderType& reader, const RefKeywordType& keyword)
{
    // The setters use info and weapon without testing them, so this check is what keeps them from
    // a null pointer. A selected weapon implies a selected row, because "weaponsystem" itself
    // needs one.
    if (keyword.scope == REFSCOPE_UNIT && !reader.info) {
        DebugPrintf("LoadUnitRefFile: '%s' before any unit at line %d\n", keyword.keyword, tokenLine);
        return 0;
    }
    if (keyword.scope == REFSCOPE_WEAPON && !reader.weapon) {
        DebugPrintf("LoadUnitRefFile: '%s' before any weaponsystem at line %d\n", keyword.keyword, tokenLine);
        return 0;
    }
    return 1;
}

int ParseUnitRefText(const char* text, int length)
{
    RefReaderType reader = {};
    reader.text = text;
    reader.position = text;
    tokenLine = 1;
    while (reader.position) {
        NextToken(reader, 0);
        // An empty token comes at the end of the text; the loop test then sees the null position
        // and stops.
        if (!reader.token[0])
            continue;
        const RefKeywordType* keyword = FindKeyword(reader.token);
        if (!keyword) {
            // A null position means that the bad token was the last one, so the whole length is
            // reported.
            int offset = reader.position ? (int)(reader.position - text) : length;
            DebugPrintf("LoadUnitRefFile: Unrecognised token '%s' at line %d (%d bytes)\n", reader.token, tokenLine,
                        offset);
            return 1;
        }
        if (!HasScope(reader, *keyword) || !keyword->read(reader, *keyword))
            return 1;
    }
    return 0;
}

int LoadUnitRefFile(const char* name)
{
    u32 length = 0;
    u8* plain = LoadEncryptedFile(name, &length);
    if (!plain)
        return 1;
    char* text = TakeEncryptedText(plain, length, "LoadUnitRefFile buffer");
    if (!text) {
        DebugPrintf("LoadUnitRefFile: Out of memory (%d bytes)\n", (int)(length + 1));
        return 1;
    }
    int result = ParseUnitRefText(text, (int)length);
    // The text can go now: tokens were copied into the reader, and the rows received numbers, not
    // pointers into it.
    FreeMem(text);
    return result;
}

int LoadUnitRefFiles()
{
    int failed = 0;
    for (const char* name : unitRefFileNames)
        failed |= LoadUnitRefFile(name);
    // Set after the files, so it replaces whatever they gave this row.
    unitInfo[UTYPE_UNUSED].maxhealth = DUMMY_MAX_HEALTH;
    return failed;
}
