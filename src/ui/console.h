// The developer console.
#pragma once

#include "platform/types.h"

// Set while the console runs.
extern u8 consoleActive;

// Runs the modal console until it is closed.
void RunConsole2();
