// The render devices.
#pragma once

#include "platform/types.h"

int InitRendDevs();
void ShutdownRendDevs();
// 1 when the device is current or was set up; a failed set-up leaves the
// software device current with nothing of the 3D device held.
int SelectRenderingDevice(i32 index);
