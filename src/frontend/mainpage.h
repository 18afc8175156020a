// The main page of the menu: the animated logo, and the credits typed out
// under it once the page has been shown for a while.
#pragma once

#include "platform/types.h"

enum : i32 {
    CREDITS_HEADING_SIZE = 256,
    CREDITS_NAMES_SIZE = 1024,
    CREDITS_START_FRAME = 1000,
    CREDITS_ENTRY_FRAMES = 200,
    MENU_LOGO_FRAMES = 5,
};

// One entry of the credits text: a heading line, then names up to a "|".
struct CreditsEntryType {
    char heading[CREDITS_HEADING_SIZE];
    char names[CREDITS_NAMES_SIZE];
    i32 headingLength, namesLength;
    const char* next; // where the following entry starts
};

// Reads the entry at text; 0 when the text ends before the entry's "|".
// Never reads past the text's terminating zero.
int ReadCreditsEntry(const char* text, CreditsEntryType* entry);
// 1 for the closing entry, whose heading is "END" in any case.
int IsCreditsEnd(const CreditsEntryType* entry);

// The entry being shown and its reveal counter (-1 as an entry starts).
extern const char* creditsCursor;
extern i32 creditsTyped;

// The credits of the current frame under the logo (from frame 1000 on).
void DrawCredits();
void DrawMainPage();
void ExitMainPage();
