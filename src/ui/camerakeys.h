// The camera keys of the in-game poll: turning with keys and the right
// button, the turn back to north, the zoom and pitch targets and the
// easing towards them.
#pragma once

#include "platform/types.h"

enum : i32 {
    ZOOM_NEAR = 150,
    ZOOM_NORMAL = 250,
    ZOOM_FAR = 400,
    ROTATE_SPEED_LIMIT = 72,
    FAST_PROCESSOR_MHZ = 229,
};

// -72..72 from the keys; the right-button drag may go beyond.
extern i32 rotateSpeed;
// The heading is being turned back to north.
extern i32 headingReset;

void ResetCameraKeys();
// chatOpen: the chat line is open, so that no key but the drag acts.
void PollTurning(int chatOpen);
void PollHeadingReset(int chatOpen);
void PollZoomKeys();
void PollPitchKeys();
// Pitch and zoom move a third of the way to their targets, snapping when close.
void EaseCamera();
