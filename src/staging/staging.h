// Multiplayer staging.
#pragma once

void InitStagingData();
void LoadStagingArea();
void SaveStagingArea();
