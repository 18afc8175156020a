// Multiplayer staging.
#pragma once

void SaveStagingArea();
