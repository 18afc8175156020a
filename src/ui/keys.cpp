/*
 * Keeps two records of the keyboard: a state per virtual key for commands, and a ring of
 * characters for typing. UpdateKeyState and PushKey fill them, and the polls read them later.
 * FirstKeyPress uses up a press, while KeyIsDown only looks.
 */
#include "ui/keys.h"

#include "platform/appwindow.h"
#include "host/messages.h"

#include <cstring>

enum : u32 { KEY_WAS_DOWN = 1u << 30 };

u8 keyState[KEY_STATE_COUNT];
KeyRingType keyRing;

int UpdateKeyState(u32 message, u32 virtualKey, i32 lParam)
{
    u8& state = keyState[virtualKey & 0xFF];
    if (message == HMSG_KEYDOWN) {
        int repeat = ((u32)lParam & KEY_WAS_DOWN) != 0;
        // Down, repeat and up give KEY_PRESSED, KEY_HELD and KEY_UP, so a press must be polled
        // before its first repeat arrives.
        state = !repeat && state != KEY_PRESSED ? KEY_PRESSED : KEY_HELD;
        return 1;
    }
    if (message == HMSG_KEYUP) {
        state = KEY_UP;
        return 1;
    }
    return 0;
}

void PushKey(u32 character)
{
    if (keyRing.count >= KEY_RING_SIZE)
        return;
    keyRing.characters[keyRing.writeIndex] = (char)character;
    // The index wraps from 31 to 0; count tells a full ring from an empty one, as both indices are
    // equal in either case.
    keyRing.writeIndex = (keyRing.writeIndex + 1) % KEY_RING_SIZE;
    keyRing.count++;
}

char PopKey()
{
    if (keyRing.count == 0)
        return 0;
    char character = keyRing.characters[keyRing.readIndex];
    keyRing.readIndex = (keyRing.readIndex + 1) % KEY_RING_SIZE;
    keyRing.count--;
    return character;
}

void ClearKeyBuffer()
{
    keyRing.count = keyRing.readIndex = keyRing.writeIndex = 0;
}

void ClearKeyStates()
{
    std::memset(keyState, 0, sizeof(keyState));
}

void ReleaseKey(u32 virtualKey)
{
    keyState[virtualKey & 0xFF] = KEY_UP;
}

int FirstKeyPress(u32 virtualKey)
{
    if (keyState[virtualKey & 0xFF] != KEY_PRESSED)
        return 0;
    keyState[virtualKey & 0xFF] = KEY_HELD;
    return 1;
}

int KeyIsDown(u32 virtualKey)
{
    return keyState[virtualKey & 0xFF] != KEY_UP;
}

void PressKey(u32 virtualKey)
{
    keyState[virtualKey & 0xFF] = KEY_PRESSED;
}

static int AnyKeyDown()
{
    for (u8 state : keyState)
        if (state != KEY_UP)
            return 1;
    return 0;
}

void WaitForKeysUp()
{
    // The states change through messages, so the loop has to pump them itself.
    while (AnyKeyDown())
        if (PumpMessage())
            return;
}
