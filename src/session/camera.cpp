/*
 * Defines the camera's shared state, all zero at program start.
 */
#include "session/camera.h"

i32 cameraX, cameraY;
i32 cameraZ;
u8 cameraMode;
i32 cameraYaw;
i32 cameraWords[CAMERA_FURTHER_WORDS];
i32 cameraZoom;
i32 cameraMovedFrame;
float cameraPitch;
float cameraPitchTarget;
i32 zoomTarget;
CameraBookmarkType cameraBookmarks[CAMERA_BOOKMARKS];
u8 cameraBookmarkSet[CAMERA_BOOKMARKS];
i32 screenShake;

// A weaker shake leaves a stronger one alone: with 8 left, asking for 5 changes nothing.
void RaiseScreenShake(i32 shake)
{
    if (screenShake < shake)
        screenShake = shake;
}
