#include "game/record.h"

char recordFileName[256];

// Stand-ins until recording is built: nothing is written or played back.
void RecordFrameStart()
{
}

void RecordFrameEnd()
{
}

void RecordMessage(const GameMessageType* message)
{
    (void)message;
}

void PlaybackFrame()
{
}
