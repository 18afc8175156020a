// The developer console.
#pragma once

#include "platform/types.h"

// Set while the console runs.
extern u8 consoleActive;

// The status-line table: each line's formatter and whether it is shown.
struct StatusVariableType {
    void (*format)(char* line);
    i32 enabled;
};
enum : int { STATUS_VARIABLE_COUNT = 40 };
extern StatusVariableType statusVariables[STATUS_VARIABLE_COUNT];
extern i32 statusVariableCount;

// Runs the modal console until it is closed.
void RunConsole2();
