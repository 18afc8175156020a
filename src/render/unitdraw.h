// Unit drawing: the units of the display copy queued for the level view.
#pragma once

// Queues every unit of the display copy that is seen.
void DrawAllUnits();
