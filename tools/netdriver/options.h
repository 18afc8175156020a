// Command-line options of the driver: "--name value" pairs after the mode.
#pragma once

#include "platform/types.h"

struct DriverOptionsType {
    int count;
    char** words;
};

// The value of --name as a number, or the fallback when it is not given.
u32 OptionNumber(const DriverOptionsType* options, const char* name, u32 fallback);
// The value of --name, or the fallback.
const char* OptionText(const DriverOptionsType* options, const char* name, const char* fallback);
