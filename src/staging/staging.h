// Multiplayer staging.
#pragma once

void InitStagingData();
void LoadStagingArea();
void SaveStagingArea();

// Closes the network session; the transport is gone with it.
void CloseSession();
