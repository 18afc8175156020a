// Temporary: replaced by the error-text module.
#pragma once

#include "platform/types.h"

const char* vbkErrorString(i32 result);
