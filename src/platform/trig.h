// Trigonometry for the game thread.
//
// The simulation must give the same results on every machine, so these
// functions use nothing but IEEE double arithmetic and square roots, never
// the C library's transcendental functions (which differ between library
// versions). Angles are in radians. Results lie within about two units in
// the last place of the exact value for arguments up to 1e6 in size; beyond
// that they lose accuracy but stay the same everywhere. NaN gives NaN.
#pragma once

#include "platform/types.h"

#define TRIG_PI 3.141592653589793
#define TRIG_HALF_PI 1.5707963267948966

double TrigSine(double x);
double TrigCosine(double x);
// The angle of the point (x, y) from the positive x axis, -pi..pi;
// 0 for the origin.
double TrigAtan2(double y, double x);
// 0..pi for -1..1; NaN outside.
double TrigAcos(double x);

// A turn in quarter degrees, the angles of the simulation.
enum : i32 { FULL_TURN = 1440, HALF_TURN = 720, QUARTER_TURN = 360 };

// The quarter-degree angle brought into 0..1439.
inline i32 WrapAngle(i32 angle)
{
    angle %= FULL_TURN;
    return angle < 0 ? angle + FULL_TURN : angle;
}

// Sine and cosine of an angle in quarter degrees (any angle, taken modulo
// 1440) times 4096, truncated toward zero: the integer trigonometry of the
// simulation. Exact where the value is whole (the multiples of 30 degrees).
i32 Sine4096(i32 angle);
i32 Cosine4096(i32 angle);
