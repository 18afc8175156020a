/*
 * Moves the camera around the picked ground point when the yaw or pitch changes, and copies the
 * camera globals to and from bookmarks.
 */
#include "ui/camera.h"

#include "platform/trig.h"
#include "render/lscape.h"

#include <cmath>
#include <cstring>

static const double DEGREES_TO_RADIANS = 3.141592653589793 / 180.0;

void RotateView(i32 a)
{
    if (a == 0)
        return;
    double dx = cameraX - pickedMapPoint.x, dy = cameraY - pickedMapPoint.y;
    // Yaw counts in quarter degrees, so a = 4 makes theta minus one degree, in radians.
    double theta = -a / 4.0 * DEGREES_TO_RADIANS;
    cameraX = pickedMapPoint.x + (i32)(dx * std::cos(theta) + dy * std::sin(theta));
    cameraY = pickedMapPoint.y + (i32)(dy * std::cos(theta) - dx * std::sin(theta));
    cameraYaw = WrapAngle(cameraYaw + a);
}

void TiltView(float d)
{
    if (d == 0.0f)
        return;
    cameraPitch += d;
    // Distance over the ground from the point: at pitch 45 it equals the camera's height over the
    // point, at 90 it is 0.
    double r = std::tan((90.0 - cameraPitch) * DEGREES_TO_RADIANS) * (cameraZ - pickedMapPoint.height);
    // The 360 quarter degrees add a right angle, so at yaw 0 the camera stands on the positive y
    // side.
    double heading = (cameraYaw + 360) / 4.0 * DEGREES_TO_RADIANS;
    cameraX = pickedMapPoint.x + (i32)(r * std::cos(heading));
    cameraY = pickedMapPoint.y + (i32)(r * std::sin(heading));
}

void StoreCameraBookmark(CameraBookmarkType* b)
{
    b->x = cameraX, b->y = cameraY, b->z = cameraZ;
    b->mode = cameraMode;
    b->yaw = cameraYaw;
    std::memcpy(b->words, cameraWords, sizeof(b->words));
    b->zoom = cameraZoom;
    b->movedFrame = cameraMovedFrame;
    b->pitch = cameraPitch;
}

void RecallCameraBookmark(const CameraBookmarkType* b)
{
    cameraX = b->x, cameraY = b->y, cameraZ = b->z;
    cameraMode = b->mode;
    cameraYaw = b->yaw;
    std::memcpy(cameraWords, b->words, sizeof(cameraWords));
    cameraZoom = b->zoom;
    cameraMovedFrame = b->movedFrame;
    cameraPitch = b->pitch;
}
