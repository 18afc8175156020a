// The AI rules reader: any text, with the unit identifiers that order_score
// lines name; whatever it reads, each level's maximum team delay is at
// least its minimum.
#include "ai/airules.h"
#include "fuzz_setup.h"
#include "unitinfo/unitinfo.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietReports();
    SetUnitInfoNames();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back(0);
    ParseAIRulesText(text.data(), (int)size);
    for (int level = 0; level < AI_DEFCON_LEVELS; level++)
        if (aiRules.maxTeamActionDelay[level] < aiRules.minTeamActionDelay[level])
            __builtin_trap();
    return 0;
}
