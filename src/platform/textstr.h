// The keys of the game text: each names the number of its text.
#pragma once

#include "platform/types.h"

#include <array>

enum : int { TEXTSTR_KEY_COUNT = 1265, TEXTSTR_RESERVED = 1259 };

enum TextStrId : i32 {
#define TEXTSTR_KEY(name, number) name = number,
#include "platform/textstr_keys.h"
#undef TEXTSTR_KEY
};

// The key names in number order; the reserved number holds null.
extern const std::array<const char*, TEXTSTR_KEY_COUNT> textStrIds;

// The number of the key of that name, compared without regard to case; -1
// when no key has it.
i32 FindTextStrId(const char* name);
