/*
 * Builds the country database from its text by running one parser twice. The first run only adds
 * up countries, grid points and text bytes, three pools are allocated to those totals, and the
 * second run fills them. Both runs must take the same tokens in the same way, because the filling
 * run relies on the counted totals as its bounds. The pass record holds the running totals, which
 * serve as write positions while filling. Country records point into the shared text and grid
 * pools, so all three live and are freed together.
 */
#include "frontend/countries.h"

#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/tokenise.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

CountryType* countries;
i32 countryCount;
char* countryText;
i32* countryWires;

enum : i32 { NO_COUNTRY = -1, DEFAULT_GRAPH_Y = 280 };

// One pass over the text. The counting pass only sizes the pools; the
// filling pass parses the same way and stores what was counted.
struct CountryPassType {
    int filling;
    i32 current; // the country the statements go to, or NO_COUNTRY
    // While filling, these totals are also the next free places: the next country's index, the
    // next point pair and the next text byte.
    i32 countryTotal;
    i32 gridTotal;
    u32 textBytes;
    int overflowLogged;
};

const char* ReadQuotedString(char* destination, const char* position)
{
    destination[0] = 0;
    const char* open = std::strchr(position, '"');
    if (!open)
        return position + std::strlen(position);
    const char* p = open + 1;
    int length = 0;
    // Characters past the 255 that fit are dropped but still stepped over, so the returned
    // position lies behind the closing quote even for a long string.
    for (; *p && *p != '"'; p++)
        if (length < QUOTED_STRING_SIZE - 1)
            destination[length++] = *p;
    destination[length] = 0;
    return *p ? p + 1 : p;
}

// The next token when it stands on the same line; otherwise value is
// empty and nothing is taken.
static const char* LineValue(const char* p, char* value)
{
    value[0] = 0;
    if (!p)
        return p;
    // The look ahead may move tokenLine over line ends, so it is put back: whoever reads on from p
    // passes the same line ends again and would count them twice.
    i32 line = tokenLine;
    const char* next = SkipSpaceAndComments(p);
    i32 reached = tokenLine;
    tokenLine = line;
    if (!next || reached != line)
        return p;
    return GetToken(p, value, TOKEN_SIZE, 0);
}

// Keeps CountryStatement from searching past its own line. ReadQuotedString would otherwise run on
// to a later quote, such as that of a text statement, and swallow the statements between.
static int QuoteOnLine(const char* p)
{
    for (; p && *p && *p != '\n'; p++)
        if (*p == '"')
            return 1;
    return 0;
}

static void StartCountry(CountryPassType* pass)
{
    // Indices 0 to 140 are handed out. A further country sets current to NO_COUNTRY, so its
    // statements are still parsed but neither counted nor stored, alike in both passes.
    if (pass->countryTotal >= COUNTRY_LIMIT) {
        if (!pass->overflowLogged && pass->filling)
            DebugPrintf("LoadCountryDatabase: More than %d countries, the rest ignored\n", COUNTRY_LIMIT);
        pass->overflowLogged = 1;
        pass->current = NO_COUNTRY;
        return;
    }
    pass->current = pass->countryTotal++;
    if (!pass->filling)
        return;
    CountryType& country = countries[pass->current];
    country = CountryType{};
    // The name comes from the game text by the country's order in the file: the first takes 1096,
    // the last possible one 1236. Reordering the file therefore renames countries.
    country.name = GameTextOf(COUNTRY_NAME_TEXT + pass->current);
    // Two numbers make a point, so with 5 points stored before it a country starts at index 10.
    // Its points stay in one run because current changes only at the next country statement.
    country.gridPoints = countryWires + 2 * pass->gridTotal;
    country.textPos[0] = 1;
    country.textPos[1] = 2;
    country.textPos[2] = 4;
    country.graphY = DEFAULT_GRAPH_Y;
}

static const char* CountryStatement(CountryPassType* pass, const char* p)
{
    char name[QUOTED_STRING_SIZE];
    // The quoted name is read only to step past it; it is not stored.
    if (QuoteOnLine(p))
        p = ReadQuotedString(name, p);
    StartCountry(pass);
    return p;
}

// The values are consumed and dropped, so that RunCountryPass does not report them as unrecognised
// tokens.
static const char* PositionStatement(CountryPassType*, const char* p)
{
    char value[TOKEN_SIZE];
    for (int i = 0; i < 4; i++)
        p = LineValue(p, value);
    return p;
}

static const char* GridStatement(CountryPassType* pass, const char* p)
{
    char x[TOKEN_SIZE], y[TOKEN_SIZE];
    p = LineValue(p, x);
    if (!x[0])
        return p;
    p = LineValue(p, y);
    // A point counts only with both numbers on the statement's line; a lone x is taken and
    // dropped.
    if (!y[0] || pass->current == NO_COUNTRY)
        return p;
    if (pass->filling) {
        countryWires[2 * pass->gridTotal] = TokenInteger(x);
        countryWires[2 * pass->gridTotal + 1] = TokenInteger(y);
        countries[pass->current].gridCount++;
    }
    // Raised in both passes, after the write, so that the count and the write positions agree.
    pass->gridTotal++;
    return p;
}

static const char* TextPosStatement(CountryPassType* pass, const char* p)
{
    char value[TOKEN_SIZE];
    for (int i = 0; i < 3; i++) {
        p = LineValue(p, value);
        // With fewer than three values the rest keep the defaults 1, 2 and 4 from StartCountry.
        if (!value[0])
            break;
        if (pass->filling && pass->current != NO_COUNTRY)
            countries[pass->current].textPos[i] = TokenInteger(value);
    }
    return p;
}

static const char* GraphYStatement(CountryPassType* pass, const char* p)
{
    char value[TOKEN_SIZE];
    p = LineValue(p, value);
    if (value[0] && pass->filling && pass->current != NO_COUNTRY)
        countries[pass->current].graphY = TokenInteger(value);
    return p;
}

static void AddTextLine(CountryPassType* pass, const char* line, u32 length)
{
    CountryType& country = countries[pass->current];
    char* copy = countryText + pass->textBytes;
    std::memcpy(copy, line, length + 1);
    i32 n = country.textCount < COUNTRY_TEXT_LINES - 1 ? country.textCount : COUNTRY_TEXT_LINES - 1;
    country.text[n / COUNTRY_TEXT_COLUMNS][n % COUNTRY_TEXT_COLUMNS] = copy;
    if (country.textCount < COUNTRY_TEXT_LINES)
        country.textCount++;
}

static const char* TextStatement(CountryPassType* pass, const char* p)
{
    // Without another quote nothing more can be read as text, and the null ends the whole pass.
    // Unlike a country's name, the string may stand on a later line.
    if (!p || !std::strchr(p, '"'))
        return nullptr;
    char line[QUOTED_STRING_SIZE];
    p = ReadQuotedString(line, p);
    if (pass->current == NO_COUNTRY)
        return p;
    u32 length = (u32)std::strlen(line);
    if (pass->filling)
        AddTextLine(pass, line, length);
    pass->textBytes += length + 1;
    return p;
}

static const struct {
    const char* keyword;
    const char* (*read)(CountryPassType* pass, const char* p);
} countryStatements[] = {
    {"country", CountryStatement}, {"position", PositionStatement}, {"grid", GridStatement},
    {"textpos", TextPosStatement}, {"graphy", GraphYStatement},     {"text", TextStatement},
};

static void RunCountryPass(CountryPassType* pass, const char* text)
{
    // Each pass reads from the top, so the line count that LineValue compares starts afresh too.
    tokenLine = 1;
    const char* p = text;
    while (p) {
        char token[TOKEN_SIZE];
        p = GetToken(p, token, TOKEN_SIZE, 0);
        if (!token[0])
            continue;
        int known = 0;
        for (const auto& statement : countryStatements)
            if (strcasecmp(token, statement.keyword) == 0) {
                p = statement.read(pass, p);
                known = 1;
                break;
            }
        if (!known)
            DebugPrintf("LoadCountryDatabase: Unrecognised token '%s'\n", token);
    }
}

static int AllocCountryPools(const CountryPassType& counted)
{
    countries = (CountryType*)AllocMem((u32)counted.countryTotal * (u32)sizeof(CountryType), "Countries", __FILE__,
                                       __LINE__);
    countryText = (char*)AllocMem(counted.textBytes + 1, "Country text", __FILE__, __LINE__);
    countryWires = (i32*)AllocMem((u32)counted.gridTotal * 2 * (u32)sizeof(i32), "Country wires", __FILE__, __LINE__);
    if (!countries || !countryText || !countryWires) {
        DebugPrintf("LoadCountryDatabase: Out of memory\n");
        // Gives back the pools that were had and leaves countryCount at 0.
        FreeCountryDatabase();
        return 0;
    }
    std::memset(countries, 0, (std::size_t)counted.countryTotal * sizeof(CountryType));
    countryCount = counted.countryTotal;
    return 1;
}

int ReadCountryDatabase(const char* text)
{
    FreeCountryDatabase();
    CountryPassType counting{};
    counting.current = NO_COUNTRY;
    RunCountryPass(&counting, text);
    DebugPrintf("Country database has %d entries with %d bytes of text\n", counting.countryTotal,
                (int)counting.textBytes);
    if (!AllocCountryPools(counting))
        return 0;
    // A fresh record sets the totals back to 0, where the writing must begin.
    CountryPassType filling{};
    filling.filling = 1;
    filling.current = NO_COUNTRY;
    RunCountryPass(&filling, text);
    return 1;
}

// The whole file ended by a 0 byte, in a pool block; null when it cannot be read.
static char* ReadCountryFile()
{
    std::FILE* file = FileFOpen("data\\countries2.dat", "rb");
    if (!file) {
        DebugPrintf("Could not load countries file\n");
        return nullptr;
    }
    char* text = ReadTextFile(file, "file buf");
    if (!text)
        DebugPrintf("LoadCountryDatabase: Out of memory\n");
    return text;
}

int LoadCountryDatabase()
{
    char* text = ReadCountryFile();
    if (!text)
        return 0;
    int result = ReadCountryDatabase(text);
    // The text can go now: its lines were copied into countryText and its numbers converted.
    FreeMem(text);
    return result;
}

// Any gridPoints or text pointer taken from a country record is invalid after this.
void FreeCountryDatabase()
{
    FreeMem(countries);
    FreeMem(countryText);
    FreeMem(countryWires);
    countries = nullptr;
    countryText = nullptr;
    countryWires = nullptr;
    countryCount = 0;
}
