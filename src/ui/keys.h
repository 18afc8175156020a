// The keyboard: the state of every virtual key and the ring of typed
// characters, both kept from the window's key messages.
#pragma once

#include "platform/types.h"

enum : int { KEY_STATE_COUNT = 256, KEY_RING_SIZE = 32 };
// A key's state: up, pressed and not yet acted on, held (or acted on).
enum : u8 { KEY_UP = 0, KEY_PRESSED = 1, KEY_HELD = 2 };

// Indexed by virtual-key code.
extern u8 keyState[KEY_STATE_COUNT];

struct KeyRingType {
    char characters[KEY_RING_SIZE];
    i32 count;
    i32 readIndex, writeIndex;
};
extern KeyRingType keyRing;

// 1 when the message was a key-down or key-up; keys pressed with Alt come
// as system keys and are not seen.
int UpdateKeyState(u32 message, u32 virtualKey, i32 lParam);
// A typed character; dropped while the ring is full.
void PushKey(u32 character);
// The oldest typed character, 0 when none waits.
char PopKey();
void ClearKeyBuffer();
// 1 on a key's first press, which marks it held.
int FirstKeyPress(u32 virtualKey);
// 1 while the key is down.
int KeyIsDown(u32 virtualKey);
void ClearKeyStates();
void ReleaseKey(u32 virtualKey);
void PressKey(u32 virtualKey);
// Pumps the window's messages until no key is down or the quit message comes.
void WaitForKeysUp();
