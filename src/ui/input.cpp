#include "ui/input.h"

#include "platform/dx_sound.h"
#include "ui/camera.h"

#include <cstring>

u8 keyState[KEY_STATE_COUNT];
i32 buildType;
u32 builderGuid;

void ClearKeyStates()
{
    std::memset(keyState, 0, sizeof(keyState));
}

// Stand-ins until the interface is built: no key or mouse message is
// taken, so the window's default handling applies, and a frame gives no
// command.
int UpdateKeyState(u32 message, u32 virtualKey, i32 lParam)
{
    (void)message, (void)virtualKey, (void)lParam;
    return 0;
}

void PushKey(u32 character)
{
    (void)character;
}

int MouseHandler(u32 message, u32 wParam, i32 lParam)
{
    (void)message, (void)wParam, (void)lParam;
    return 0;
}

int InitInput()
{
    ClearKeyStates();
    return 1;
}

void ProcessInput()
{
}

void ProcessNewDisplayState()
{
}

void FollowSelectedUnit()
{
}

void HearFromCamera()
{
    SetSoundListener(cameraX, cameraY, cameraYaw);
}
