// Fog of war: which vertices the local player sees, and the fog shade of
// every vertex that the tile pass draws with.
#pragma once

// Once per drawn frame, before UpdateFogShade.
void UpdateVisibility();
// Refreshes fogShade from the visibility.
void UpdateFogShade();
