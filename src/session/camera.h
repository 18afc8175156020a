// The camera of the battle view: written by scrolling and turning, read
// without a lock by the sound effects on both threads.
#pragma once

#include "platform/types.h"

enum : int { CAMERA_BOOKMARKS = 5, CAMERA_FURTHER_WORDS = 5 };

// The world point the view is centred on (1024 units to a tile side).
extern i32 cameraX, cameraY;
extern i32 cameraZ;
extern u8 cameraMode;
// The view heading in quarter degrees.
extern i32 cameraYaw;
extern i32 cameraWords[CAMERA_FURTHER_WORDS];
extern i32 cameraZoom;
extern i32 cameraMovedFrame;
// Degrees.
extern float cameraPitch;
extern float cameraPitchTarget;
// The zoom the camera eases to.
extern i32 zoomTarget;

// A stored view: the thirteen words of the camera from cameraX to cameraPitch.
struct CameraBookmarkType {
    i32 x, y, z;
    u8 mode;
    i32 yaw;
    i32 words[CAMERA_FURTHER_WORDS];
    i32 zoom;
    i32 movedFrame;
    float pitch;
};

extern CameraBookmarkType cameraBookmarks[CAMERA_BOOKMARKS];
extern u8 cameraBookmarkSet[CAMERA_BOOKMARKS];

// Frames of screen shake left; also its amplitude in pixels. The view
// shakes and counts it down.
extern i32 screenShake;
// Game thread: the shake becomes at least the amount.
void RaiseScreenShake(i32 shake);
