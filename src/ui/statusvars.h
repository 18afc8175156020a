// The developer status lines: one formatter per readout and a switch
// saying whether the status drawer shows it.
#pragma once

#include "platform/types.h"

struct StatusVariableType {
    void (*format)(char* line);
    i32 enabled;
};
enum : int { STATUS_VARIABLE_COUNT = 40, STATUS_VARIABLE_LINE_SIZE = 256 };
extern StatusVariableType statusVariables[STATUS_VARIABLE_COUNT];
extern i32 statusVariableCount;
// Fills the table, every line switched off, and logs the count.
void RegisterStatusVariables();

// The level's display-area byte for the camera: 0 without a table or
// with the camera's tile off the map.
i32 CameraDisplayArea();
