// The console's command interpreter: a command-word list (up to the first
// line feed) and a typed line (the rest), split and matched.
#include "ui/commands.h"
#include "fuzz_setup.h"

#include <cstdint>
#include <cstring>
#include <string>

static void CountMatch(int position, void* context)
{
    if (position < 0)
        __builtin_trap();
    ++*(int*)context;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = (QuietReports(), true);
    (void)ready;
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t feed = input.find('\n');
    std::string list = input.substr(0, feed);
    std::string line = feed == std::string::npos ? "" : input.substr(feed + 1);
    char word[CONSOLE_WORD_SIZE], argument[CONSOLE_ARGUMENT_SIZE];
    SplitConsoleLine(line.c_str(), word, argument);
    if (std::strlen(word) >= CONSOLE_WORD_SIZE || std::strlen(argument) >= CONSOLE_ARGUMENT_SIZE)
        __builtin_trap();
    int matches = 0;
    if (ForEachMatchingCommand(list.c_str(), word, CountMatch, &matches) != matches)
        __builtin_trap();
    return 0;
}
