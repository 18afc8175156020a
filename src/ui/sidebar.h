// The sidebar: minimap and order panel at the right of the battle view.
#pragma once

#include "platform/types.h"

void SetupSidebar();
void SlideInSidebar(i32 flag);
// Once per in-game frame; it may switch to a full-screen panel.
void UpdateSidebar();
void ShutdownSidebar();
