// The interface's keyboard and mouse entry points.
#pragma once

#include "platform/types.h"

// 1 when the key message was handled.
int UpdateKeyState(u32 message, u32 virtualKey, i32 lParam);
void PushKey(u32 character);
// 1 when the mouse message was handled.
int MouseHandler(u32 message, u32 wParam, i32 lParam);
