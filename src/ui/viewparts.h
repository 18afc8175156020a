// The interface's parts of the battle view: the building being placed,
// the brackets of the selected and hovered units, the rubber band, the
// tooltip the view draws over, and the minimap that follows the map.
#pragma once

// Hands the parts to the view's layers; Shutdown takes them back.
void InitViewParts();
void ShutdownViewParts();
