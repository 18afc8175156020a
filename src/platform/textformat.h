// Game texts used as formats: a text from the game-text file fills only the
// conversions that match the arguments the caller gives, and prints every
// other conversion as plain text, so that a text cannot read arguments
// that are not there.
#pragma once

#include "platform/types.h"

#include <cstdarg>

// Formats the text into out (size bytes, always ended) with the arguments
// described by kinds, one letter per argument: 'd' an i32, 's' a string
// (null prints as "(null)"). Each conversion of the text takes the next
// argument; a conversion whose kind does not match it, or that has no
// argument left, is copied as it stands. "%%" prints '%'. A null text
// formats as empty. Returns the length written.
u32 FormatGameText(char* out, u32 size, const char* text, const char* kinds, ...);
u32 FormatGameTextV(char* out, u32 size, const char* text, const char* kinds, va_list args);
