// Stand-in for the lobby screen, still to be built: it shows the bare
// background until Escape goes back, and closes the session as it is left.
#pragma once

#include "platform/types.h"

void StagingEnter_Unbuilt();
void StagingExit_Unbuilt();
i32 StagingFadeIn_Unbuilt();
i32 StagingFadeOut_Unbuilt();
void StagingRun_Unbuilt();
i32 StagingMessage_Unbuilt(u32 msg, u32 wParam, u32 lParam);
