// Display set-up and the (empty) DirectInput pair.
#pragma once

// 1 when the display is up, 0 on failure, -1 when the user cancelled the
// render-system choice.
int InitDDraw();
void ShutdownDDraw();

// Keyboard and mouse come from window messages: these do nothing.
int InitDInput();
void ShutdownDInput();
