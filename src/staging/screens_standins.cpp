// Stand-in until the lobby screen is built.
#include "staging/panels.h"
#include "staging/screens.h"

void StagingEnter_Unbuilt()
{
    stagingArea->refreshBack = 1;
    ResetBackCopy();
}

void StagingExit_Unbuilt()
{
    // CloseSession returns early when no session is open, so leaving without one does no more than
    // clear the transport.
    CloseSession();
}

i32 StagingFadeIn_Unbuilt()
{
    return 1;
}

i32 StagingFadeOut_Unbuilt()
{
    return 1;
}

void StagingRun_Unbuilt()
{
}

i32 StagingMessage_Unbuilt(u32, u32, u32)
{
    return 1;
}
