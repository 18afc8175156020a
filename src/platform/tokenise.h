// The text tokeniser of the game's text data: unit reference files, the
// computer opponent's rules, briefing scripts and the country database.
//
// Tokens are separated by bytes 0 to 32, bytes 128 to 255 and comments. A
// block comment runs from "/*" to "*/" and nests; a line comment runs from
// "//" to the end of the line, outside block comments only. A token is a
// run of bytes 33 to 127 that stops at the first '/'; a '/' that starts no
// comment is a token of its own.
#pragma once

#include "platform/types.h"

enum : int { TOKEN_SIZE = 32 };

// The line being read, counted from 1 by the reader that sets it; one
// counter serves every reader, since they never run at the same time.
extern i32 tokenLine;

// The first byte of the next token, or null at the end of the text.
// Counts every line feed passed, inside comments too.
const char* SkipSpaceAndComments(const char* text);

// Copies the next token into out (size bytes, at least 1), cut short to
// fit and always terminated; empty when there is none. With allowBlanks the
// token also takes blanks and runs to the end of the line or a '/'.
// Returns the position after the token, or null when the text ends there
// (out may then still hold a last token).
const char* GetToken(const char* text, char* out, int size, int allowBlanks);

// A token's leading decimal integer: an optional sign and the digits that
// follow; 0 when there are none. Wraps like the 32-bit value it is cut from.
i32 TokenInteger(const char* token);
// A token's leading decimal real number (sign, digits, point, exponent),
// read the same whatever the C locale; 0 when there is none.
double TokenReal(const char* token);
