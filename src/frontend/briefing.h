// The scripted mission briefing.
#pragma once

// The modal briefing of the map (its path without extension); it may set
// quitRequest.
void BriefingSequence(const char* mapName);
