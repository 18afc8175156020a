// The numbered game-text table, loaded from the enciphered file
// "qdata\<language>\gametext.txt" of the chosen language.
//
// After deciphering the file is a sequence of lines: a line is a run of
// tabs and bytes from 0x20 up, and a run of any other bytes is one line end.
// A line starting ';' is a comment; a line starting "//" closes the current
// entry. Every other line joins the entry with a line feed when it ended.
// A closed entry that is not empty loses its last character and becomes the
// next text; lines after the last "//" are ignored.
#pragma once

#include "platform/textstr.h"
#include "platform/types.h"

enum : int { GAMETEXT_COUNT = 1266, GAMETEXT_LINE_SIZE = 4096, GAMETEXT_ENTRY_SIZE = 4096 };

// Every slot holds a text; those the file does not define are empty.
extern const char* gameText[GAMETEXT_COUNT];
extern char* gameTextPool;

// 0 when the file cannot be read or defines no text.
int LoadGameText();
void FreeGameText();

// Parses deciphered text bytes into the table, writing the texts into pool
// (at least length bytes). Returns the number of texts the file defines;
// slots past the table's end are not written.
i32 ParseGameText(const u8* bytes, u32 length, char* pool, const char** table, i32 slots);

// The text of a number; empty for a number outside the table.
const char* GameTextOf(i32 number);
