// The country database of the briefing globe: each country's name, the
// mask-map points its areas are filled from, and its text lines, read
// from "data\countries2.dat".
#pragma once

#include "platform/types.h"

enum : int {
    COUNTRY_LIMIT = 141,
    COUNTRY_TEXT_ROWS = 3,
    COUNTRY_TEXT_COLUMNS = 20,
    COUNTRY_TEXT_LINES = COUNTRY_TEXT_ROWS * COUNTRY_TEXT_COLUMNS,
    COUNTRY_NAME_TEXT = 1096,
    QUOTED_STRING_SIZE = 256,
};

struct CountryType {
    const char* name;
    i32* gridPoints; // x then y, mask-map pixels
    i32 gridCount;
    char* text[COUNTRY_TEXT_ROWS][COUNTRY_TEXT_COLUMNS];
    i32 textPos[3];
    i32 graphY;
    i32 textCount;
};

extern CountryType* countries;
extern i32 countryCount;
extern char* countryText;
extern i32* countryWires;

// 1 when read, 0 when the file cannot be opened or the pools not had.
int LoadCountryDatabase();
// The same for text already in memory, ended by a 0 byte.
int ReadCountryDatabase(const char* text);
void FreeCountryDatabase();

// Copies the text between the next two double quotes into destination
// (QUOTED_STRING_SIZE bytes, cut short to fit, always terminated) and
// returns the position after the closing quote, or the end of the text.
const char* ReadQuotedString(char* destination, const char* position);
