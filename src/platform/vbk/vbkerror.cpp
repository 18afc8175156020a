#include "platform/vbk/vbkerror.h"

const char* vbkErrorString(i32 result)
{
    return result == 0 ? "No error." : "Unrecognized error value.";
}
