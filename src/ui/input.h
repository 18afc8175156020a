// The interface's keyboard and mouse entry points and the key states.
#pragma once

#include "platform/types.h"

enum : int { KEY_STATE_COUNT = 256 };
// A key's state: up, pressed and not yet acted on, held.
enum : u8 { KEY_UP = 0, KEY_PRESSED = 1, KEY_HELD = 2 };

// Indexed by virtual-key code.
extern u8 keyState[KEY_STATE_COUNT];
// The building type whose placement is armed, and the unit to build it.
extern i32 buildType;
extern u32 builderGuid;

// 1 when the key message was handled.
int UpdateKeyState(u32 message, u32 virtualKey, i32 lParam);
void PushKey(u32 character);
// 1 when the mouse message was handled.
int MouseHandler(u32 message, u32 wParam, i32 lParam);
void ClearKeyStates();

// Per game: the input state set up.
int InitInput();
// Once per running frame: the frame's keyboard and mouse commands.
void ProcessInput();
// The selection rebuilt from the newest display copies, and the camera
// kept on it.
void ProcessNewDisplayState();
void FollowSelectedUnit();
// Once per running frame: the sound effects are heard from where the camera is.
void HearFromCamera();
