// The boundary overlay of the level view: the polygons of one movement
// class and the building boundaries as white lines on the ground.
#pragma once

// Queues the lines of the class that the developer switch chooses (1 to 7
// for classes 0 to 6) and of every building boundary, at the level's
// lowest height through the view's projection. An edge is drawn only when
// both its ends lie in front of the viewer.
void DrawBoundaries();
