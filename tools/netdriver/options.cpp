/*
 * Looks up "--name value" pairs by scanning the words, and reads numbers from the text found.
 */
#include "options.h"

#include <cstdlib>
#include <cstring>

const char* OptionText(const DriverOptionsType* options, const char* name, const char* fallback)
{
    // Stops one word early because a value has to follow. The first match wins.
    for (int i = 0; i + 1 < options->count; i++)
        if (options->words[i][0] == '-' && options->words[i][1] == '-' && std::strcmp(options->words[i] + 2, name) == 0)
            return options->words[i + 1];
    return fallback;
}

u32 OptionNumber(const DriverOptionsType* options, const char* name, u32 fallback)
{
    const char* text = OptionText(options, name, nullptr);
    return text ? (u32)std::strtoul(text, nullptr, 10) : fallback;
}
