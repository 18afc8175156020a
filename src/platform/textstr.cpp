/*
 * Builds a table of key names from the shared key list at compile time and searches it by name.
 */
#include "platform/textstr.h"

#include <strings.h>

static constexpr std::array<const char*, TEXTSTR_KEY_COUNT> KeyNamesInNumberOrder()
{
    std::array<const char*, TEXTSTR_KEY_COUNT> names{};
// Each key stores its own spelling at its number, so the list may be in any order; unused numbers
// stay null.
#define TEXTSTR_KEY(name, number) names[number] = #name;
#include "platform/textstr_keys.h"
#undef TEXTSTR_KEY
    return names;
}

const std::array<const char*, TEXTSTR_KEY_COUNT> textStrIds = KeyNamesInNumberOrder();

i32 FindTextStrId(const char* name)
{
    // Null entries are skipped before the comparison.
    for (i32 i = 0; i < TEXTSTR_KEY_COUNT; i++)
        if (textStrIds[i] && strcasecmp(textStrIds[i], name) == 0)
            return i;
    return -1;
}
