// The AI rules files.
#include "ai/ai.h"

// Stand-in until the rules reader is built: every file reads as empty,
// so the game keeps its default settings and a map loads.
int LoadAIRulesFile(const char* fileName)
{
    (void)fileName;
    return 1;
}
