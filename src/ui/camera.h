// Turning and tilting the camera of the battle view, and its bookmarks.
#pragma once

#include "session/camera.h"

// Turns the view by a quarter degrees around the ground point at the
// centre of the view.
void RotateView(i32 a);
// Raises the pitch by d degrees, keeping the camera's height over the
// centre point.
void TiltView(float d);
// The camera record into a bookmark and back.
void StoreCameraBookmark(CameraBookmarkType* bookmark);
void RecallCameraBookmark(const CameraBookmarkType* bookmark);
