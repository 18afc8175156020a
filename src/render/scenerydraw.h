// Drawing the scenery items of the level.
#pragma once

#include "world/scenery.h"

// Window thread: queues the faces of every item in view, in list order.
void DrawAllScenery();
// Queues the item's faces when it has an object, lies near the view centre,
// stands on explored ground and is on screen; dimmed where not seen now.
void DrawScenic(ScenicType* item);
// 1 unless the item's box lies wholly beyond one side of the view.
int IsScenicOnScreen(const ScenicType* item);
