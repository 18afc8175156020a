#include "orders/speech.h"

// Stand-in until the unit orders are built: every sample is in group 0.
u8 speechGroups[SPEECH_GROUP_ENTRIES];

void InitSpeechPriorities()
{
}
