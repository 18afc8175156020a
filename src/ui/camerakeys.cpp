/*
 * Turns key states and the right-button drag into camera motion. Turning acts at once: PollTurning
 * keeps a speed, built up by keys or set by the drag, and hands whole quarter degrees to
 * RotateView, while PollHeadingReset walks the yaw back to 0. The zoom and pitch keys change only
 * zoomTarget and cameraPitchTarget, and EaseCamera then brings the camera to them over several
 * frames. Turning scales with FrameScale(), and two carries keep the fractions that rounding to
 * integers would lose on short frames.
 */
#include "host/messages.h"
#include "ui/camerakeys.h"

#include "session/globals.h"
#include "platform/trig.h"
#include "ui/camera.h"
#include "ui/input.h"
#include "ui/cursor.h"
#include "ui/frameclock.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/selection.h"

#include <algorithm>
#include <cmath>

i32 rotateSpeed;
i32 headingReset;
// The part of a quarter degree of turning that the last frames left over.
static double turnCarry;
// The same of the keys' change of the turning speed.
static double speedCarry;

enum : i32 {
    HINT_ROTATE = 624,
    HINT_ZOOM = 625,
    ROTATE_KEY_STEP = 2,
    ZOOM_CTRL_STEP = 20,
    ZOOM_SNAP = 3,
    SCROLL_SPEED_OPTION = 6,
    DRAG_DEGREES = 180,
    DRAG_SCREEN_WIDTH = 640,
};

static const float PITCH_LOW = 25.0f, PITCH_HIGH = 50.0f, PITCH_TOP = 90.0f, PITCH_SNAP = 0.5f;

void ResetCameraKeys()
{
    rotateSpeed = 0;
    headingReset = 0;
    turnCarry = 0.0;
    speedCarry = 0.0;
}

static int CtrlDown()
{
    return KeyIsDown(VKEY_CONTROL);
}

// The keys' change of the turning speed in the length of the frame just drawn.
static i32 SpeedStep()
{
    // At a frame scale of 0.4 each call adds 0.8: the first returns 0, the second returns 1 and
    // carries 0.6.
    speedCarry += (double)ROTATE_KEY_STEP * FrameScale();
    i32 whole = (i32)speedCarry;
    speedCarry -= whole;
    return whole;
}

static void TurnWithKeys()
{
    int lower = KeyIsDown(VKEY_DIVIDE) || KeyIsDown('Q');
    int raise = KeyIsDown(VKEY_MULTIPLY) || KeyIsDown('W');
    i32 step = lower || raise ? SpeedStep() : 0;
    if (lower)
        rotateSpeed = std::max(rotateSpeed - step, -ROTATE_SPEED_LIMIT);
    if (raise)
        rotateSpeed = std::min(rotateSpeed + step, (i32)ROTATE_SPEED_LIMIT);
    if (lower || raise) {
        followSelection = 0;
        headingReset = 0;
    } else if (rotateSpeed > 1 || rotateSpeed < -1) {
        // Halves once a reference frame.
        rotateSpeed = (i32)std::floor(rotateSpeed * std::pow(0.5, FrameScale()));
    } else {
        // Rounding down would turn -1 into -1 again for ever, so a speed of one either way is
        // cleared here.
        rotateSpeed = 0;
    }
}

void PollTurning(int chatOpen)
{
    if (bandActive || chatOpen)
        rotateSpeed = 0;
    else
        TurnWithKeys();
    if (rightPressed) {
        // The drag sets the speed outright and overrides the keys: 64 pixels right of the anchor
        // give 64 * 180 / 640 = 18.
        rotateSpeed = (mouse.x - rotateAnchorX) * DRAG_DEGREES / DRAG_SCREEN_WIDTH;
        if (rotateSpeed)
            viewRotated = 1;
        headingReset = 0;
    }
    // The turn of one reference frame, in the length of the frame just drawn.
    double turn = rotateSpeed * (optionValues[SCROLL_SPEED_OPTION] * 4 + 5) / 300 * FrameScale() + turnCarry;
    i32 whole = (i32)turn;
    // The fraction lives only as long as the turning, so that one turn's leftover does not shift
    // the next.
    turnCarry = rotateSpeed ? turn - whole : 0.0;
    RotateView(whole);
    if (rotateSpeed) {
        UpdateHoverAction(mouse.x, mouse.y);
        LearnHint(HINT_ROTATE);
    }
}

void PollHeadingReset(int chatOpen)
{
    if (!chatOpen && FirstKeyPress('R')) {
        headingReset = 1;
        followSelection = 0;
    }
    if (!headingReset)
        return;
    // Takes the shorter way round: up to HALF_TURN the yaw falls to 0, beyond it the yaw climbs to
    // FULL_TURN, which the remainder below folds into 0.
    i32 remaining = cameraYaw <= HALF_TURN ? -cameraYaw : FULL_TURN - cameraYaw;
    // A quarter of the way each reference frame.
    i32 step = FrameScale() == 1.0 ? remaining >> 2 : (i32)(remaining * EasedPart(0.25));
    // A remaining 3 shifts down to 0, so without a least step of one the heading would stop short
    // of north.
    if (step == 0)
        step = remaining > 0 ? 1 : remaining < 0 ? -1 : 0;
    cameraYaw = (cameraYaw + step) % FULL_TURN;
    UpdateHoverAction(mouse.x, mouse.y);
    if (cameraYaw == 0)
        headingReset = 0;
}

static int FarZoomAllowed()
{
    return hardware3D || cpuSpeed > FAST_PROCESSOR_MHZ || wideZoom;
}

static void ZoomOut(int firstPress)
{
    // Zooming out has two stages: below 250 the stop is 250, from there it is 400 if the far zoom
    // is allowed. 0 means that no stage is left.
    i32 limit = zoomTarget < ZOOM_NORMAL ? ZOOM_NORMAL : FarZoomAllowed() ? ZOOM_FAR : 0;
    if (!limit || zoomTarget >= limit)
        return;
    // Ctrl steps from the eased zoom, not from the target, so the target stays at most 20 ahead
    // and the motion ends soon after release.
    if (CtrlDown())
        zoomTarget = cameraZoom + ZOOM_CTRL_STEP < limit ? cameraZoom + ZOOM_CTRL_STEP : limit;
    else if (firstPress)
        zoomTarget = limit;
    LearnHint(HINT_ZOOM);
}

static void ZoomIn(int firstPress)
{
    // Without Ctrl, a press at 400 aims for 250 and the next one for 150.
    if (zoomTarget <= ZOOM_NEAR)
        return;
    if (CtrlDown())
        zoomTarget = cameraZoom - ZOOM_CTRL_STEP > ZOOM_NEAR ? cameraZoom - ZOOM_CTRL_STEP : ZOOM_NEAR;
    else if (firstPress)
        zoomTarget = zoomTarget <= ZOOM_NORMAL ? ZOOM_NEAR : ZOOM_NORMAL;
    LearnHint(HINT_ZOOM);
}

// A held key acts with Ctrl every frame, without it on its first press.
static void ZoomKey(u32 padKey, u32 letter, void (*zoom)(int firstPress))
{
    if (!KeyIsDown(padKey) && !KeyIsDown(letter))
        return;
    // The single bar asks both keys; a double one would skip the letter when the pad key was
    // pressed.
    int first = FirstKeyPress(padKey) | FirstKeyPress(letter);
    zoom(first);
}

void PollZoomKeys()
{
    ZoomKey(VKEY_SUBTRACT, 'A', ZoomOut);
    ZoomKey(VKEY_ADD, 'Z', ZoomIn);
}

void PollPitchKeys()
{
    if (debugKeys && keyState[VKEY_PRIOR] == KEY_PRESSED && keyState[VKEY_CONTROL] == KEY_PRESSED) {
        // Marked as held, the two keys do not pass this test again in the next frame.
        keyState[VKEY_PRIOR] = keyState[VKEY_CONTROL] = KEY_HELD;
        if (cameraPitchTarget < PITCH_TOP)
            cameraPitchTarget = PITCH_TOP;
    }
    // Plain presses only raise the target to 50 or lower it to 25, so Page Down at 90 goes
    // straight to 25.
    if (FirstKeyPress(VKEY_PRIOR) && cameraPitchTarget < PITCH_HIGH)
        cameraPitchTarget = PITCH_HIGH;
    if (debugKeys && KeyIsDown(VKEY_NEXT) && CtrlDown())
        cameraPitchTarget -= 1.0f;
    else if (FirstKeyPress(VKEY_NEXT) && cameraPitchTarget > PITCH_LOW)
        cameraPitchTarget = PITCH_LOW;
}

void EaseCamera()
{
    // Each eased step covers a part of the gap, so the snap is what makes the pitch equal its
    // target and ends the motion.
    if (cameraPitchTarget != cameraPitch) {
        if (std::fabs(cameraPitchTarget - cameraPitch) < PITCH_SNAP)
            cameraPitch = cameraPitchTarget;
        else
            TiltView(EasedThird(cameraPitchTarget - cameraPitch));
    }
    if (zoomTarget != cameraZoom) {
        if (std::abs(zoomTarget - cameraZoom) < ZOOM_SNAP)
            cameraZoom = zoomTarget;
        else
            cameraZoom += EasedThird(zoomTarget - cameraZoom);
    }
}
