// The steps of the briefing sequence, run in turn by BriefingSequence.
#pragma once

// The start: the slide-in, the pages made and the first one shown; 0 when
// a page could not be made (the mission then starts without a briefing).
int StartBriefing();
// One frame of the briefing; 0 once the player has chosen.
int BriefingFrame();
// The end of either choice: the pages freed, the music faded out, and the
// first game frame slid in or the screen left black.
void EndBriefing();
