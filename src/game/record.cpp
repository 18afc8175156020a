#include "game/record.h"

#include "platform/debug.h"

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

void StartRecording()
{
}

// Nothing can be played back: the mission and side stay as they were.
void StartPlayback(u8* mission, u8* side)
{
    (void)mission, (void)side;
    DebugPrintf("StartPlayback: not built yet, nothing to play back\n");
}
